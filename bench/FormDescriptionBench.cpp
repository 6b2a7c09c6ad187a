// The form description reader on one object with many properties: the time per property should
// stay flat as the count grows (run with --benchmark_repetitions=N for medians of N).

#include <benchmark/benchmark.h>

#include <string>

#include "forms/description/FormDescription.h"

namespace {

void BM_ReadProperties(benchmark::State& state) {
    std::string text = "object F: TF\n";
    for (int64_t i = 0; i < state.range(0); ++i) text += "  P" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "end\n";
    for (auto _ : state) benchmark::DoNotOptimize(forms::ParseFormDescription(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadProperties)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
