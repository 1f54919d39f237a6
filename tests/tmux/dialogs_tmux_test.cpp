// The reference screens and the Defaults dialogs in a real terminal, in a
// working folder made by --init: the UTC table in its viewer, and a time zone
// chosen in its dialog reaching the header of a table forecast.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "base/settings.h"
#include "base/text_file.h"
#include "engine/forecast_run.h"
#include "tests/support/program_in_folder.h"
#include "world/beacon_schedule.h"
#include "world/targets.h"

namespace quivora::tmux {
namespace {

class DialogsInTmux : public ProgramInFolder {
 protected:
  DialogsInTmux() : ProgramInFolder("quivora-dialogs-tmux") {}

  std::string Command() const { return ProgramInFolder::Command(" --date=2026-03-15"); }
};

// The screen row (from 1) as tmux shows it, trailing blanks cut.
std::string Row(TmuxSession& session, int row) {
  const std::vector<std::string> lines = session.Lines();
  return row - 1 < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)]
                                                  : std::string();
}

// True when a viewer row whose left frame line is in column col shows text
// from the next column on.
bool ViewerRowShows(const std::string& row, int col, const std::string& text) {
  return row.starts_with(std::string(static_cast<std::size_t>(col - 1), ' ') + "\u2551" + text);
}

TEST_F(DialogsInTmux, UtcConversionShowsTheTableInItsViewer) {
  const auto bytes = ReadFileBytes(ResolveCaseless(dir_.string(), "UTCTABLE.DAT"));
  ASSERT_TRUE(bytes.has_value());
  const std::vector<std::string> file = SplitLines(*bytes);
  ASSERT_GE(file.size(), 3u);

  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-r"});
  ASSERT_TRUE(session.WaitForText("UTC Conversion")) << session.Capture();
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("[ UTCTABLE.DAT ]")) << session.Capture();
  // The frame's top row is row 5 from column 2; the file starts on row 6.
  const std::string top = Row(session, 5);
  EXPECT_TRUE(top.starts_with(" \u2554\u2550\u2550")) << session.Capture();
  EXPECT_NE(top.find("[ UTCTABLE.DAT ]"), std::string::npos);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ViewerRowShows(Row(session, 6 + i), 2, file[static_cast<std::size_t>(i)]))
        << session.Capture();
  }
  // In the red box colour: bright white (SGR 97) on red (SGR 41).
  EXPECT_NE(session.Capture(true).find("\x1b[97m\x1b[41m"), std::string::npos);

  session.SendKeys({"Down"});
  ASSERT_TRUE(session.Eventually([&] { return ViewerRowShows(Row(session, 6), 2, file[1]); }))
      << session.Capture();

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("[ UTCTABLE.DAT ]")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("W1AW Schedule")) << session.Capture();
}

// The beacon clock on the computer's own clock: the slot it shows is the
// one of UTC now, its senders are the station file's for that slot, and it
// moves on to the next slot by itself.
TEST_F(DialogsInTmux, BeaconClockKeepsTimeByItself) {
  const BeaconStationsResult stations = LoadBeaconStations(dir_.string());
  ASSERT_EQ(stations.error, "");
  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Beacons")) << session.Capture();
  session.SendKeys({"Up", "Enter"});  // the menu's last item
  ASSERT_TRUE(session.WaitForText("   6 m")) << session.Capture();
  session.SendKeys({"End", "Enter"});
  ASSERT_TRUE(session.WaitForText("Quivora III Beacon Clock")) << session.Capture();

  // "Slot hh:mm:ss to ..." and the sender on 14.100 MHz (columns 46-51).
  const auto shown = [&](int& secondOfDay, std::string& sender) {
    const std::string slot = Row(session, 2);
    const std::string now = Row(session, 3);
    if (slot.size() < 14 || !slot.starts_with(" Slot ") || now.size() < 51) return false;
    secondOfDay = std::stoi(slot.substr(6, 2)) * 3600 + std::stoi(slot.substr(9, 2)) * 60 +
                  std::stoi(slot.substr(12, 2));
    sender = now.substr(45, 6);
    sender.erase(0, sender.find_first_not_of(' '));
    return true;
  };
  const auto expectedSender = [&](int secondOfDay) {
    return stations.stations[static_cast<std::size_t>(BeaconOnBand(BeaconSlot(secondOfDay * 1000LL), 0))].call;
  };
  int first = 0;
  std::string sender;
  ASSERT_TRUE(shown(first, sender)) << session.Capture();
  EXPECT_EQ(sender, expectedSender(first));
  const UtcTime now = UtcTimeOf(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
  const int nowSecond = now.hour * 3600 + now.minute * 60 + now.second;
  EXPECT_LE((nowSecond - first + 86400) % 86400, 20) << session.Capture();

  int next = first;
  ASSERT_TRUE(TmuxSession::Eventually(
      [&] { return shown(next, sender) && next != first; }, std::chrono::seconds(15)))
      << session.Capture();
  EXPECT_EQ((next - first + 86400) % 86400, 10);
  EXPECT_EQ(sender, expectedSender(next));

  session.SendKeys({"x"});
  ASSERT_TRUE(session.WaitForGone("Quivora III Beacon Clock")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Clock")) << session.Capture();
}

TEST_F(DialogsInTmux, ATimeZoneChosenInItsDialogHeadsTheTableForecast) {
  TmuxSession session(Command());
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-d"});
  ASSERT_TRUE(session.WaitForText("Time Zone...")) << session.Capture();
  session.SendKeys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("OTHER")) << session.Capture();
  // The shipped defaults are on EST (entry 3); two down is CST.
  session.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForGone("OTHER")) << session.Capture();

  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Change A-Index [")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Target:")) << session.Capture();
  session.SendText("g4abc");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Any key to continue ...")) << session.Capture();
  EXPECT_EQ(Row(session, 9), " CST") << session.Capture();

  // The hours are local CST hours: the first row is the forecast at 0000 CST.
  const SettingsResult loaded = LoadSettings(dir_.string());
  ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
  const TargetsResult targets = LoadTargets(dir_.string());
  std::string prefix = "G4ABC";
  std::int16_t first = -1;
  std::int16_t last = -1;
  MatchPrefix(targets.table, prefix, first, last);
  ASSERT_GT(first, 0);
  const TargetEntry& entry = targets.table.entries[static_cast<std::size_t>(first)];
  ForecastInputs in;
  in.homeLatitude = loaded.settings->latitude;
  in.homeLongitude = loaded.settings->longitude;
  in.utcOffset = -6.0f;
  in.timeZoneName = "CST";
  in.date = "03-15";
  in.flux = loaded.settings->solarFlux;
  in.aIndex = loaded.settings->aIndex;
  Forecast f;
  StartForecast(f, in, entry, false);
  ForecastStep(f, in, entry, 0.0f, 0);
  EXPECT_EQ(Row(session, 11).substr(0, 33),
            FormatUsing("####    ##.#   ##.#   ##.#   ##.#",
                        {0.0f, f.hpf[0], f.muf[0], f.fot[0], f.luf[0]}))
      << session.Capture();
}

}  // namespace
}  // namespace quivora::tmux
