// The grid format in a real terminal: chosen in the Defaults dialog, then a
// forecast made, with the clock fixed; the terminal shows the same grid and
// line as the command line gives for that clock, and the grid is saved
// with the other defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "tests/support/program_in_folder.h"

namespace quivora::tmux {
namespace {

constexpr const char* kClock = "--date=2026-03-15T19:05";

class GridInTmux : public ProgramInFolder {
 protected:
  GridInTmux() : ProgramInFolder("quivora-grid-tmux") {}
};

std::vector<std::string> CommandLineGrid(const std::string& binary, const std::string& dir) {
  const CommandResult r =
      RunCommand({binary, kClock, "--dir=" + dir, "forecast", "--to", "G4ABC", "--format", "grid"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = r.output.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(r.output.substr(start, end - start));
  }
  return lines;
}

TEST_F(GridInTmux, GridChosenInTheDialogShowsTheBandsAndTheLine) {
  TmuxSession session(Command(std::string(" ") + kClock));
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-d"});
  ASSERT_TRUE(session.WaitForText("Forecast Format...")) << session.Capture();
  session.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
  // The shipped DEFAULTS.DAT holds TABLE: the list opens on its second entry.
  ASSERT_TRUE(session.WaitForText("GRID")) << session.Capture();
  session.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForGone("GRID")) << session.Capture();

  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Change A-Index [")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Target:")) << session.Capture();
  session.SendText("g4abc");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Band-by-Hour Forecast")) << session.Capture();
  ASSERT_TRUE(session.WaitForText("Any key to continue ...")) << session.Capture();

  const std::vector<std::string> shown = session.Lines();
  const std::vector<std::string> expected = CommandLineGrid(binary_, dir_.string());
  ASSERT_GE(shown.size(), 23u) << session.Capture();
  ASSERT_GE(expected.size(), 23u);
  // Hour labels, the eleven bands, the legend, the licence row and the line.
  for (std::size_t row = 5; row < 23; ++row) EXPECT_EQ(shown[row], expected[row]) << "row " << row + 1;
  EXPECT_TRUE(shown[22].starts_with("Open now: ")) << session.Capture();
  EXPECT_NE(shown[22].find("EST ("), std::string::npos) << shown[22];

  // Back at the menu, Save Defaults writes GRID to DEFAULTS.DAT, and it loads.
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitForGone("Band-by-Hour Forecast")) << session.Capture();
  session.SendKeys({"M-d"});
  ASSERT_TRUE(session.WaitForText("Save Defaults")) << session.Capture();
  session.SendKeys({"End", "Up", "Enter"});
  ASSERT_TRUE(TmuxSession::Eventually([&] {
    const SettingsResult loaded = LoadSettings(dir_.string());
    return loaded.settings && loaded.settings->forecastFormat == "GRID";
  })) << session.Capture();
}

}  // namespace
}  // namespace quivora::tmux
