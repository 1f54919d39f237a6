#include "console/backends/headless/headless_backend.h"

#include <algorithm>

namespace quivora {

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> steps, BackendCaps caps)
    : steps_(steps.begin(), steps.end()), caps_(caps) {}

void HeadlessBackend::Present(const Frame& frame) {
  ++presents_;
  lastSerial_ = frame.serial;
}

void HeadlessBackend::Append(const std::vector<ScriptStep>& steps) {
  steps_.insert(steps_.end(), steps.begin(), steps.end());
}

// Time passing eats into a scripted wait at the front of the script.
void HeadlessBackend::Advance(std::int64_t ms) {
  while (ms > 0 && !steps_.empty() && steps_.front().kind == ScriptStep::Kind::Wait) {
    ScriptStep& wait = steps_.front();
    const std::int64_t used = std::min<std::int64_t>(ms, wait.waitMs);
    nowMs_ += used;
    ms -= used;
    wait.waitMs -= static_cast<int>(used);
    if (wait.waitMs <= 0) steps_.pop_front();
  }
  nowMs_ += ms;
}

void HeadlessBackend::SleepMs(int ms) {
  if (ms > 0) Advance(ms);
}

// One clock: the timeout is a moment on it, and the script's waits pass on
// it one after another, so consecutive waits add up. A wait that ends at
// that moment or after it wakes the program there; what follows the wait
// comes at its next read.
std::optional<InputEvent> HeadlessBackend::WaitEvent(int timeoutMs) {
  const bool bounded = timeoutMs >= 0;
  const std::int64_t wakeMs = nowMs_ + timeoutMs;
  for (;;) {
    if (steps_.empty()) return InputEvent{InputEvent::Kind::EndOfInput};
    ScriptStep& step = steps_.front();
    if (step.kind == ScriptStep::Kind::Event) {
      InputEvent ev = step.event;
      steps_.pop_front();
      return ev;
    }
    if (step.waitMs <= 0) {
      steps_.pop_front();
      continue;
    }
    if (bounded && nowMs_ + step.waitMs >= wakeMs) {
      Advance(wakeMs - nowMs_);
      return std::nullopt;
    }
    Advance(step.waitMs);
  }
}

}  // namespace quivora
