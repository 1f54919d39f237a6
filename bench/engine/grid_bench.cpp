// The grid format's costs: the band-by-hour grid of one target (its hourly
// forecast, the eleven bands' states in 24 hours, the "Open now" line) and
// of every target of the shipped database, each measured against its budget
// (1 ms for one target, 10 ms for the database) and against the hourly
// forecast alone, which the grid adds to.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "engine/band_grid.h"
#include "engine/forecast_run.h"
#include "world/targets.h"

namespace quivora {
namespace {

using Clock = std::chrono::steady_clock;

ForecastInputs Home() {
  ForecastInputs in;
  in.homeLatitude = 42;
  in.homeLongitude = 85;
  in.utcOffset = -5;
  in.timeZoneName = "EST";
  in.date = "03-15";
  in.flux = 150;
  in.aIndex = 10;
  return in;
}

std::vector<TargetEntry> Targets() {
  std::vector<TargetEntry> targets;
  if (const auto bytes = ReadFileBytes(std::string(QUIVORA_SOURCE_DIR) + "/data/TARGETS.DAT")) {
    const TargetsResult parsed = ParseTargets(*bytes);
    for (int i = 1; i <= parsed.table.count; ++i) targets.push_back(parsed.table.entries[static_cast<std::size_t>(i)]);
  }
  return targets;
}

const HomeClock kNow{"03-15", 14, 5};

void HourlyForecast(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target) {
  StartForecast(forecast, in, target, false);
  const ForecastPlan plan = PlanForecast(in, target);
  for (int t = 0; t <= 24; ++t) ForecastStep(forecast, plan, static_cast<float>(t), t);
}

std::size_t GridOf(const Forecast& forecast, const ForecastInputs& in) {
  const BandGrid grid = MakeBandGrid(forecast);
  const OpenNow now = FindOpenNow(forecast, grid, 3, kNow);
  return OpenNowLine(now, forecast.date, in.timeZoneName, in.utcOffset).size() +
         static_cast<std::size_t>(grid.states[5][14]);
}

// The forecasts and the grids of the targets, timed apart in the same loop.
void RunGrids(benchmark::State& state, const std::vector<TargetEntry>& targets, double budgetSeconds) {
  const ForecastInputs in = Home();
  Forecast forecast;
  double forecastSeconds = 0.0;
  double gridSeconds = 0.0;
  for (auto _ : state) {
    for (const TargetEntry& target : targets) {
      const auto start = Clock::now();
      HourlyForecast(forecast, in, target);
      benchmark::DoNotOptimize(forecast.hpf.data());
      const auto computed = Clock::now();
      benchmark::DoNotOptimize(GridOf(forecast, in));
      const auto end = Clock::now();
      forecastSeconds += std::chrono::duration<double>(computed - start).count();
      gridSeconds += std::chrono::duration<double>(end - computed).count();
    }
  }
  const double runs = static_cast<double>(state.iterations());
  const double total = (forecastSeconds + gridSeconds) / runs;
  state.counters["targets"] = static_cast<double>(targets.size());
  state.counters["total_us"] = total * 1e6;
  state.counters["grid_us"] = gridSeconds / runs * 1e6;
  // Below 1 the budget holds; the grid's share of the forecast it is drawn from.
  state.counters["of_budget"] = total / budgetSeconds;
  state.counters["grid_per_forecast"] = gridSeconds / forecastSeconds;
}

void BM_GridOneTarget(benchmark::State& state) {
  TargetEntry england;
  england.label = "G     - England";
  england.latitude = 52;
  england.longitude = 0;
  RunGrids(state, {england}, 1e-3);
}
BENCHMARK(BM_GridOneTarget)->Unit(benchmark::kMicrosecond);

void BM_GridDatabase(benchmark::State& state) {
  RunGrids(state, Targets(), 10e-3);
}
BENCHMARK(BM_GridDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quivora

BENCHMARK_MAIN();
