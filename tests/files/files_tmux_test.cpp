// Forecast files in a real terminal: a table forecast made, saved, retrieved
// and deleted through the menus of the built program, in a folder made by
// --init.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/settings.h"
#include "base/text_file.h"
#include "engine/forecast_files.h"
#include "engine/forecast_run.h"
#include "tests/support/program_in_folder.h"
#include "world/targets.h"

namespace quivora::tmux {
namespace {

namespace fs = std::filesystem;

class FilesInTmux : public ProgramInFolder {
 protected:
  FilesInTmux() : ProgramInFolder("quivora-files-tmux") {}

  // The table forecast the program makes for the folder's defaults on 03-15,
  // as its file holds it.
  std::string ExpectedFile(const std::string& callSign, std::string& name) {
    const SettingsResult loaded = LoadSettings(dir_.string());
    EXPECT_TRUE(loaded.settings.has_value()) << loaded.error;
    const Settings s = loaded.settings.value_or(Settings{});
    const TargetsResult targets = LoadTargets(dir_.string());
    std::string prefix = callSign;
    std::int16_t first = -1;
    std::int16_t last = -1;
    MatchPrefix(targets.table, prefix, first, last);
    EXPECT_GT(first, 0);
    const TargetEntry entry = targets.table.entries[static_cast<std::size_t>(first > 0 ? first : 0)];
    ForecastInputs in;
    in.homeLatitude = s.latitude;
    in.homeLongitude = s.longitude;
    in.utcOffset = s.utcOffset;
    in.timeZoneName = s.timeZoneName;
    in.date = "03-15";
    in.flux = s.solarFlux;
    in.aIndex = s.aIndex;
    Forecast f;
    StartForecast(f, in, entry, false);
    for (int t = 0; t <= 24; ++t) ForecastStep(f, in, entry, static_cast<float>(t), t);
    name = ForecastFileName(f, s.forecastFormat);
    return FormatForecastFile(f, ForecastFileKindFor(s.forecastFormat), MonitorFlagsOf(s));
  }
};

TEST_F(FilesInTmux, SaveRetrieveAndDeleteATableForecast) {
  std::string name;
  const std::string expected = ExpectedFile("G4ABC", name);
  ASSERT_EQ(name.substr(8), ".FCT");
  TmuxSession session(Command(" --date=2026-03-15"));
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Change A-Index [")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Target:")) << session.Capture();
  session.SendText("g4abc");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Any key to continue ...")) << session.Capture();
  session.SendKeys({"q"});
  ASSERT_TRUE(session.WaitForGone("Any key to continue")) << session.Capture();

  // Save Last Forecast, two items down from Make Forecast.
  ASSERT_TRUE(session.WaitForText("Save Last Forecast...")) << session.Capture();
  session.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("Forecast saved in file: " + name)) << session.Capture();
  ASSERT_TRUE(TmuxSession::Eventually([&] { return fs::exists(dir_ / name); })) << session.Capture();
  ASSERT_TRUE(session.WaitForGone("Forecast saved in file:")) << session.Capture();
  EXPECT_EQ(ReadFileBytes((dir_ / name).string()), expected);

  // Retrieve Forecast, one up: the list, then the table from the file.
  session.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(session.WaitForText(name)) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Any to continue ...")) << session.Capture();
  EXPECT_NE(session.Capture().find("DATE: 03-15"), std::string::npos) << session.Capture();
  session.SendKeys({"q"});
  ASSERT_TRUE(session.WaitForGone("Any to continue")) << session.Capture();

  // Delete Forecast, two down: the file goes without a question.
  ASSERT_TRUE(session.WaitForText("Delete Forecast...")) << session.Capture();
  session.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText(name)) << session.Capture();
  session.SendKeys({"Enter"});
  EXPECT_TRUE(TmuxSession::Eventually([&] { return !fs::exists(dir_ / name); })) << session.Capture();
}

}  // namespace
}  // namespace quivora::tmux
