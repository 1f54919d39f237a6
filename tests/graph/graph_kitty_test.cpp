// The graph screen on a terminal with the kitty graphics protocol: a
// quarter-hour day, every frame the screen presents sent to a played kitty
// terminal, which must then show exactly that frame, centred; the day costs
// a fraction of sending each frame whole.
#include <gtest/gtest.h>

#include <string>

#include "tests/graph/graph_support.h"
#include "tests/terminal/fake_terminal.h"
#include "tests/terminal/kitty_terminal.h"

namespace quivora::graph_test {
namespace {

TEST_F(GraphTest, AQuarterHourDayOnAKittyTerminalShowsEveryFrame) {
  Start("Wait 100000");
  state().settings.timeIncrement = 0.25f;
  // 100 x 30 cells of 8 x 16 pixels: the 640 x 400 picture from cell 11 of row 3.
  FakeTerminal pty("\x1b[6;16;8t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", 30, 100);
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  KittyTerminal kitty(8, 16);
  std::size_t offset = 0;
  int frames = 0;
  std::string wrong;
  std::uint64_t firstBytes = 0;
  backend().onFrame = [&](const Frame& frame) {
    if (!frame.mode->graphics || !wrong.empty()) return;
    const std::uint64_t before = start.backend->BytesWritten();
    start.backend->Present(frame);
    if (frames++ == 0) firstBytes = start.backend->BytesWritten() - before;
    if (!pty.WaitForBytes(start.backend->BytesWritten())) wrong = "the terminal got nothing";
    kitty.Apply(pty.Output(), offset);
    if (wrong.empty()) wrong = kitty.Mismatch(frame, 800, 80, 32, 640, 400);
    if (!wrong.empty()) wrong = "frame " + std::to_string(frames) + ": " + wrong;
  };
  EXPECT_FALSE(Show(MakeTarget("G", "England", 52.0f, 0.0f, 0)));  // the script ends while the graph waits
  EXPECT_EQ(wrong, "");
  EXPECT_GE(frames, 97);
  // The whole day, fresh pictures now and then included, against a whole picture per frame.
  EXPECT_LT(start.backend->BytesWritten(), firstBytes * frames / 4);
}

}  // namespace
}  // namespace quivora::graph_test
