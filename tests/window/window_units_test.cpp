// The window back end's pure parts: where the picture goes in the window,
// the keys it delivers (the terminal's, key for key), and the picture of a
// frame (fonts, colours, cursor and pointer as the PC drew them).
#include <gtest/gtest.h>

#include <string>

#include "console/backends/terminal/input_decoder.h"
#include "console/backends/window/picture_fit.h"
#include "console/backends/window/window_icon.h"
#include "console/backends/window/window_keys.h"
#include "console/font.h"
#include "console/frame_picture.h"
#include "console/pc_palette.h"
#include "console/screen_dump.h"

namespace quivora {
namespace {

// The built-in icon is the 48 x 48 desktop icon, opaque (the graph's black
// and its curves); a file that is not a PNG, or one cut short, gives none.
TEST(WindowIcon, TheBuiltInIconDecodesToItsSize) {
  const std::optional<IconPixels> icon = DecodeIconPng(WindowIconPng());
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 48);
  EXPECT_EQ(icon->height, 48);
  ASSERT_EQ(icon->rgba.size(), 48u * 48u * 4u);
  std::size_t opaque = 0;
  std::size_t coloured = 0;
  for (std::size_t i = 0; i < icon->rgba.size(); i += 4) {
    opaque += icon->rgba[i + 3] == 255 ? 1 : 0;
    coloured += (icon->rgba[i] | icon->rgba[i + 1] | icon->rgba[i + 2]) != 0 ? 1 : 0;
  }
  EXPECT_EQ(opaque, 48u * 48u);
  EXPECT_GT(coloured, 48u);  // the curves, not a black square

  const std::span<const std::uint8_t> png = WindowIconPng();
  EXPECT_FALSE(DecodeIconPng(png.first(png.size() / 2)).has_value());
  const std::uint8_t notPng[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_FALSE(DecodeIconPng(notPng).has_value());
  EXPECT_FALSE(DecodeIconPng({}).has_value());
}

TEST(PictureFit, WholeFactorsNearestFourToThreeThatFit) {
  struct Case {
    int pw, ph, ww, wh;
    int sx, sy, left, top;
  };
  const Case cases[] = {
      {640, 400, 1280, 800, 2, 2, 0, 0},     // 80 x 25 text fills the first window
      {640, 350, 1280, 800, 2, 2, 0, 50},    // EGA: 3 down would not fit
      {640, 350, 1920, 1080, 2, 3, 320, 15}, // ... on a full-HD screen 1280 x 1050, near 4:3
      {640, 200, 1280, 800, 2, 4, 0, 0},     // CGA pixels twice as tall as wide
      {640, 200, 1920, 1080, 2, 5, 320, 40},
      {320, 200, 1280, 800, 4, 4, 0, 0},
      {640, 400, 700, 450, 1, 1, 30, 25},
      {640, 400, 600, 300, 1, 1, 0, 0},      // smaller than the picture: cut off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " in " + std::to_string(c.ww) + "x" +
                 std::to_string(c.wh));
    const PictureFit fit = FitPicture(c.pw, c.ph, c.ww, c.wh);
    EXPECT_EQ(fit.scaleX, c.sx);
    EXPECT_EQ(fit.scaleY, c.sy);
    EXPECT_EQ(fit.left, c.left);
    EXPECT_EQ(fit.top, c.top);
  }
}

TEST(PictureFit, WindowPointsMapToPicturePixelsHeldAtTheEdges) {
  const PictureFit fit = FitPicture(640, 350, 1280, 800);  // 2 x 2 from (0, 50)
  struct Case {
    int wx, wy, x, y;
  };
  for (const Case& c : {Case{0, 50, 0, 0}, Case{1, 51, 0, 0}, Case{2, 52, 1, 1}, Case{1279, 749, 639, 349},
                        Case{5, 10, 2, 0}, Case{700, 799, 350, 349}}) {
    int x = -1;
    int y = -1;
    PicturePixelAt(fit, 640, 350, c.wx, c.wy, x, y);
    EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
  }
}

// Each key as the terminal back end decodes the bytes xterm sends for it.
TEST(WindowKeys, KeysGiveWhatTheTerminalGivesForThem) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    std::string xterm;
  };
  const Case cases[] = {
      {SDLK_F1, KMOD_NONE, "\x1bOP"},       {SDLK_F5, KMOD_LSHIFT, "\x1b[15;2~"},
      {SDLK_F10, KMOD_LCTRL, "\x1b[21;5~"}, {SDLK_F2, KMOD_LALT, "\x1b[12;3~"},
      {SDLK_F12, KMOD_NONE, "\x1b[24~"},    {SDLK_UP, KMOD_NONE, "\x1b[A"},
      {SDLK_LEFT, KMOD_LCTRL, "\x1b[1;5D"}, {SDLK_RIGHT, KMOD_LSHIFT, "\x1b[1;2C"},
      {SDLK_HOME, KMOD_RALT, "\x1b[1;3H"},  {SDLK_END, KMOD_RCTRL, "\x1b[1;5F"},
      {SDLK_PAGEUP, KMOD_NONE, "\x1b[5~"},  {SDLK_PAGEDOWN, KMOD_LCTRL, "\x1b[6;5~"},
      {SDLK_INSERT, KMOD_LSHIFT, "\x1b[2;2~"}, {SDLK_DELETE, KMOD_NONE, "\x1b[3~"},
      {SDLK_TAB, KMOD_LSHIFT, "\x1b[Z"},    {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_RETURN, KMOD_NONE, "\r"},       {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, "\x7f"},  {SDLK_p, KMOD_LALT, "\x1bp"},
      {SDLK_w, KMOD_LALT | KMOD_LSHIFT, "\x1bW"}, {SDLK_1, KMOD_LALT, "\x1b" "1"},
      {SDLK_y, KMOD_LCTRL, "\x19"},         {SDLK_a, KMOD_RCTRL, "\x01"},
      {SDLK_SPACE, KMOD_LCTRL, std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    InputDecoder decoder;
    std::vector<InputEvent> want = decoder.Feed(c.xterm, 0);
    ASSERT_EQ(want.size(), 1u) << SDL_GetKeyName(c.key);
    EXPECT_EQ(KeyEventOf(c.key, c.mod), std::optional<InputEvent>(want[0]))
        << SDL_GetKeyName(c.key) << " with modifiers " << c.mod;
  }
  // Ctrl+Z suspends a terminal program; in a window it is no key.
  EXPECT_EQ(KeyEventOf(SDLK_z, KMOD_LCTRL), std::nullopt);
  InputDecoder decoder;
  decoder.Feed("\x1b", 0);
  EXPECT_EQ(KeyEventOf(SDLK_ESCAPE, KMOD_NONE), std::optional<InputEvent>(decoder.Expire(1000).at(0)));
}

TEST(WindowKeys, TypedCharactersComeAsTextInTheirPcCodes) {
  for (const SDL_Keycode key : {SDLK_a, SDLK_1, SDLK_SPACE, SDLK_PERIOD}) {
    EXPECT_EQ(KeyEventOf(key, KMOD_NONE), std::nullopt) << SDL_GetKeyName(key);
    EXPECT_EQ(KeyEventOf(key, KMOD_LSHIFT), std::nullopt) << SDL_GetKeyName(key);
    EXPECT_EQ(KeyEventOf(key, KMOD_MODE), std::nullopt) << "AltGr types " << SDL_GetKeyName(key);
  }
  // "é", "°" and "x"; the euro sign has no code page 437 code.
  const std::vector<InputEvent> typed = TextKeyEvents("\xc3\xa9\xc2\xb0x\xe2\x82\xac");
  EXPECT_EQ(typed, (std::vector<InputEvent>{CharKey(130), CharKey(248), CharKey('x')}));
}

// A rectangle of the picture as one letter per pixel: the PC colour number in
// hex, so a wrong colour and a wrong shape read differently.
std::string PixelRows(const FramePicture& picture, int left, int top, int width, int height) {
  std::string out;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      int pc = 0;
      while (pc < 15 && RgbOfPc(static_cast<std::uint8_t>(pc)) != picture.At(x, y)) ++pc;
      out += "0123456789ABCDEF"[pc];
    }
    out += '\n';
  }
  return out;
}

std::string GlyphRows(const Font& font, std::uint8_t ch, char on, char off, int widthFactor) {
  std::string out;
  for (const std::uint8_t bits : font.glyph(ch)) {
    for (int x = 0; x < 8 * widthFactor; ++x) out += (bits & (0x80 >> (x / widthFactor))) ? on : off;
    out += '\n';
  }
  return out;
}

TEST(FramePicture, TextModesUseTheirFontsAndCellSizes) {
  struct Case {
    ScreenMode mode;
    int width, height;
    const Font* font;
    int widthFactor;
  };
  for (const Case& c : {Case{ScreenMode::Text80x25, 640, 400, &Font8x16(), 1},
                        Case{ScreenMode::Text80x43, 640, 344, &Font8x8(), 1},
                        Case{ScreenMode::Text40x25, 640, 200, &Font8x8(), 2}}) {
    HeadlessSession s;
    s.console.SetMode(c.mode);
    s.console.WriteAt(2, 3, "A", 0x1E);  // yellow on blue
    const FramePicture picture = PictureOfFrame(s.console.CurrentFrame());
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    const int cellW = 8 * c.widthFactor;
    EXPECT_EQ(PixelRows(picture, 2 * cellW, c.font->height, cellW, c.font->height),
              GlyphRows(*c.font, 'A', 'E', '1', c.widthFactor));
  }
}

// The underline cursor on the BIOS's scan lines (13 and 14 of 16, 6 and 7 of
// 8) in the character's colour; the text pointer inverts both colours.
TEST(FramePicture, CursorAndTextPointerAsThePcDrewThem) {
  HeadlessSession s;
  s.console.WriteAt(1, 1, "  ", 0x1E);
  s.console.Locate(1, 1);
  s.console.ShowCursor(true);
  Frame frame = s.console.CurrentFrame();
  frame.pointerVisible = true;
  frame.pointerPlaced = true;
  frame.pointerX = 8;  // cell (1, 2)
  frame.pointerY = 0;
  const FramePicture picture = PictureOfFrame(frame);
  EXPECT_EQ(PixelRows(picture, 0, 12, 8, 4), "11111111\nEEEEEEEE\nEEEEEEEE\n11111111\n");
  EXPECT_EQ(PointerCellAttr(0x1E), 0x69);
  EXPECT_EQ(PixelRows(picture, 8, 0, 2, 1), "66\n");
  EXPECT_EQ(PointerCellAttr(0x9F), 0xE8);  // blink and intensity stay
}

TEST(FramePicture, GraphicsPixelsInTheModesColours) {
  HeadlessSession s;
  s.console.SetMode(ScreenMode::Graphics1);
  s.console.PSet(0, 0, 1);
  s.console.PSet(1, 0, 3);
  const FramePicture picture = PictureOfFrame(s.console.CurrentFrame());
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  EXPECT_EQ(PixelRows(picture, 0, 0, 3, 1), "BF0\n");  // CGA palette 1: cyan, white, black
}

}  // namespace
}  // namespace quivora
