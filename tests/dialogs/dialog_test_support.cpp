#include "tests/dialogs/dialog_test_support.h"

#include "console/backends/headless/key_script.h"
#include "console/display_config.h"
#include "console/screen_dump.h"

namespace quivora::dialogs_test {

void RecordingBackend::Present(const Frame& frame) {
  HeadlessBackend::Present(frame);
  std::string text;
  text.reserve(frame.cells.size());
  for (const Cell& cell : frame.cells) text.push_back(static_cast<char>(cell.ch));
  frames.push_back(std::move(text));
}

bool Presented(const std::vector<std::string>& frames, int row, int col, std::string_view text) {
  const auto rowStart = static_cast<std::size_t>((row - 1) * 80);
  for (const std::string& frame : frames) {
    if (frame.size() < rowStart + 80) continue;
    const std::string_view line = std::string_view(frame).substr(rowStart, 80);
    if (col == 0 ? line.find(text) != std::string_view::npos
                 : line.substr(static_cast<std::size_t>(col - 1)).starts_with(text)) {
      return true;
    }
  }
  return false;
}

std::string DataDir() { return std::string(QUIVORA_SOURCE_DIR) + "/data"; }

std::string FixtureDir(std::string_view name) {
  return std::string(QUIVORA_FIXTURES) + "/dialogs/" + std::string(name);
}

void DialogTest::Start(std::string_view script, int adapter) {
  const ParsedKeyScript parsed = ParseKeyScript(script);
  ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
  backend_ =
      std::make_unique<RecordingBackend>(parsed.steps, BackendCaps{true, false, true, false});
  console_ = std::make_unique<Console>(*backend_);
  if (adapter != 0) console_->SetAdapterOverride(adapter);
  state_ = std::make_unique<RunState>(*console_);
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

bool DialogTest::Run(const std::function<void(RunState&)>& feature) {
  try {
    feature(*state_);
  } catch (const RunEnded&) {
    return false;
  }
  return true;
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

bool DialogTest::Presented(int row, int col, std::string_view text) const {
  return dialogs_test::Presented(backend_->frames, row, col, text);
}

}  // namespace quivora::dialogs_test
