// The interleaved spigot for SSE2, which every x86-64 CPU has: vectors of two doubles, in bands
// of kSse2Band (Spigot.h).
#include "calc/SpigotKernel.h"
#include "calc/SpigotPairs.h"

namespace calc::spigot {

namespace {

typedef int64_t Lanes __attribute__((vector_size(16)));
Vector ShiftUp(Vector below, Vector v) { return __builtin_shuffle(below, v, Lanes{1, 2}); }

}  // namespace

void RunPassesSse2(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kSse2Band>::Run(tables); }

}  // namespace calc::spigot
