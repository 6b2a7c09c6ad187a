#pragma once
// The ways the spigot's passes can be run on this CPU, one per instruction set, and the tables
// they work on. The passes themselves are in SpigotKernel.h, which only the path files include.
// The path files include this header too, each compiled for its own instruction set: so only
// declarations and constants here, no function the linker could take from an AVX-512 file for
// the baseline's use (the path files use the constexpr ones only while compiling).

#include <cstdint>

namespace calc::spigot {

// Portable is built everywhere, in the compiler's generic vectors; the others only where their
// instruction set can exist (Sse2, Avx2, Avx512 on x86-64, Neon on 64-bit ARM).
enum class Path { Portable, Sse2, Avx2, Avx512, Neon };
inline constexpr Path kAllPaths[] = {Path::Portable, Path::Sse2, Path::Avx2, Path::Avx512, Path::Neon};

// How a path runs its passes: a band of `vectors` SIMD vectors of `width` doubles each, one pass
// per lane, so width * vectors passes at a time (see SpigotKernel.h).
struct BandShape {
    int width;
    int vectors;
    constexpr int Passes() const { return width * vectors; }
};
inline constexpr BandShape kPortableBand{2, 4};
inline constexpr BandShape kSse2Band{2, 4};
inline constexpr BandShape kAvx2Band{4, 6};
inline constexpr BandShape kAvx512Band{8, 8};
// Advanced SIMD has 32 registers of two doubles: twice the vectors of SSE2's band stay in them,
// enough to cover the latency of a step's chain (multiply-add, multiply, round) on the cores
// that issue two vector operations a cycle.
inline constexpr BandShape kNeonBand{2, 8};

// How far a band's lanes read and write beyond the places 1..top. Lanes not yet started or
// already done step over neighbouring places but never use what they find there: lane i is at
// place p + i while lane 0 is at p, and the band's last step has lane 0 at 2 - P, so the lanes
// reach down to place 2 - P (P = the band's passes), through place 0; at the top, a vector's
// loads reach `width` places beyond the band's top place.
constexpr int PlacesBelowZero(BandShape band) { return band.Passes() - 2; }
constexpr int PlacesAboveTop(BandShape band) { return band.width; }

// The places the tables hold beyond each end (below place 0, above place top): room for the
// widest band. Checked against each path's reach where the path is compiled.
inline constexpr int kTablePadding = kAvx512Band.Passes();

// The band shape of a path.
BandShape BandOf(Path path);

struct Tables {
    // Indexed by place 1..top; each array reaches from -kTablePadding to top + kTablePadding
    // (place 0 unused), for the lanes' steps around the places.
    double* r;              // the remainders, updated in place; 2000 to start with
    const double* inv;      // inv[k] = a reciprocal of 2k - 1 biased upwards (see PiDigits.cpp)
    const double* divisor;  // divisor[k] = 2k - 1
    const double* place;    // place[k] = k
    int32_t top;            // the first pass's top place, 14 times the number of passes
    int32_t passes;
    double* finalD;         // out: the accumulator each pass ends with, in pass order
};

// Whether this CPU (and the operating system) can run the path, and this build holds it.
// Portable runs everywhere; Sse2 is part of x86-64 and Neon of 64-bit ARM.
bool Available(Path path);
// The fastest path available here.
Path Best();

// Runs every pass of the spigot on the path (which must be available).
void RunPasses(const Tables& tables, Path path);

// One per instruction set, each in its own source file compiled for that set; only those of the
// target's architecture are built (see calc/CMakeLists.txt).
void RunPassesPortable(const Tables& tables);
void RunPassesNeon(const Tables& tables);
void RunPassesSse2(const Tables& tables);
void RunPassesAvx2(const Tables& tables);
void RunPassesAvx512(const Tables& tables);

}  // namespace calc::spigot
