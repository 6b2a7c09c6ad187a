// CalcPIDigits against the plain spigot, at the same counts, in one run: the table at the end
// gives the ratio of their median times (run with --benchmark_repetitions=N for medians of N).
// BM_Path/<path>/<count> times the digit groups on each path this build holds and this CPU
// runs (0 portable, 1 SSE2, 2 AVX2, 3 AVX-512, 4 NEON), so that on an ARM machine the NEON path
// can be set against the portable one:  pi_bench --benchmark_filter=BM_Path
//
// After the runs it prints how far each path timed at 9999 places is from its floor, in cycles
// per lane-step (one pass's step at one place; 9999 places take 14 p (p + 1) / 2 of them for p
// = 2501 passes). Every path makes four vector multiplies a step of a vector of W lanes (d k,
// x inv, q (-10000 m) and x 10000, fused with their sums into multiply-adds where the CPU has
// them), so 4 / W a lane-step; the floor is that over the vector multiplies this CPU completes
// a cycle at that width, measured here with independent chains, so that it counts the CPU's
// own multiply pipes. The cycles come from the core's clock, measured by a chain of dependent
// integer additions, one a cycle on every core this runs on. The ratio of time to floor needs
// no clock: both are measured in the same seconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "calc/PlainPiDigits.h"
#include "calc/PiDigits.h"

namespace {

void BM_CalcPIDigits(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(calc::CalcPIDigits(static_cast<int32_t>(state.range(0))));
}

void BM_PlainPiDigits(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(calc::PlainPiDigits(static_cast<int32_t>(state.range(0))));
}

void BM_Path(benchmark::State& state) {
    const calc::spigot::Path path = calc::spigot::kAllPaths[state.range(0)];
    if (!calc::spigot::Available(path)) {
        state.SkipWithError("this CPU or build has no such path");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(calc::PiDigitGroups(static_cast<int32_t>(state.range(1)), path));
}

void PathArguments(benchmark::internal::Benchmark* b) {
    for (int64_t path = 0; path < static_cast<int64_t>(std::size(calc::spigot::kAllPaths)); ++path) {
        for (const int64_t count : {1000, 9999}) b->Args({path, count});
    }
}

BENCHMARK(BM_Path)->Apply(PathArguments)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The core's cycles a second: 8 dependent additions a round, each a cycle.
double CyclesPerSecond() {
    constexpr int64_t kRounds = 50'000'000;
    uint64_t x = 0;
    const auto add = [&x] {
        ++x;
        asm volatile("" : "+r"(x));  // keeps each addition: the compiler cannot fold what it cannot see
    };
    const Clock::time_point start = Clock::now();
    for (int64_t i = 0; i < kRounds; ++i) {
        add(), add(), add(), add(), add(), add(), add(), add();
    }
    return 8.0 * kRounds / SecondsSince(start);
}

typedef double Doubles2 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef double Doubles8 __attribute__((vector_size(64)));

// Vector multiplies a second in vectors V, from kChains independent chains, enough to keep every
// multiply pipe busy through a multiply's latency. Each chain multiplies by a half and by two
// in turn, so its value stays itself; the factors come through volatiles, so that the compiler
// cannot fold them away.
template <class V>
[[gnu::always_inline]] inline double MultipliesPerSecond() {
    constexpr int kChains = 12;
    constexpr int64_t kRounds = 2'000'000;
    volatile double halfValue = 0.5, twoValue = 2.0;
    const V half = V{} + halfValue, two = V{} + twoValue;
    V chains[kChains];
    for (int i = 0; i < kChains; ++i) chains[i] = V{} + (1.0 + i);
    const Clock::time_point start = Clock::now();
    for (int64_t round = 0; round < kRounds; ++round) {
        for (V& chain : chains) chain *= half;
        for (V& chain : chains) chain *= two;
    }
    const double seconds = SecondsSince(start);
    double sum = 0.0;
    for (const V& chain : chains)
        for (size_t lane = 0; lane < sizeof(V) / sizeof(double); ++lane) sum += chain[lane];
    benchmark::DoNotOptimize(sum);
    return 2.0 * kChains * kRounds / seconds;
}

// The rate at a path's width, compiled for the path's instruction set (called only where the
// CPU runs that path).
#if defined(__x86_64__)
[[gnu::target("avx2,fma")]] double Avx2MultipliesPerSecond() { return MultipliesPerSecond<Doubles4>(); }
[[gnu::target("avx512f")]] double Avx512MultipliesPerSecond() { return MultipliesPerSecond<Doubles8>(); }
#endif

double MultipliesPerSecond(calc::spigot::Path path) {
    switch (path) {
#if defined(__x86_64__)
        case calc::spigot::Path::Avx2: return Avx2MultipliesPerSecond();
        case calc::spigot::Path::Avx512: return Avx512MultipliesPerSecond();
#endif
        default: return MultipliesPerSecond<Doubles2>();  // the paths of two-lane vectors
    }
}

const char* NameOf(calc::spigot::Path path) {
    static constexpr const char* kNames[] = {"portable", "SSE2", "AVX2", "AVX-512", "NEON"};
    return kNames[static_cast<int>(path)];
}

// The cycles a lane-step takes on each path, beside its floor (see the top of this file).
void PrintFloors(const std::map<int, double>& microseconds) {
    if (microseconds.empty()) return;
    constexpr double kPasses = 9999 / 4 + 2;
    constexpr double kLaneSteps = 14 * kPasses * (kPasses + 1) / 2;
    const double cyclesPerSecond = CyclesPerSecond();
    std::printf("\n9999 places: %.0f lane-steps; the core runs at %.2f GHz (measured)\n", kLaneSteps,
                cyclesPerSecond / 1e9);
    std::printf("%-10s %10s %14s %12s %18s %8s\n", "path", "time (us)", "cycles/step", "multiplies", "floor cycles/step",
                "ratio");
    for (const auto& [index, time] : microseconds) {
        const calc::spigot::Path path = calc::spigot::kAllPaths[index];
        const double multiplies = MultipliesPerSecond(path);
        const double perLaneStep = 4.0 / calc::spigot::BandOf(path).width;
        const double floorSeconds = kLaneSteps * perLaneStep / multiplies;
        std::printf("%-8s%2s %10.0f %14.3f %9.2f/cyc %18.3f %7.2fx\n", NameOf(path),
                    path == calc::spigot::Best() ? " *" : "", time, time * 1e-6 * cyclesPerSecond / kLaneSteps,
                    multiplies / cyclesPerSecond, floorSeconds * cyclesPerSecond / kLaneSteps, time * 1e-6 / floorSeconds);
    }
    std::printf("(* the path this CPU picks; multiplies: vector multiplies a cycle at the path's width)\n");
}
BENCHMARK(BM_CalcPIDigits)->Arg(10)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPiDigits)->Arg(10)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);

// The console report as usual, plus a closing table of plain / ours per count. With
// repetitions it uses the median aggregate, otherwise the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.function_name;
            if (name == "BM_Path" && !run.error_occurred) RecordPath(run, median);
            if (name != "BM_CalcPIDigits" && name != "BM_PlainPiDigits") continue;
            const std::string count = run.run_name.args;
            auto& slot = (name == "BM_CalcPIDigits" ? ours_ : plain_)[count];
            if (median || slot.second == false) slot = {run.GetAdjustedRealTime(), median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::map<int, double> paths;
        for (const auto& [index, time] : paths_) paths[index] = time.first;
        PrintFloors(paths);
        std::printf("\n%-8s %14s %14s %8s\n", "count", "ours (us)", "plain (us)", "ratio");
        for (const auto& [count, time] : ours_) {
            const auto plain = plain_.find(count);
            if (plain == plain_.end()) continue;
            std::printf("%-8s %14.2f %14.2f %7.1fx\n", count.c_str(), time.first, plain->second.first,
                        plain->second.first / time.first);
        }
    }

private:
    // A path's time at 9999 places, from "<path>/9999".
    void RecordPath(const Run& run, bool median) {
        const std::string& args = run.run_name.args;
        const size_t slash = args.find('/');
        if (slash == std::string::npos || args.substr(slash + 1) != "9999") return;
        auto& slot = paths_[std::stoi(args.substr(0, slash))];
        if (median || slot.second == false) slot = {run.GetAdjustedRealTime(), median};
    }

    // path -> (time at 9999 places, whether it is a median)
    std::map<int, std::pair<double, bool>> paths_;
    // count -> (time, whether it is a median)
    std::map<std::string, std::pair<double, bool>> ours_;
    std::map<std::string, std::pair<double, bool>> plain_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
