// A run state over a headless console, driven by a key script, for the
// forecast and target screens. Every frame presented is kept as text so a
// test can see what was on screen during a pause.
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

namespace quivora::screens_test {

class RecordingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Present(const Frame& frame) override;
  // The characters of each presented frame, row by row (80 per row).
  std::vector<std::string> frames;
};

class ScreenTest : public ::testing::Test {
 protected:
  // A fresh session on the script: home 42 N 85 W on EST, flux 150, A-index
  // 10, working date 03-15-2026, format TABLE, the fixture's target table,
  // and a blue backdrop with a marker text on row 1.
  void Start(std::string_view script);
  // Runs a feature; false when the script ran out inside it.
  bool Run(const std::function<void(RunState&)>& feature);

  Console& con() { return *console_; }
  RecordingBackend& backend() { return *backend_; }
  RunState& state() { return *state_; }

  // Row text without trailing blanks (UTF-8).
  std::string Row(int row) const;
  std::string Cut(int row, int left, int right) const;
  std::vector<std::string> Rows(int top, int bottom) const;
  // True when some presented frame had text at (row, col).
  bool Presented(int row, int col, std::string_view text) const;

  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<RunState> state_;
};

// The target table of tests/fixtures/screens/TARGETS.DAT.
TargetTable FixtureTargets();

// A target entry with a label built as the target database builds it.
TargetEntry MakeEntry(std::string_view key, std::string_view name, float latitude, float longitude,
                      int utcOffset);

}  // namespace quivora::screens_test
