// Make Forecast in a real terminal: a working folder made by --init, the
// table and then the text summary for a typed call sign, compared with what
// the engine computes for the folder's defaults, and with a saved outlook.
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/number_format.h"
#include "base/settings.h"
#include "engine/forecast_run.h"
#include "engine/text_lines.h"
#include "tests/support/program_in_folder.h"
#include "world/targets.h"
#include "world/typed_target.h"

namespace quivora::tmux {
namespace {

namespace fs = std::filesystem;

class ForecastInTmux : public ProgramInFolder {
 protected:
  ForecastInTmux() : ProgramInFolder("quivora-forecast-tmux") {}

  // Replaces line 8 (the forecast format) of the folder's DEFAULTS.DAT.
  void SetForecastFormat(const std::string& format) {
    const fs::path path = dir_ / "DEFAULTS.DAT";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) lines.push_back(line);
    ASSERT_GE(lines.size(), 8u);
    lines[7] = format + "\r";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
  }

  // The forecast the program should compute for the folder's defaults and
  // the entry the call sign finds.
  Forecast Expected(const std::string& callSign) {
    const TargetsResult targets = LoadTargets(dir_.string());
    std::string prefix = callSign;
    std::int16_t first = -1;
    std::int16_t last = -1;
    MatchPrefix(targets.table, prefix, first, last);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, last);
    return ExpectedFor(targets.table.entries[static_cast<std::size_t>(first > 0 ? first : 0)]);
  }

  // The same for any entry (a locator's square).
  Forecast ExpectedFor(const TargetEntry& entry) {
    const SettingsResult loaded = LoadSettings(dir_.string());
    EXPECT_TRUE(loaded.settings.has_value()) << loaded.error;
    const Settings s = loaded.settings.value_or(Settings{});
    entry_ = entry;
    ForecastInputs in;
    in.homeLatitude = s.latitude;
    in.homeLongitude = s.longitude;
    in.utcOffset = s.utcOffset;
    in.timeZoneName = s.timeZoneName;
    in.date = "03-15";
    in.flux = s.solarFlux;
    in.aIndex = s.aIndex;
    zone_ = s.timeZoneName;
    Forecast f;
    StartForecast(f, in, entry_, false);
    for (int t = 0; t <= 24; ++t) ForecastStep(f, in, entry_, static_cast<float>(t), t);
    return f;
  }

  // Starts the program and runs Propagation > Make Forecast for the call sign.
  void MakeForecastFor(TmuxSession& session, const std::string& callSign) {
    ASSERT_TRUE(AtMainMenu(session));
    session.SendKeys({"M-p"});
    ASSERT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Change A-Index [")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Target:")) << session.Capture();
    session.SendText(callSign);
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Any key to continue ...")) << session.Capture();
  }

  std::string Command() const { return ProgramInFolder::Command(" --date=2026-03-15"); }

  TargetEntry entry_;
  std::string zone_;
};

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A 27-day outlook saved into the folder gives the day's flux and A-index:
// the dialog's line says so, and the table uses them.
TEST_F(ForecastInTmux, SavedOutlookGivesTheDaysFluxAndAIndex) {
  fs::copy_file(std::string(QUIVORA_FIXTURES) + "/solar/27DO.TXT", dir_ / "27DO.TXT");
  TmuxSession session(ProgramInFolder::Command(" --date=2026-12-21"));
  ASSERT_TRUE(AtMainMenu(session));
  session.SendKeys({"M-p"});
  ASSERT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("issued 2026 Dec 15")) << session.Capture();
  std::vector<std::string> lines = session.Lines();
  ASSERT_GE(lines.size(), 22u);
  EXPECT_EQ(RightTrimmed(lines[21]), "             Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15");
  EXPECT_NE(session.Capture().find("Change Flux [135]"), std::string::npos);
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Target:")) << session.Capture();
  session.SendText("g4abc");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Any key to continue ...")) << session.Capture();
  lines = session.Lines();
  EXPECT_EQ(lines[3].substr(66), "A-INDEX: 10");
  EXPECT_EQ(lines[4].substr(52), "DATE: 12-21   FLUX: 135");
}

TEST_F(ForecastInTmux, TableForATypedCallSign) {
  const Forecast f = Expected("G4ABC");
  TmuxSession session(Command());
  MakeForecastFor(session, "g4abc");
  const std::vector<std::string> lines = session.Lines();
  ASSERT_EQ(lines.size(), 25u) << session.Capture();
  EXPECT_EQ(lines[0], "                       Quivora III Propagation Forecast");
  EXPECT_EQ(lines[2], RightTrimmed("TO: " + entry_.label));
  EXPECT_EQ(lines[4].substr(0, 12), "BEARING: " + FormatUsing("###", {f.bearing}));
  EXPECT_EQ(lines[4].substr(26, 16), "DISTANCE: " + FormatUsing("##,###", {f.distance}));
  EXPECT_EQ(lines[4].substr(52, 11), "DATE: 03-15");
  EXPECT_EQ(lines[8], " " + zone_);
  auto row = [&](int t) {
    const auto i = static_cast<std::size_t>(t);
    return FormatUsing("####    ##.#   ##.#   ##.#   ##.#",
                       {static_cast<float>(100 * t), f.hpf[i], f.muf[i], f.fot[i], f.luf[i]});
  };
  EXPECT_EQ(lines[10], row(0) + std::string(8, ' ') + row(12));
  for (int t = 1; t <= 12; ++t) {
    EXPECT_EQ(lines[static_cast<std::size_t>(t + 10)], row(t) + std::string(8, ' ') + row(t + 12)) << t;
  }
  EXPECT_EQ(lines[24], "                        Any key to continue ...");

  // Any key ends the forecast: the main menu opens again where it was.
  session.SendKeys({"q"});
  ASSERT_TRUE(session.WaitForGone("Any key to continue")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
  EXPECT_EQ(session.Capture().find("Change A-Index"), std::string::npos) << session.Capture();
}

// A locator in the target box forecasts to its square.
TEST_F(ForecastInTmux, TableForATypedLocator) {
  const Forecast f = ExpectedFor(LocatorTarget(*ParseLocator("JO62qm")));
  TmuxSession session(Command());
  MakeForecastFor(session, "jo62qm");
  const std::vector<std::string> lines = session.Lines();
  ASSERT_EQ(lines.size(), 25u) << session.Capture();
  EXPECT_EQ(lines[2], "TO: JO62qm");
  EXPECT_EQ(lines[4].substr(0, 12), "BEARING: " + FormatUsing("###", {f.bearing}));
  EXPECT_EQ(lines[4].substr(26, 16), "DISTANCE: " + FormatUsing("##,###", {f.distance}));
  const auto row = [&](int t) {
    const auto i = static_cast<std::size_t>(t);
    return FormatUsing("####    ##.#   ##.#   ##.#   ##.#",
                       {static_cast<float>(100 * t), f.hpf[i], f.muf[i], f.fot[i], f.luf[i]});
  };
  for (int t = 0; t <= 12; ++t) {
    EXPECT_EQ(lines[static_cast<std::size_t>(t + 10)], row(t) + std::string(8, ' ') + row(t + 12)) << t;
  }
}

TEST_F(ForecastInTmux, TextSummaryWhenTheDefaultsAskForIt) {
  SetForecastFormat("TEXT");
  const Forecast f = Expected("JA1XYZ");
  TmuxSession session(Command());
  MakeForecastFor(session, "ja1xyz");
  const std::vector<std::string> lines = session.Lines();
  ASSERT_EQ(lines.size(), 25u) << session.Capture();
  EXPECT_EQ(lines[0], "                     Quivora III Text Propagation Forecast");
  EXPECT_EQ(lines[3].substr(52, 11), "DATE: 03-15");
  for (const TextBand& band : kTextBands) {
    EXPECT_EQ(lines[static_cast<std::size_t>(band.labelRow - 1)], band.label);
  }
  for (const TextLine& line : TextForecastLines(f, zone_)) {
    EXPECT_EQ(lines[static_cast<std::size_t>(line.row - 1)], line.text) << "row " << line.row;
  }
  EXPECT_EQ(lines[24], "                        Any key to continue ...");
}

// A printer that never answers: a FIFO nobody reads and a print command that
// never ends. P on the table gives the printer message once the timeout has
// passed, and the screen goes on as after any printer failure.
TEST_F(ForecastInTmux, APrinterThatNeverAnswersIsNotReady) {
  const fs::path fifo = dir_ / "stuck.prn";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& sink : {fifo.string(), std::string("|exec sleep 1000")}) {
    TmuxSession session("QUIVORA_PRINTER_TIMEOUT=0.2 " + Command() + " '--printer=" + sink + "'");
    MakeForecastFor(session, "g4abc");
    session.SendKeys({"p"});
    EXPECT_TRUE(session.WaitForText("The printer is not ready.")) << sink << "\n" << session.Capture();
    session.SendKeys({"Enter"});
    EXPECT_TRUE(session.WaitForText("Make Forecast...")) << sink << "\n" << session.Capture();
  }
}

// P with a PDF printer in a real terminal: the table becomes a page of the
// PDF file and the menu comes back; a CUPS queue that refuses the job (a
// stand-in lp first on PATH, saying what CUPS's lp says) gives the message
// with lp's reason.
TEST_F(ForecastInTmux, PdfAndCupsPrinters) {
  const fs::path pdf = dir_ / "prints.pdf";
  {
    TmuxSession session(Command() + " '--printer=pdf:" + pdf.string() + "'");
    MakeForecastFor(session, "g4abc");
    session.SendKeys({"p"});
    ASSERT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
  }
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  {
    std::ofstream lp(bin / "lp");
    lp << "#!/bin/sh\ncat >/dev/null\necho 'lp: Destination \"Office\" is not accepting jobs.' >&2\nexit 1\n";
  }
  fs::permissions(bin / "lp", fs::perms::owner_all);
  TmuxSession session("PATH='" + bin.string() + "':\"$PATH\" " + Command() + " --printer=lp:Office");
  MakeForecastFor(session, "g4abc");
  session.SendKeys({"p"});
  ASSERT_TRUE(session.WaitForText("\"Office\" is not accepting jobs.")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("The printer is not ready: lp: Destination")) << session.Capture();
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitForText("Make Forecast...")) << session.Capture();
}

// SIGTERM while the program waits for a print command (a timeout far away)
// ends it at once: the command is ended and the terminal is the shell's again.
TEST_F(ForecastInTmux, SigtermEndsAWaitForThePrinter) {
  const fs::path pids = dir_ / "printer.pids";
  const std::string sink = "|echo $PPID $$ > " + pids.string() + "; exec sleep 1000";
  TmuxSession session("echo BEFORE; QUIVORA_PRINTER_TIMEOUT=3600 " + Command() + " '--printer=" + sink +
                      "'; echo AFTER $?");
  MakeForecastFor(session, "g4abc");
  session.SendKeys({"p"});
  int program = 0;
  int command = 0;
  ASSERT_TRUE(TmuxSession::Eventually([&] {
    std::ifstream in(pids);
    return static_cast<bool>(in >> program >> command);
  })) << session.Capture();
  ASSERT_EQ(kill(program, SIGTERM), 0);
  ASSERT_TRUE(session.WaitForText("AFTER 143")) << session.Capture();
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
  EXPECT_EQ(session.Lines().front(), "BEFORE");
  EXPECT_TRUE(TmuxSession::Eventually([&] { return kill(command, 0) != 0 && errno == ESRCH; }));
}

}  // namespace
}  // namespace quivora::tmux
