// A run state over a headless console driven by a key script, for the tests
// that run a feature and read the screen. The back end keeps the text of
// every frame presented, so a test can see what was shown during a pause.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/headless/headless_backend.h"
#include "console/backends/headless/key_script.h"
#include "console/console.h"
#include "shell/run_state.h"

namespace quivora::test {

class RecordingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Present(const Frame& frame) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  std::vector<std::string> frames;                    // the characters of each frame, 80 per row
  std::vector<int> waits;                             // the timeout of each WaitEvent, in order
  std::function<void(const std::string&)> onPresent;  // called with each frame's characters
  std::function<void(const Frame&)> onFrame;          // called with each frame
};

// True when some frame had text at (row, col) within that row; col 0 means
// anywhere in the row.
bool Presented(const std::vector<std::string>& frames, int row, int col, std::string_view text);

// The forecast screens' usual run: home 42 N 85 W on EST, flux 150,
// A-index 10, a one-hour step, working date 03-15-2026, in this format.
void UseEasternHome(RunState& state, const std::string& forecastFormat);

class HeadlessRun {
 public:
  // A fresh back end, console and run state on the script; adapter 0 keeps
  // the detected one (VGA colour).
  ::testing::AssertionResult Open(std::string_view script, int adapter = 0);
  void Open(const std::vector<ScriptStep>& steps, int adapter = 0);
  // Runs a feature; false when the script ran out inside it.
  bool Run(const std::function<void(RunState&)>& feature);
  // Yellow on blue, cleared, with the marker "backdrop" at the top left.
  void MarkedBackdrop();

  Console& con() { return *console_; }
  RecordingBackend& backend() { return *backend_; }
  RunState& state() { return *state_; }

  std::string Row(int row) const;  // without trailing blanks (UTF-8)
  std::string Cut(int row, int left, int right) const;
  std::vector<std::string> Rows(int top, int bottom) const;
  bool Presented(int row, int col, std::string_view text) const;
  bool PresentedAnywhere(std::string_view text) const;

 protected:
  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<RunState> state_;
};

}  // namespace quivora::test
