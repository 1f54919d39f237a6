#include "tests/dialogs/dialog_test_support.h"

#include "base/display_config.h"
#include "console/screen_dump.h"

namespace quivora::dialogs_test {

std::string DataDir() { return std::string(QUIVORA_SOURCE_DIR) + "/data"; }

std::string FixtureDir(std::string_view name) {
  return std::string(QUIVORA_FIXTURES) + "/dialogs/" + std::string(name);
}

void DialogTest::Start(std::string_view script, int adapter) {
  ASSERT_TRUE(Open(script, adapter));
  state_->workDir = DataDir();
  state_->displayConfig = MakeDisplayConfig(7, false, 0);
  const SettingsResult loaded = LoadSettings(FixtureDir(""));
  ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
  state_->settings = *loaded.settings;
  SeedWorkingValues(*state_);
  for (int row = 1; row <= 25; ++row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += static_cast<char>('a' + (row + col) % 26);
    console_->WriteAt(row, 1, text, 30);
  }
  backdrop_ = console_->Cells();
}

std::vector<std::string> DialogTest::Lines(int top, int left, int bottom, int right) const {
  return ScreenLines(*console_, top, left, bottom, right);
}

std::vector<std::string> DialogTest::Attrs(int top, int left, int bottom, int right) const {
  return AttrRows(*console_, top, left, bottom, right,
                  {{79, 'R'}, {49, 'F'}, {48, 'I'}, {31, 'H'}, {30, 'D'}});
}

std::string DialogTest::Highlighted(int top, int left, int itemWidth) const {
  for (int row = top + 1; row <= console_->Rows(); ++row) {
    if (console_->CellAt(row, left + 2).attr != 31) continue;
    std::string text = ScreenLines(*console_, row, left + 2, row, left + 1 + itemWidth)[0];
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return {};
}

bool DialogTest::Untouched(int row, int col) const {
  return console_->CellAt(row, col) ==
         backdrop_[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
}

}  // namespace quivora::dialogs_test
