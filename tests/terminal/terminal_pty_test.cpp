// The whole terminal back end on a pseudo-terminal: the test plays the
// terminal, answering the start-up queries and reading what is sent.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sixel.h>

#include "console/backends/terminal/terminal_backend.h"
#include "tests/terminal/fake_terminal.h"

namespace quivora {
namespace {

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
  FakeTerminal terminal{std::string(kSixelTerminalReply)};
  ASSERT_TRUE(terminal.ok());
  TerminalStart start = StartOn(terminal, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  const TwoColourScreen screen;
  start.backend->Present(screen.frame());
  EXPECT_TRUE(start.backend->Caps().pixels);
  EXPECT_TRUE(terminal.WaitForOutput("\x1b[?80h"));  // display mode set, not assumed
  ASSERT_TRUE(terminal.WaitForOutput("\x1b\\"));
  const std::string out = terminal.Output();
  // The screen reaches the last row: drawn in display mode, from the top left.
  const std::size_t begin = out.find("\x1b[?80h\x1bP");
  ASSERT_NE(begin, std::string::npos);
  std::vector<unsigned char> sixel(out.begin() + static_cast<std::ptrdiff_t>(begin + 6),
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
  TerminalStart start = StartOn(terminal, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  const TwoColourScreen screen;
  start.backend->Present(screen.frame());
  EXPECT_FALSE(start.backend->Caps().pixels);
  // The black dot in a white cell: one braille dot in black (the white around it is set already).
  ASSERT_TRUE(terminal.WaitForOutput("\u2804"));
  const std::string out = terminal.Output();
  const std::string beforeDot = out.substr(0, out.find("\u2804"));
  const std::string lastColours = beforeDot.substr(beforeDot.rfind("\x1b["));
  EXPECT_TRUE(lastColours.starts_with("\x1b[30m") || lastColours.starts_with("\x1b[30;")) << lastColours;
  EXPECT_EQ(terminal.Output().find("\x1bP"), std::string::npos);
}

TEST(TerminalOnPty, KeysAndLoneEscArrive) {
  FakeTerminal terminal("\x1b[?1;2c");
  ASSERT_TRUE(terminal.ok());
  TerminalStart start = StartOn(terminal, GraphicsMethod::Cells);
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

// Inside tmux or screen the request for Alt as Esc goes to the multiplexer
// and, wrapped in its passthrough, to the terminal around it; leaving undoes
// both.
TEST(TerminalOnPty, AltAsEscPassesThroughAMultiplexer) {
  EXPECT_EQ(MultiplexerOf("/tmp/tmux-0/default,1,0", nullptr), Multiplexer::Tmux);
  EXPECT_EQ(MultiplexerOf(nullptr, "4567.pts-1.host"), Multiplexer::Screen);
  EXPECT_EQ(MultiplexerOf("", ""), Multiplexer::None);
  EXPECT_EQ(ThroughMultiplexer(Multiplexer::Tmux, "\x1b[?1036h"), "\x1bPtmux;\x1b\x1b[?1036h\x1b\\");
  EXPECT_EQ(ThroughMultiplexer(Multiplexer::Screen, "\x1b[?1036h"), "\x1bP\x1b[?1036h\x1b\\");
  EXPECT_EQ(ThroughMultiplexer(Multiplexer::None, "\x1b[?1036h"), "\x1b[?1036h");

  FakeTerminal terminal("\x1b[?1;2c");
  ASSERT_TRUE(terminal.ok());
  setenv("TERM", "screen", 1);
  TerminalOptions options;
  options.inFd = terminal.slave();
  options.outFd = terminal.slave();
  options.handleSignals = false;
  options.graphics = GraphicsMethod::Cells;
  options.multiplexer = Multiplexer::Tmux;
  TerminalStart start = StartTerminal(options);
  ASSERT_TRUE(start.backend) << start.error;
  const std::string wrapped = "\x1bPtmux;\x1b\x1b[?1036;1039s\x1b\x1b[?1036h\x1b\x1b[?1039h\x1b\\";
  ASSERT_TRUE(terminal.WaitForOutput(wrapped));
  EXPECT_NE(terminal.Output().find("\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h\x1bPtmux;"), std::string::npos);
  start.backend->Restore();
  ASSERT_TRUE(terminal.WaitForOutput("\x1bPtmux;\x1b\x1b[?1036;1039r\x1b\\\x1b[?1036;1039r"));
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
