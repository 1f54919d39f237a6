#include "tests/files/files_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "console/backends/headless/key_script.h"
#include "console/display_config.h"
#include "console/screen_dump.h"
#include "console/text_file.h"
#include "forecast/graph_screen.h"

namespace quivora::files_test {

namespace fs = std::filesystem;

void RecordingBackend::Present(const Frame& frame) {
  HeadlessBackend::Present(frame);
  std::string text;
  text.reserve(frame.cells.size());
  for (const Cell& cell : frame.cells) text.push_back(static_cast<char>(cell.ch));
  if (onPresent) onPresent(text);
  frames.push_back(std::move(text));
}

void FilesTest::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = (fs::temp_directory_path() / ("quivora-files-" + std::to_string(::getpid()) + "-" +
                                       info->test_suite_name() + "-" + info->name()))
             .string();
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

void FilesTest::TearDown() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void FilesTest::Start(std::string_view script, int adapter) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  const ParsedKeyScript parsed = ParseKeyScript(script);
  ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
  backend_ = std::make_unique<RecordingBackend>(parsed.steps, BackendCaps{true, false, true, false});
  console_ = std::make_unique<Console>(*backend_);
  console_->SetAdapterOverride(adapter);
  state_ = std::make_unique<RunState>(*console_);
  RunState& s = *state_;
  s.workDir = dir_;
  s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
  s.settings.timeZoneName = "EST";
  s.settings.utcOffset = -5.0f;
  s.settings.forecastFormat = "TABLE";
  s.settings.timeIncrement = 1.0f;
  s.settings.monitorEga25 = kTrue;
  for (std::size_t i = 0; i < kGraphBandFrequencies.size(); ++i) s.bandFrequencies[i] = kGraphBandFrequencies[i];
  console_->Color(14, 1);
  console_->Cls();
  console_->WriteAt(1, 1, "backdrop", 30);
}

bool FilesTest::Run(const std::function<void(RunState&)>& feature) {
  try {
    feature(*state_);
  } catch (const RunEnded&) {
    return false;
  }
  return true;
}

std::string FilesTest::Row(int row) const {
  std::string text = ScreenLines(*console_, row, 1, row, console_->Cols())[0];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> FilesTest::Rows(int top, int bottom) const {
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) rows.push_back(Row(row));
  return rows;
}

bool FilesTest::Presented(int row, int col, std::string_view text) const {
  const auto at = static_cast<std::size_t>((row - 1) * 80 + (col - 1));
  return std::any_of(backend_->frames.begin(), backend_->frames.end(), [&](const std::string& frame) {
    return frame.size() >= at + text.size() && frame.compare(at, text.size(), text) == 0;
  });
}

bool FilesTest::PresentedAnywhere(std::string_view text) const {
  return std::any_of(backend_->frames.begin(), backend_->frames.end(),
                     [&](const std::string& frame) { return frame.find(text) != std::string::npos; });
}

void FilesTest::WriteFile(const std::string& name, std::string_view bytes) const {
  ASSERT_EQ(WriteFileAtomic(Path(name), bytes), "");
}

std::optional<std::string> FilesTest::ReadFile(const std::string& name) const {
  return ReadFileBytes(Path(name));
}

bool FilesTest::Exists(const std::string& name) const { return fs::exists(Path(name)); }

void FilesTest::CopyFixture(const std::string& name, const std::string& as) const {
  WriteFile(as.empty() ? name : as, FixtureBytes(name));
}

std::vector<std::string> FilesTest::Folder() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FixtureBytes(const std::string& name) {
  const std::optional<std::string> bytes = ReadFileBytes(std::string(QUIVORA_FIXTURES) + "/files/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or("");
}

}  // namespace quivora::files_test
