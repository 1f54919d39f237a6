// What a sixel terminal ends up showing after a screen that changes step by
// step: the first image whole, then only the changed cells, placed where
// they belong. Every image sent is decoded (libsixel) and laid on the
// terminal's pixels as mlterm does, which paints the undrawn pixels of a
// transparent image (P2 = 1) white; after every step they must equal the
// framebuffer scaled to the screen.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sixel.h>

#include "console/backends/headless/headless_backend.h"
#include "console/console.h"
#include "console/pc_palette.h"
#include "tests/terminal/fake_terminal.h"

namespace quivora {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The terminal's pixels, 0xRRGGBB, as the sixel images sent so far leave them.
class SixelCanvas {
 public:
  SixelCanvas(int rows, int cols) : width_(cols * kCellWidth), pixels_(static_cast<std::size_t>(width_ * rows * kCellHeight), 0) {}

  // Lays every image in out from offset on; returns how many there were.
  int Apply(const std::string& out, std::size_t& offset) {
    int images = 0;
    for (std::size_t at = out.find("\x1bP", offset); at != std::string::npos; at = out.find("\x1bP", offset)) {
      const std::size_t end = out.find("\x1b\\", at);
      if (end == std::string::npos) break;
      int x = 0;
      int y = 0;
      const std::string before = out.substr(offset, at - offset);
      if (before.size() < 6 || before.substr(before.size() - 6) != "\x1b[?80h") {
        // Scrolling mode: the image starts at the cursor just set.
        const std::size_t csi = before.rfind("\x1b[");
        int row = 1;
        int col = 1;
        EXPECT_EQ(std::sscanf(before.c_str() + csi, "\x1b[%d;%dH", &row, &col), 2) << "no cursor before an image";
        x = (col - 1) * kCellWidth;
        y = (row - 1) * kCellHeight;
      }
      Lay(out.substr(at, end + 2 - at), x, y);
      offset = end + 2;
      ++images;
    }
    return images;
  }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

 private:
  void Lay(const std::string& sixel, int left, int top) {
    const bool transparent = sixel.compare(0, 8, "\x1bP0;1;0q") == 0;
    std::vector<unsigned char> bytes(sixel.begin(), sixel.end());
    sixel_allocator_t* allocator = nullptr;
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr)));
    unsigned char* indices = nullptr;
    unsigned char* palette = nullptr;
    int width = 0, height = 0, colours = 0;
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(bytes.data(), static_cast<int>(bytes.size()), &indices, &width,
                                                 &height, &palette, &colours, allocator)));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int k = indices[y * width + x];
        const std::size_t at = static_cast<std::size_t>((top + y) * width_ + left + x);
        if (at >= pixels_.size()) continue;
        if (k >= colours) {
          if (transparent) pixels_[at] = 0xFFFFFF;
          continue;
        }
        {
          // Registers are whole percents: back to the nearest 0x55 step.
          const auto level = [&](int channel) { return static_cast<std::uint32_t>((palette[k * 3 + channel] + 42) / 85 * 85); };
          pixels_[at] = level(0) << 16 | level(1) << 8 | level(2);
        }
      }
    }
    sixel_allocator_free(allocator, indices);
    sixel_allocator_free(allocator, palette);
    sixel_allocator_unref(allocator);
  }

  int width_;
  std::vector<std::uint32_t> pixels_;
};

// A graph day: grid lines, then four curves that grow one step at a time.
void DrawGrid(Console& con) {
  con.SetMode(ScreenMode::Graphics9);
  for (int y = 60; y < 330; y += 30) con.Line(48, y, 622, y, 8);
}
void DrawStep(Console& con, int step) {
  const int x0 = 48 + step * 6;
  for (int c = 0; c < 4; ++c) {
    const auto y = [&](int s) { return 300 - c * 50 - (s * (c + 3)) % 120; };
    con.Line(x0, y(step), x0 + 6, y(step + 1), 12 - c);
  }
}

struct StreamCase {
  const char* what;
  int rows;
  int cols;
  int imageX;  // where the image goes on that terminal
  int imageY;
  int imageHeight;
};

// How many pixels of the terminal (the image at imageX, imageY, of
// imageHeight rows) differ from the framebuffer; the first few are reported.
int WrongPixels(const SixelCanvas& canvas, const Console& con, const StreamCase& c, const char* when) {
  const ModeInfo& mode = con.Info();
  int wrong = 0;
  for (int y = 0; y < c.imageHeight && wrong < 5; ++y) {
    for (int x = 0; x < 640 && wrong < 5; ++x) {
      const std::uint8_t pixel = con.Pixels()[static_cast<std::size_t>(y * 350 / c.imageHeight * 640 + x)];
      const std::uint32_t want = RgbOfPc(PcColourOfPixel(mode, pixel));
      const std::uint32_t got = canvas.At(c.imageX + x, c.imageY + y);
      if (got != want) {
        ++wrong;
        ADD_FAILURE() << when << ", pixel " << x << "," << y << ": " << std::hex << got << " for " << want;
      }
    }
  }
  return wrong;
}

TEST(SixelStream, AfterEveryStepTheTerminalShowsTheFramebuffer) {
  const StreamCase cases[] = {
      {"80 x 25: display mode from the top left, the last band cut", 25, 80, 0, 0, 390},
      {"100 x 30: centred, at the cursor", 30, 100, 10 * kCellWidth, 2 * kCellHeight, 400},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTerminal pty(std::string(kSixelTerminalReply), c.rows, c.cols);
    ASSERT_TRUE(pty.ok());
    TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
    ASSERT_TRUE(start.backend) << start.error;
    HeadlessBackend headless;
    Console con(headless);
    DrawGrid(con);
    SixelCanvas canvas(c.rows, c.cols);
    std::size_t offset = 0;
    std::uint64_t stepBytes = 0;
    // The last step marks the bottom pixel row too: on the terminal's last
    // text row, where an image at the cursor would scroll.
    for (int step = 0; step <= 25; ++step) {
      if (step > 0) DrawStep(con, step - 1);
      if (step == 25) con.Line(300, 349, 340, 349, 14);
      const std::uint64_t before = start.backend->BytesWritten();
      start.backend->Present(con.CurrentFrame());
      if (step > 0 && step < 25) stepBytes = std::max(stepBytes, start.backend->BytesWritten() - before);
      ASSERT_TRUE(pty.WaitForBytes(start.backend->BytesWritten()));
      EXPECT_GE(canvas.Apply(pty.Output(), offset), 1);
      if (WrongPixels(canvas, con, c, ("step " + std::to_string(step)).c_str()) > 0) break;
    }
    // A step is a few cells of picture, not the whole screen again.
    EXPECT_LT(stepBytes, 4096u);
  }
}

// A change in two places far apart (two marks of a map) goes as two small
// opaque images, each at its own cells, not as one over all between them;
// beside them, on the last text row, a part goes in display mode from the
// top left, alone.
TEST(SixelStream, AScatteredChangeGoesAsSmallParts) {
  const StreamCase c{"100 x 30: centred, at the cursor", 30, 100, 10 * kCellWidth, 2 * kCellHeight, 400};
  FakeTerminal pty(std::string(kSixelTerminalReply), c.rows, c.cols);
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  HeadlessBackend headless;
  Console con(headless);
  DrawGrid(con);
  SixelCanvas canvas(c.rows, c.cols);
  std::size_t offset = 0;
  start.backend->Present(con.CurrentFrame());
  ASSERT_TRUE(pty.WaitForBytes(start.backend->BytesWritten()));
  canvas.Apply(pty.Output(), offset);
  for (int colour : {12, 10, 0}) {
    SCOPED_TRACE(colour);
    con.Circle(60, 40, 3, colour);
    con.Circle(580, 300, 3, colour);
    const std::size_t from = offset;
    const std::uint64_t before = start.backend->BytesWritten();
    start.backend->Present(con.CurrentFrame());
    ASSERT_TRUE(pty.WaitForBytes(start.backend->BytesWritten()));
    EXPECT_LT(start.backend->BytesWritten() - before, 1024u);
    const std::string sent = pty.Output().substr(from);
    EXPECT_EQ(canvas.Apply(pty.Output(), offset), 2);
    EXPECT_EQ(sent.find("\x1bP0;1;"), std::string::npos) << "every image opaque";
    EXPECT_EQ(sent.find("\x1b[?80h"), std::string::npos) << "both at the cursor";
    EXPECT_EQ(WrongPixels(canvas, con, c, "two marks"), 0);
  }
  // On a terminal the picture fills, a mark on the bottom row goes from the
  // top left (where an image at the cursor would scroll), the other at the cursor.
  const StreamCase full{"80 x 25: the last band cut", 25, 80, 0, 0, 390};
  FakeTerminal small(std::string(kSixelTerminalReply), full.rows, full.cols);
  ASSERT_TRUE(small.ok());
  TerminalStart second = StartOn(small, GraphicsMethod::Auto);
  ASSERT_TRUE(second.backend) << second.error;
  SixelCanvas smallCanvas(full.rows, full.cols);
  offset = 0;
  second.backend->Present(con.CurrentFrame());
  ASSERT_TRUE(small.WaitForBytes(second.backend->BytesWritten()));
  smallCanvas.Apply(small.Output(), offset);
  con.Circle(600, 40, 3, 14);
  con.Line(20, 345, 30, 345, 14);
  const std::size_t from = offset;
  second.backend->Present(con.CurrentFrame());
  ASSERT_TRUE(small.WaitForBytes(second.backend->BytesWritten()));
  const std::string sent = small.Output().substr(from);
  EXPECT_EQ(smallCanvas.Apply(small.Output(), offset), 2);
  EXPECT_EQ(sent.find("\x1b[?80h"), sent.rfind("\x1b[?80h")) << "one part in display mode";
  EXPECT_NE(sent.find("\x1b[?80h"), std::string::npos);
  EXPECT_EQ(WrongPixels(smallCanvas, con, full, "a mark on the last row"), 0);
}

}  // namespace
}  // namespace quivora
