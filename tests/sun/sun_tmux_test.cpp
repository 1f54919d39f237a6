// The sun screens in a real terminal: a working folder made by --init, the
// shipped target database scanned for the grayline, and the way back to the
// menu.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/settings.h"
#include "engine/geometry.h"
#include "tests/support/program_in_folder.h"
#include "world/screens/sun_screens.h"
#include "world/sun.h"
#include "world/targets.h"

namespace quivora::tmux {
namespace {

class SunInTmux : public ProgramInFolder {
 protected:
  SunInTmux() : ProgramInFolder("quivora-sun-tmux") {}

  std::string Command() const { return ProgramInFolder::Command(" --date=2026-06-21"); }

  // The first lines of the mutual list for the folder's defaults, as the
  // list's 56-character fields show them.
  std::vector<std::string> ExpectedList(std::size_t lines) {
    const SettingsResult loaded = LoadSettings(dir_.string());
    EXPECT_TRUE(loaded.settings.has_value()) << loaded.error;
    const Settings s = loaded.settings.value_or(Settings{});
    const TargetsResult targets = LoadTargets(dir_.string());
    const auto home = SunTimes(s.latitude, s.longitude, 6, 21);
    EXPECT_TRUE(home.has_value());
    std::vector<std::string> shown;
    if (!home) return shown;
    const float width = static_cast<float>(s.graylineWidth) / 60.0f;
    for (int i = 1; i <= targets.table.count && shown.size() < lines; ++i) {
      const TargetEntry& e = targets.table.entries[static_cast<std::size_t>(i)];
      const auto t = SunTimes(e.latitude, e.longitude, 6, 21);
      if (!t || IsCallAreaLabel(e.label) ||
          !MutualQualifies(home->rise + 24.0f, home->set + 24.0f, t->rise + 24.0f, t->set + 24.0f,
                           width)) {
        continue;
      }
      const PathResult path = ShortPath(s.latitude, s.longitude, e.latitude, e.longitude);
      shown.push_back(MutualLine(e, *t, path.bearing).substr(0, 56));
    }
    return shown;
  }
};

TEST_F(SunInTmux, LocalThenMutualAndBack) {
  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Local Sunrise/Sunset")) << session.Capture();

  // Local: down to item 6 (the separator is skipped).
  session.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("Sunrise: ")) << session.Capture();
  {
    const Settings s = LoadSettings(dir_.string()).settings.value_or(Settings{});
    const auto home = SunTimes(s.latitude, s.longitude, 6, 21);
    ASSERT_TRUE(home.has_value());
    const std::vector<std::string> lines = session.Lines();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_NE(lines[10].find("\xe2\x95\x91 " + SunTimesLine(*home) + " \xe2\x95\x91"), std::string::npos)
        << session.Capture();
  }
  session.SendKeys({"x"});
  ASSERT_TRUE(session.WaitForGone("Sunrise: ")) << session.Capture();

  // Mutual: two items further down.
  session.SendKeys({"Down", "Down", "Enter"});
  const std::vector<std::string> expected = ExpectedList(5);
  ASSERT_EQ(expected.size(), 5u);
  // Rows 4 to 8 hold the first five lines, inside the list's frame.
  ASSERT_TRUE(TmuxSession::Eventually([&] {
    const std::vector<std::string> lines = session.Lines();
    if (lines.size() < 9) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (lines[3 + i].find("\xe2\x94\x82 " + expected[i] + " ") == std::string::npos) return false;
    }
    return true;
  })) << session.Capture();

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("Calculations")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Mutual Sunrise/Sunset")) << session.Capture();
}

// In the mutual list D and F open the highlighted place's distance and
// forecast, and the key that closes each brings the list back as it was.
TEST_F(SunInTmux, MutualListKeysAndBack) {
  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Mutual Sunrise/Sunset")) << session.Capture();
  // Mutual Sunrise/Sunset is item 8; the separator is skipped.
  session.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("F Forecast  D Distance & bearing  M Map")) << session.Capture();
  const std::vector<std::string> opened = session.Lines();
  session.SendKeys({"PgDn", "Down"});
  // The list scrolled down, as it stands once two looks agree.
  std::vector<std::string> list;
  ASSERT_TRUE(TmuxSession::Eventually([&] {
    const std::vector<std::string> lines = session.Lines();
    const bool settled = lines == list && lines != opened;
    list = lines;
    return settled;
  })) << session.Capture();

  session.SendKeys({"d"});
  ASSERT_TRUE(session.WaitForText("Short Path:")) << session.Capture();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("Short Path:")) << session.Capture();
  EXPECT_TRUE(TmuxSession::Eventually([&] { return session.Lines() == list; })) << session.Capture();

  session.SendKeys({"f"});
  ASSERT_TRUE(session.WaitForText("Any key to continue")) << session.Capture();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("Any key to continue")) << session.Capture();
  EXPECT_TRUE(TmuxSession::Eventually([&] { return session.Lines() == list; })) << session.Capture();
}

}  // namespace
}  // namespace quivora::tmux
