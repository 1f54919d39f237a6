// The program from start-up to Exit, driven through the headless console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text_file.h"
#include "console/screen_dump.h"
#include "shell/main_menu.h"
#include "shell/settings_commands.h"
#include "shell/startup.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch_folder.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A working folder with the shipped start-up files.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.CopyShipped({"DEFAULTS.DAT", "TARGETS.DAT", "PIXELS.DAT"})); }

  // Runs the program on a key script; returns its exit status, or -1 when the
  // script ran out before Exit.
  int Run(std::string_view script, bool mono = false) {
    KeyScriptError scriptError;
    session_ = MakeHeadlessSession(script, &scriptError);
    EXPECT_TRUE(session_) << "script line " << scriptError.line << ": " << scriptError.message;
    StartOptions options;
    options.workDir = dir_.string();
    options.monochrome = mono;
    try {
      return RunInteractive(session_->console, options, error_);
    } catch (const RunEnded&) {
      return -1;
    }
  }

  Console& con() { return session_->console; }
  // The code page 437 characters of a row, so columns index it directly.
  std::string Row(int row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += static_cast<char>(con().CellAt(row, col).ch);
    return text;
  }

  test::ScratchFolder folder_{"quivora-shell"};
  fs::path dir_ = folder_.path();
  std::unique_ptr<HeadlessSession> session_;
  std::string error_;
};

TEST_F(ShellTest, StartUpShowsAboutScreenAsBackdropWithNoticeLine) {
  EXPECT_EQ(Run(""), -1);
  EXPECT_EQ(Row(7).substr(31, 21), "Q u i v o r a   I I I");
  EXPECT_EQ(Row(9).substr(31, 18), "    version 1.10sw");
  EXPECT_EQ(Row(11).substr(31, 15), "        6/28/91");
  EXPECT_EQ(Row(15).substr(29, 24), "Designed and Written by:");
  // The backdrop is recoloured to the desktop colour; the notice line is black on cyan.
  EXPECT_EQ(con().CellAt(7, 32).attr, 30);
  EXPECT_EQ(con().CellAt(25, 80).attr, 30);
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(con().CellAt(24, col).attr, 48) << col;
  EXPECT_NE(Row(24).find("Quivora III"), std::string::npos);
  // The menu bar holds the five titles.
  for (const char* title : {"Propagation", "Reference", "World", "Defaults", "Exit"}) {
    EXPECT_NE(Row(1).find(title), std::string::npos) << title;
  }
}

TEST_F(ShellTest, MonochromeSchemeOnRequest) {
  EXPECT_EQ(Run("", /*mono=*/true), -1);
  EXPECT_EQ(con().CellAt(7, 32).attr, 7);
  EXPECT_EQ(con().CellAt(24, 1).attr, 48);
}

TEST_F(ShellTest, ExitRestoresTheScreenFromBeforeStartUp) {
  ASSERT_EQ(Run("Alt+E Enter"), 0);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(con().CellAt(row, col), (Cell{' ', 7})) << row << "," << col;
    }
  }
  EXPECT_EQ(con().CursorRow(), 1);
  EXPECT_EQ(con().CursorCol(), 1);
}

TEST_F(ShellTest, EscAtTheMainMenuIsIgnored) {
  EXPECT_EQ(Run("Esc Esc Alt+E Enter"), 0);
}

TEST_F(ShellTest, ExitWithTheMouse) {
  // Open the Exit menu by its title, then click its one item.
  ASSERT_EQ(Run(""), -1);
  const std::string bar = Row(1);
  const auto col = static_cast<int>(bar.find("Exit")) + 1;
  ASSERT_GT(col, 0);
  // Clicking the title drops the menu; its first item sits two rows below the bar.
  EXPECT_EQ(Run("Click 1," + std::to_string(col + 1) + " Click 3," + std::to_string(col + 2)), 0);
}

TEST_F(ShellTest, SaveDefaultsRewritesTheShippedFileByteForByte) {
  const std::string before = ReadAll(dir_ / "DEFAULTS.DAT");
  fs::remove(dir_ / "DEFAULTS.DAT");
  { std::ofstream(dir_ / "DEFAULTS.DAT", std::ios::binary) << before; }
  // Defaults menu, Save Defaults (above the last item, Fetch Solar Data), then Exit.
  ASSERT_EQ(Run("Alt+D End Up Enter Alt+E Enter"), 0);
  EXPECT_EQ(ReadAll(dir_ / "DEFAULTS.DAT"), before);
}

TEST_F(ShellTest, MissingStartUpFilesStopWithAMessageNamingTheFile) {
  for (const char* name : {"DEFAULTS.DAT", "PIXELS.DAT", "TARGETS.DAT"}) {
    SetUp();
    fs::remove(dir_ / name);
    EXPECT_EQ(Run(""), 1) << name;
    EXPECT_NE(error_.find(name), std::string::npos) << error_;
  }
}

// A DEFAULTS.DAT with a number that cannot be shown stops the start-up as a
// damaged one does, naming the file and the line.
TEST_F(ShellTest, AnOutOfRangeSettingStopsTheStartUp) {
  std::string defaults = ReadAll(dir_ / "DEFAULTS.DAT");
  const std::size_t third = defaults.find("\r\n", defaults.find("\r\n") + 2) + 2;
  defaults.replace(third, defaults.find("\r\n", third) - third, "1e999");
  { std::ofstream(dir_ / "DEFAULTS.DAT", std::ios::binary | std::ios::trunc) << defaults; }
  EXPECT_EQ(Run(""), 1);
  EXPECT_NE(error_.find("DEFAULTS.DAT: line 3, the latitude, is outside -99.9 to 999.9."), std::string::npos)
      << error_;
}

// Start-up files far larger than any of their kind are refused by their
// size, naming the file.
TEST_F(ShellTest, OversizedStartUpFilesStopWithAMessageNamingTheFile) {
  for (const char* name : {"DEFAULTS.DAT", "PIXELS.DAT", "TARGETS.DAT"}) {
    SetUp();
    fs::resize_file(dir_ / name, std::uintmax_t{1600} << 20);
    EXPECT_EQ(Run(""), 1) << name;
    EXPECT_NE(error_.find((dir_ / name).string() + " is too large"), std::string::npos) << error_;
  }
}

// Lines of TARGETS.DAT past the 600th are left out, with one notice.
TEST_F(ShellTest, TargetLinesPastTheCapGetOneNotice) {
  std::string targets = ReadAll(dir_ / "TARGETS.DAT");
  const std::string first = targets.substr(0, targets.find("\r\n") + 2);
  for (int i = 0; i < 30; ++i) targets += first;
  { std::ofstream(dir_ / "TARGETS.DAT", std::ios::binary | std::ios::trunc) << targets; }
  EXPECT_EQ(Run(""), -1);  // waiting under the notice
  EXPECT_EQ(Row(1).substr(0, 52), "TARGETS.DAT: 10 lines past the 600th are ignored.   ");
  EXPECT_EQ(Run("x Alt+E Enter"), 0);
}

TEST_F(ShellTest, AnUnreadableTargetLineIsReportedAndSkipped) {
  std::string targets = ReadAll(dir_ / "TARGETS.DAT");
  targets = "AAA             Nowhere" + std::string("\r\n") + targets;
  { std::ofstream(dir_ / "TARGETS.DAT", std::ios::binary | std::ios::trunc) << targets; }
  EXPECT_EQ(Run(""), -1);  // the run ends while the report waits for a key
  EXPECT_EQ(Row(1).substr(0, 18), "error in ConverLat");
  EXPECT_EQ(Row(2).substr(0, 5), "L$=><");
  // After a key the report is gone and the menu works on the rest of the file.
  EXPECT_EQ(Run("x Alt+E Enter"), 0);
}

// EXACT.DAT is read at start-up: the shipped one quietly, a damaged one
// with one notice, after which the program runs on its sound lines.
TEST_F(ShellTest, ADamagedExactCallsFileGetsOneNotice) {
  ASSERT_TRUE(folder_.CopyShipped({"EXACT.DAT"}));
  EXPECT_EQ(Run("Alt+E Enter"), 0);
  { std::ofstream(dir_ / "EXACT.DAT", std::ios::binary | std::ios::trunc) << "3Y0J            3Y0J            Bouvet\r\n3Y0J!\r\n"; }
  EXPECT_EQ(Run(""), -1);  // waiting under the notice
  EXPECT_EQ(Row(1), "EXACT.DAT line 2: the call in columns 1-16 is not a call sign; the line is left ");
  EXPECT_EQ(Row(2).substr(0, 8), "out     ");
  EXPECT_EQ(Run("x Alt+E Enter"), 0);
}

TEST_F(ShellTest, TheReportLeavesNothingBehindOnTheBackdrop) {
  std::string targets = ReadAll(dir_ / "TARGETS.DAT");
  { std::ofstream(dir_ / "TARGETS.DAT", std::ios::binary | std::ios::trunc) << targets << "\r\n"; }
  EXPECT_EQ(Run("x"), -1);
  EXPECT_EQ(Row(2)[0], ' ');
  EXPECT_EQ(Row(1).find("error"), std::string::npos);
}

TEST(SaveDefaultsCommandTest, AFailedWriteIsShownAndTheSettingsStay) {
  HeadlessSession session;  // no keys: the run ends while the message is showing
  RunState state(session.console);
  state.workDir = "/nonexistent-quivora-folder/sub";
  state.settings.callSign = "W1AW   ";
  EXPECT_THROW(SaveDefaultsCommand(state), RunEnded);
  EXPECT_NE(ScreenText(session.console).find("DEFAULTS.DAT"), std::string::npos)
      << ScreenText(session.console);
  EXPECT_EQ(state.settings.callSign, "W1AW   ");
}

// DEFAULTS.DAT changed on disk since start-up (another instance saved its
// defaults): Save Defaults asks first, and only Y replaces it.
TEST_F(ShellTest, SaveDefaultsAsksBeforeReplacingAFileChangedOnDisk) {
  const std::string other = ReadAll(dir_ / "DEFAULTS.DAT") + "\r\n";
  struct Case {
    const char* answer;
    bool replaced;
  };
  for (const Case& c : {Case{"n", false}, Case{"Esc", false}, Case{"y", true}}) {
    SCOPED_TRACE(c.answer);
    SetUp();
    const std::string shipped = ReadAll(dir_ / "DEFAULTS.DAT");
    const ParsedKeyScript parsed = ParseKeyScript(std::string("Alt+D End Up Enter ") + c.answer + " Alt+E Enter");
    ASSERT_FALSE(parsed.error.has_value());
    test::RecordingBackend backend(parsed.steps);
    Console console(backend);
    // The other program's save lands once the menu is up.
    bool changed = false;
    bool asked = false;
    backend.onPresent = [&](const std::string& text) {
      if (!changed && text.find("Propagation") != std::string::npos) {
        std::ofstream(dir_ / "DEFAULTS.DAT", std::ios::binary | std::ios::trunc) << other;
        changed = true;
      }
      asked = asked || text.find("overwrite?") != std::string::npos;
    };
    StartOptions options;
    options.workDir = dir_.string();
    EXPECT_EQ(RunInteractive(console, options, error_), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadAll(dir_ / "DEFAULTS.DAT"), c.replaced ? shipped : other);
  }
}

// A read-only DEFAULTS.DAT stays as it is; the box says why and the changed
// settings stay in use.
TEST(SaveDefaultsCommandTest, AReadOnlyFileIsNotReplaced) {
  test::ScratchFolder folder("quivora-shell");
  ASSERT_TRUE(folder.CopyShipped({"DEFAULTS.DAT"}));
  const fs::path file = folder.path() / "DEFAULTS.DAT";
  const std::string before = ReadAll(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  HeadlessSession session;
  RunState state(session.console);
  state.workDir = folder.path().string();
  state.settingsStamp = StampOf(file.string());
  state.settings.callSign = "N0NE   ";
  EXPECT_THROW(SaveDefaultsCommand(state), RunEnded);
  const std::string screen = ScreenText(session.console);
  // Where the box wraps the message depends on the scratch folder's name
  // (it holds the process number), so the text is compared without blanks
  // and frame characters.
  std::string letters;
  for (const char c : screen) {
    if (static_cast<unsigned char>(c) >= 0x21 && static_cast<unsigned char>(c) < 0x7f) letters += c;
  }
  EXPECT_NE(letters.find("DEFAULTS.DATisread-only.Thesettingsstayinmemory."), std::string::npos) << screen;
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_EQ(state.settings.callSign, "N0NE   ");
}

}  // namespace
}  // namespace quivora
