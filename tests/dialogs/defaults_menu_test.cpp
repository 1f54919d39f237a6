// The dialogs and reference screens reached through the main menu of the
// whole program, in a working folder made from the shipped data.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/settings.h"
#include "console/backends/headless/key_script.h"
#include "console/screen_dump.h"
#include "shell/startup.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/scratch_folder.h"

namespace quivora::dialogs_test {
namespace {

namespace fs = std::filesystem;

class DefaultsMenu : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.CopyShipped()); }

  // Runs the program on the script; returns its exit status, or -1 when the
  // script ran out before Exit.
  int Run(const std::string& script, int adapter = 0) {
    const ParsedKeyScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error.has_value()) << script;
    backend_ =
        std::make_unique<RecordingBackend>(parsed.steps, BackendCaps{true, false, true, false});
    console_ = std::make_unique<Console>(*backend_);
    if (adapter != 0) console_->SetAdapterOverride(adapter);
    console_->SetToday(CalendarDate{2026, 6, 1});
    StartOptions options;
    options.workDir = dir_.string();
    std::string error;
    try {
      const int status = RunInteractive(*console_, options, error);
      EXPECT_EQ(error, "");
      return status;
    } catch (const RunEnded&) {
      return -1;
    }
  }

  test::ScratchFolder folder_{"quivora-dialogs"};
  fs::path dir_ = folder_.path();
  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<Console> console_;
};

std::string Downs(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += " Down";
  return keys;
}

TEST_F(DefaultsMenu, SaveDefaultsAfterCgaLoResColorWritesJustThatFlag) {
  const SettingsResult before = LoadSettings(dir_.string());
  ASSERT_TRUE(before.settings.has_value());
  ASSERT_EQ(before.settings->monitorEga25, kTrue);  // the shipped file's choice
  // Monitor Type opens on the first of the CGA's two entries; the second is
  // chosen, then Save Defaults (above Fetch Solar Data) and Exit.
  ASSERT_EQ(Run("Alt+D" + Downs(7) + " Enter Down Enter End Up Enter Alt+E Enter", 3), 0);
  const SettingsResult after = LoadSettings(dir_.string());
  ASSERT_TRUE(after.settings.has_value()) << after.error;
  Settings expected = *before.settings;
  expected.monitorEga43 = kFalse;
  expected.monitorEga25 = kFalse;
  expected.monitorCgaHiResBw = kFalse;
  expected.monitorCgaLoResColor = kTrue;
  EXPECT_EQ(*after.settings, expected);
}

TEST_F(DefaultsMenu, NothingIsWrittenUntilSaveDefaults) {
  const std::string path = (dir_ / "DEFAULTS.DAT").string();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Call, Time Zone, Flux and A-Index changed, then Exit without saving.
  ASSERT_EQ(Run("Alt+D Enter \"K9ZZ\" Enter Down Down Down Enter Home Enter" + Downs(5) +
                    " Enter End Enter Down Enter End Enter Alt+E Enter"),
            0);
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            bytes);
}

TEST_F(DefaultsMenu, EveryItemOpensItsScreenAndTheMenuComesBackAsItWas) {
  const struct {
    const char* menuKeys;  // opens the menu on the item
    const char* inside;    // keys inside the feature, ending it
    int row, col;          // where the feature showed its text (col 0: anywhere on the row)
    const char* text;
  } cases[] = {
      {"Alt+D", "Esc", 12, 31, "callsign:"},
      {"Alt+D Down", "Esc", 11, 31, "Please enter your location:"},
      {"Alt+D Down Down", "Esc", 11, 30, "Enter your latitude:"},
      {"Alt+D Down Down Down", "Esc", 4, 30, "UTC"},
      {"Alt+D Down Down Down Down", "Esc", 6, 30, "1/4 hour"},
      {"Alt+D Down Down Down Down Down", "Esc", 6, 30, "  5 minutes"},
      {"Alt+D Down Down Down Down Down Down", "Esc", 6, 30, "GRAPH"},
      {"Alt+D Down Down Down Down Down Down Down", "Esc", 8, 30, "CGA HiRes B&W"},
      {"Alt+D Down Down Down Down Down Down Down Down", "Esc", 6, 30, " 80"},
      {"Alt+D Down Down Down Down Down Down Down Down Down", "Esc", 6, 30, " 0"},
      {"Alt+R", "Enter Esc Esc", 0, 0, "[ GENERAL.FRQ ]"},
      {"Alt+R Down", "Esc", 5, 0, "[ UTCTABLE.DAT ]"},
      {"Alt+R Down Down", "Esc", 5, 0, "[ W1AWS.DAT ]"},
      {"Alt+P End", "Down Down Enter Esc Esc", 4, 0, "[ 80M.BCN ]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuKeys);
    ASSERT_EQ(Run(c.menuKeys), -1);
    const std::string atTheMenu = ScreenText(*console_);
    const std::string coloursAtTheMenu = ScreenAttrGrid(*console_).Text();
    ASSERT_EQ(Run(std::string(c.menuKeys) + " Enter " + c.inside), -1);
    if (c.row == 0) {
      bool seen = false;
      for (int row = 1; row <= 25 && !seen; ++row) {
        seen = Presented(backend_->frames, row, 0, c.text);
      }
      EXPECT_TRUE(seen) << c.text;
    } else {
      EXPECT_TRUE(Presented(backend_->frames, c.row, c.col, c.text)) << c.text;
    }
    EXPECT_EQ(ScreenText(*console_), atTheMenu);
    EXPECT_EQ(ScreenAttrGrid(*console_).Text(), coloursAtTheMenu);
  }
}

}  // namespace
}  // namespace quivora::dialogs_test
