#pragma once
// Vectors of two doubles in the compiler's generic vectors, for the paths that work in pairs
// (SSE2, portable). Included by each path's own source, which is compiled alone for its
// instruction set: the names are internal to it, so no path can pick up another's copy.
#include <cstdint>

namespace calc::spigot {
namespace {

typedef double Vector __attribute__((vector_size(16)));
typedef int32_t Int32Pair __attribute__((vector_size(8)));

// Truncation through 32-bit integers, which every CPU converts to and from (on SSE2,
// cvttpd2dq and cvtdq2pd: SSE2 has no rounding instruction): every quotient is non-negative and
// below 2^31, so the conversion truncates it exactly.
Vector Quotient(Vector x, Vector inv) {
    return __builtin_convertvector(__builtin_convertvector(x * inv, Int32Pair), Vector);
}

}  // namespace
}  // namespace calc::spigot
