// CalcPIDigits against the plain spigot, at the same counts, in one run: the table at the end
// gives the ratio of their median times (run with --benchmark_repetitions=N for medians of N).
// BM_Path/<path>/<count> times the digit groups on each path this build holds and this CPU
// runs (0 portable, 1 SSE2, 2 AVX2, 3 AVX-512, 4 NEON), so that on an ARM machine the NEON path
// can be set against the portable one:  pi_bench --benchmark_filter=BM_Path

#include <benchmark/benchmark.h>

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
            if (name != "BM_CalcPIDigits" && name != "BM_PlainPiDigits") continue;
            const std::string count = run.run_name.args;
            auto& slot = (name == "BM_CalcPIDigits" ? ours_ : plain_)[count];
            if (median || slot.second == false) slot = {run.GetAdjustedRealTime(), median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-8s %14s %14s %8s\n", "count", "ours (us)", "plain (us)", "ratio");
        for (const auto& [count, time] : ours_) {
            const auto plain = plain_.find(count);
            if (plain == plain_.end()) continue;
            std::printf("%-8s %14.2f %14.2f %7.1fx\n", count.c_str(), time.first, plain->second.first,
                        plain->second.first / time.first);
        }
    }

private:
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
