// The world map screens in a real terminal: a working folder made by --init,
// World > Shown Point pointed at with the keyboard and a mouse click, World >
// Band Map following its keys, and World > Given Prefix for a typed call sign.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/settings.h"
#include "engine/geometry.h"
#include "tests/support/program_in_folder.h"
#include "world/projection.h"
#include "world/screens/map_screen.h"
#include "world/targets.h"

namespace quivora::tmux {
namespace {

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class MapInTmux : public ProgramInFolder {
 protected:
  MapInTmux() : ProgramInFolder("quivora-map-tmux") {}

  void SetUp() override {
    ProgramInFolder::SetUp();
    if (HasFatalFailure()) return;
    const SettingsResult settings = LoadSettings(dir_.string());
    ASSERT_TRUE(settings.settings.has_value()) << settings.error;
    homeLatitude_ = settings.settings->latitude;
    homeLongitude_ = settings.settings->longitude;
    const PixelsResult pixels = LoadPixels(dir_.string());
    ASSERT_TRUE(pixels.rows.has_value()) << pixels.error;
    pixels_ = *pixels.rows;
    targets_ = LoadTargets(dir_.string()).table;
  }

  std::string Command() const { return ProgramInFolder::Command(" --date=2026-03-15"); }

  // Row 24 of a map screen for a path from home to (latitude, longitude).
  std::string PathRow(float latitude, float longitude, float circumference) const {
    const PathResult path = ShortPath(homeLatitude_, homeLongitude_, latitude, longitude);
    return "  " + MapShortPathLine(path) + "   " + MapLongPathLine(path, circumference);
  }

  static std::string Row(TmuxSession& session, int row) {
    const std::vector<std::string> lines = session.Lines();
    if (static_cast<int>(lines.size()) < row) return "";
    return RightTrimmed(lines[static_cast<std::size_t>(row - 1)]);
  }

  float homeLatitude_ = 0.0f;
  float homeLongitude_ = 0.0f;
  PixelLatitudes pixels_{};
  TargetTable targets_;
};

TEST_F(MapInTmux, ShownPointFollowsTheKeysAndListsEntriesOnAClick) {
  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-w", "Down", "Enter"});

  const std::string start = PathRow(RowToLat(pixels_, 100), ColToLong(320), kEarthCircumferenceMiles);
  EXPECT_TRUE(TmuxSession::Eventually([&] { return Row(session, 24) == start; })) << session.Capture();

  session.SendKeys({"End"});
  const std::string corner = PathRow(RowToLat(pixels_, 189), ColToLong(629), kEarthCircumferenceMiles);
  // The pointer now sits in the bottom-right cells, after the path text.
  EXPECT_TRUE(TmuxSession::Eventually([&] { return Row(session, 24).rfind(corner, 0) == 0; }))
      << session.Capture();

  // A left click on cell (8, 24): the map point x 184, y 56. The button goes
  // down, stays down while the list appears, then comes up, as a hand clicks.
  session.SendText("\x1b[<0;24;8M");
  const std::string clicked = PathRow(RowToLat(pixels_, 56), ColToLong(184), kEarthCircumferenceMiles);
  EXPECT_TRUE(TmuxSession::Eventually([&] { return Row(session, 24) == clicked; })) << session.Capture();
  EXPECT_TRUE(TmuxSession::Eventually([&] {
    const std::string listed = Row(session, 22);
    for (int i = 1; i <= targets_.count; ++i) {
      const std::string label = RightTrimmed(targets_.entries[static_cast<std::size_t>(i)].label);
      if (listed.rfind(" " + label, 0) == 0) return true;
    }
    return false;
  })) << session.Capture();
  session.SendText("\x1b[<0;24;8m");

  session.SendKeys({"Escape"});
  EXPECT_TRUE(session.WaitForGone("Short Path:")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Propagation")) << session.Capture();
}

// World > Band Map at a fixed clock (23:00 UTC, 18:00 at the shipped home
// on EST): its band line follows Up and Right, and Esc goes back to the menu.
TEST_F(MapInTmux, BandMapFollowsTheKeys) {
  TmuxSession session(ProgramInFolder::Command(" --date=2026-12-21T23:00"));
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-w", "Down", "Down", "Enter"});
  const std::string of = " of " + std::to_string(targets_.count);
  const auto shows = [&](const std::string& start) {
    return TmuxSession::Eventually([&] {
      const std::string row = Row(session, 24);
      return row.rfind(start, 0) == 0 && row.ends_with(of);
    });
  };
  EXPECT_TRUE(shows(" 20 m at 1800 EST (2300 UTC) 12-21: open to ")) << session.Capture();
  EXPECT_EQ(Row(session, 25), " Up/Down: band  Left/Right: hour  Home: now  Enter/click: forecast  Esc: back");
  session.SendKeys({"Up"});
  EXPECT_TRUE(shows(" 17 m at 1800 EST (2300 UTC) 12-21: open to ")) << session.Capture();
  session.SendKeys({"Right"});
  EXPECT_TRUE(shows(" 17 m at 1900 EST (0000 UTC) 12-21: open to ")) << session.Capture();
  session.SendKeys({"Escape"});
  EXPECT_TRUE(session.WaitForGone("Enter/click: forecast")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Propagation")) << session.Capture();
}

TEST_F(MapInTmux, GivenPrefixShowsTheTargetAndReturnsToThePrompt) {
  std::string prefix = "JA1";
  std::int16_t first = -1;
  std::int16_t last = -1;
  MatchPrefix(targets_, prefix, first, last);
  ASSERT_GT(first, 0);
  ASSERT_EQ(first, last);
  const TargetEntry& entry = targets_.entries[static_cast<std::size_t>(first)];

  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-w", "Enter"});
  ASSERT_TRUE(session.WaitForText("Enter callsign/prefix")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Target:")) << session.Capture();
  session.SendText("ja1");
  session.SendKeys({"Enter"});

  EXPECT_TRUE(TmuxSession::Eventually([&] {
    return Row(session, 23) == RightTrimmed("  Target: " + entry.label);
  })) << session.Capture();
  EXPECT_EQ(Row(session, 24), PathRow(entry.latitude, entry.longitude, kGivenPrefixCircumferenceMiles));

  session.SendKeys({"x"});
  EXPECT_TRUE(session.WaitForGone("Short Path:")) << session.Capture();
  EXPECT_TRUE(TmuxSession::Eventually([&] {
    return Row(session, 9).find("│ Target:") != std::string::npos;
  })) << session.Capture();
  session.SendKeys({"Escape"});
  session.SendKeys({"Escape"});
  EXPECT_TRUE(session.WaitForGone("Enter callsign/prefix")) << session.Capture();
}

}  // namespace
}  // namespace quivora::tmux
