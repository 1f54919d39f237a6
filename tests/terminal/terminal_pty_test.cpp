// The whole terminal back end on a pseudo-terminal: the test plays the
// terminal, answering the start-up queries and reading what is sent.
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sixel.h>

#include "console/backends/terminal/terminal_backend.h"

namespace quivora {
namespace {

class FakeTerminal {
 public:
  // reply: what the terminal answers to the device attributes query.
  explicit FakeTerminal(std::string reply) : reply_(std::move(reply)) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
    if (ok_) reader_ = std::thread([this] { Read(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    if (slave_ >= 0) close(slave_);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  void Type(std::string_view bytes) { [[maybe_unused]] auto n = write(master_, bytes.data(), bytes.size()); }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  bool WaitForOutput(std::string_view text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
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

TerminalStart Start(FakeTerminal& terminal, GraphicsMethod method) {
  setenv("TERM", "xterm", 1);
  TerminalOptions options;
  options.inFd = terminal.slave();
  options.outFd = terminal.slave();
  options.graphics = method;
  options.handleSignals = false;
  options.probeTimeoutMs = 2000;
  return StartTerminal(options);
}

// A 640 x 200 two-colour picture: left half white, one black dot in it.
struct TwoColourScreen {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 200, 0);
  std::vector<Cell> cells = std::vector<Cell>(80 * 25);
  std::vector<std::uint8_t> textLayer = std::vector<std::uint8_t>(80 * 25, 0);
  TwoColourScreen() {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(y * 640 + x)] = 1;
    }
    pixels[100 * 640 + 10] = 0;
  }
  Frame frame() const {
    Frame f;
    f.mode = &InfoOf(ScreenMode::Graphics2);
    f.pixels = pixels;
    f.cells = cells;
    f.textLayer = textLayer;
    return f;
  }
};

TEST(TerminalOnPty, SixelWhenTheTerminalOffersIt) {
  FakeTerminal terminal("\x1b[6;16;8t\x1b[?62;4;22c");
  ASSERT_TRUE(terminal.ok());
  TerminalStart start = Start(terminal, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  EXPECT_TRUE(start.backend->Caps().pixels);
  EXPECT_TRUE(terminal.WaitForOutput("\x1b[?80h"));  // display mode set, not assumed

  const TwoColourScreen screen;
  start.backend->Present(screen.frame());
  ASSERT_TRUE(terminal.WaitForOutput("\x1b\\"));
  const std::string out = terminal.Output();
  const std::size_t begin = out.find("\x1b[H\x1bP");
  ASSERT_NE(begin, std::string::npos);
  std::vector<unsigned char> sixel(out.begin() + static_cast<std::ptrdiff_t>(begin + 3),
                                   out.begin() + static_cast<std::ptrdiff_t>(out.find("\x1b\\", begin) + 2));
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  sixel_allocator_t* allocator = nullptr;
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr)));
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(sixel.data(), static_cast<int>(sixel.size()), &pixels, &width, &height,
                                               &palette, &colours, allocator)));
  // Scaled to the 80 x 25 cells of 8 x 16 pixels the terminal reported, less
  // the sixel bands a terminal of exactly 25 rows leaves out.
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 390);
  const auto red = [&](int x, int y) { return palette[pixels[y * width + x] * 3]; };
  EXPECT_EQ(red(0, 0), 255);
  EXPECT_EQ(red(319, 389), 255);
  EXPECT_EQ(red(320, 0), 0);
  EXPECT_EQ(red(10, 194), 255);
  EXPECT_EQ(red(10, 195), 0);  // the dot, two rows high
  EXPECT_EQ(red(10, 196), 0);
  EXPECT_EQ(red(10, 197), 255);
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);

  // The same frame again sends nothing.
  const std::uint64_t sent = start.backend->BytesWritten();
  start.backend->Present(screen.frame());
  EXPECT_EQ(start.backend->BytesWritten(), sent);
}

TEST(TerminalOnPty, CellGraphicsWhenTheTerminalHasNoSixel) {
  FakeTerminal terminal("\x1b[?1;2c");
  ASSERT_TRUE(terminal.ok());
  TerminalStart start = Start(terminal, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  EXPECT_FALSE(start.backend->Caps().pixels);
  const TwoColourScreen screen;
  start.backend->Present(screen.frame());
  // The black dot in a white cell: one braille dot in black (the white around it is set already).
  ASSERT_TRUE(terminal.WaitForOutput("\x1b[30m\u2804"));
  EXPECT_EQ(terminal.Output().find("\x1bP"), std::string::npos);
}

TEST(TerminalOnPty, KeysAndLoneEscArrive) {
  FakeTerminal terminal("\x1b[?1;2c");
  ASSERT_TRUE(terminal.ok());
  TerminalStart start = Start(terminal, GraphicsMethod::Cells);
  ASSERT_TRUE(start.backend) << start.error;
  EXPECT_FALSE(start.backend->WaitEvent(0).has_value());
  terminal.Type("\x1b[1;5Cz");
  auto ev = start.backend->WaitEvent(2000);
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->scan, 116);
  EXPECT_EQ(ev->modifiers, kModCtrl);
  ev = start.backend->WaitEvent(2000);
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->ch, 'z');
  terminal.Type("\x1b");
  ev = start.backend->WaitEvent(2000);  // settles once the Esc timeout has passed
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->ch, 27);
  start.backend->Restore();
  EXPECT_EQ(start.backend->WaitEvent(0)->kind, InputEvent::Kind::EndOfInput);
}

TEST(TerminalOnPty, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalOptions options;
  options.inFd = fds[0];
  options.outFd = fds[1];
  const TerminalStart start = StartTerminal(options);
  EXPECT_FALSE(start.backend);
  EXPECT_NE(start.error.find("must be started in a terminal"), std::string::npos);
  close(fds[0]);
  close(fds[1]);

  FakeTerminal terminal("");
  ASSERT_TRUE(terminal.ok());
  setenv("TERM", "no-such-terminal-type", 1);
  options.inFd = terminal.slave();
  options.outFd = terminal.slave();
  const TerminalStart unknown = StartTerminal(options);
  EXPECT_FALSE(unknown.backend);
  EXPECT_NE(unknown.error.find("no-such-terminal-type"), std::string::npos) << unknown.error;
}

}  // namespace
}  // namespace quivora
