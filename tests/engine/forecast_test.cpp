#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/forecast.h"
#include "engine/forecast_run.h"

namespace quivora {
namespace {

TEST(ConditionsText, BandsAndThresholds) {
  struct Case {
    float flux;
    float aIndex;
    std::string_view text;
  };
  const Case cases[] = {
      {100, 100, "Unknown (requires A-Index value)"},
      {150, 100, "Disturbed"},
      {150, 99, "Disturbed"},
      {120, 5, "Above Normal"},
      {119, 5, "Above Normal"},
      {90, 5, "High Normal"},
      {80, 10, "High Normal"},
      {60, 10, "Low Normal"},
      {70, 35, "Disturbed"},
      {100, 35, "Below Normal"},
      {120, 10, "High Normal"},
      {120, 20, "Low Normal"},
      {120, 30, "Below Normal"},
      {120, 40, "Disturbed"},
      {91, 25, "Low Normal"},
      {90, 25, "Below Normal"},
      {119, 45, "Disturbed"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionsText(c.flux, c.aIndex), c.text) << c.flux << " " << c.aIndex;
}

TEST(ForecastConversions, UtHourRoundsHalvesToEvenAndWraps) {
  struct Case {
    float t;
    float offset;
    float ut;
  };
  const Case cases[] = {
      {0, -5, 5}, {20, -5, 1}, {1.5f, 0, 2}, {2.5f, 0, 2}, {23.75f, 0, 0}, {24, 0, 0}, {0, 10.5f, 14},
      // Offsets beyond a day still give an hour of the day.
      {0, 30, 18}, {23, -30, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(UtHour(c.t, c.offset), c.ut) << c.t << " " << c.offset;
}

TEST(ForecastConversions, DayNumberSlotsAndDates) {
  EXPECT_EQ(DayNumber(3, 15), 75.8f);
  EXPECT_EQ(DayNumber(1, 1), 1.0f);
  EXPECT_EQ(DayNumber(12, 31), 365.4f);
  EXPECT_EQ(DateMonth("03-15"), 3);
  EXPECT_EQ(DateDay("03-15"), 15);
  EXPECT_EQ(DateMonth("12-31-2024"), 12);
  EXPECT_EQ(DateDay("12-31-2024"), 31);
  EXPECT_EQ(DateDay("12"), 0);
  EXPECT_EQ(SlotOf(2.25f, true), 9);
  EXPECT_EQ(SlotOf(0.125f, true), 0);  // 0.5 goes to the even slot
  EXPECT_EQ(SlotOf(24, true), 96);
  EXPECT_EQ(SlotOf(7, false), 7);
}

TEST(ForecastConversions, TargetHourOffsetStaysWithinTheDay) {
  EXPECT_EQ(TargetHourOffset(-5, 1), 6.0f);
  EXPECT_EQ(TargetHourOffset(0, 0), 0.0f);
  EXPECT_EQ(TargetHourOffset(-9.5f, 14), 0.0f);  // 47.5 rounds to 48
  EXPECT_EQ(TargetHourOffset(14, -12), 22.0f);   // -2 before the remainder
  EXPECT_EQ(TargetHourOffset(30, -30), 12.0f);
}

class ForecastRun : public ::testing::Test {
 protected:
  ForecastRun() {
    in.homeLatitude = 42;
    in.homeLongitude = 85;
    in.utcOffset = -5;
    in.timeZoneName = "EST";
    in.date = "03-15";
    in.flux = 150;
    in.aIndex = 10;
    in.timeIncrement = 2;
    target.label = "G     - England";
    target.latitude = 52;
    target.longitude = 0;
    target.utcOffset = 0;
  }
  ForecastInputs in;
  TargetEntry target;
  Forecast forecast;
};

TEST_F(ForecastRun, StartForecastWritesTheHeader) {
  forecast.timeIncrement = 0.5f;
  StartForecast(forecast, in, target, false);
  EXPECT_EQ(forecast.targetLabel, target.label);
  EXPECT_EQ(forecast.distance, 3829.0f);
  EXPECT_EQ(forecast.bearing, 48.0f);
  EXPECT_EQ(forecast.date, "03-15");
  EXPECT_EQ(forecast.flux, 150.0f);
  EXPECT_EQ(forecast.aIndex, 10.0f);
  EXPECT_EQ(forecast.targetHourOffset, 5.0f);
  EXPECT_EQ(forecast.zoneLabel, "EST");
  EXPECT_EQ(forecast.timeIncrement, 0.5f);  // only the graph format sets it
  StartForecast(forecast, in, target, true);
  EXPECT_EQ(forecast.timeIncrement, 2.0f);
}

TEST_F(ForecastRun, TableFillsHoursZeroToTwentyFourOnly) {
  forecast.hpf.fill(7.0f);
  ClearForecastValues(forecast);
  for (int t = 0; t <= 24; ++t) ForecastStep(forecast, in, target, static_cast<float>(t), t);
  for (int slot = 0; slot <= 24; ++slot) {
    EXPECT_GT(forecast.hpf[slot], 0.0f) << slot;
    EXPECT_EQ(forecast.muf[slot], 0.87f * forecast.hpf[slot]);
    EXPECT_EQ(forecast.fot[slot], 0.61f * forecast.hpf[slot]);
    EXPECT_GT(forecast.luf[slot], 0.0f) << slot;
  }
  for (int slot = 25; slot < kForecastSlots; ++slot) EXPECT_EQ(forecast.hpf[slot], 0.0f) << slot;
  // Local midnight EST at both ends of the day is UT 5.
  EXPECT_EQ(forecast.hpf[0], forecast.hpf[24]);
}

TEST_F(ForecastRun, GraphWithTwoHourStepFillsEveryEighthSlot) {
  ClearForecastValues(forecast);
  for (float t = 0; t <= 24; t = t + in.timeIncrement) ForecastStep(forecast, in, target, t, SlotOf(t, true));
  for (int slot = 0; slot < kForecastSlots; ++slot) {
    EXPECT_EQ(forecast.hpf[slot] > 0.0f, slot % 8 == 0) << slot;
    EXPECT_EQ(forecast.luf[slot] > 0.0f, slot % 8 == 0) << slot;
  }
  const Forecast before = forecast;
  ForecastStep(forecast, in, target, 30, 120);  // a slot beyond the arrays is ignored
  EXPECT_EQ(forecast.hpf, before.hpf);
  EXPECT_EQ(forecast.luf, before.luf);
}

// What a run showed: the steps' times and slots, where each day began and
// ended, and the HPF of each step as it stood when the step was shown.
class RecordingView : public ForecastRunView {
 public:
  void Begin(const Forecast& f, const TargetEntry& t) override {
    events.push_back("begin " + t.label + " " + f.targetLabel);
  }
  bool BreakOff() override { return ++polls == breakAtPoll; }
  void Stepped(const Forecast& f, float t, int slot) override {
    times.push_back(t);
    slots.push_back(slot);
    hpf.push_back(f.hpf[static_cast<std::size_t>(slot)]);
  }
  bool End(const Forecast&, DayEnd end) override {
    events.push_back(end == DayEnd::Complete ? "complete" : "broken off");
    return end == DayEnd::Complete;
  }
  int polls = 0;
  int breakAtPoll = 0;  // 0: never
  std::vector<std::string> events;
  std::vector<float> times;
  std::vector<int> slots;
  std::vector<float> hpf;
};

TEST_F(ForecastRun, RunStepsThroughTheLayoutsDay) {
  struct Case {
    bool graph;
    float increment;
    std::size_t steps;
    float lastTime;
    int lastSlot;
  };
  const Case cases[] = {
      {false, 2.0f, 25, 24.0f, 24},   // hourly, whatever the increment
      {true, 0.25f, 97, 24.0f, 96},
      {true, 3.0f, 9, 24.0f, 96},
      {true, 0.0f, 97, 24.0f, 96},    // a step that would never end the day: a quarter hour
      {true, -1.0f, 97, 24.0f, 96},
      {true, 5.0f, 5, 20.0f, 80},     // the day ends before 24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "graph " << c.graph << " increment " << c.increment);
    in.timeIncrement = c.increment;
    RecordingView view;
    Forecast f;
    EXPECT_EQ(RunForecastDay(f, in, target, c.graph, view), DayEnd::Complete);
    ASSERT_EQ(view.times.size(), c.steps);
    EXPECT_EQ(view.times.back(), c.lastTime);
    EXPECT_EQ(view.slots.back(), c.lastSlot);
    EXPECT_EQ(view.polls, static_cast<int>(c.steps));
    EXPECT_EQ(view.events, std::vector<std::string>{"begin " + target.label + " " + target.label});
    for (std::size_t i = 0; i < c.steps; ++i) {
      EXPECT_EQ(view.slots[i], SlotOf(view.times[i], c.graph));
      EXPECT_GT(view.hpf[i], 0.0f) << "step " << i << " shown before it was computed";
    }
  }
}

// The graph's time adds up step by step: an increment that is not exact in
// binary lands where the repeated sums do, not on multiples of it.
TEST_F(ForecastRun, GraphTimeAccumulates) {
  in.timeIncrement = 3.29f;
  RecordingView view;
  Forecast f;
  RunForecastDay(f, in, target, true, view);
  float t = 0.0f;
  for (float shown : view.times) {
    EXPECT_EQ(shown, t);
    t += 3.29f;
  }
  EXPECT_EQ(view.times.size(), 8u);
}

TEST_F(ForecastRun, BreakingOffEndsTheDayAndTheViewEndsTheRun) {
  ForecastTargets targets;
  TargetEntry second = target;
  second.label = "DL    - Germany";
  targets.entries[1] = target;
  targets.entries[2] = second;
  targets.count = 2;

  RecordingView complete;
  Forecast f;
  RunForecast(f, in, targets, false, complete);
  EXPECT_EQ(complete.events, (std::vector<std::string>{"begin " + target.label + " " + target.label, "complete",
                                                        "begin " + second.label + " " + second.label, "complete"}));
  EXPECT_EQ(complete.times.size(), 50u);

  // Broken off before the fourth step of the first target: three steps, and no second target.
  RecordingView broken;
  broken.breakAtPoll = 4;
  Forecast g;
  ClearForecastValues(g);
  RunForecast(g, in, targets, false, broken);
  EXPECT_EQ(broken.events, (std::vector<std::string>{"begin " + target.label + " " + target.label, "broken off"}));
  EXPECT_EQ(broken.times.size(), 3u);
  EXPECT_EQ(g.hpf[3], 0.0f);
}

}  // namespace
}  // namespace quivora
