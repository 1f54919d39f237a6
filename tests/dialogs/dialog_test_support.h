// A run state over a headless console for the Defaults dialogs and the
// reference screens: the shipped settings, a backdrop of letters (so a
// dialog that fails to put the screen back shows up as changed cells) and a
// back end that keeps the text of every frame presented.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/headless/headless_backend.h"
#include "console/console.h"
#include "shell/run_state.h"

namespace quivora::dialogs_test {

class RecordingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Present(const Frame& frame) override;
  std::vector<std::string> frames;  // the characters of each frame, 80 per row
};

// True when some frame had text at (row, col); col 0 means anywhere in the row.
bool Presented(const std::vector<std::string>& frames, int row, int col, std::string_view text);

std::string DataDir();
std::string FixtureDir(std::string_view name);

class DialogTest : public ::testing::Test {
 protected:
  // A fresh session on the script with the settings of the fixture DEFAULTS.DAT
  // (W1AW, 41.7 N 72.7 W, EST, TABLE, 30 minutes, 1 hour, A 10, class 3,
  // flux 150, EGA 25 lines). adapter 0 keeps the detected one (VGA colour).
  void Start(std::string_view script, int adapter = 0);
  // Runs a feature; false when the script ran out inside it.
  bool Run(const std::function<void(RunState&)>& feature);

  Console& con() { return *console_; }
  RunState& state() { return *state_; }
  Settings& settings() { return state_->settings; }

  std::vector<std::string> Lines(int top, int left, int bottom, int right) const;
  // Attribute letters: R box colour 79, F frame 49, I item 48, H highlight 31, D backdrop 30.
  std::vector<std::string> Attrs(int top, int left, int bottom, int right) const;
  // The text of the highlighted entry of a list whose frame's top-left corner
  // is (top, left), blanks trimmed; "" when no entry is highlighted.
  std::string Highlighted(int top, int left, int itemWidth) const;
  bool Presented(int row, int col, std::string_view text) const;
  // True when the cell still holds the backdrop.
  bool Untouched(int row, int col) const;

  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<RunState> state_;
  std::vector<Cell> backdrop_;  // the screen before the feature ran
};

}  // namespace quivora::dialogs_test
