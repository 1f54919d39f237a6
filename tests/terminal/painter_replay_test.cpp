// The painter's bytes played on a model terminal (the cursor moves, colours,
// erasing and repeating it uses, as ECMA-48 and xterm define them): after
// each update the terminal shows exactly the grid, over random screens of
// boxes, rules, text and blanks, on terminals that can erase or repeat and
// ones that cannot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "console/backends/terminal/screen_painter.h"
#include "console/backends/terminal/terminal_backend.h"
#include "console/backends/terminal/terminal_cells.h"
#include "console/backends/terminal/terminfo_lookup.h"

namespace quivora {
namespace {

class ModelTerminal {
 public:
  // repeats: what REP repeats there; where None, a REP is a fault. Ascii is
  // tmux before 3.5, which lets REP after any other character go by.
  ModelTerminal(int rows, int cols, Repetition repeats = Repetition::All)
      : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)), repeats_(repeats) {}

  // Plays the bytes; what it cannot take (an unknown sequence, a glyph
  // written past the last column) goes into the error.
  void Play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = Sequence(bytes, i + 1);
      } else if (byte == '\n') {
        if (row_ < rows_) ++row_;
        pending_ = false;
        ++i;
      } else if (byte == '\r') {
        col_ = 1;
        pending_ = false;
        ++i;
      } else if (byte < 0x20) {
        Fail("control " + std::to_string(byte));
        ++i;
      } else {
        int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < bytes.size(); ++k) {
          ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        Put(ch);
        i += static_cast<std::size_t>(length);
      }
    }
  }

  // The first cell that differs from the grid, or an empty text.
  std::string Differs(const CellGrid& grid) const {
    if (!error_.empty()) return error_;
    for (int r = 1; r <= grid.rows; ++r) {
      for (int c = 1; c <= grid.cols; ++c) {
        const TermCell& want = grid.At(r, c);
        const Shown& got = At(r, c);
        // A blank shows neither its foreground nor blinking.
        const bool same = got.glyph == want.glyph && got.bg == SgrBackground(want.bg, ColourDepth::Ansi16) &&
                          (want.glyph == U' ' ||
                           (got.fg == SgrForeground(want.fg, ColourDepth::Ansi16) && got.blink == want.blink));
        if (!same) {
          return "cell " + std::to_string(r) + "," + std::to_string(c) + ": U+" + std::to_string(got.glyph) + " " +
                 got.fg + "/" + got.bg + (got.blink ? " blinking" : "") + " for U+" + std::to_string(want.glyph) +
                 " " + SgrForeground(want.fg, ColourDepth::Ansi16) + "/" + SgrBackground(want.bg, ColourDepth::Ansi16) +
                 (want.blink ? " blinking" : "");
        }
      }
    }
    return {};
  }

 private:
  struct Shown {
    char32_t glyph = U' ';
    std::string fg, bg;
    bool blink = false;
  };
  Shown& At(int r, int c) { return cells_[static_cast<std::size_t>((r - 1) * cols_ + (c - 1))]; }
  const Shown& At(int r, int c) const { return cells_[static_cast<std::size_t>((r - 1) * cols_ + (c - 1))]; }
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  void Put(char32_t ch) {
    if (pending_) Fail("a glyph past the last column");
    At(row_, col_) = Shown{ch, fg_, bg_, blink_};
    last_ = ch;
    if (col_ < cols_) {
      ++col_;
    } else {
      pending_ = true;
    }
  }

  std::size_t Sequence(const std::string& bytes, std::size_t i) {
    if (i >= bytes.size() || bytes[i] != '[') {
      Fail("ESC without [");
      return i;
    }
    ++i;
    const bool isPrivate = i < bytes.size() && bytes[i] == '?';
    if (isPrivate) ++i;
    std::vector<int> params{0};
    while (i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (bytes[i] - '0');
      }
      ++i;
    }
    if (i >= bytes.size()) {
      Fail("a cut sequence");
      return i;
    }
    const char final = bytes[i];
    const int n = std::max(params[0], 1);
    if (isPrivate) {
      if (final != 'h' && final != 'l') Fail(std::string("CSI ? ") + final);
      return i + 1;
    }
    if (final != 'b' && final != 'm' && final != 'X') pending_ = false;
    switch (final) {
      case 'H':
        row_ = std::clamp(n, 1, rows_);
        col_ = std::clamp(params.size() > 1 ? std::max(params[1], 1) : 1, 1, cols_);
        break;
      case 'C': col_ = std::min(col_ + n, cols_); break;
      case 'D': col_ = std::max(col_ - n, 1); break;
      case 'X':
        for (int c = col_; c < col_ + n && c <= cols_; ++c) At(row_, c) = Shown{U' ', fg_, bg_, false};
        break;
      case 'b':
        if (last_ == 0) Fail("REP with nothing before it");
        if (repeats_ == Repetition::None) Fail("REP where the terminal has none");
        if (repeats_ == Repetition::Ascii && last_ >= 0x80) break;
        for (int k = 0; k < n; ++k) Put(last_);
        break;
      case 'J':
        if (params[0] != 2) Fail("ED other than 2");
        for (Shown& cell : cells_) cell = Shown{U' ', fg_, bg_, false};
        break;
      case 'm':
        for (const int p : params) {
          if (p == 0) {
            fg_.clear();
            bg_.clear();
            blink_ = false;
          } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            fg_ = std::to_string(p);
          } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            bg_ = std::to_string(p);
          } else if (p == 5 || p == 25) {
            blink_ = p == 5;
          } else {
            Fail("SGR " + std::to_string(p));
          }
        }
        break;
      default: Fail(std::string("CSI ") + final);
    }
    // Any sequence but REP ends what REP may repeat.
    if (final != 'b') last_ = 0;
    return i + 1;
  }

  int rows_, cols_;
  std::vector<Shown> cells_;
  int row_ = 1, col_ = 1;
  bool pending_ = false;
  std::string fg_, bg_;
  bool blink_ = false;
  char32_t last_ = 0;
  Repetition repeats_;
  std::string error_;
};

// A random screen change: a box with its border and a title, a rule, a run
// of text, or a blank field, in one of a few colour pairs.
void ChangeAtRandom(CellGrid& grid, std::mt19937& random) {
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::uint8_t fg = static_cast<std::uint8_t>(pick(0, 15));
  const std::uint8_t bg = static_cast<std::uint8_t>(pick(0, 7));
  const bool blink = pick(0, 9) == 0;
  const int top = pick(1, grid.rows), left = pick(1, grid.cols);
  const int bottom = pick(top, grid.rows), right = pick(left, grid.cols);
  const std::u32string text = U"Enter callsign/prefix  Change Flux [150]";
  switch (pick(0, 3)) {
    case 0:  // a box
      for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
          const bool edgeRow = r == top || r == bottom, edgeCol = c == left || c == right;
          char32_t glyph = U' ';
          if (edgeRow && edgeCol) glyph = U'\u250C';
          else if (edgeRow) glyph = U'\u2500';
          else if (edgeCol) glyph = U'\u2502';
          else if (r == top + 1) glyph = text[static_cast<std::size_t>(c % static_cast<int>(text.size()))];
          grid.At(r, c) = TermCell{glyph, fg, bg, blink};
        }
      }
      break;
    case 1:  // a rule
      for (int c = left; c <= right; ++c) grid.At(top, c) = TermCell{U'\u2550', fg, bg, blink};
      break;
    case 2:  // text
      for (int c = left; c <= right; ++c) {
        grid.At(top, c) = TermCell{text[static_cast<std::size_t>((c - left) % static_cast<int>(text.size()))], fg, bg,
                                   blink};
      }
      break;
    default:  // blanks of one background, each with its own foreground
      for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
          grid.At(r, c) = TermCell{U' ', static_cast<std::uint8_t>(pick(0, 15)), bg, false};
        }
      }
  }
}

TEST(ScreenPainterReplay, TheTerminalShowsEveryGridAfterItsUpdate) {
  for (const Repetition repetition : {Repetition::None, Repetition::Ascii, Repetition::All}) {
    for (const bool erasing : {false, true}) {
      const char* const names[] = {"no rep", "rep of ASCII", "rep"};
      SCOPED_TRACE(std::string(names[static_cast<int>(repetition)]) + (erasing ? ", ech" : ", no ech"));
      std::mt19937 random(20270103);
      CellGrid grid(8, 30);
      ScreenPainter painter(ColourDepth::Ansi16);
      painter.SetRepeating(repetition);
      painter.SetErasing(erasing);
      ModelTerminal terminal(8, 30, repetition);
      for (int frame = 0; frame < 400; ++frame) {
        const int changes = std::uniform_int_distribution<int>(1, 4)(random);
        for (int k = 0; k < changes; ++k) ChangeAtRandom(grid, random);
        const std::string bytes = painter.Paint(grid, CursorState{frame % 3 == 0, 1 + frame % 8, 1 + frame % 30});
        terminal.Play(bytes);
        ASSERT_EQ(terminal.Differs(grid), "") << "frame " << frame;
      }
    }
  }
}

// A run of one glyph goes as the glyph and a count where that is shorter, up
// to the last cell of it that changed; short runs go as they are.
TEST(ScreenPainterReplay, RepeatsRunsWhereShorter) {
  CellGrid grid(2, 30);
  for (TermCell& cell : grid.cells) cell = TermCell{U'.', 7, 0, false};
  ScreenPainter painter(ColourDepth::Ansi16);
  painter.SetRepeating(Repetition::All);
  painter.Paint(grid, {});
  grid.At(1, 1) = TermCell{U'\u250C', 1, 3, false};
  for (int c = 2; c <= 24; ++c) grid.At(1, c) = TermCell{U'\u2500', 1, 3, false};
  grid.At(1, 25) = TermCell{U'\u2510', 1, 3, false};
  grid.At(2, 1) = TermCell{U'a', 1, 3, false};
  grid.At(2, 2) = TermCell{U'a', 1, 3, false};  // two ASCII letters: no gain
  grid.At(2, 3) = TermCell{U'\u2500', 1, 3, false};
  grid.At(2, 4) = TermCell{U'\u2500', 1, 3, false};  // two rule cells: a count saves nothing
  EXPECT_EQ(painter.Paint(grid, {}),
            "\x1b[H\x1b[34;46m\u250C\u2500\x1b[22b\u2510\n\raa\u2500\u2500");

  // Blanks go as a count too, and their foreground does not split the run.
  for (int c = 1; c <= 30; ++c) grid.At(2, c) = TermCell{U' ', static_cast<std::uint8_t>(c % 16), 3, false};
  EXPECT_EQ(painter.Paint(grid, {}), "\r \x1b[29b");

  // Not where the glyphs go in another character set (the first paint
  // erased the row, which leaves the cursor at its start).
  ScreenPainter latin(ColourDepth::Ansi16, GlyphOutput(TerminalCharset::Latin1, LineDrawing{}));
  latin.SetRepeating(Repetition::All);
  CellGrid row(1, 12);
  latin.Paint(row, {});
  for (TermCell& cell : row.cells) cell = TermCell{U'=', 7, 1, false};
  EXPECT_EQ(latin.Paint(row, {}), "\x1b[44m============");

  // Where only ASCII repeats, a rule goes whole and a run of letters counted.
  ScreenPainter ascii(ColourDepth::Ansi16);
  ascii.SetRepeating(Repetition::Ascii);
  ascii.Paint(row, {});
  for (int c = 1; c <= 6; ++c) row.At(1, c) = TermCell{U'\u2500', 7, 1, false};
  for (int c = 7; c <= 12; ++c) row.At(1, c) = TermCell{U'-', 7, 1, false};
  EXPECT_EQ(ascii.Paint(row, {}), "\x1b[H\u2500\u2500\u2500\u2500\u2500\u2500-\x1b[5b");
}

// Inside a multiplexer whose TERM names the outer terminal, the painter
// takes only what the multiplexer does: tmux repeats ASCII alone, GNU screen
// neither repeats nor erases in the current background, and with one inside
// the other (both set) neither does.
TEST(ScreenPainterReplay, ShortcutsInsideMultiplexers) {
  TerminfoStrings xterm;
  xterm.repeats = true;
  xterm.erasesInBackground = true;
  TerminfoStrings vt220;  // ech without bce, no rep
  const char* tmux = "/tmp/tmux-1000/default,4242,0";
  const char* sty = "4567.pts-1.host";
  struct Case {
    const TerminfoStrings* terminfo;
    const char* tmux;
    const char* sty;
    Repetition repetition;
    bool erasing;
  };
  const Case cases[] = {
      {&xterm, nullptr, nullptr, Repetition::All, true},
      {&xterm, "", "", Repetition::All, true},
      {&xterm, tmux, nullptr, Repetition::Ascii, true},
      {&xterm, nullptr, sty, Repetition::None, false},
      {&xterm, tmux, sty, Repetition::None, false},
      {&vt220, nullptr, nullptr, Repetition::None, false},
      {&vt220, tmux, nullptr, Repetition::None, false},
  };
  for (const Case& c : cases) {
    const PaintShortcuts shortcuts = PaintShortcutsFor(*c.terminfo, c.tmux, c.sty);
    const std::string where = std::string(c.tmux ? c.tmux : "-") + " / " + (c.sty ? c.sty : "-");
    EXPECT_EQ(shortcuts.repetition, c.repetition) << where;
    EXPECT_EQ(shortcuts.erasing, c.erasing) << where;
  }
}

// Repeating is taken from terminfo's rep in ECMA-48's form: xterm's entry
// has it; GNU screen's and a VT220's do not.
TEST(ScreenPainterReplay, RepeatsWhereTerminfoSaysSo) {
  const char* saved = std::getenv("TERM");
  const std::string before = saved != nullptr ? saved : "";
  const int fd = open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  for (const auto& [term, repeats] : {std::pair{"xterm-256color", true}, {"screen", false}, {"vt220", false}}) {
    setenv("TERM", term, 1);
    const TerminfoLookup lookup = LookUpTerminfo(fd);
    ASSERT_TRUE(lookup.ok) << term << ": " << lookup.error;
    EXPECT_EQ(lookup.strings.repeats, repeats) << term;
  }
  close(fd);
  if (saved != nullptr) {
    setenv("TERM", before.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

}  // namespace
}  // namespace quivora
