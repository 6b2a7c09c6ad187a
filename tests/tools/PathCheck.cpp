// Reports which path the spigot picks on this CPU and checks the digits at a few telling counts
// against pi by Machin's formula: the text CalcPIDigits makes on the picked path, and the same
// text from the digit groups of any further paths named. Run under an emulator posing as an older CPU, or as another
// architecture, it shows the choice that CPU makes, and that the paths give the right digits:
//
//     spigot_path_check avx2            # exit 0 only if AVX2 is picked and every count is right
//     spigot_path_check neon portable   # ... NEON picked, and the portable path right as well
//     spigot_path_check cpuinfo         # ... the path the flags in /proc/cpuinfo call for
//
// The counts: the smallest; for every path, the counts whose passes fill a band exactly, fall
// one short of it and spill one over (so the picked path's vector and scalar bands both run);
// the counts where a short last pass would cut the last digit (see PiDigits.cpp); the largest.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/calc/MachinPi.h"
#include "calc/PiDigits.h"

namespace {

struct PathName {
    calc::spigot::Path path;
    const char* name;
};
constexpr PathName kPaths[] = {{calc::spigot::Path::Portable, "portable"}, {calc::spigot::Path::Sse2, "sse2"},
                               {calc::spigot::Path::Avx2, "avx2"},         {calc::spigot::Path::Avx512, "avx512"},
                               {calc::spigot::Path::Neon, "neon"}};

const char* NameOf(calc::spigot::Path path) {
    for (const auto& p : kPaths)
        if (p.path == path) return p.name;
    return "?";
}

const PathName* Named(const char* name) {
    for (const auto& p : kPaths)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

// The path an x86-64 CPU's flags as the kernel lists them call for: AVX-512 with avx512f, AVX2
// with avx2 and fma, SSE2 otherwise. Read apart from the CPU's own answer that the routine picks
// by, so that the two are compared; empty where the file lists no flags.
std::string PathForCpuinfoFlags() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("flags", 0) != 0 || line.find(':') == std::string::npos) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        const std::set<std::string> flags{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (flags.count("avx512f")) return "avx512";
        if (flags.count("avx2") && flags.count("fma")) return "avx2";
        return "sse2";
    }
    return "";
}

std::set<int> CountsToCheck() {
    std::set<int> counts = {1, 2, 3, 4, 5, 359, 1607, 5167, 7831, 9983, 9999};
    for (const auto& p : kPaths) {
        // A count runs count / 4 + 2 passes; 4q + 3 uses every digit of its groups.
        const int band = calc::spigot::BandOf(p.path).Passes();
        for (const int passes : {band - 1, band, band + 1}) counts.insert(4 * (passes - 2) + 3);
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<PathName> also;  // the further paths to check
    for (int i = 2; i < argc; ++i) {
        const PathName* path = Named(argv[i]);
        if (path == nullptr) argc = 0;
        else also.push_back(*path);
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s PICKED [ALSO...]   (the path this CPU is expected to pick, and further paths to check;\n"
                     "    each one of portable, sse2, avx2, avx512, neon; PICKED may be cpuinfo, the path the flags in\n"
                     "    /proc/cpuinfo call for)\n",
                     argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const calc::spigot::Path picked = calc::spigot::Best();
#if defined(__x86_64__)
    std::printf("CPU reports avx512f %d, avx2 %d, fma %d; ", __builtin_cpu_supports("avx512f") ? 1 : 0,
                __builtin_cpu_supports("avx2") ? 1 : 0, __builtin_cpu_supports("fma") ? 1 : 0);
#endif
    std::string alsoNames;
    for (const auto& p : also) alsoNames += std::string(" ") + p.name;
    std::printf("picked path: %s; also checked:%s\n", NameOf(picked), also.empty() ? " none" : alsoNames.c_str());
    bool ok = true;
    for (const auto& p : also) {
        if (!calc::spigot::Available(p.path)) {
            std::printf("FAIL: the %s path is not available here\n", p.name);
            ok = false;
        }
    }
    const std::string expectedPath = std::strcmp(argv[1], "cpuinfo") == 0 ? PathForCpuinfoFlags() : argv[1];
    if (expectedPath != NameOf(picked)) {
        std::printf("FAIL: expected the %s path\n", expectedPath.empty() ? "(no flags in /proc/cpuinfo)" : expectedPath.c_str());
        ok = false;
    }

    const std::string pi = MachinPi(9999);  // "3" and the decimals
    std::string checked;
    for (const int count : CountsToCheck()) {
        const std::string expected = count < 3 ? "3.14" : "3." + pi.substr(1, static_cast<size_t>(count));
        if (rtl::ToUtf8(calc::CalcPIDigits(count)) != expected) {
            std::printf("FAIL: wrong digits for count %d\n", count);
            ok = false;
        }
        for (const auto& p : also) {
            if (!calc::spigot::Available(p.path)) continue;
            if (rtl::ToUtf8(calc::PiDigitsText(calc::PiDigitGroups(count, p.path), count)) != expected) {
                std::printf("FAIL: wrong digits on the %s path for count %d\n", p.name, count);
                ok = false;
            }
        }
        checked += ' ';
        checked += std::to_string(count);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("counts checked:%s\n%s in %.1f s\n", checked.c_str(), ok ? "all right" : "FAILED", seconds);
    return ok ? 0 : 1;
}
