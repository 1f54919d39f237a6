// PC colours on terminals of each colour depth.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "console/backends/terminal/terminal_cells.h"
#include "console/pc_palette.h"

namespace quivora {
namespace {

// 0xRRGGBB of entries 16..255 of xterm's 256-colour palette.
std::uint32_t XtermRgb(int index) {
  if (index >= 232) {
    const std::uint32_t grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = index - 16;
  const auto level = [](int v) { return static_cast<std::uint32_t>(v == 0 ? 0 : 55 + 40 * v); };
  return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

TEST(Colours256, EachPcColourTakesTheNearestCubeOrGreyEntry) {
  for (int pc = 0; pc < 16; ++pc) {
    const std::uint32_t want = RgbOfPc(static_cast<std::uint8_t>(pc));
    int best = 16;
    for (int i = 17; i < 256; ++i) {
      if (Distance(XtermRgb(i), want) < Distance(XtermRgb(best), want)) best = i;
    }
    EXPECT_EQ(Xterm256OfPc(static_cast<std::uint8_t>(pc)), best) << "PC colour " << pc;
  }
  EXPECT_EQ(SgrForeground(6, ColourDepth::Cube256), "38;5;130");  // brown, not the theme's yellow
  EXPECT_EQ(SgrBackground(1, ColourDepth::Cube256), "48;5;19");
}

TEST(Colours256, DepthFollowsColortermThenTerminfo) {
  struct Case {
    const char* colorterm;
    int colours;
    ColourDepth depth;
  };
  const Case cases[] = {
      {"truecolor", 256, ColourDepth::TrueColour}, {"24bit", 8, ColourDepth::TrueColour},
      {nullptr, 256, ColourDepth::Cube256},        {"", 88, ColourDepth::Ansi16},
      {nullptr, 16, ColourDepth::Ansi16},          {nullptr, 8, ColourDepth::Ansi16},
      {"yes", 0x1000000, ColourDepth::Cube256},    {nullptr, 0, ColourDepth::None},
      {"truecolor", 0, ColourDepth::None},  // a VT100 in a truecolour terminal's session
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourDepthOf(c.colorterm, c.colours), c.depth)
        << (c.colorterm ? c.colorterm : "(unset)") << ", " << c.colours << " colours";
  }
}

}  // namespace
}  // namespace quivora
