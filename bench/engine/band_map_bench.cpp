// The band map's cost: every target of the shipped database at one hour,
// eleven bands each, measured against its budget of 5 ms (a key that changes
// band or hour redraws the map from it) and against the 580 forecast steps
// that hour is made of.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "base/text_file.h"
#include "engine/band_map.h"
#include "engine/forecast_run.h"
#include "world/targets.h"

namespace quivora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetSeconds = 5e-3;

ForecastInputs Home() {
  ForecastInputs in;
  in.homeLatitude = 42;
  in.homeLongitude = 85;
  in.utcOffset = -5;
  in.timeZoneName = "EST";
  in.date = "12-21";
  in.flux = 150;
  in.aIndex = 10;
  return in;
}

TargetTable Targets() {
  const auto bytes = ReadFileBytes(std::string(QUIVORA_SOURCE_DIR) + "/data/TARGETS.DAT");
  return bytes ? ParseTargets(*bytes).table : TargetTable{};
}

void BM_BandMapOneHour(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetTable table = Targets();
  int hour = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const BandMap map = MakeBandMap(in, table, static_cast<float>(hour));
    benchmark::DoNotOptimize(map.points.data());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    hour = (hour + 1) % 24;
  }
  state.counters["targets"] = table.count;
  // Below 1 the budget holds.
  state.counters["of_budget"] = seconds / static_cast<double>(state.iterations()) / kBudgetSeconds;
}
BENCHMARK(BM_BandMapOneHour)->Unit(benchmark::kMillisecond);

// The same hour as plain forecast steps, one per target: what the map adds.
void BM_ForecastStepsOneHour(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetTable table = Targets();
  Forecast forecast;
  int hour = 0;
  for (auto _ : state) {
    for (int i = 1; i <= table.count; ++i) {
      ForecastStep(forecast, in, table.entries[static_cast<std::size_t>(i)], static_cast<float>(hour), 0);
      benchmark::DoNotOptimize(forecast.hpf.data());
    }
    hour = (hour + 1) % 24;
  }
}
BENCHMARK(BM_ForecastStepsOneHour)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quivora

BENCHMARK_MAIN();
