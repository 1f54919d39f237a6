// World > Band Map through the headless console with the shipped map and
// projection: the legend and its counts as the keys change band and hour,
// the licence class's word, the marks in 16 colours and as the grid's
// letters in two, the grayline of the hour, and a click or Enter on a mark
// opening that target's forecast and coming back to the map.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "base/display_config.h"
#include "console/screen_dump.h"
#include "forecast/grid_format.h"
#include "tests/support/headless_run.h"
#include "world/projection.h"
#include "world/screens/band_map_screen.h"

namespace quivora {
namespace {

const std::string kDataDir = std::string(QUIVORA_SOURCE_DIR) + "/data";

// 2026-12-21 23:00 UTC: 18:00 EST.
constexpr std::int64_t kEvening = 1'797'894'000;

TargetEntry Entry(std::string_view key, std::string_view name, float latitude, float longitude) {
  std::string label(key);
  if (label.size() < 6) label.resize(6, ' ');
  label += " - ";
  label += name;
  label.resize(35, ' ');
  label += "  ";
  return TargetEntry{label, latitude, longitude, 0, false};
}

// Far enough apart that no two marks share a text cell.
TargetTable MapTargets() {
  const TargetEntry entries[] = {
      Entry("3B8", "Mauritius", -20.0f, -58.0f),     Entry("3D2", "Fiji", -18.0f, -178.0f),
      Entry("9G", "Ghana", 8.0f, 1.0f),              Entry("G", "England", 52.0f, 1.0f),
      Entry("JA", "Japan", 36.0f, -138.0f),          Entry("LU", "Argentina", -34.0f, 58.0f),
      Entry("PY", "Brazil", -23.0f, 46.0f),          Entry("UA9", "Asiatic Russia", 55.0f, -83.0f),
      Entry("VK", "Australia", -34.0f, -151.0f),     Entry("W6", "California", 37.0f, 122.0f),
      Entry("ZS", "South Africa", -26.0f, -28.0f),
  };
  TargetTable table;
  for (const TargetEntry& e : entries) table.entries[static_cast<std::size_t>(++table.count)] = e;
  return table;
}

int opened = 0;            // the target the last forecast was shown for
std::string openedDate;    // the working date it was shown for
void RecordForecast(RunState& state, int index) {
  opened = index;
  openedDate = state.workingDate;
  state.console.SetMode(ScreenMode::Text80x25);  // as a forecast screen leaves it
}

class BandMapTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  using HeadlessRun::Run;

  // W1AW on EST, the shipped map and projection, an EGA 25-line monitor,
  // General licence, one-hour steps, 30 minutes of grayline.
  void Start(std::string_view script, bool ega = true) {
    ASSERT_TRUE(Open(script));
    RunState& s = *state_;
    s.workDir = kDataDir;
    s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
    s.homeLatitude = 41.7f;
    s.homeLongitude = 72.7f;
    s.forecastFlux = 150.0f;
    s.forecastAIndex = 10.0f;
    s.settings.utcOffset = -5.0f;
    s.settings.timeZoneName = "EST";
    s.settings.timeIncrement = 1.0f;
    s.settings.graylineWidth = 30;
    s.settings.licenceClass = 3;
    s.settings.monitorEga25 = ega ? -1 : 0;
    s.settings.monitorCgaHiResBw = ega ? 0 : -1;
    const PixelsResult pixels = LoadPixels(kDataDir);
    ASSERT_TRUE(pixels.rows.has_value()) << pixels.error;
    s.pixelLatitudes = *pixels.rows;
    s.targetTable = MapTargets();
    s.workingDate = "12-21-2026";
    MarkedBackdrop();
    con().SetUtcNow(kEvening);
    opened = 0;
  }

  // The counts the legend should give at a moment on a band.
  std::string Counts(std::int64_t utcSeconds, int band) {
    const BandMap map =
        MakeBandMap(BandMapInputs(state(), utcSeconds),
                    state().targetTable, UtHour(BandMapLocalHours(state(), utcSeconds), -5.0f));
    return "open to " + std::to_string(WorkableCount(map, band)) + " of " + std::to_string(map.points.size());
  }

  // The frames that showed the map (its band line on row 24).
  std::vector<std::string> MapFrames() const {
    std::vector<std::string> shown;
    for (const std::string& frame : backend_->frames) {
      if (frame.size() >= 24 * 80 && frame.substr(23 * 80, 80).find(" m at ") != std::string::npos) {
        shown.push_back(frame);
      }
    }
    return shown;
  }

  // Row 24 of each frame that showed the map, changes only.
  std::vector<std::string> LegendLines() const {
    std::vector<std::string> lines;
    for (const std::string& frame : MapFrames()) {
      std::string row = frame.substr(23 * 80, 80);
      row.erase(row.find_last_not_of(' ') + 1);
      if (lines.empty() || lines.back() != row) lines.push_back(row);
    }
    return lines;
  }

  struct Place {
    int x, y;
  };
  Place PlaceOf(int index, int height) const {
    const TargetEntry& e = state_->targetTable.entries[static_cast<std::size_t>(index)];
    return {LongToCol(e.longitude), LatToRow(state_->pixelLatitudes, e.latitude) * height / kMapRows};
  }
};

TEST_F(BandMapTest, KeysChangeBandAndHourAndTheLegendCounts) {
  Start("Wait 1 Up Wait 1 Right Wait 1 Left Left Wait 1 Home Wait 1 Down Down Wait 1 Esc");
  EXPECT_TRUE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  constexpr std::int64_t kHour = 3600;
  EXPECT_EQ(LegendLines(), (std::vector<std::string>{
      " 20 m at 1800 EST (2300 UTC) 12-21: " + Counts(kEvening, 5),
      " 17 m at 1800 EST (2300 UTC) 12-21: " + Counts(kEvening, 6),
      " 17 m at 1900 EST (0000 UTC) 12-21: " + Counts(kEvening + kHour, 6),
      " 17 m at 1800 EST (2300 UTC) 12-21: " + Counts(kEvening, 6),
      " 17 m at 1700 EST (2200 UTC) 12-21: " + Counts(kEvening - kHour, 6),
      " 17 m at 1800 EST (2300 UTC) 12-21: " + Counts(kEvening, 6),
      " 20 m at 1800 EST (2300 UTC) 12-21: " + Counts(kEvening, 5),
      " 30 m at 1800 EST (2300 UTC) 12-21: " + Counts(kEvening, 4),
  }));
  // The last frame of the map: the states' legend (a square of each
  // colour, code page 437's 254) and the keys.
  const std::vector<std::string> frames = MapFrames();
  ASSERT_FALSE(frames.empty());
  const std::string& last = frames.back();
  // After it what General may use of 30 m (all of it: nothing said); the
  // first frame's 20 m is only partly General's.
  EXPECT_EQ(last.substr(22 * 80, 80), " \xFE best  \xFE open  \xFE marginal  \xFE absorbed  \xFE closed" +
                                          std::string(31, ' '));
  EXPECT_EQ(frames.front().substr(22 * 80 + 53, 25), "General: part of the band");
  EXPECT_EQ(last.substr(24 * 80, 77), " Up/Down: band  Left/Right: hour  Home: now  Enter/click: forecast  Esc: back");
  // Esc put the screen back as it was.
  EXPECT_EQ(con().Mode(), ScreenMode::Text80x25);
  EXPECT_EQ(Row(1).substr(0, 8), "backdrop");
}

// Now is the nearest whole hour of home time: the hour whose values a
// forecast step at that minute gives.
TEST_F(BandMapTest, NowIsTheNearestWholeHour) {
  for (const auto& [minutes, hour] : {std::pair{29, "1800"}, std::pair{31, "1900"}, std::pair{-30, "1800"}}) {
    Start("Wait 1 Esc");
    con().SetUtcNow(kEvening + minutes * 60);
    Run([](RunState& s) { BandMapScreen(s, RecordForecast); });
    ASSERT_FALSE(LegendLines().empty());
    EXPECT_TRUE(LegendLines().front().starts_with(std::string(" 20 m at ") + hour + " EST")) << minutes;
  }
}

TEST_F(BandMapTest, ABandTheClassMayNotUseSaysSo) {
  Start("Wait 1 Esc");
  state().settings.licenceClass = 4;  // Technician: no 20 m
  Run([](RunState& s) { BandMapScreen(s, RecordForecast); });
  const std::vector<std::string> frames = MapFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().substr(22 * 80 + 53, 15), "Not a Tech band");
}

// In 16 colours each mark is a square of its state's colour and home a
// white ring; the hour's terminator crosses the equator at sunset near 75 W
// and at sunrise near 105 E (23 UTC at the December solstice), and nowhere
// near Greenwich or the date line.
TEST_F(BandMapTest, MarksHomeAndGraylineInSixteenColours) {
  Start("Wait 1");
  EXPECT_FALSE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  ASSERT_EQ(con().Mode(), ScreenMode::Graphics9);
  const BandMap map = MakeBandMap(BandMapInputs(state(), kEvening), state().targetTable, 23.0f);
  for (const BandMapPoint& point : map.points) {
    const Place at = PlaceOf(point.target, 350);
    const std::uint8_t attr = LookOf(point.states[5]).colourAttr;
    const int colour = (attr >> 4) != 0 ? (attr >> 4) & 7 : attr & 15;
    EXPECT_EQ(con().Point(at.x, at.y), colour) << state().targetTable.entries[point.target].label;
    EXPECT_EQ(con().Point(at.x + 2, at.y - 2), colour);
  }
  const Place home{LongToCol(72.7f), LatToRow(state().pixelLatitudes, 41.7f) * 350 / kMapRows};
  EXPECT_EQ(con().Point(home.x + 5, home.y), 15);

  const int equator = LatToRow(state().pixelLatitudes, 0.0f) * 350 / kMapRows;
  const auto greyNear = [&](float longitude) {
    int grey = 0;
    for (int x = LongToCol(longitude + 3.0f); x <= LongToCol(longitude - 3.0f); ++x) {
      for (int y = equator - 1; y <= equator + 1; ++y) grey += con().Point(x, y) == 7 ? 1 : 0;
    }
    return grey;
  };
  EXPECT_GT(greyNear(75.0f), 0);
  EXPECT_GT(greyNear(-105.0f), 0);
  EXPECT_EQ(greyNear(0.0f), 0);
  EXPECT_EQ(greyNear(170.0f), 0);
}

// With two colours the marks are the grid's letters in their places' cells.
TEST_F(BandMapTest, MarksAreTheGridsLettersInTwoColours) {
  Start("Wait 1", false);
  EXPECT_FALSE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  ASSERT_EQ(con().Mode(), ScreenMode::Graphics2);
  const BandMap map = MakeBandMap(BandMapInputs(state(), kEvening), state().targetTable, 23.0f);
  int letters = 0;
  for (const BandMapPoint& point : map.points) {
    const Place at = PlaceOf(point.target, 200);
    EXPECT_EQ(static_cast<char>(con().CellAt(at.y / 8 + 1, at.x / 8 + 1).ch), LookOf(point.states[5]).letter)
        << state().targetTable.entries[point.target].label;
    ++letters;
  }
  EXPECT_EQ(letters, 11);
  EXPECT_EQ(Row(23), " B best  O open  M marginal  A absorbed  . closed    General: part of the band");
}

// A click beside a mark, or Enter with the pointer there, shows that
// target's forecast; the map comes back as it was (same band and hour).
TEST_F(BandMapTest, AClickOrEnterOnAMarkOpensItsForecastAndComesBack) {
  Start("");
  const Place japan = PlaceOf(5, 350);
  const Place ghana = PlaceOf(3, 350);
  const std::string script = "Wait 1 Up Wait 1 ClickAt " + std::to_string(japan.x + 3) + "," +
                             std::to_string(japan.y + 2) + " Wait 1";
  Start(script);
  EXPECT_FALSE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  EXPECT_EQ(opened, 5);
  EXPECT_EQ(openedDate, "12-21-2026");
  ASSERT_FALSE(LegendLines().empty());
  EXPECT_TRUE(LegendLines().back().starts_with(" 17 m at 1800 EST")) << LegendLines().back();
  EXPECT_EQ(con().Mode(), ScreenMode::Graphics9);

  Start("MoveAt " + std::to_string(ghana.x) + "," + std::to_string(ghana.y - 4) + " Wait 1 Enter Wait 1");
  EXPECT_FALSE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  EXPECT_EQ(opened, 3);

  // Six hours on is midnight: the forecast is of the map's day, and the
  // working date is the same after it.
  Start("Wait 1 Right Right Right Right Right Right Wait 1 ClickAt " + std::to_string(japan.x) + "," +
        std::to_string(japan.y) + " Wait 1");
  EXPECT_FALSE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  EXPECT_EQ(opened, 5);
  EXPECT_EQ(openedDate, "12-22-2026");
  EXPECT_EQ(state().workingDate, "12-21-2026");

  // A click on open sea picks nothing.
  Start("Wait 1 ClickAt 320,340 Wait 1");
  EXPECT_FALSE(Run([](RunState& s) { BandMapScreen(s, RecordForecast); }));
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace quivora
