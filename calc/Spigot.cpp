#include "calc/Spigot.h"

// The paths this build holds: calc/CMakeLists.txt compiles the portable one always, the x86
// ones for x86-64 targets (defining CALCPI_X86_PATHS here) and the NEON one for 64-bit ARM
// targets (CALCPI_NEON_PATH).

namespace calc::spigot {

bool Available(Path path) {
    switch (path) {
        case Path::Portable: return true;
#ifdef CALCPI_X86_PATHS
        case Path::Sse2: return true;
        case Path::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        case Path::Avx512: return __builtin_cpu_supports("avx512f");
#endif
#ifdef CALCPI_NEON_PATH
        case Path::Neon: return true;  // Advanced SIMD is part of every ARMv8-A CPU
#endif
        default: return false;
    }
}

BandShape BandOf(Path path) {
    switch (path) {
        case Path::Portable: return kPortableBand;
        case Path::Sse2: return kSse2Band;
        case Path::Avx2: return kAvx2Band;
        case Path::Avx512: return kAvx512Band;
        case Path::Neon: return kNeonBand;
    }
    return kPortableBand;
}

Path Best() {
#ifdef CALCPI_X86_PATHS
    if (Available(Path::Avx512)) return Path::Avx512;
    if (Available(Path::Avx2)) return Path::Avx2;
    return Path::Sse2;
#elif defined(CALCPI_NEON_PATH)
    return Path::Neon;
#else
    return Path::Portable;
#endif
}

void RunPasses(const Tables& tables, Path path) {
    switch (path) {
#ifdef CALCPI_X86_PATHS
        case Path::Sse2: return RunPassesSse2(tables);
        case Path::Avx2: return RunPassesAvx2(tables);
        case Path::Avx512: return RunPassesAvx512(tables);
#endif
#ifdef CALCPI_NEON_PATH
        case Path::Neon: return RunPassesNeon(tables);
#endif
        default: return RunPassesPortable(tables);
    }
}

}  // namespace calc::spigot
