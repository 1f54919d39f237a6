// A terminal that answers the kitty graphics query gets its pictures that
// way: one image per screen, then only the changed parts laid over it, and
// every image removed when the screen leaves graphics and at the end. The
// stream is decoded by the protocol's own rules and laid out as the
// terminal would; after every step it must equal the framebuffer.
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/backends/headless/headless_backend.h"
#include "console/backends/terminal/kitty_image.h"
#include "console/console.h"
#include "tests/terminal/fake_terminal.h"
#include "tests/terminal/kitty_terminal.h"

namespace quivora {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Cells of 8 x 16 pixels, kitty graphics and sixel both offered.
constexpr std::string_view kKittyReply = "\x1b[6;16;8t\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c";

// Sends the frame and reads what the terminal got; false when it got nothing.
bool Show(FakeTerminal& pty, TerminalBackend& backend, KittyTerminal& kitty, std::size_t& offset, const Frame& frame) {
  backend.Present(frame);
  if (!pty.WaitForBytes(backend.BytesWritten())) return false;
  kitty.Apply(pty.Output(), offset);
  return true;
}

struct StreamCase {
  const char* what;
  int rows;
  int cols;
  int imageX;  // where the picture goes on that terminal
  int imageY;
};

// A quarter-hour graph day (grid lines, four curves growing a step at a
// time) and then a ring pulsing on a map-like screen, on a terminal the
// screen fills and on a larger one it is centred in. The day has more steps
// than parts may pile up: they are merged on the way, and no step after the
// first picture sends more than 4 KB.
TEST(KittyStream, AfterEveryStepTheTerminalShowsTheFramebuffer) {
  const StreamCase cases[] = {
      {"80 x 25: from the top left", 25, 80, 0, 0},
      {"100 x 30: centred", 30, 100, 10 * kCellWidth, 2 * kCellHeight},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTerminal pty(std::string(kKittyReply), c.rows, c.cols);
    ASSERT_TRUE(pty.ok());
    TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
    ASSERT_TRUE(start.backend) << start.error;
    TerminalBackend& backend = *start.backend;
    KittyTerminal kitty(kCellWidth, kCellHeight);
    std::size_t offset = 0;
    HeadlessBackend headless;
    Console con(headless);
    con.SetMode(ScreenMode::Graphics9);
    for (int y = 60; y < 330; y += 30) con.Line(48, y, 622, y, 8);
    std::uint64_t largestStep = 0;
    std::size_t mostImages = 0;
    for (int step = 0; step <= 96; ++step) {
      for (int curve = 0; step > 0 && curve < 4; ++curve) {
        const auto y = [&](int s) { return 300 - curve * 50 - (s * (curve + 3)) % 120; };
        con.Line(48 + (step - 1) * 6, y(step - 1), 48 + step * 6, y(step), 12 - curve);
      }
      const std::uint64_t before = backend.BytesWritten();
      ASSERT_TRUE(Show(pty, backend, kitty, offset, con.CurrentFrame()));
      if (step > 0) largestStep = std::max(largestStep, backend.BytesWritten() - before);
      mostImages = std::max(mostImages, kitty.Images().size());
      const std::string wrong = kitty.Mismatch(con.CurrentFrame(), c.cols * kCellWidth, c.imageX, c.imageY, 640, 400);
      ASSERT_EQ(wrong, "") << "graph step " << step;
    }
    EXPECT_LE(largestStep, 4096u);
    EXPECT_LE(mostImages, 33u) << "the picture and at most 32 parts";
    // The ring grows and is wiped, over the day's picture.
    for (int pass = 0; pass < 3; ++pass) {
      for (int r = 2; r <= 30; r += 4) {
        con.Circle(320, 175, r, pass == 2 ? 0 : 14);
        ASSERT_TRUE(Show(pty, backend, kitty, offset, con.CurrentFrame()));
        const std::string wrong = kitty.Mismatch(con.CurrentFrame(), c.cols * kCellWidth, c.imageX, c.imageY, 640, 400);
        ASSERT_EQ(wrong, "") << "ring pass " << pass << ", radius " << r;
      }
    }
    // Back to text: no image is left.
    Frame text;
    text.mode = &InfoOf(ScreenMode::Text80x25);
    ASSERT_TRUE(Show(pty, backend, kitty, offset, text));
    EXPECT_TRUE(kitty.Images().empty());
    // Back to graphics and out of the program: none either.
    ASSERT_TRUE(Show(pty, backend, kitty, offset, con.CurrentFrame()));
    EXPECT_EQ(kitty.Images().size(), 1u);
    backend.Restore();
    ASSERT_TRUE(pty.WaitForBytes(backend.BytesWritten()));
    kitty.Apply(pty.Output(), offset);
    EXPECT_TRUE(kitty.Images().empty());
  }
}

// A change in two places far apart (two marks of a map) goes as two small
// parts laid over the picture, not as one over all between them.
TEST(KittyStream, AScatteredChangeGoesAsSmallParts) {
  FakeTerminal pty(std::string(kKittyReply), 30, 100);
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  TerminalBackend& backend = *start.backend;
  KittyTerminal kitty(kCellWidth, kCellHeight);
  std::size_t offset = 0;
  HeadlessBackend headless;
  Console con(headless);
  con.SetMode(ScreenMode::Graphics9);
  for (int y = 60; y < 330; y += 30) con.Line(48, y, 622, y, 8);
  ASSERT_TRUE(Show(pty, backend, kitty, offset, con.CurrentFrame()));
  const std::size_t images = kitty.Images().size();
  for (int colour : {12, 10, 0}) {
    SCOPED_TRACE(colour);
    con.Circle(60, 40, 3, colour);
    con.Circle(580, 300, 3, colour);
    const std::uint64_t before = backend.BytesWritten();
    ASSERT_TRUE(Show(pty, backend, kitty, offset, con.CurrentFrame()));
    EXPECT_LT(backend.BytesWritten() - before, 1024u);
    // Two parts the first time; later ones cover them and take their place.
    EXPECT_EQ(kitty.Images().size(), images + 2);
    EXPECT_EQ(kitty.Mismatch(con.CurrentFrame(), 100 * kCellWidth, 10 * kCellWidth, 2 * kCellHeight, 640, 400), "");
  }
}

// Who gets the kitty protocol: a terminal that answers its query (before
// sixel, when it offers both), or anyone when it is asked for by name.
TEST(KittyStream, ChosenByTheQueryOrByName) {
  const struct {
    std::string reply;
    GraphicsMethod method;
    bool kitty;
  } cases[] = {
      {std::string(kKittyReply), GraphicsMethod::Auto, true},
      {std::string(kSixelTerminalReply), GraphicsMethod::Auto, false},
      {"\x1b[6;16;8t\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4;22c", GraphicsMethod::Auto, false},
      {std::string(kSixelTerminalReply), GraphicsMethod::Kitty, true},
      {std::string(kKittyReply), GraphicsMethod::Sixel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.substr(1));
    FakeTerminal pty(c.reply);
    ASSERT_TRUE(pty.ok());
    TerminalStart start = StartOn(pty, c.method);
    ASSERT_TRUE(start.backend) << start.error;
    ASSERT_TRUE(pty.WaitForOutput("\x1b[c"));
    EXPECT_NE(pty.Output().find("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"), std::string::npos);
    HeadlessBackend headless;
    Console con(headless);
    con.SetMode(ScreenMode::Graphics9);
    con.Line(0, 0, 639, 349, 15);
    start.backend->Present(con.CurrentFrame());
    EXPECT_TRUE(start.backend->Caps().pixels);
    ASSERT_TRUE(pty.WaitForOutput(c.kitty ? "\x1b_Ga=T" : "\x1bP"));
    EXPECT_EQ(pty.Output().find(c.kitty ? "\x1bP" : "\x1b_Ga=T") == std::string::npos, true);
  }
}

// A terminal that reports cells far larger than any screen holds gets a
// picture no wider than a 4K screen, centred in the cells, not one of
// 20480 pixels across.
TEST(KittyStream, ImplausiblyLargeCellsGetABoundedPicture) {
  FakeTerminal pty(std::string("\x1b[6;128;256t\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c"));
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  HeadlessBackend headless;
  Console con(headless);
  con.SetMode(ScreenMode::Graphics9);
  con.Line(0, 0, 639, 349, 15);
  KittyTerminal kitty(256, 128);
  std::size_t offset = 0;
  ASSERT_TRUE(Show(pty, *start.backend, kitty, offset, con.CurrentFrame()));
  ASSERT_EQ(kitty.Images().size(), 1u);
  const KittyTerminal::Image& image = kitty.Images().begin()->second;
  EXPECT_EQ(image.width, 4096);
  EXPECT_EQ(image.height, 3072);  // 4:3, in cells of 20480 x 3200
  EXPECT_EQ(image.y, (3200 - 3072) / 2);
  EXPECT_EQ(image.x, (80 * 256 - 4096) / 2);
}

// tmux and screen show an application program command as the window title
// (or status line) and never pass kitty pictures on: the query stays home.
TEST(KittyStream, NoQueryUnderAMultiplexer) {
  const struct {
    const char* term;
    const char* tmux;
    const char* sty;
    bool under;
  } cases[] = {
      {"xterm-kitty", nullptr, nullptr, false},
      {"xterm-256color", "", "", false},
      {nullptr, nullptr, nullptr, false},
      {"screen-256color", nullptr, nullptr, true},
      {"tmux-256color", nullptr, nullptr, true},
      {"screen", nullptr, nullptr, true},
      {"xterm-256color", "/tmp/tmux-0/default,123,0", nullptr, true},
      {"xterm-256color", nullptr, "4567.pts-1.host", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnderMultiplexer(c.term, c.tmux, c.sty), c.under) << (c.term ? c.term : "(no TERM)");
  }

  FakeTerminal pty{std::string(kKittyReply)};
  ASSERT_TRUE(pty.ok());
  setenv("TERM", "xterm", 1);
  TerminalOptions options;
  options.inFd = pty.slave();
  options.outFd = pty.slave();
  options.handleSignals = false;
  options.probeTimeoutMs = 2000;
  options.kittyQuery = false;
  TerminalStart start = StartTerminal(options);
  ASSERT_TRUE(start.backend) << start.error;
  ASSERT_TRUE(pty.WaitForOutput("\x1b[c"));
  EXPECT_NE(pty.Output().find("\x1b[?2;1;0S\x1b[c"), std::string::npos);
  EXPECT_EQ(pty.Output().find("\x1b_G"), std::string::npos);
}

// A signal handler restores the terminal with the whole undo stack, kitty
// pictures' removals and all: a stack cut short would leave the terminal
// inside an unfinished string, swallowing everything after it (kitty showed
// nothing more after a Ctrl+Z that could not stop the program).
TEST(KittyStream, ASignalHandlerRestoresTheWholeUndoStack) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    setenv("TERM", "xterm", 1);
    TerminalOptions options;
    options.inFd = slave;
    options.outFd = slave;
    options.probeTimeoutMs = 2000;
    TerminalStart start = StartTerminal(options);
    if (!start.backend) _exit(2);
    for (int i = 0; i < 50 && !start.backend->Caps().pixels; ++i) start.backend->WaitEvent(100);
    if (!start.backend->Caps().pixels) _exit(3);
    raise(SIGSYS);  // a crash signal: the handler restores, then the default action ends the child
    _exit(4);
  }
  close(slave);
  std::string out;
  bool answered = false;
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the child has gone and the pty with it
    out.append(buffer, static_cast<std::size_t>(n));
    if (!answered && out.find("\x1b[c") != std::string::npos) {
      answered = true;
      ASSERT_EQ(write(master, kKittyReply.data(), kKittyReply.size()), static_cast<ssize_t>(kKittyReply.size()));
    }
  }
  close(master);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSYS);
  const std::size_t removals = out.find(KittyDelete(1));
  ASSERT_NE(removals, std::string::npos) << out;
  const std::size_t lastRemoval = out.find(KittyDelete(33), removals);
  ASSERT_NE(lastRemoval, std::string::npos) << out.substr(removals);
  EXPECT_NE(out.find("\x1b[?1049l", lastRemoval), std::string::npos) << out.substr(removals);
}

}  // namespace
}  // namespace quivora
