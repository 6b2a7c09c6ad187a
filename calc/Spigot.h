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
// per lane, so width * vectors passes at a time (see SpigotKernel.h). A band needs enough
// vectors for their work in a step to hide the latency of the chains through them (about ten
// cycles a step on current cores), and few enough that their accumulators stay in registers
// (AVX2 and SSE2 have 16, AVX-512 and Advanced SIMD 32). The sizes are the fastest measured on
// an AMD Zen 5 core, whose two multiply pipes are those of most cores; the portable path's
// vectors may end up as scalars, so it keeps a smaller band.
struct BandShape {
    int width;
    int vectors;
    constexpr int Passes() const { return width * vectors; }
};
inline constexpr BandShape kPortableBand{2, 8};
inline constexpr BandShape kSse2Band{2, 10};
inline constexpr BandShape kAvx2Band{4, 12};
inline constexpr BandShape kAvx512Band{8, 12};
inline constexpr BandShape kNeonBand{2, 12};

// How many places one pass of a band runs ahead of the next: so many steps the remainder one
// leaves at a place waits before the next takes it up, time for its latency (SpigotKernel.h).
inline constexpr int kPassGap = 2;

// How far a band's lanes reach beyond the places 1..top. Lanes not yet started or already done
// step over neighbouring places but never use what they find there: lane i is at place
// p + G i while lane 0 is at p (G = kPassGap), from p = top (so up to place top + G (P - 1),
// P = the band's passes) down to p = 1 - G (P - 1), when the last lane makes its last step at
// place 1.
constexpr int PlacesBelowZero(BandShape band) { return kPassGap * (band.Passes() - 1) - 1; }
constexpr int PlacesAboveTop(BandShape band) { return kPassGap * (band.Passes() - 1); }

// The places the flat tables hold beyond each end (below place 0, above place top): room for
// the widest band. Checked against each path's reach where the path is compiled.
inline constexpr int kTablePadding = kPassGap * kAvx512Band.Passes();

// The band shape of a path.
BandShape BandOf(Path path);

// The doubles a path's kernel lays its rows out in (see SpigotKernel.h): one row per place
// from -PlacesBelowZero up to top + G (vectors - 1), each three vectors wide.
constexpr int64_t RowsLength(BandShape band, int32_t top) {
    return int64_t{top + PlacesBelowZero(band) + kPassGap * (band.vectors - 1) + 1} * 3 * band.width;
}

struct Tables {
    // Indexed by place 1..top; each reaches from -kTablePadding to top + kTablePadding (place 0
    // unused), for the lanes' steps around the places.
    double* r;            // each place's remainder times 10000, updated in place; 2000 * 10000 at first
    const double* inv;    // inv[k] = a reciprocal of 2k - 1 biased upwards (see PiDigits.cpp), 0 off the terms
    double* rows;         // room for the kernel's rows, RowsLength(band, top) doubles
    int32_t top;          // the first pass's top place, 14 times the number of passes
    int32_t passes;
    double* finalD;       // out: the accumulator each pass ends with, in pass order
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
