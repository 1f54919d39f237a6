#include "tests/screens/screens_support.h"

#include "console/backends/headless/key_script.h"
#include "console/display_config.h"
#include "console/screen_dump.h"

namespace quivora::screens_test {

void RecordingBackend::Present(const Frame& frame) {
  HeadlessBackend::Present(frame);
  std::string text;
  text.reserve(frame.cells.size());
  for (const Cell& cell : frame.cells) text.push_back(static_cast<char>(cell.ch));
  frames.push_back(std::move(text));
}

void ScreenTest::Start(std::string_view script) {
  const ParsedKeyScript parsed = ParseKeyScript(script);
  ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
  backend_ = std::make_unique<RecordingBackend>(parsed.steps, BackendCaps{true, false, true, false});
  console_ = std::make_unique<Console>(*backend_);
  state_ = std::make_unique<RunState>(*console_);
  RunState& s = *state_;
  s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
  s.settings.timeZoneName = "EST";
  s.settings.utcOffset = -5.0f;
  s.settings.forecastFormat = "TABLE";
  s.settings.timeIncrement = 1.0f;
  s.homeLatitude = 42.0f;
  s.homeLongitude = 85.0f;
  s.forecastFlux = 150.0f;
  s.forecastAIndex = 10.0f;
  s.startDate = "03-15-2026";
  s.workingDate = s.startDate;
  s.targetTable = FixtureTargets();
  console_->Color(14, 1);
  console_->Cls();
  console_->WriteAt(1, 1, "backdrop", 30);
}

bool ScreenTest::Run(const std::function<void(RunState&)>& feature) {
  try {
    feature(*state_);
  } catch (const RunEnded&) {
    return false;
  }
  return true;
}

std::string ScreenTest::Row(int row) const {
  std::string text = ScreenLines(*console_, row, 1, row, console_->Cols())[0];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ScreenTest::Cut(int row, int left, int right) const {
  return ScreenLines(*console_, row, left, row, right)[0];
}

std::vector<std::string> ScreenTest::Rows(int top, int bottom) const {
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) rows.push_back(Row(row));
  return rows;
}

bool ScreenTest::Presented(int row, int col, std::string_view text) const {
  const auto at = static_cast<std::size_t>((row - 1) * 80 + (col - 1));
  for (const std::string& frame : backend_->frames) {
    if (frame.size() >= at + text.size() && frame.compare(at, text.size(), text) == 0) return true;
  }
  return false;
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
  return TargetEntry{label, latitude, longitude, static_cast<std::int16_t>(utcOffset)};
}

}  // namespace quivora::screens_test
