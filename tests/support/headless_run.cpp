#include "tests/support/headless_run.h"

#include <algorithm>

#include "console/screen_dump.h"

namespace quivora::test {

void RecordingBackend::Present(const Frame& frame) {
  HeadlessBackend::Present(frame);
  if (onFrame) onFrame(frame);
  std::string text;
  text.reserve(frame.cells.size());
  for (const Cell& cell : frame.cells) text.push_back(static_cast<char>(cell.ch));
  if (onPresent) onPresent(text);
  frames.push_back(std::move(text));
}

std::optional<InputEvent> RecordingBackend::WaitEvent(int timeoutMs) {
  waits.push_back(timeoutMs);
  return HeadlessBackend::WaitEvent(timeoutMs);
}

bool Presented(const std::vector<std::string>& frames, int row, int col, std::string_view text) {
  const auto rowStart = static_cast<std::size_t>((row - 1) * 80);
  for (const std::string& frame : frames) {
    if (frame.size() < rowStart + 80) continue;
    const std::string_view line = std::string_view(frame).substr(rowStart, 80);
    if (col == 0 ? line.find(text) != std::string_view::npos
                 : line.substr(static_cast<std::size_t>(col - 1)).starts_with(text)) {
      return true;
    }
  }
  return false;
}

void UseEasternHome(RunState& state, const std::string& forecastFormat) {
  state.settings.timeZoneName = "EST";
  state.settings.utcOffset = -5.0f;
  state.settings.forecastFormat = forecastFormat;
  state.settings.timeIncrement = 1.0f;
  state.homeLatitude = 42.0f;
  state.homeLongitude = 85.0f;
  state.forecastFlux = 150.0f;
  state.forecastAIndex = 10.0f;
  state.startDate = "03-15-2026";
  state.workingDate = state.startDate;
}

::testing::AssertionResult HeadlessRun::Open(std::string_view script, int adapter) {
  const ParsedKeyScript parsed = ParseKeyScript(script);
  if (parsed.error.has_value()) return ::testing::AssertionFailure() << parsed.error->message;
  Open(parsed.steps, adapter);
  return ::testing::AssertionSuccess();
}

void HeadlessRun::Open(const std::vector<ScriptStep>& steps, int adapter) {
  backend_ = std::make_unique<RecordingBackend>(steps, BackendCaps{true, false, true, false});
  console_ = std::make_unique<Console>(*backend_);
  if (adapter != 0) console_->SetAdapterOverride(adapter);
  state_ = std::make_unique<RunState>(*console_);
}

bool HeadlessRun::Run(const std::function<void(RunState&)>& feature) {
  try {
    feature(*state_);
  } catch (const RunEnded&) {
    return false;
  }
  return true;
}

void HeadlessRun::MarkedBackdrop() {
  console_->Color(14, 1);
  console_->Cls();
  console_->WriteAt(1, 1, "backdrop", 30);
}

std::string HeadlessRun::Row(int row) const {
  std::string text = Cut(row, 1, console_->Cols());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string HeadlessRun::Cut(int row, int left, int right) const {
  return ScreenLines(*console_, row, left, row, right)[0];
}

std::vector<std::string> HeadlessRun::Rows(int top, int bottom) const {
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) rows.push_back(Row(row));
  return rows;
}

bool HeadlessRun::Presented(int row, int col, std::string_view text) const {
  return test::Presented(backend_->frames, row, col, text);
}

bool HeadlessRun::PresentedAnywhere(std::string_view text) const {
  return std::any_of(backend_->frames.begin(), backend_->frames.end(),
                     [&](const std::string& frame) { return frame.find(text) != std::string::npos; });
}

}  // namespace quivora::test
