// A run state over a headless console with its own working folder, for the
// forecast file commands. Every presented frame is kept as text, and a test
// may look at the folder at the moment a frame is presented.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/headless/headless_backend.h"
#include "console/console.h"
#include "shell/run_state.h"

namespace quivora::files_test {

class RecordingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Present(const Frame& frame) override;
  std::vector<std::string> frames;         // characters of each presented frame
  std::function<void(const std::string&)> onPresent;  // called with each frame's characters
};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh session on the script, on an emptied working folder: home on EST, format TABLE, EGA 25
  // monitor, the standard band frequencies and graph colours, a blue
  // backdrop, the emulated adapter given (7 VGA colour).
  void Start(std::string_view script, int adapter = 7);
  // Runs a feature; false when the script ran out inside it.
  bool Run(const std::function<void(RunState&)>& feature);

  Console& con() { return *console_; }
  RecordingBackend& backend() { return *backend_; }
  RunState& state() { return *state_; }

  std::string Row(int row) const;  // without trailing blanks (UTF-8)
  std::vector<std::string> Rows(int top, int bottom) const;
  // True when some presented frame (80 columns) had the text at (row, col).
  bool Presented(int row, int col, std::string_view text) const;
  bool PresentedAnywhere(std::string_view text) const;

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void WriteFile(const std::string& name, std::string_view bytes) const;
  std::optional<std::string> ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void CopyFixture(const std::string& name, const std::string& as = "") const;
  std::vector<std::string> Folder() const;  // names in the working folder, sorted

  std::string dir_;
  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<RunState> state_;
};

// The bytes of a fixture of tests/fixtures/files.
std::string FixtureBytes(const std::string& name);

}  // namespace quivora::files_test
