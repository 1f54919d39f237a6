// The beacon clock on the headless console at fixed UTC times: which station
// sends where as the slots go by, the paths and band openings from home, the
// waits between slots, and a station file that is missing or damaged.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/screen_dump.h"
#include "engine/band_state.h"
#include "engine/forecast_run.h"
#include "forecast/grid_format.h"
#include "reference/beacon_clock.h"
#include "reference/reference_viewers.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/scratch_folder.h"

namespace quivora::dialogs_test {
namespace {

// 2026-12-21 00:00:00 UTC.
constexpr std::int64_t kMidnightMs = 1'797'811'200'000;
constexpr std::int64_t At(std::int64_t hour, std::int64_t minute, std::int64_t second) {
  return kMidnightMs + ((hour * 60 + minute) * 60 + second) * 1000;
}

class BeaconClockTest : public DialogTest {
 protected:
  void StartAt(std::string_view script, std::int64_t utcMs) {
    Start(script);
    con().SetUtcNowMs(utcMs);
  }

  // Row of a frame the back end was given.
  static std::string FrameRow(const std::string& frame, int row) {
    return frame.substr(static_cast<std::size_t>((row - 1) * 80), 80);
  }

  // The frames that showed the clock.
  std::vector<std::string> ClockFrames() const {
    std::vector<std::string> shown;
    for (const std::string& frame : backend_->frames) {
      if (FrameRow(frame, 1).find("Quivora III Beacon Clock") != std::string::npos) shown.push_back(frame);
    }
    return shown;
  }
};

// From 14:02:55 to 14:03:55: the last slot of a cycle, the wrap to the
// first at 14:03:00, and five slots more. Each slot's frame names its senders.
TEST_F(BeaconClockTest, EachSlotShowsItsStationsAcrossTheCyclesWrap) {
  StartAt("Wait 60000 Esc", At(14, 2, 55));
  ASSERT_TRUE(Run(BeaconClock));
  const std::vector<std::string> frames = ClockFrames();
  const struct {
    const char* slot;
    const char* now;
    const char* next;
  } expected[] = {
      {" Slot 14:02:50 to 14:03:00 UTC (18 of 18)",
       " Sending now                                   YV5B   OA4B  LU4AA   CS3B   OH2B",
       " Sending next                                 4U1UN   YV5B   OA4B  LU4AA   CS3B"},
      {" Slot 14:03:00 to 14:03:10 UTC (1 of 18)",
       " Sending now                                  4U1UN   YV5B   OA4B  LU4AA   CS3B",
       " Sending next                                 VE8AT  4U1UN   YV5B   OA4B  LU4AA"},
      {" Slot 14:03:10 to 14:03:20 UTC (2 of 18)",
       " Sending now                                  VE8AT  4U1UN   YV5B   OA4B  LU4AA",
       " Sending next                                  W6WX  VE8AT  4U1UN   YV5B   OA4B"},
      {" Slot 14:03:20 to 14:03:30 UTC (3 of 18)",
       " Sending now                                   W6WX  VE8AT  4U1UN   YV5B   OA4B",
       " Sending next                                 KH6RS   W6WX  VE8AT  4U1UN   YV5B"},
      {" Slot 14:03:30 to 14:03:40 UTC (4 of 18)",
       " Sending now                                  KH6RS   W6WX  VE8AT  4U1UN   YV5B",
       " Sending next                                  ZL6B  KH6RS   W6WX  VE8AT  4U1UN"},
      {" Slot 14:03:40 to 14:03:50 UTC (5 of 18)",
       " Sending now                                   ZL6B  KH6RS   W6WX  VE8AT  4U1UN",
       " Sending next                                VK6RBP   ZL6B  KH6RS   W6WX  VE8AT"},
      {" Slot 14:03:50 to 14:04:00 UTC (6 of 18)",
       " Sending now                                 VK6RBP   ZL6B  KH6RS   W6WX  VE8AT",
       " Sending next                                JA2IGY VK6RBP   ZL6B  KH6RS   W6WX"},
  };
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(FrameRow(frames[i], 2).starts_with(expected[i].slot)) << FrameRow(frames[i], 2);
    EXPECT_EQ(FrameRow(frames[i], 3), std::string(expected[i].now) + " ") << i;
    EXPECT_EQ(FrameRow(frames[i], 4), std::string(expected[i].next) + " ") << i;
  }
  EXPECT_EQ(con().Cells(), backdrop_);  // Esc put the screen back
}

// The screen's only waits are those to the next slot: over a minute, seven
// waits (the last ended by Esc) and nothing polled in between.
TEST_F(BeaconClockTest, SleepsFromSlotToSlot) {
  StartAt("Wait 60000 Esc", At(14, 2, 55));
  ASSERT_TRUE(Run(BeaconClock));
  EXPECT_EQ(backend_->waits, (std::vector<int>{5000, 10000, 10000, 10000, 10000, 10000, 10000}));
  EXPECT_EQ(ClockFrames().size(), 7u);
  EXPECT_EQ(backend_->presentCount(), 7);  // each one a slot's frame
}

// What a script's waits show: a wait ending on a slot's first millisecond
// shows that slot before the next key is read, and waits in a row add up.
TEST_F(BeaconClockTest, ScriptedWaitsShowTheSlotsTheyReach) {
  const struct {
    std::int64_t startMs;
    const char* script;
    std::vector<std::string> slots;  // the slot line's start, frame by frame
  } cases[] = {
      {At(14, 2, 55), "Wait 5000 Esc", {" Slot 14:02:50", " Slot 14:03:00"}},
      {At(14, 2, 55), "Wait 4999 Esc", {" Slot 14:02:50"}},
      {At(14, 3, 0), "Wait 10000 Wait 1", {" Slot 14:03:00", " Slot 14:03:10"}},
      {At(14, 3, 0), "Wait 4000 Wait 4000 Wait 4000 Esc", {" Slot 14:03:00", " Slot 14:03:10"}},
      {At(14, 3, 0), "Wait 10000 Wait 10000 Esc", {" Slot 14:03:00", " Slot 14:03:10", " Slot 14:03:20"}},
  };
  for (const auto& c : cases) {
    StartAt(c.script, c.startMs);
    Run(BeaconClock);
    std::vector<std::string> shown;
    for (const std::string& frame : ClockFrames()) shown.push_back(FrameRow(frame, 2).substr(0, 14));
    EXPECT_EQ(shown, c.slots) << c.script;
  }
}

// At a slot's first millisecond the clock shows that slot, not the one before.
TEST_F(BeaconClockTest, ASlotBeginsOnItsFirstMillisecond) {
  StartAt("", At(14, 3, 10));
  ASSERT_FALSE(Run(BeaconClock));
  EXPECT_TRUE(Lines(2, 1, 2, 80)[0].starts_with(" Slot 14:03:10 to 14:03:20 UTC (2 of 18)"));

  StartAt("", At(14, 3, 10) - 1);
  ASSERT_FALSE(Run(BeaconClock));
  EXPECT_TRUE(Lines(2, 1, 2, 80)[0].starts_with(" Slot 14:03:00 to 14:03:10 UTC (1 of 18)"));
}

// Home W1AW (41.7 N 72.7 W), flux 150, 21 December at 15 UTC, 2:20 into the
// cycle. New York, 92 miles away, is closed on every band; California shows
// best, open, marginal and closed; in South Africa's daytime 14.100 is below
// the LUF (absorbed) and the higher bands best. The cells are the grid's
// letters in the grid's colours.
TEST_F(BeaconClockTest, PathsAndBandStatesFromHome) {
  StartAt("", At(15, 56, 20));
  ASSERT_FALSE(Run(BeaconClock));
  EXPECT_EQ(Lines(1, 1, 9, 80), (Rows{
      "                            Quivora III Beacon Clock                            ",
      " Slot 15:56:20 to 15:56:30 UTC (15 of 18)        Forecast for 15 UTC, flux 150  ",
      " Sending now                                   CS3B   OH2B  4X6TU   5Z4B  ZS6DN ",
      " Sending next                                 LU4AA   CS3B   OH2B  4X6TU   5Z4B ",
      "                                                                                ",
      " Call    Short path        Long path         14.100 18.110 21.150 24.930 28.200 ",
      " 4U1UN       92 mi 226 deg 24,763 mi  46 deg    .      .      .      .      .   ",
      " VE8AT    2,842 mi 331 deg 22,013 mi 151 deg    O      .      .      .      .   ",
      " W6WX     2,606 mi 280 deg 22,249 mi 100 deg    B      O      O      M      .   ",
  }));
  EXPECT_EQ(Lines(17, 1, 17, 80)[0],
            " ZS6DN    7,939 mi 104 deg 16,916 mi 284 deg    A      B      B      B      B   ");
  EXPECT_EQ(Lines(25, 1, 25, 80)[0],
            " B best  O open  M marginal  A absorbed  . closed               Any key: back   ");
  // The station on the air has its band's cell in black on white, as in the
  // "now" row.
  const std::map<std::uint8_t, char> legend = {{0x20, 'B'}, {0x30, 'O'}, {0x1E, 'M'}, {0x5F, 'A'},
                                               {0x07, '-'}, {0x70, 'S'}, {15, '.'}};
  EXPECT_EQ(AttrRows(con(), 9, 46, 9, 80, legend)[0], "BBBBBB.OOOOOO.OOOOOO.MMMMMM.------.");
  // ZS6DN sends on 28.200 in this slot.
  EXPECT_EQ(AttrRows(con(), 17, 46, 17, 80, legend)[0], "AAAAAA.BBBBBB.BBBBBB.BBBBBB.SSSSSS.");
  EXPECT_EQ(AttrRows(con(), 3, 46, 3, 80, legend)[0], "SSSSSS.SSSSSS.SSSSSS.SSSSSS.SSSSSS.");
  EXPECT_EQ(AttrRows(con(), 25, 2, 25, 12, legend)[0], "B.......O..");
}

// Each cell is what the grid would show for that frequency: the band rule on
// a forecast of the station from home on the same date and flux, at the
// local hour that is 15 UTC (EST: 10), made as every forecast is made.
TEST_F(BeaconClockTest, StatesAgreeWithTheForecastOfThatHour) {
  StartAt("", At(15, 56, 20));
  ASSERT_FALSE(Run(BeaconClock));
  const BeaconStationsResult loaded = LoadBeaconStations(state().workDir);
  ASSERT_EQ(loaded.stations.size(), static_cast<std::size_t>(kBeaconStations)) << loaded.error;
  ForecastInputs in = ForecastInputsFor(state());
  in.date = "12-21";
  const float localHour = 15.0f + state().settings.utcOffset;
  const int slot = BeaconSlot(At(15, 56, 20));
  std::map<BandState, int> seen;
  for (std::size_t i = 0; i < loaded.stations.size(); ++i) {
    const BeaconStation& station = loaded.stations[i];
    const TargetEntry target{station.call, station.latitude, station.longitude, 0};
    Forecast forecast;
    ForecastStep(forecast, in, target, localHour, 0);
    const int row = 7 + static_cast<int>(i);
    for (int band = 0; band < kBeaconBands; ++band) {
      if (BeaconOnBand(slot, band) == static_cast<int>(i)) continue;  // its cell is the "on the air" mark
      const BandState expected =
          BandStateAt(kBeaconFrequencies[static_cast<std::size_t>(band)], PathHourOf(forecast, 0));
      ++seen[expected];
      const int col = 46 + 7 * band;
      EXPECT_EQ(Lines(row, col, row, col + 5)[0], std::string("   ") + LookOf(expected).letter + "  ")
          << station.call << " " << kBeaconFrequencyTexts[static_cast<std::size_t>(band)];
      EXPECT_EQ(con().CellAt(row, col).attr, LookOf(expected).colourAttr) << station.call;
    }
  }
  // The hour has every state, so every rule of the band rule is exercised.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kBandStateCount));
}

TEST_F(BeaconClockTest, AMissingOrDamagedStationFileIsNamed) {
  test::ScratchFolder folder{"quivora-beacon-clock"};
  StartAt("", At(14, 0, 0));
  state().workDir = folder.path().string();
  ASSERT_FALSE(Run(BeaconClock));
  EXPECT_NE(ScreenText(con()).find("Cannot find IBP.DAT"), std::string::npos) << ScreenText(con());
  EXPECT_EQ(ScreenText(con()).find("Beacon Clock"), std::string::npos);

  std::ofstream(folder.path() / "IBP.DAT", std::ios::binary) << "CALL LATITUDE\r\n4U1UN 40d45mN 73d58mW New York\r\n";
  StartAt("", At(14, 0, 0));
  state().workDir = folder.path().string();
  ASSERT_FALSE(Run(BeaconClock));
  EXPECT_NE(ScreenText(con()).find("IBP.DAT lists 1 station; the cycle has 18"), std::string::npos);

  StartAt("x", At(14, 0, 0));
  state().workDir = folder.path().string();
  ASSERT_TRUE(Run(BeaconClock));
  EXPECT_EQ(con().Cells(), backdrop_);
}

// The Beacons menu's last entry opens the clock; leaving it comes back to
// the menu on that entry.
TEST_F(BeaconClockTest, ReachedFromTheBeaconsMenu) {
  StartAt("End Enter Wait 1000 x", At(14, 0, 0));
  ASSERT_FALSE(Run(Beacons));
  EXPECT_FALSE(ClockFrames().empty());
  EXPECT_EQ(Highlighted(5, 26, 6), "Clock");
  EXPECT_TRUE(Untouched(1, 1));
}

}  // namespace
}  // namespace quivora::dialogs_test
