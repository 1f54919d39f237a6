// The back end without a screen: input comes from a script of events, time
// from a fake clock that moves only when the program waits or sleeps. When
// the script is exhausted every wait answers EndOfInput, so a modal loop ends
// the run instead of spinning. The screen itself stays in the Console.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "console/backend.h"
#include "console/backends/headless/key_script.h"

namespace quivora {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptStep> steps = {},
                           BackendCaps caps = BackendCaps{true, false, true, false});

  void Present(const Frame& frame) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  void Bell() override { ++bells_; }
  BackendCaps Caps() const override { return caps_; }
  std::int64_t NowMs() override { return nowMs_; }
  void SleepMs(int ms) override;

  // Appends more steps to the script.
  void Append(const std::vector<ScriptStep>& steps);
  bool Exhausted() const { return steps_.empty(); }

  int presentCount() const { return presents_; }
  int bellCount() const { return bells_; }
  std::uint64_t lastPresentedSerial() const { return lastSerial_; }

 private:
  void Advance(std::int64_t ms);

  std::deque<ScriptStep> steps_;
  BackendCaps caps_;
  std::int64_t nowMs_ = 0;
  int presents_ = 0;
  int bells_ = 0;
  std::uint64_t lastSerial_ = 0;
};

}  // namespace quivora
