// The interleaved spigot in the compiler's generic vectors of two doubles, for any CPU without a
// path of its own: the compiler maps them to the CPU's SIMD registers where it has 128-bit ones
// and splits them into scalar operations where not. Bands of kPortableBand (Spigot.h).
#include "calc/SpigotKernel.h"
#include "calc/SpigotPairs.h"

namespace calc::spigot {

namespace {

Vector ShiftUp(Vector below, Vector v) { return Vector{below[1], v[0]}; }

}  // namespace

void RunPassesPortable(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kPortableBand>::Run(tables); }

}  // namespace calc::spigot
