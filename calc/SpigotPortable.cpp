// The interleaved spigot in the compiler's generic vectors of two doubles, for any CPU without a
// path of its own: the compiler maps them to the CPU's SIMD registers where it has 128-bit ones
// and splits them into scalar operations where not. Bands of kPortableBand (Spigot.h).
#include "calc/SpigotKernel.h"

namespace calc::spigot {

namespace {

typedef double Vector __attribute__((vector_size(16)));
typedef int32_t Int32Pair __attribute__((vector_size(8)));

// Truncation through 32-bit integers, which every CPU converts to and from: every quotient is
// non-negative and below 2^31, so the conversion truncates it exactly.
Vector Quotient(Vector x, Vector inv) {
    return __builtin_convertvector(__builtin_convertvector(x * inv, Int32Pair), Vector);
}

Vector ShiftUp(Vector below, Vector v) { return Vector{below[1], v[0]}; }

}  // namespace

void RunPassesPortable(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kPortableBand>::Run(tables); }

}  // namespace calc::spigot
