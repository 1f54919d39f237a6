// A pseudo-terminal played by the test: it answers the start-up device
// attributes query with a chosen reply and keeps everything the back end sends.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "console/backends/terminal/terminal_backend.h"

namespace quivora {

// The reply of a sixel terminal of 80 x 25 cells of 8 x 16 pixels.
inline constexpr std::string_view kSixelTerminalReply = "\x1b[6;16;8t\x1b[?62;4;22c";

class FakeTerminal {
 public:
  explicit FakeTerminal(std::string reply, int rows = 25, int cols = 80) : reply_(std::move(reply)) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
    if (ok_) reader_ = std::thread([this] { Read(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    if (slave_ >= 0) close(slave_);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
  }
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  void Type(std::string_view bytes) { [[maybe_unused]] auto n = write(master_, bytes.data(), bytes.size()); }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  bool WaitForOutput(std::string_view text) {
    return WaitFor([&](const std::string& out) { return out.find(text) != std::string::npos; });
  }
  // Waits until the terminal has received this many bytes in all.
  bool WaitForBytes(std::uint64_t count) {
    return WaitFor([&](const std::string& out) { return out.size() >= count; });
  }
  // Waits until the terminal has received this many complete sixel images.
  bool WaitForImages(std::size_t count) {
    return WaitFor([&](const std::string& out) {
      std::size_t seen = 0;
      for (std::size_t at = out.find("\x1bP"); at != std::string::npos; at = out.find("\x1bP", at + 2)) {
        if (out.find("\x1b\\", at) != std::string::npos) ++seen;
      }
      return seen >= count;
    });
  }

 private:
  template <typename Condition>
  bool WaitFor(Condition done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (done(Output())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  void Read() {
    char buffer[65536];
    while (!stop_) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
      if (!answered_ && output_.find("\x1b[c") != std::string::npos) {
        answered_ = true;
        [[maybe_unused]] auto w = write(master_, reply_.data(), reply_.size());
      }
    }
  }

  std::string reply_;
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  bool answered_ = false;
};

// The back end started on the fake terminal, signals left alone.
inline TerminalStart StartOn(FakeTerminal& terminal, GraphicsMethod method) {
  setenv("TERM", "xterm", 1);
  TerminalOptions options;
  options.inFd = terminal.slave();
  options.outFd = terminal.slave();
  options.graphics = method;
  options.handleSignals = false;
  options.probeTimeoutMs = 2000;
  return StartTerminal(options);
}

}  // namespace quivora
