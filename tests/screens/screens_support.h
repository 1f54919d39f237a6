// A run state over a headless console, driven by a key script, for the
// forecast and target screens.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/headless_run.h"

namespace quivora::screens_test {

class ScreenTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  using HeadlessRun::Run;  // not the Test's own
  // A fresh session on the script: home 42 N 85 W on EST, flux 150, A-index
  // 10, working date 03-15-2026, format TABLE, the fixture's target table,
  // and a blue backdrop with a marker text on row 1.
  void Start(std::string_view script);
};

// The target table of tests/fixtures/screens/TARGETS.DAT.
TargetTable FixtureTargets();

// A target entry with a label built as the target database builds it.
TargetEntry MakeEntry(std::string_view key, std::string_view name, float latitude, float longitude,
                      int utcOffset);

}  // namespace quivora::screens_test
