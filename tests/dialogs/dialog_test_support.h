// A run state over a headless console for the Defaults dialogs and the
// reference screens: the shipped settings and a backdrop of letters (so a
// dialog that fails to put the screen back shows up as changed cells).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/headless_run.h"

namespace quivora::dialogs_test {

using test::Presented;
using test::RecordingBackend;

std::string DataDir();
std::string FixtureDir(std::string_view name);

class DialogTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  using HeadlessRun::Run;  // not the Test's own
  using Rows = std::vector<std::string>;  // the tests' screen blocks, not HeadlessRun::Rows

  // A fresh session on the script with the settings of the fixture DEFAULTS.DAT
  // (W1AW, 41.7 N 72.7 W, EST, TABLE, 30 minutes, 1 hour, A 10, class 3,
  // flux 150, EGA 25 lines). adapter 0 keeps the detected one (VGA colour).
  void Start(std::string_view script, int adapter = 0);

  Settings& settings() { return state_->settings; }

  std::vector<std::string> Lines(int top, int left, int bottom, int right) const;
  // Attribute letters: R box colour 79, F frame 49, I item 48, H highlight 31, D backdrop 30.
  std::vector<std::string> Attrs(int top, int left, int bottom, int right) const;
  // The text of the highlighted entry of a list whose frame's top-left corner
  // is (top, left), blanks trimmed; "" when no entry is highlighted.
  std::string Highlighted(int top, int left, int itemWidth) const;
  // True when the cell still holds the backdrop.
  bool Untouched(int row, int col) const;

  std::vector<Cell> backdrop_;  // the screen before the feature ran
};

}  // namespace quivora::dialogs_test
