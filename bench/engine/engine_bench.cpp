// The forecast engine's costs: the two models, one step, whole forecasts, a
// forecast for every target of the shipped database, the mutual sun scan, and
// the bare library calls one step makes, to compare against.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "base/text_file.h"
#include "engine/forecast.h"
#include "engine/forecast_run.h"
#include "engine/geometry.h"
#include "engine/models.h"
#include "world/sun.h"
#include "world/targets.h"

namespace quivora {
namespace {

ForecastInputs Home() {
  ForecastInputs in;
  in.homeLatitude = 42;
  in.homeLongitude = 85;
  in.utcOffset = -5;
  in.timeZoneName = "EST";
  in.date = "03-15";
  in.flux = 150;
  in.aIndex = 10;
  in.timeIncrement = 0.25f;
  return in;
}

TargetEntry England() {
  TargetEntry target;
  target.label = "G     - England";
  target.latitude = 52;
  target.longitude = 0;
  return target;
}

// The shipped database; a fixed synthetic set of 600 positions when it is
// not there.
std::vector<TargetEntry> Targets() {
  std::vector<TargetEntry> targets;
  if (const auto bytes = ReadFileBytes(std::string(QUIVORA_SOURCE_DIR) + "/data/TARGETS.DAT")) {
    const TargetsResult parsed = ParseTargets(*bytes);
    for (int i = 1; i <= parsed.table.count; ++i) targets.push_back(parsed.table.entries[static_cast<std::size_t>(i)]);
  }
  if (targets.empty()) {
    for (int i = 0; i < kMaxTargets; ++i) {
      TargetEntry target;
      target.label = std::to_string(i);
      target.latitude = static_cast<float>((i * 37) % 171 - 85);
      target.longitude = static_cast<float>((i * 61) % 360 - 180);
      target.utcOffset = static_cast<std::int16_t>((i % 27) - 12);
      targets.push_back(target);
    }
  }
  return targets;
}

void BM_HpfModel(benchmark::State& state) {
  const float dayNumber = DayNumber(3, 15);
  int ut = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HpfModel(42, 85, 52, 0, 150, dayNumber, static_cast<float>(ut)));
    ut = (ut + 1) % 24;
  }
}
BENCHMARK(BM_HpfModel);

void BM_LufModel(benchmark::State& state) {
  int ut = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LufModel(42, 85, 52, 0, 3, 15, static_cast<float>(ut), 150));
    ut = (ut + 1) % 24;
  }
}
BENCHMARK(BM_LufModel);

void BM_ForecastStep(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetEntry target = England();
  Forecast forecast;
  int t = 0;
  for (auto _ : state) {
    ForecastStep(forecast, in, target, static_cast<float>(t), t);
    benchmark::DoNotOptimize(forecast.luf[t]);
    t = (t + 1) % 25;
  }
}
BENCHMARK(BM_ForecastStep);

// The hour's part of a step, the path planned once (as the formats run).
void BM_ForecastStepPlanned(benchmark::State& state) {
  const ForecastPlan plan = PlanForecast(Home(), England());
  Forecast forecast;
  int t = 0;
  for (auto _ : state) {
    ForecastStep(forecast, plan, static_cast<float>(t), t);
    benchmark::DoNotOptimize(forecast.luf[t]);
    t = (t + 1) % 25;
  }
}
BENCHMARK(BM_ForecastStepPlanned);

void BM_PlanForecast(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetEntry target = England();
  for (auto _ : state) benchmark::DoNotOptimize(PlanForecast(in, target));
}
BENCHMARK(BM_PlanForecast);

void BM_TableForecast(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetEntry target = England();
  Forecast forecast;
  for (auto _ : state) {
    ClearForecastValues(forecast);
    StartForecast(forecast, in, target, false);
    const ForecastPlan plan = PlanForecast(in, target);
    for (int t = 0; t <= 24; ++t) ForecastStep(forecast, plan, static_cast<float>(t), t);
    benchmark::DoNotOptimize(forecast.hpf.data());
  }
}
BENCHMARK(BM_TableForecast);

// The same 25 steps, each planning its own path.
void BM_TableForecastUnplanned(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetEntry target = England();
  Forecast forecast;
  for (auto _ : state) {
    ClearForecastValues(forecast);
    StartForecast(forecast, in, target, false);
    for (int t = 0; t <= 24; ++t) ForecastStep(forecast, in, target, static_cast<float>(t), t);
    benchmark::DoNotOptimize(forecast.hpf.data());
  }
}
BENCHMARK(BM_TableForecastUnplanned);

void BM_GraphForecast(benchmark::State& state) {
  const ForecastInputs in = Home();
  const TargetEntry target = England();
  Forecast forecast;
  for (auto _ : state) {
    ClearForecastValues(forecast);
    StartForecast(forecast, in, target, true);
    const ForecastPlan plan = PlanForecast(in, target);
    for (float t = 0; t <= 24; t = t + in.timeIncrement) ForecastStep(forecast, plan, t, SlotOf(t, true));
    benchmark::DoNotOptimize(forecast.hpf.data());
  }
}
BENCHMARK(BM_GraphForecast);

void BM_DatabaseForecasts(benchmark::State& state) {
  const ForecastInputs in = Home();
  const std::vector<TargetEntry> targets = Targets();
  Forecast forecast;
  for (auto _ : state) {
    for (const TargetEntry& target : targets) {
      StartForecast(forecast, in, target, false);
      const ForecastPlan plan = PlanForecast(in, target);
      for (int t = 0; t <= 24; ++t) ForecastStep(forecast, plan, static_cast<float>(t), t);
      benchmark::DoNotOptimize(forecast.hpf.data());
    }
  }
  state.counters["targets"] = static_cast<double>(targets.size());
}
BENCHMARK(BM_DatabaseForecasts)->Unit(benchmark::kMillisecond);

void BM_MutualScan(benchmark::State& state) {
  const std::vector<TargetEntry> targets = Targets();
  const float width = 30.0f / 60.0f;
  for (auto _ : state) {
    const auto home = SunTimes(42, 85, 3, 15);
    const float homeRise = home->rise + 24.0f;
    const float homeSet = home->set + 24.0f;
    int found = 0;
    for (const TargetEntry& target : targets) {
      const auto sun = SunTimes(target.latitude, target.longitude, 3, 15);
      if (!sun) continue;
      if (!MutualQualifies(homeRise, homeSet, sun->rise + 24.0f, sun->set + 24.0f, width)) continue;
      if (IsCallAreaLabel(target.label)) continue;
      benchmark::DoNotOptimize(ShortPath(42, 85, target.latitude, target.longitude));
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["targets"] = static_cast<double>(targets.size());
}
BENCHMARK(BM_MutualScan)->Unit(benchmark::kMicrosecond);

// The library calls one unplanned ForecastStep makes on this path (counted
// over a day): 19 sincos, 6 sin, 8 cos, 16 atan, 8 exp, 4 pow and 21 sqrt,
// and nothing else. Independent: every call's argument is known in advance,
// so calls overlap. Chained: each argument comes from the previous result,
// as the models' steps depend on each other.
template <bool kChained>
void StepLibraryCalls(benchmark::State& state) {
  std::array<float, 16> args{};
  for (std::size_t i = 0; i < args.size(); ++i) args[i] = 0.1f + 0.09f * static_cast<float>(i);
  std::size_t k = 0;
  for (auto _ : state) {
    float x = args[k];
    float sum = 0.0f;
    auto next = [&](int i) { return kChained ? x : args[(k + static_cast<std::size_t>(i)) & 15]; };
    auto take = [&](float r) {
      sum += r;
      if (kChained) x = 0.2f + 0.5f * r;
    };
    for (int i = 0; i < 19; ++i) {
      const float a = next(i);
      take(std::sin(a) + std::cos(a));
    }
    for (int i = 0; i < 6; ++i) take(std::sin(next(i + 1)));
    for (int i = 0; i < 8; ++i) take(std::cos(next(i + 2)));
    for (int i = 0; i < 16; ++i) take(std::atan(3.0f * next(i + 3)));
    for (int i = 0; i < 8; ++i) take(std::exp(-next(i + 4)));
    for (int i = 0; i < 4; ++i) take(std::pow(next(i + 5), 1.5f));
    for (int i = 0; i < 21; ++i) take(std::sqrt(next(i + 6)));
    benchmark::DoNotOptimize(sum);
    k = (k + 1) & 15;
  }
}
BENCHMARK(StepLibraryCalls<false>)->Name("BM_StepLibraryCalls/independent");
BENCHMARK(StepLibraryCalls<true>)->Name("BM_StepLibraryCalls/chained");

}  // namespace
}  // namespace quivora

BENCHMARK_MAIN();
