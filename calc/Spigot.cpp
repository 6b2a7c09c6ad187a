#include "calc/Spigot.h"

namespace spigot {

bool Available(Path path) {
    switch (path) {
        case Path::Sse2: return true;
        case Path::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        case Path::Avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

BandShape BandOf(Path path) {
    switch (path) {
        case Path::Sse2: return kSse2Band;
        case Path::Avx2: return kAvx2Band;
        case Path::Avx512: return kAvx512Band;
    }
    return kSse2Band;
}

Path Best() {
    if (Available(Path::Avx512)) return Path::Avx512;
    if (Available(Path::Avx2)) return Path::Avx2;
    return Path::Sse2;
}

void RunPasses(const Tables& tables, Path path) {
    switch (path) {
        case Path::Sse2: return RunPassesSse2(tables);
        case Path::Avx2: return RunPassesAvx2(tables);
        case Path::Avx512: return RunPassesAvx512(tables);
    }
}

}  // namespace spigot
