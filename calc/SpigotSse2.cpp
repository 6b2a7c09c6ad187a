// The interleaved spigot for SSE2, which every x86-64 CPU has: vectors of two doubles, in bands
// of kSse2Band (Spigot.h).
#include "calc/SpigotKernel.h"

namespace calc::spigot {

namespace {

typedef double Vector __attribute__((vector_size(16)));
typedef int32_t Int32Pair __attribute__((vector_size(8)));

// Through 32-bit integers (cvttpd2dq, cvtdq2pd): SSE2 has no rounding instruction. Every
// quotient is below 2^31.
Vector Quotient(Vector x, Vector inv) {
    return __builtin_convertvector(__builtin_convertvector(x * inv, Int32Pair), Vector);
}

typedef int64_t Lanes __attribute__((vector_size(16)));
Vector ShiftUp(Vector below, Vector v) { return __builtin_shuffle(below, v, Lanes{1, 2}); }

}  // namespace

void RunPassesSse2(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kSse2Band>::Run(tables); }

}  // namespace calc::spigot
