// The band map against each target's own forecast: over the whole shipped
// database, every band's state at the map's hour is the grid's state in
// that hour's slot of the target's table-layout forecast.
#include "engine/band_map.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_file.h"

namespace quivora {
namespace {

TargetTable ShippedTargets() {
  const auto bytes = ReadFileBytes(std::string(QUIVORA_SOURCE_DIR) + "/data/TARGETS.DAT");
  EXPECT_TRUE(bytes.has_value());
  return bytes ? ParseTargets(*bytes).table : TargetTable{};
}

ForecastInputs EasternHome() {
  ForecastInputs in;
  in.homeLatitude = 41.7f;
  in.homeLongitude = 72.7f;
  in.utcOffset = -5.0f;
  in.timeZoneName = "EST";
  in.date = "12-21";
  in.flux = 150.0f;
  in.aIndex = 10.0f;
  return in;
}

TEST(BandMap, EachTargetsStatesAreThoseOfItsOwnForecastAtThatHour) {
  const TargetTable table = ShippedTargets();
  ASSERT_GT(table.count, 500);
  const ForecastInputs in = EasternHome();
  const int localHour = 18;  // 2300 UTC
  const BandMap map = MakeBandMap(in, table, UtHour(static_cast<float>(localHour), in.utcOffset));
  EXPECT_EQ(map.utHour, 23.0f);
  ASSERT_EQ(map.points.size(), static_cast<std::size_t>(table.count));
  int workable20 = 0;
  for (const BandMapPoint& point : map.points) {
    const TargetEntry& target = table.entries[static_cast<std::size_t>(point.target)];
    Forecast forecast;
    ForecastStep(forecast, in, target, static_cast<float>(localHour), localHour);
    EXPECT_EQ(point.states, BandStatesOfSlot(forecast, localHour)) << target.label;
    EXPECT_EQ(point.hour.luf, forecast.luf[static_cast<std::size_t>(localHour)]) << target.label;
    if (Workable(point.states[5])) ++workable20;
  }
  EXPECT_EQ(WorkableCount(map, 5), workable20);
  // An evening in December: 20 m is open to some of the world, not to all.
  EXPECT_GT(workable20, 0);
  EXPECT_LT(workable20, table.count);
  EXPECT_EQ(WorkableCount(map, -1), 0);
  EXPECT_EQ(WorkableCount(map, kGridBandCount), 0);
}

TEST(BandMap, AnEmptyDatabaseMakesAnEmptyMap) {
  EXPECT_TRUE(MakeBandMap(EasternHome(), TargetTable{}, 12.0f).points.empty());
}

}  // namespace
}  // namespace quivora
