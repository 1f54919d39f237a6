// The line back end, for screen readers and braille displays: every screen
// as plain lines in reading order, written once and never redrawn, and input
// read a line at a time as the answer to the question the screen asks
// (line_answers.h). It draws nothing: it reads what the screens say
// (Frame::said) and ask (Frame::ask).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace quivora {

struct LineRead {
  enum class Kind { Line, Timeout, End } kind = Kind::End;
  std::string text;  // the line without its line end
};

// Where the lines come from and go to.
struct LineIo {
  // The next typed line, waiting at most timeoutMs (-1: until one comes).
  std::function<LineRead(int timeoutMs)> read;
  // Text to show, whole lines ending in "\n"; false when it cannot be written.
  std::function<bool(std::string_view)> write;
  // True once (then false) after the operator pressed Ctrl+C.
  std::function<bool()> interrupted;
  // The clock and the sleep of pauses; empty: the real ones.
  std::function<std::int64_t()> nowMs;
  std::function<void(int)> sleepMs;
};

class LineBackend : public Backend {
 public:
  explicit LineBackend(LineIo io);
  ~LineBackend() override;

  void Present(const Frame& frame) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  BackendCaps Caps() const override;
  std::int64_t NowMs() override;
  void SleepMs(int ms) override;

  // The error number of the write that failed (the output closed or full),
  // which ended the run; 0 while every line went out.
  int OutputError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Lines on a pair of file descriptors (standard input and output), with
// Ctrl+C (SIGINT) ending the run as Exit does while it lives. The handler is
// put back when the last copy of the returned functions goes.
LineIo DescriptorLines(int inFd, int outFd);

}  // namespace quivora
