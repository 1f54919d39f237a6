#include "tests/screens/screens_support.h"

#include "base/display_config.h"

namespace quivora::screens_test {

void ScreenTest::Start(std::string_view script) {
  ASSERT_TRUE(Open(script));
  RunState& s = *state_;
  s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
  test::UseEasternHome(s, "TABLE");
  s.targetTable = FixtureTargets();
  MarkedBackdrop();
}

TargetTable FixtureTargets() {
  TargetsResult loaded = LoadTargets(std::string(QUIVORA_FIXTURES) + "/screens");
  EXPECT_TRUE(loaded.opened) << loaded.error;
  return std::move(loaded.table);
}

TargetEntry MakeEntry(std::string_view key, std::string_view name, float latitude, float longitude,
                      int utcOffset) {
  std::string label(key);
  if (label.size() < 6) label.resize(6, ' ');
  label += " - ";
  label += name;
  label.resize(35, ' ');
  label += "  ";
  return TargetEntry{label, latitude, longitude, static_cast<std::int16_t>(utcOffset), false};
}

}  // namespace quivora::screens_test
