// The interleaved spigot for Advanced SIMD (NEON) on 64-bit ARM: vectors of two doubles, in bands
// of kNeonBand (Spigot.h). The compiler fuses each step's products and sums into multiply-adds
// (fmla, fmls), as it does for AVX2 with FMA; SpigotKernel.h says why that changes no value.
#include <arm_neon.h>

#include "calc/SpigotKernel.h"

namespace calc::spigot {

namespace {

typedef double Vector __attribute__((vector_size(16)));

// frintz rounds towards zero in the vector registers, with no trip through integers.
Vector Quotient(Vector x, Vector inv) { return vrndq_f64(x * inv); }

// ext takes lane 1 of `below` and lane 0 of v.
Vector ShiftUp(Vector below, Vector v) { return vextq_f64(below, v, 1); }

}  // namespace

void RunPassesNeon(const Tables& tables) { Wave<Vector, Quotient, ShiftUp, kNeonBand>::Run(tables); }

}  // namespace calc::spigot
