// The interleaved spigot for AVX2 with FMA: vectors of four doubles, in bands of kAvx2Band
// (Spigot.h).
#include <immintrin.h>

#include "calc/SpigotKernel.h"

namespace calc::spigot {

namespace {

typedef double Vector __attribute__((vector_size(32)));

Vector Quotient(Vector x, Vector inv) { return _mm256_round_pd(x * inv, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }

typedef int64_t Lanes __attribute__((vector_size(32)));
Vector ShiftUp(Vector below, Vector v) { return __builtin_shuffle(below, v, Lanes{3, 4, 5, 6}); }

}  // namespace

void RunPassesAvx2(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kAvx2Band>::Run(tables); }

}  // namespace calc::spigot
