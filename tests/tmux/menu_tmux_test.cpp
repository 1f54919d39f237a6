// The main menu in a real terminal, in a working folder made by --init: every
// drop-down as drawn (by Alt+letter, arrows and the mouse), Save Defaults,
// Exit back to the shell's screen, the monochrome switch and a missing
// start-up file.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_file.h"
#include "tests/support/program_in_folder.h"

namespace quivora::tmux {
namespace {

namespace fs = std::filesystem;

// The main menu's titles and entries, menu by menu, as the operator reads them.
struct MenuColumn {
  const char* key;  // Alt+letter that opens it
  int titleCol;     // column of the title's first letter on the menu bar
  std::vector<std::string> items;
};

const std::vector<MenuColumn>& Menus() {
  static const std::vector<MenuColumn> menus = {
      {"M-p", 3,
       {"Make Forecast...", "Retrieve Forecast...", "Save Last Forecast...", "Delete Forecast...", "-",
        "Local Sunrise/Sunset", "Target Sunrise/Sunset...", "Mutual Sunrise/Sunset", "-",
        "Distance & Bearing...", "-", "Beacons"}},
      {"M-r", 17, {"Authorized Freqs...", "UTC Conversion", "W1AW Schedule"}},
      {"M-w", 29, {"Given Prefix...", "Shown Point", "Band Map", "Edit Database..."}},
      {"M-d", 37,
       {"Call", "Location", "Latitude/Longitude", "Time Zone...", "Time Increment...", "Grayline Width...",
        "Forecast Format...", "Monitor Type...", "Flux Value...", "A-Index...", "-", "Save Defaults",
        "Fetch Solar Data"}},
      {"M-e", 48, {"Return to DOS"}},
  };
  return menus;
}

const char kMenuBar[] = "  Propagation   Reference   World   Defaults   Exit";
const char kNoticeStart[] = "  Quivora III 1.10";

// A screen line cut into its cells (one UTF-8 code point each: every glyph
// the program draws is one column wide).
std::vector<std::string> CellsOf(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(line.substr(i, length));
    i += length;
  }
  return cells;
}

bool IsBoxDrawing(const std::string& cell) {
  // U+2500..U+257F in UTF-8: E2 94 80 .. E2 95 BF
  return cell.size() == 3 && static_cast<unsigned char>(cell[0]) == 0xE2 &&
         (static_cast<unsigned char>(cell[1]) == 0x94 || static_cast<unsigned char>(cell[1]) == 0x95);
}

std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// The drop-down of a menu as drawn: a single-line frame one blank wider than
// the longest entry on each side, a tee line for each "-".
std::vector<std::string> DropDownRows(const MenuColumn& menu) {
  std::size_t width = 0;
  for (const std::string& item : menu.items) width = std::max(width, item.size());
  const std::string line = Repeat("\u2500", width + 2);
  std::vector<std::string> rows = {"\u250C" + line + "\u2510"};
  for (const std::string& item : menu.items) {
    rows.push_back(item == "-" ? "\u251C" + line + "\u2524"
                               : "\u2502 " + item + std::string(width - item.size(), ' ') + " \u2502");
  }
  rows.push_back("\u2514" + line + "\u2518");
  return rows;
}

// What differs between the screen and the main menu with exactly this
// drop-down open under its title; empty when they agree.
std::string DropDownMismatch(const std::vector<std::string>& lines, const MenuColumn& menu) {
  if (lines.size() < 24) return "the screen has only " + std::to_string(lines.size()) + " lines";
  // The pointer's reverse-video cell may sit on the bar: compare its text only.
  if (lines[0] != kMenuBar) return "menu bar is \"" + lines[0] + "\"";
  if (!lines[23].starts_with(kNoticeStart)) return "row 24 is \"" + lines[23] + "\"";
  const std::vector<std::string> box = DropDownRows(menu);
  const std::size_t left = static_cast<std::size_t>(menu.titleCol - 2);  // 0-based, one left of the title
  const std::size_t width = CellsOf(box[0]).size();
  for (std::size_t row = 1; row < 23; ++row) {
    const std::vector<std::string> cells = CellsOf(lines[row]);
    const bool inBox = row - 1 < box.size();
    if (inBox) {
      std::string shown;
      for (std::size_t c = left; c < left + width && c < cells.size(); ++c) shown += cells[c];
      if (shown != box[row - 1]) return "row " + std::to_string(row + 1) + " shows \"" + shown + "\"";
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (inBox && c >= left && c < left + width) continue;
      if (IsBoxDrawing(cells[c])) {
        return "a frame line left over at row " + std::to_string(row + 1) + ", column " + std::to_string(c + 1);
      }
    }
  }
  return "";
}

// Colours as tmux reports them with 16 ANSI colours: PC blue is SGR 44,
// PC yellow (14) is SGR 93, PC bright white 97, PC light grey 37.
const char kHighlightColour[] = "97;44";
const char kDesktopColour[] = "93;44";
const char kMonoDesktopColour[] = "37;40";
const char kMonoHighlightColour[] = "97;40";
const char kMonoBarColour[] = "30;47";

// The foreground and background ("97;44") of the first character of text in
// a capture with colours, from the SGR sequences before it; "" when the text
// is not there. Blanks show no foreground, so only what the text itself
// shows is compared: the terminal may keep any foreground on the blanks.
std::string ColoursOf(const std::string& capture, const std::string& text) {
  const std::size_t at = capture.find(text);
  if (at == std::string::npos) return "";
  std::string fg = "39";
  std::string bg = "49";
  for (std::size_t i = 0; i < at; ++i) {
    if (capture[i] != '\x1b' || i + 1 >= at || capture[i + 1] != '[') continue;
    const std::size_t end = capture.find('m', i);
    if (end == std::string::npos || end > at) break;
    std::string params = capture.substr(i + 2, end - i - 2);
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t semi = params.find(';', start);
      if (semi == std::string::npos) semi = params.size();
      const std::string p = params.substr(start, semi - start);
      const int n = p.empty() ? 0 : std::stoi(p);
      if (n == 0) {
        fg = "39";
        bg = "49";
      } else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) {
        fg = p;
      } else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) {
        bg = p;
      }
      start = semi + 1;
    }
    i = end;
  }
  return fg + ";" + bg;
}

class MenuInTmux : public ProgramInFolder {
 protected:
  // The folder's name is short so that a message naming a file in it fits on
  // one line of the shell's screen.
  MenuInTmux() : ProgramInFolder("qv-menu") {}

  // The shell prints two known lines (one in red), the program runs in the
  // working folder, then the shell reports its exit status and whether the
  // tty settings are the ones from before.
  std::string Command(const std::string& arguments = "") const {
    return "printf 'BEFORE QUIVORA\\n\\033[31mRED LINE\\033[0m\\n'; s=$(stty -g); cd " + dir_.string() + " && " +
           binary_ + arguments + "; printf 'AFTER %s\\n' $?; [ \"$(stty -g)\" = \"$s\" ] && echo TTY-SAME";
  }

  // Waits until the main menu shows exactly this drop-down.
  static ::testing::AssertionResult ShowsDropDown(TmuxSession& session, const MenuColumn& menu) {
    std::string mismatch;
    const bool shown = TmuxSession::Eventually([&] {
      mismatch = DropDownMismatch(session.Lines(), menu);
      return mismatch.empty();
    });
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << menu.items.front() << " menu: " << mismatch << "\n"
                                         << session.Capture();
  }

  // After the program: only the shell's lines, the cursor where the shell
  // left it, every terminal mode as before.
  static void ExpectShellScreenBack(TmuxSession& session, const std::string& status) {
    ASSERT_TRUE(session.WaitForText("AFTER ")) << session.Capture();
    ASSERT_TRUE(session.WaitForText("TTY-SAME")) << session.Capture();
    const std::vector<std::string> lines = session.Lines();
    const std::vector<std::string> expected = {"BEFORE QUIVORA", "RED LINE", "AFTER " + status, "TTY-SAME"};
    EXPECT_EQ(lines, expected) << session.Capture();
    EXPECT_NE(session.Capture(true).find("\x1b[31mRED LINE"), std::string::npos) << session.Capture(true);
    EXPECT_EQ(session.Query("#{alternate_on}#{cursor_flag}"), "01");
    EXPECT_EQ(session.Query("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_standard_flag}#{keypad_cursor_flag}"),
              "0000");
    EXPECT_EQ(session.Query("#{cursor_x},#{cursor_y}"), "0,4");
  }
};

TEST_F(MenuInTmux, EveryMenuDropsDownItsEntriesByAltLetterAndArrows) {
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  const std::vector<MenuColumn>& menus = Menus();
  // The menu opens on Propagation at start.
  ASSERT_TRUE(ShowsDropDown(session, menus[0]));
  EXPECT_EQ(ColoursOf(session.Capture(true), "Q u i v o r a"), kDesktopColour);

  for (const int m : {1, 0, 2, 3, 4}) {
    session.SendKeys({menus[m].key});
    ASSERT_TRUE(ShowsDropDown(session, menus[m])) << "after " << menus[m].key;
    // A menu opened by its letter has its first entry under the selection bar.
    EXPECT_EQ(ColoursOf(session.Capture(true), menus[m].items.front() + " "), kHighlightColour)
        << menus[m].key << "\n" << session.Capture(true);
  }
  // From Exit, Right wraps round to Propagation and Left goes back the same way.
  const struct {
    const char* key;
    int menu;
  } moves[] = {{"Right", 0}, {"Right", 1}, {"Right", 2}, {"Right", 3}, {"Right", 4},
               {"Left", 3},  {"Left", 2},  {"Left", 1},  {"Left", 0},  {"Left", 4}};
  for (const auto& move : moves) {
    session.SendKeys({move.key});
    ASSERT_TRUE(ShowsDropDown(session, menus[move.menu])) << "after " << move.key;
  }
}

// Inside tmux with TERM=xterm-256color, as many set it, xterm's entry offers
// rep, but tmux (before 3.5) repeats no character beyond ASCII: the frames
// must not come out short. TMUX as tmux sets it (every test session unsets
// its own), then each drop-down and its way back to the menu.
TEST_F(MenuInTmux, InsideTmuxWithXtermsEntryEveryFrameIsWhole) {
  TmuxSession session("TMUX=/tmp/tmux-0/default,1,0 TERM=xterm-256color; export TMUX TERM; " + Command());
  ASSERT_TRUE(session.Started());
  const std::vector<MenuColumn>& menus = Menus();
  ASSERT_TRUE(ShowsDropDown(session, menus[0]));
  for (const int m : {1, 2, 3, 4, 0}) {
    session.SendKeys({menus[m].key});
    ASSERT_TRUE(ShowsDropDown(session, menus[m])) << "after " << menus[m].key;
  }
  session.SendKeys({"M-e", "Enter"});
  ExpectShellScreenBack(session, "0");
}

// The same inside GNU screen, which takes no REP at all, run inside tmux
// (both TMUX and STY set): every frame whole, and the program ends cleanly.
// Screen is told not to detach when its terminal goes, so that ending the
// tmux session ends it too, whatever the test saw.
TEST_F(MenuInTmux, InsideGnuScreenInsideTmuxEveryFrameIsWhole) {
  const fs::path screenrc = dir_ / "screenrc";
  std::ofstream(screenrc) << "autodetach off\n";
  TmuxSession session("TMUX=/tmp/tmux-0/default,1,0; export TMUX; cd " + dir_.string() + " && screen -c " +
                      screenrc.string() + " sh -c 'TERM=xterm-256color " + binary_ + "'; echo SCREEN-ENDED");
  ASSERT_TRUE(session.Started());
  const std::vector<MenuColumn>& menus = Menus();
  ASSERT_TRUE(ShowsDropDown(session, menus[0]));
  for (const int m : {3, 1, 2, 4}) {
    session.SendKeys({menus[m].key});
    ASSERT_TRUE(ShowsDropDown(session, menus[m])) << "after " << menus[m].key;
  }
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitForText("SCREEN-ENDED")) << session.Capture();
}

TEST_F(MenuInTmux, MouseClickOnATitleOpensItsMenuAndOnAnEntryChoosesIt) {
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  const std::vector<MenuColumn>& menus = Menus();
  ASSERT_TRUE(ShowsDropDown(session, menus[0]));
  // SGR mouse reports: left press and release on a cell (column;row, from 1).
  const auto click = [&](int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    session.SendText("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  };
  click(30, 1);  // "World"
  ASSERT_TRUE(ShowsDropDown(session, menus[2]));
  click(50, 1);  // "Exit"
  ASSERT_TRUE(ShowsDropDown(session, menus[4]));
  click(52, 3);  // "Return to DOS"
  ExpectShellScreenBack(session, "0");
}

TEST_F(MenuInTmux, SaveDefaultsWritesBackTheShippedFileByteForByte) {
  const fs::path defaults = dir_ / "DEFAULTS.DAT";
  struct stat before {};
  ASSERT_EQ(::stat(defaults.c_str(), &before), 0);
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  session.SendKeys({"M-d"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[3]));
  session.SendKeys({"End", "Up"});
  ASSERT_TRUE(session.Eventually([&] {
    return ColoursOf(session.Capture(true), "Save Defaults") == kHighlightColour;
  })) << session.Capture(true);
  session.SendKeys({"Enter"});
  // The file is written anew (a new inode or a new time), with no message.
  ASSERT_TRUE(session.Eventually([&] {
    struct stat now {};
    return ::stat(defaults.c_str(), &now) == 0 &&
           (now.st_ino != before.st_ino || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
            now.st_mtim.tv_nsec != before.st_mtim.tv_nsec);
  }));
  const auto written = ReadFileBytes(defaults.string());
  const auto shipped = ReadFileBytes(std::string(QUIVORA_SOURCE_DIR) + "/data/DEFAULTS.DAT");
  ASSERT_TRUE(written.has_value());
  ASSERT_TRUE(shipped.has_value());
  EXPECT_EQ(*written, *shipped);
  // The menu comes back where it was.
  ASSERT_TRUE(ShowsDropDown(session, Menus()[3]));
  EXPECT_EQ(ColoursOf(session.Capture(true), "Save Defaults"), kHighlightColour);
  session.SendKeys({"M-e", "Enter"});
  ExpectShellScreenBack(session, "0");
}

TEST_F(MenuInTmux, ExitLeavesTheShellScreenAsItWas) {
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  EXPECT_EQ(session.Query("#{alternate_on}"), "1");
  EXPECT_EQ(session.Capture().find("BEFORE QUIVORA"), std::string::npos);
  // Esc at the main menu is ignored: the menu stays.
  session.SendKeys({"Escape"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  session.SendKeys({"M-e"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[4]));
  session.SendKeys({"Enter"});
  ExpectShellScreenBack(session, "0");
}

// F1 shows the highlighted item's help in a box whose top frame is row 9;
// the next key takes it away and leaves the menu as it was.
TEST_F(MenuInTmux, F1ShowsTheHelpOfTheItemAtRow9UntilTheNextKey) {
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  const struct {
    std::vector<std::string> keys;
    const char* firstWords;
    int menu;
  } cases[] = {
      {{"F1"}, "Make Forecast: the day's HPF, MUF, FOT and LUF", 0},
      {{"M-w", "End", "F1"}, "Edit Database: edits the target database", 2},
      {{"M-d", "F1"}, "Call: your call sign", 3},
  };
  for (const auto& c : cases) {
    session.SendKeys(c.keys);
    ASSERT_TRUE(session.WaitForText(c.firstWords)) << session.Capture();
    const std::vector<std::string> lines = session.Lines();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_NE(lines[8].find("\u2554\u2550\u2550"), std::string::npos) << "row 9: " << lines[8];
    EXPECT_EQ(lines[7].find("\u2554"), std::string::npos) << "row 8: " << lines[7];
    EXPECT_NE(lines[9].find("\u2551 " + std::string(c.firstWords)), std::string::npos) << "row 10: " << lines[9];
    session.SendKeys({"Down"});
    ASSERT_TRUE(session.WaitForGone(c.firstWords)) << session.Capture();
    ASSERT_TRUE(ShowsDropDown(session, Menus()[static_cast<std::size_t>(c.menu)]));
  }
  session.SendKeys({"M-e", "Enter"});
  ExpectShellScreenBack(session, "0");
}

// A screen reader speaks the line under the cursor: while the menu waits,
// the hidden cursor sits on the highlighted entry, and on a list's entry.
TEST_F(MenuInTmux, TheHiddenCursorSitsOnTheSelection) {
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  const auto cursorAt = [&](const std::string& where) {
    std::string now;
    const bool there = TmuxSession::Eventually([&] {
      now = session.Query("#{cursor_flag} #{cursor_x},#{cursor_y}");
      return now == where;
    });
    return there ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "cursor " << now;
  };
  // Make Forecast on row 3, its text from column 4 (tmux counts from 0).
  EXPECT_TRUE(cursorAt("0 3,2"));
  session.SendKeys({"Down"});
  EXPECT_TRUE(cursorAt("0 3,3"));
  session.SendKeys({"M-d", "Up", "Up", "Up", "Up"});  // Defaults: round past Fetch Solar Data, Save Defaults, A-Index to Flux Value
  EXPECT_TRUE(cursorAt("0 37,10"));
  session.SendKeys({"Enter"});  // the flux list, on its first entry
  ASSERT_TRUE(session.WaitForText(" 300 ")) << session.Capture();
  const std::string where = session.Query("#{cursor_x},#{cursor_y}");
  const std::vector<std::string> lines = session.Lines();
  const int x = std::stoi(where.substr(0, where.find(',')));
  const int y = std::stoi(where.substr(where.find(',') + 1));
  ASSERT_LT(static_cast<std::size_t>(y), lines.size());
  const std::vector<std::string> cells = CellsOf(lines[static_cast<std::size_t>(y)]);
  ASSERT_GT(cells.size(), static_cast<std::size_t>(x + 2)) << where;
  // The entry's field starts with the number's sign place: " 80".
  EXPECT_EQ(cells[static_cast<std::size_t>(x + 1)] + cells[static_cast<std::size_t>(x + 2)], "80")
      << where << "\n" << session.Capture();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone(" 300 ")) << session.Capture();
  session.SendKeys({"M-e", "Enter"});
  ExpectShellScreenBack(session, "0");
}

// Ctrl+C at the map (a graphics screen) ends the program as Exit does.
TEST_F(MenuInTmux, CtrlCAtTheMapLeavesWithTheTerminalRestored) {
  TmuxSession session(Command());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  session.SendKeys({"M-w", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("Short Path:")) << session.Capture();
  session.SendKeys({"C-c"});
  ExpectShellScreenBack(session, "0");
}

// Ctrl+Z in a shell with job control: the shell's screen and prompt come
// back with every mode as before; fg brings the menu back whole.
TEST_F(MenuInTmux, CtrlZGivesTheShellAndFgGivesTheMenuBack) {
  TmuxSession session("PS1='qv$ ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("qv$")) << session.Capture();
  session.SendText("s=$(stty -g); cd " + dir_.string() + " && " + binary_);
  session.SendKeys({"Enter"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[0]));
  session.SendKeys({"M-w"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[2]));
  session.SendKeys({"C-z"});
  ASSERT_TRUE(session.WaitForText("Stopped")) << session.Capture();
  ASSERT_TRUE(session.Eventually([&] { return session.Lines().back() == "qv$"; })) << session.Capture();
  EXPECT_EQ(session.Query("#{alternate_on}#{cursor_flag}"), "01");
  EXPECT_EQ(session.Query("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_standard_flag}#{keypad_cursor_flag}"),
            "0000");
  session.SendText("[ \"$(stty -g)\" = \"$s\" ] && echo TTY-SAME");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("TTY-SAME")) << session.Capture();
  session.SendText("fg");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[2]));
  EXPECT_EQ(session.Query("#{alternate_on}#{mouse_any_flag}"), "11");
  // The program takes keys again.
  session.SendKeys({"M-r"});
  ASSERT_TRUE(ShowsDropDown(session, Menus()[1]));
  session.SendKeys({"M-e", "Enter"});
  ASSERT_TRUE(session.WaitForText("TTY-SAME")) << session.Capture();
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
}

// The bytes the program sent to its terminal, recorded by script(1).
std::string Recorded(const fs::path& log) {
  const auto bytes = ReadFileBytes(log.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A drop-down's rows as a terminal's VT100 line drawing holds them (tmux
// keeps such cells as the VT100 letters, marked as line drawing).
std::vector<std::string> LineDrawnRows(const MenuColumn& menu) {
  std::vector<std::string> rows;
  for (const std::string& row : DropDownRows(menu)) {
    std::string drawn;
    for (const std::string& cell : CellsOf(row)) {
      static const std::vector<std::pair<std::string, char>> kLetters = {
          {"\u2500", 'q'}, {"\u2502", 'x'}, {"\u250C", 'l'}, {"\u2510", 'k'},
          {"\u2514", 'm'}, {"\u2518", 'j'}, {"\u251C", 't'}, {"\u2524", 'u'}};
      const auto it = std::find_if(kLetters.begin(), kLetters.end(), [&](const auto& l) { return l.first == cell; });
      drawn += it == kLetters.end() ? cell : std::string(1, it->second);
    }
    rows.push_back(drawn);
  }
  return rows;
}

// In the C locale the menus are drawn as in UTF-8, but the stream holds no
// byte above 127: boxes go as the terminal's line drawing (shift out and in
// for TERM=screen, as terminfo gives it).
TEST_F(MenuInTmux, WithoutUtf8BoxesGoAsTheTerminalsLineDrawing) {
  const fs::path log = dir_ / "stream.log";
  TmuxSession session("cd " + dir_.string() + " && LC_ALL=C script -qfec '" + binary_ + "' " + log.string() +
                      "; echo AFTER $?");
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Delete Forecast")) << session.Capture();
  session.SendKeys({"M-d"});
  ASSERT_TRUE(session.WaitForText("Save Defaults")) << session.Capture();
  const std::vector<std::string> box = LineDrawnRows(Menus()[3]);
  ASSERT_TRUE(session.Eventually([&] {
    const std::vector<std::string> lines = session.Lines();
    for (std::size_t i = 0; i < box.size(); ++i) {
      if (lines.size() <= i + 1 || lines[i + 1].substr(35, box[i].size()) != box[i]) return false;
    }
    return true;
  })) << session.Capture();
  EXPECT_NE(session.Capture(true).find("\x0elqqqq"), std::string::npos) << "the frame is not line drawing";
  const std::string stream = Recorded(log);
  ASSERT_NE(stream.find("Make Forecast..."), std::string::npos);
  EXPECT_EQ(std::count_if(stream.begin(), stream.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
            0);
  EXPECT_NE(stream.find("\x0elqqqq"), std::string::npos) << "no line-drawn frame";
  session.SendKeys({"M-e", "Enter"});
  ASSERT_TRUE(session.WaitForText("AFTER 0")) << session.Capture();
}

// A VT100 has no colours: the menus show in bold and reverse, and the
// stream holds no colour sequence at all.
TEST_F(MenuInTmux, AVt100WithoutColoursGetsNoColourSequences) {
  const fs::path log = dir_ / "stream.log";
  TmuxSession session("cd " + dir_.string() + " && TERM=vt100 LC_ALL=C script -qfec '" + binary_ + "' " +
                      log.string() + "; echo AFTER $?");
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Delete Forecast")) << session.Capture();
  const std::string stream = Recorded(log);
  for (std::size_t at = stream.find("\x1b["); at != std::string::npos; at = stream.find("\x1b[", at + 1)) {
    const std::size_t end = stream.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || stream[end] != 'm') continue;
    const std::string params = stream.substr(at + 2, end - at - 2);
    EXPECT_TRUE(params == "0" || params == "0;1" || params == "0;7" || params == "0;5" || params == "0;1;5" ||
                params == "0;7;5")
        << "SGR " << params;
  }
  // The monochrome scheme: the bar reverse, the selection bold.
  // Attributes only: the shifts in and out of line drawing taken out.
  std::string colours = session.Capture(true);
  std::erase_if(colours, [](char c) { return c == '\x0e' || c == '\x0f'; });
  EXPECT_TRUE(colours.starts_with("\x1b[7m ")) << colours;
  const auto rowWith = [&](const std::string& text) {
    const std::size_t at = colours.find(text);
    const std::size_t start = colours.rfind('\n', at);
    return at == std::string::npos ? std::string() : colours.substr(start + 1, at - start - 1);
  };
  EXPECT_TRUE(rowWith(" Make Forecast...").ends_with("\x1b[0;1m\x1b[39m\x1b[49m")) << colours;
  EXPECT_TRUE(rowWith(" Retrieve Forecast...").starts_with(" \x1b[7m")) << colours;
  session.SendKeys({"M-e", "Enter"});
  ASSERT_TRUE(session.WaitForText("AFTER 0")) << session.Capture();
}

TEST_F(MenuInTmux, MonochromeSwitchGivesGreyOnBlack) {
  for (const char* arguments : {" /B", " /b", " --mono"}) {
    TmuxSession session(Command(arguments));
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(ShowsDropDown(session, Menus()[0])) << arguments;
    const std::string colours = session.Capture(true);
    EXPECT_EQ(ColoursOf(colours, "Q u i v o r a"), kMonoDesktopColour) << arguments << "\n" << colours;
    EXPECT_EQ(ColoursOf(colours, "Make Forecast..."), kMonoHighlightColour) << arguments << "\n" << colours;
    EXPECT_EQ(ColoursOf(colours, "Reference"), kMonoBarColour) << arguments << "\n" << colours;
    EXPECT_EQ(colours.find("\x1b[44m"), std::string::npos) << arguments << ": no blue anywhere";
    session.SendKeys({"M-e", "Enter"});
    ExpectShellScreenBack(session, "0");
  }
}

TEST_F(MenuInTmux, MissingStartUpFileIsReportedOnTheShellScreen) {
  for (const char* file : {"DEFAULTS.DAT", "PIXELS.DAT", "TARGETS.DAT"}) {
    MakeFolder();
    fs::remove(dir_ / file);
    TmuxSession session(Command());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitForText("TTY-SAME")) << file << "\n" << session.Capture();
    // The message (with the fix it names) wraps onto a second row.
    const std::vector<std::string> lines = session.Lines();
    ASSERT_EQ(lines.size(), 6u) << file << "\n" << session.Capture();
    EXPECT_EQ(lines[0], "BEFORE QUIVORA");
    EXPECT_EQ(lines[1], "RED LINE");
    const std::string message = lines[2] + lines[3];
    EXPECT_TRUE(message.starts_with("quivora: ")) << message;
    EXPECT_NE(message.find("Cannot "), std::string::npos) << message;
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find("--init"), std::string::npos) << message;
    EXPECT_EQ(lines[4], "AFTER 1");
    EXPECT_EQ(session.Query("#{alternate_on}#{cursor_flag}#{mouse_any_flag}"), "010") << file;
  }
}

}  // namespace
}  // namespace quivora::tmux
