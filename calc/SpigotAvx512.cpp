// The interleaved spigot for AVX-512: vectors of eight doubles, in bands of kAvx512Band
// (Spigot.h).
#include <immintrin.h>

#include "calc/SpigotKernel.h"

namespace calc::spigot {

namespace {

typedef double Vector __attribute__((vector_size(64)));

// One fused multiply-add rounded downwards, instead of a product and a rounding: with 1.5 * 2^52
// added, the doubles around the sum are the integers, so rounding the exact x * inv + 1.5 * 2^52
// down leaves 1.5 * 2^52 + trunc(x * inv) (x * inv is not negative), and taking 1.5 * 2^52 away
// again is exact.
Vector Quotient(Vector x, Vector inv) {
    constexpr double kShift = 0x1.8p52;
    const Vector shift = {kShift, kShift, kShift, kShift, kShift, kShift, kShift, kShift};
    return _mm512_fmadd_round_pd(x, inv, shift, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC) - kShift;
}

typedef int64_t Lanes __attribute__((vector_size(64)));
Vector ShiftUp(Vector below, Vector v) { return __builtin_shuffle(below, v, Lanes{7, 8, 9, 10, 11, 12, 13, 14}); }

}  // namespace

void RunPassesAvx512(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kAvx512Band>::Run(tables); }

}  // namespace calc::spigot
