// A terminal that answers the kitty graphics query gets its pictures that
// way: one image per screen, then only the changed parts edited into it,
// and the image removed when the screen leaves graphics. The stream is
// decoded here by the protocol's own rules (base64, zlib) and laid out as
// the terminal would; after every step it must equal the framebuffer.
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/backends/headless/headless_backend.h"
#include "console/console.h"
#include "console/pc_palette.h"
#include "tests/terminal/fake_terminal.h"

namespace quivora {
namespace {

// A kitty terminal of 100 x 30 cells of 8 x 16 pixels.
constexpr std::string_view kKittyReply = "\x1b[6;16;8t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";

std::vector<unsigned char> FromBase64(const std::string& text) {
  std::vector<unsigned char> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<unsigned char>(bits >> count));
    }
  }
  return out;
}

// The one image the terminal holds (id 1) and where it is placed.
struct KittyScreen {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  int placedX = -1;  // terminal pixels; -1: not on the screen
  int placedY = -1;
  // A command's keys and data while its chunks arrive; the cursor as set.
  std::map<std::string, std::string> keys;
  std::string data;
  int cursorRow = 1;
  int cursorCol = 1;

  // Applies the commands from offset on; returns how many carried pictures.
  int Apply(const std::string& out, std::size_t& offset) {
    int pictures = 0;
    for (std::size_t at = offset; at < out.size();) {
      if (out.compare(at, 2, "\x1b[") == 0) {
        int row = 0, col = 0;
        if (std::sscanf(out.c_str() + at, "\x1b[%d;%dH", &row, &col) == 2) {
          cursorRow = row;
          cursorCol = col;
        }
        offset = ++at;
        continue;
      }
      if (out.compare(at, 3, "\x1b_G") != 0) {
        offset = ++at;
        continue;
      }
      const std::size_t end = out.find("\x1b\\", at);
      if (end == std::string::npos) break;
      const std::string body = out.substr(at + 3, end - at - 3);
      at = end + 2;
      offset = at;
      const std::size_t semicolon = body.find(';');
      const std::string control = body.substr(0, semicolon);
      for (std::size_t k = 0; k < control.size();) {
        const std::size_t comma = std::min(control.find(',', k), control.size());
        const std::string pair = control.substr(k, comma - k);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos) keys[pair.substr(0, eq)] = pair.substr(eq + 1);
        k = comma + 1;
      }
      if (keys["a"] == "d") {
        placedX = placedY = -1;
        keys.clear();
        continue;
      }
      if (semicolon != std::string::npos) data += body.substr(semicolon + 1);
      if (keys["m"] == "1") continue;  // more chunks follow
      EXPECT_EQ(keys["i"], "1");
      EXPECT_EQ(keys["o"], "z");
      EXPECT_EQ(keys["f"], "24");
      const int w = std::stoi(keys["s"]);
      const int h = std::stoi(keys["v"]);
      const std::vector<unsigned char> packed = FromBase64(data);
      std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 3));
      uLongf size = static_cast<uLongf>(pixels.size());
      EXPECT_EQ(uncompress(pixels.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
      EXPECT_EQ(size, pixels.size());
      int x0 = 0;
      int y0 = 0;
      if (keys["a"] == "T") {
        width = w;
        height = h;
        rgb.assign(static_cast<std::size_t>(w * h), 0);
        placedX = (cursorCol - 1) * 8 + std::stoi(keys["X"]);
        placedY = (cursorRow - 1) * 16 + std::stoi(keys["Y"]);
      } else {
        EXPECT_EQ(keys["a"], "f");
        EXPECT_EQ(keys["r"], "1");
        x0 = std::stoi(keys["x"]);
        y0 = std::stoi(keys["y"]);
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const unsigned char* p = pixels.data() + (y * w + x) * 3;
          rgb[static_cast<std::size_t>((y0 + y) * width + x0 + x)] =
              std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        }
      }
      ++pictures;
      keys.clear();
      data.clear();
    }
    return pictures;
  }
};

TEST(KittyStream, OneImageThenItsChangedPartsThenRemoved) {
  FakeTerminal pty(std::string(kKittyReply), 30, 100);
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  HeadlessBackend headless;
  Console con(headless);
  con.SetMode(ScreenMode::Graphics9);
  for (int y = 60; y < 330; y += 30) con.Line(48, y, 622, y, 8);
  KittyScreen screen;
  std::size_t offset = 0;
  std::uint64_t largestStep = 0;
  for (int step = 0; step <= 24; ++step) {
    const int x0 = 48 + (step - 1) * 6;
    for (int c = 0; step > 0 && c < 4; ++c) {
      const auto y = [&](int s) { return 300 - c * 50 - (s * (c + 3)) % 120; };
      con.Line(x0, y(step - 1), x0 + 6, y(step), 12 - c);
    }
    const std::uint64_t before = start.backend->BytesWritten();
    start.backend->Present(con.CurrentFrame());
    if (step > 0) largestStep = std::max(largestStep, start.backend->BytesWritten() - before);
    ASSERT_TRUE(pty.WaitForOutput("m=0;"));
    std::string out;
    for (int tries = 0; tries < 200 && screen.Apply(out = pty.Output(), offset) == 0; ++tries) {
      ASSERT_TRUE(pty.WaitForOutput("\x1b\\"));
    }
    // 100 x 30 cells: the 640 x 400 picture centred, rows 3 to 27, columns 11 to 90.
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 400);
    ASSERT_EQ(screen.placedX, 80);
    ASSERT_EQ(screen.placedY, 32);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::uint32_t want = RgbOfPc(PcColourOfPixel(con.Info(), con.Pixels()[static_cast<std::size_t>(y * 350 / 400 * 640 + x)]));
        ASSERT_EQ(screen.rgb[static_cast<std::size_t>(y * 640 + x)], want) << "step " << step << ", pixel " << x << "," << y;
      }
    }
  }
  EXPECT_LT(largestStep, 4096u);
  // Back to text: the picture goes.
  Frame text;
  text.mode = &InfoOf(ScreenMode::Text80x25);
  start.backend->Present(text);
  ASSERT_TRUE(pty.WaitForOutput("a=d"));
  screen.Apply(pty.Output(), offset);
  EXPECT_EQ(screen.placedX, -1);
}

}  // namespace
}  // namespace quivora
