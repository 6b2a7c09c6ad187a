#include "Counts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "calc/Spigot.h"

namespace counts {

namespace {

constexpr int kLargest = 9999;
constexpr uint32_t kDefaultSeed = 20261216;
constexpr int kSampleSize = 16;

// The counts a given number of passes starts at (count / 4 + 2 == passes), and those around it.
void AddAroundPasses(std::set<int>& counts, int passes) {
    const int first = 4 * (passes - 2);
    for (const int count : {first - 1, first, first + 1})
        if (count >= 1 && count <= kLargest) counts.insert(count);
}

}  // namespace

const int kShortCarryCounts[5] = {359, 1607, 5167, 7831, 9983};

std::vector<int> TellingCounts() {
    std::set<int> counts = {1, 2, 3, 4, kLargest - 1, kLargest};
    counts.insert(std::begin(kShortCarryCounts), std::end(kShortCarryCounts));
    const int mostPasses = kLargest / 4 + 2;
    for (const calc::spigot::Path path : calc::spigot::kAllPaths) {
        const calc::spigot::BandShape band = calc::spigot::BandOf(path);
        const int P = band.Passes();
        for (const int passes : {P - 1, P, P + 1, 2 * P - 1, 2 * P, 2 * P + 1}) AddAroundPasses(counts, passes);
        AddAroundPasses(counts, mostPasses / P * P);  // the last full band of the largest counts
        // Lane i of the first band starts once pass 0 has come down (14 + G) i places from its
        // top, 14 places a pass (G = kPassGap, see SpigotKernel.h); vector u is whole once its
        // last lane, pass u + U (W - 1), has started, and the band runs unmasked steps once
        // vector U - 1 is. Whether that comes before pass 0 reaches place 1 turns on the number
        // of passes near (14 + G) i / 14.
        for (int u = 0; u < band.vectors; ++u) {
            const int lane = u + band.vectors * (band.width - 1);
            const int passes = ((14 + calc::spigot::kPassGap) * lane + 13) / 14;
            AddAroundPasses(counts, passes);
            AddAroundPasses(counts, passes + 1);
        }
    }
    return {counts.begin(), counts.end()};
}

uint32_t SampleSeed() {
    const char* text = std::getenv("CALCPI_COUNT_SEED");
    if (text == nullptr || *text == '\0') return kDefaultSeed;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

std::vector<int> Sample(uint32_t seed, int size) {
    // A 64-bit linear congruential generator (Knuth's MMIX constants), its high bits taken:
    // written out so that a seed draws the same counts under every standard library.
    uint64_t state = seed;
    std::vector<int> drawn;
    for (int i = 0; i < size; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        drawn.push_back(static_cast<int>((state >> 33) % kLargest) + 1);
    }
    return drawn;
}

std::vector<int> ToSweep(bool every) {
    std::vector<int> result;
    if (every) {
        int part = 0, parts = 1;
        if (const char* text = std::getenv("CALCPI_SWEEP_PART")) {
            if (std::sscanf(text, "%d/%d", &part, &parts) != 2 || parts < 1 || part < 0 || part >= parts) {
                std::fprintf(stderr, "CALCPI_SWEEP_PART is \"%s\": it must be i/n with 0 <= i < n\n", text);
                std::abort();
            }
        }
        for (int count = 1; count <= kLargest; ++count)
            if (count / 4 % parts == part) result.push_back(count);
        return result;
    }
    std::set<int> counts;
    for (const int count : TellingCounts()) counts.insert(count);
    for (const int count : Sample(SampleSeed(), kSampleSize)) counts.insert(count);
    return {counts.begin(), counts.end()};
}

bool SweepEveryCount() {
    const char* text = std::getenv("CALCPI_COUNTS");
    if (text != nullptr && std::string(text) == "all") return true;
    if (text != nullptr && std::string(text) == "table") return false;
#if CALCPI_COUNTS_TABLE
    return false;
#else
    return true;
#endif
}

std::string Describe(bool every) {
    if (every) {
        const char* part = std::getenv("CALCPI_SWEEP_PART");
        return part == nullptr ? "every count from 1 to 9999" : "every count from 1 to 9999 in part " + std::string(part);
    }
    return "the telling counts and a sample of " + std::to_string(kSampleSize) + " drawn with seed " +
           std::to_string(SampleSeed()) + " (CALCPI_COUNT_SEED replays another; CALCPI_COUNTS=all checks every count)";
}

}  // namespace counts
