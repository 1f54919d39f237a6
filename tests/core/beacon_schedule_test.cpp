// The beacon network's schedule from a UTC time, the station file's reader
// and the band openings the forecast gives a frequency.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/forecast.h"
#include "world/beacon_schedule.h"

namespace quivora {
namespace {

// 2026-12-21 00:00:00 UTC.
constexpr std::int64_t kMidnightMs = 1'797'811'200'000;
constexpr std::int64_t At(std::int64_t hour, std::int64_t minute, std::int64_t second,
                          std::int64_t ms = 0) {
  return kMidnightMs + ((hour * 60 + minute) * 60 + second) * 1000 + ms;
}

TEST(BeaconSchedule, SlotsFromTheClock) {
  const struct {
    const char* name;
    std::int64_t utcMs;
    int slot;
    std::int64_t next;
  } cases[] = {
      {"a cycle starts at minute 00", At(14, 0, 0), 0, At(14, 0, 10)},
      {"the last millisecond of the first slot", At(14, 0, 9, 999), 0, At(14, 0, 10)},
      {"the second slot", At(14, 0, 10), 1, At(14, 0, 20)},
      {"the last slot, 2:50 into the cycle", At(14, 2, 50), 17, At(14, 3, 0)},
      {"the last millisecond of the cycle", At(14, 2, 59, 999), 17, At(14, 3, 0)},
      {"minute 03 starts a cycle again", At(14, 3, 0), 0, At(14, 3, 10)},
      {"minute 04 is 60 s into a cycle", At(14, 4, 5), 6, At(14, 4, 10)},
      {"across midnight", At(23, 59, 55), 17, At(24, 0, 0)},
      {"midnight", At(24, 0, 0), 0, At(24, 0, 10)},
      {"the epoch", 0, 0, 10'000},
      {"before the epoch", -1, 17, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BeaconSlot(c.utcMs), c.slot) << c.name;
    EXPECT_EQ(NextBeaconSlotMs(c.utcMs), c.next) << c.name;
  }
}

// Each band runs one slot behind the band below: the table every beacon
// list prints, at its first, second and last slot.
TEST(BeaconSchedule, StationOnEachBand) {
  const struct {
    int slot;
    int stations[kBeaconBands];
  } cases[] = {
      {0, {0, 17, 16, 15, 14}},
      {1, {1, 0, 17, 16, 15}},
      {4, {4, 3, 2, 1, 0}},
      {17, {17, 16, 15, 14, 13}},
  };
  for (const auto& c : cases) {
    for (int band = 0; band < kBeaconBands; ++band) {
      EXPECT_EQ(BeaconOnBand(c.slot, band), c.stations[band]) << c.slot << " " << band;
    }
  }
}

TEST(BeaconSchedule, UtcCalendarAndClock) {
  const UtcTime t = UtcTimeOf(At(14, 3, 20, 999));
  EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::array{2026, 12, 21, 14, 3, 20}));
  const UtcTime newYear = UtcTimeOf(At(24 * 11, 0, 0));
  EXPECT_EQ((std::array{newYear.year, newYear.month, newYear.day, newYear.hour}),
            (std::array{2027, 1, 1, 0}));
  const UtcTime march = UtcTimeOf(At(24 * 70, 0, 0) + 1);  // February 2027 has 28 days
  EXPECT_EQ((std::array{march.month, march.day}), (std::array{3, 1}));
}

TEST(BeaconSchedule, PositionTexts) {
  EXPECT_FLOAT_EQ(ReadLatitudeText("40d45mN").value_or(-999.0f), 40.75f);
  EXPECT_FLOAT_EQ(ReadLatitudeText("1d15mS").value_or(-999.0f), -1.25f);
  EXPECT_FLOAT_EQ(ReadLongitudeText("121d54mW").value_or(-999.0f), 121.9f);
  EXPECT_FLOAT_EQ(ReadLongitudeText("175d37mE").value_or(-999.0f), -(175.0f + 37.0f / 60.0f));
  EXPECT_FLOAT_EQ(ReadLongitudeText("180d00mE").value_or(-999.0f), -180.0f);
  for (const char* bad : {"", "40d45m", "40d45mW", "40d5mN", "40d60mN", "91d00mN", "x0d45mN",
                          "40d45N", "d45mN", "4000d00mN"}) {
    EXPECT_FALSE(ReadLatitudeText(bad).has_value()) << bad;
  }
  EXPECT_FALSE(ReadLongitudeText("181d00mW").has_value());
  EXPECT_FALSE(ReadLongitudeText("73d58mN").has_value());
}

std::string StationsFile(int stations, std::string_view lineEnd = "\r\n") {
  std::string text = "HEADING\r\nUpdated: 2026-12-21\r\n\r\nCALL     LATITUDE  LONGITUDE  LOCATION";
  text += lineEnd;
  for (int i = 0; i < stations; ++i) {
    text += "S" + std::to_string(i) + "       40d45mN    73d58mW  Place " + std::to_string(i);
    text += lineEnd;
  }
  return text;
}

TEST(BeaconStations, ReadsTheTableAfterItsHeading) {
  for (std::string_view lineEnd : {"\r\n", "\n"}) {
    const BeaconStationsResult read = ParseBeaconStations(StationsFile(kBeaconStations, lineEnd));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.stations.size(), 18u);
    EXPECT_EQ(read.updated, "2026-12-21");
    EXPECT_EQ(read.stations[17].call, "S17");
    EXPECT_EQ(read.stations[17].location, "Place 17");
    EXPECT_FLOAT_EQ(read.stations[0].latitude, 40.75f);
    EXPECT_FLOAT_EQ(read.stations[0].longitude, 73.0f + 58.0f / 60.0f);
  }
}

TEST(BeaconStations, DamagedFilesAreNamedAndGiveNoStations) {
  std::string badPosition = StationsFile(kBeaconStations);
  badPosition.replace(badPosition.find("73d58mW"), 7, "73d58mX");
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"a station short", StationsFile(17), "IBP.DAT lists 17 stations; the cycle has 18"},
      {"a station too many", StationsFile(19), "IBP.DAT lists 19 stations; the cycle has 18"},
      {"no column titles", "4U1UN 40d45mN 73d58mW New York\r\n", "IBP.DAT lists 0 stations; the cycle has 18"},
      {"a web page saved under the name", "<html><body>Not found</body></html>\r\n",
       "IBP.DAT lists 0 stations; the cycle has 18"},
      {"a bad position", badPosition,
       "IBP.DAT line 5: no position such as 40d45mN 73d58mW after the call sign"},
  };
  for (const auto& c : cases) {
    const BeaconStationsResult read = ParseBeaconStations(c.bytes);
    EXPECT_EQ(read.error, c.error) << c.name;
    EXPECT_TRUE(read.stations.empty()) << c.name;
  }
  const BeaconStationsResult missing = LoadBeaconStations("/nonexistent-folder");
  EXPECT_NE(missing.error.find("IBP.DAT"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace quivora
