#include "tests/files/files_support.h"

#include <algorithm>
#include <filesystem>

#include "base/display_config.h"
#include "base/text_file.h"
#include "forecast/graph_screen.h"

namespace quivora::files_test {

namespace fs = std::filesystem;

void FilesTest::Start(std::string_view script, int adapter) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  ASSERT_TRUE(Open(script, adapter));
  RunState& s = *state_;
  s.workDir = dir_;
  s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
  s.settings.timeZoneName = "EST";
  s.settings.utcOffset = -5.0f;
  s.settings.forecastFormat = "TABLE";
  s.settings.timeIncrement = 1.0f;
  s.settings.monitorEga25 = kTrue;
  for (std::size_t i = 0; i < kGraphBandFrequencies.size(); ++i) s.bandFrequencies[i] = kGraphBandFrequencies[i];
  MarkedBackdrop();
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
