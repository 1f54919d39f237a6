#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Backdrop;
using testing::Lines;
using testing::Session;

// Lines 1..3 of a table with room for `capacity` lines.
std::vector<std::string> Table(int capacity = 10) {
  std::vector<std::string> lines(static_cast<std::size_t>(capacity + 1));
  lines[1] = "ALPHA ONE";
  lines[2] = "BRAVO TWO";
  lines[3] = "CHARLIE";
  return lines;
}

struct Edit {
  std::unique_ptr<HeadlessSession> session;
  std::vector<std::string> lines;
  EditorWindow window;
  std::string key;
  int action = kActionSetUp;
};

// Opens the editor at (5, 1) and polls until it hands a key back.
Edit RunEditor(const char* script, std::vector<std::string> lines, int wrapMargin = 0) {
  Edit e{Session(script, true), std::move(lines), {}, {}, kActionSetUp};
  e.window.rows = 8;
  e.window.cols = 40;
  e.window.wrapMargin = wrapMargin;
  e.window.colour = 23;
  Console& con = e.session->console;
  con.Locate(5, 1);
  TextEditor(con, e.lines, e.key, e.action, e.window);
  while (e.action != kActionDone) TextEditor(con, e.lines, e.key, e.action, e.window);
  return e;
}

std::vector<std::string> Text(const Edit& e, int count) {
  return {e.lines.begin() + 1, e.lines.begin() + 1 + count};
}

TEST(TextEditor, FramedWindowAtTheCursor) {
  auto s = Session("", true);
  Console& con = s->console;
  std::vector<std::string> lines = Table();
  EditorWindow window;
  window.rows = 6;
  window.cols = 30;
  window.colour = 23;
  std::string key;
  int action = kActionSetUp;
  con.Locate(5, 1);
  TextEditor(con, lines, key, action, window);
  EXPECT_EQ(action, kActionPoll);
  EXPECT_EQ(Lines(con, 5, 1, 10, 30), (std::vector<std::string>{
                                          "╔═ Line 1  Col 1  Insert ════╗",
                                          "║ALPHA ONE                   ▲",
                                          "║BRAVO TWO                   ■",
                                          "║CHARLIE                     ░",
                                          "║                            ▼",
                                          "╚◄■░░░░░░░░░░░░░░░░░░░░░░░░░►╝",
                                      }));
  EXPECT_EQ(con.CellAt(6, 2).attr, 23);
  EXPECT_EQ(con.CursorRow(), 6);
  EXPECT_EQ(con.CursorCol(), 2);
}

TEST(TextEditor, LineKeys) {
  struct Case {
    const char* script;
    std::vector<std::string> text;  // lines 1..4 afterwards
  } cases[] = {
      {"Ctrl+Y Esc", {"BRAVO TWO", "CHARLIE", "", ""}},
      {"Down Down Ctrl+Y Ctrl+Y Esc", {"ALPHA ONE", "", "", ""}},  // the cursor stays on the text
      {"Down Ctrl+N \"new\" Esc", {"ALPHA ONE", "new", "BRAVO TWO", "CHARLIE"}},
      {"End \"!\" Esc", {"ALPHA ONE!", "BRAVO TWO", "CHARLIE", ""}},
      {"Ins Right \"xy\" Esc", {"AxyHA ONE", "BRAVO TWO", "CHARLIE", ""}},
      {"Right Right Enter Esc", {"AL", "PHA ONE", "BRAVO TWO", "CHARLIE"}},
      {"Down Backspace Esc", {"ALPHA ONEBRAVO TWO", "CHARLIE", "", ""}},
      {"End Del Esc", {"ALPHA ONEBRAVO TWO", "CHARLIE", "", ""}},
      {"Del Esc", {"LPHA ONE", "BRAVO TWO", "CHARLIE", ""}},
      {"Ctrl+Right \"2\" Esc", {"ALPHA 2ONE", "BRAVO TWO", "CHARLIE", ""}},
      {"End Ctrl+Left \"_\" Esc", {"ALPHA _ONE", "BRAVO TWO", "CHARLIE", ""}},
      {"Ctrl+PgDn \"?\" Ctrl+PgUp \"^\" Esc", {"^ALPHA ONE", "BRAVO TWO", "CHARLIE?", ""}},
      // Top and bottom of the window keep the column; the bottom is the last line.
      {"Ctrl+End \"e\" Ctrl+Home \"h\" Esc", {"AhLPHA ONE", "BRAVO TWO", "eCHARLIE", ""}},
      {"Tab \"t\" Esc", {"    tALPHA ONE", "BRAVO TWO", "CHARLIE", ""}},
      {"Down Right Right Right Right Right Right Right Right Right Right Right \"z\" Esc",
       {"ALPHA ONE", "BRAVO TWO  z", "CHARLIE", ""}},
  };
  for (const Case& c : cases) {
    const Edit e = RunEditor(c.script, Table());
    EXPECT_EQ(Text(e, 4), c.text) << c.script;
    EXPECT_EQ(e.key, "\x1b") << c.script;
  }
}

TEST(TextEditor, BlocksCopyCutAndPaste) {
  struct Case {
    const char* script;
    std::vector<std::string> text;
  } cases[] = {
      // Whole lines: any key after marking copies; Shift+Ins pastes above.
      {"Shift+Down Ctrl+PgDn Shift+Ins Esc",
       {"ALPHA ONE", "BRAVO TWO", "ALPHA ONE", "BRAVO TWO", "CHARLIE"}},
      {"Shift+Down Del Esc", {"CHARLIE", "", "", "", ""}},
      {"Shift+Down Del Shift+Ins Esc", {"ALPHA ONE", "BRAVO TWO", "CHARLIE", "", ""}},
      {"Shift+Down Del End Enter Shift+Ins Esc", {"CHARLIE", "ALPHA ONE", "BRAVO TWO", "", ""}},
      // Shift+Right first: a column block.
      {"Shift+Right Shift+Right Shift+Down End Shift+Ins Esc",
       {"ALPHA ONE", "BRAVO TWOAL", "CHARLIE  BR", "", ""}},
      {"Right Shift+Right Shift+Right Shift+Down Del Esc",
       {"AHA ONE", "BVO TWO", "CHARLIE", "", ""}},
      // Esc only drops the mark: nothing copied, the editor stays.
      {"Shift+Down Esc Shift+Ins Esc", {"ALPHA ONE", "BRAVO TWO", "CHARLIE", "", ""}},
      // A mouse drag marks columns.
      {"Press 6,2 Move 7,4 Release 7,4 End Shift+Ins Esc",
       {"ALPHA ONE", "BRAVO TWOAL", "CHARLIE  BR", "", ""}},
  };
  for (const Case& c : cases) {
    const Edit e = RunEditor(c.script, Table());
    EXPECT_EQ(Text(e, 5), c.text) << c.script;
  }
}

// Each refusal beeps and says why in a box, taken off by the next key.
TEST(TextEditor, AFullTableRefusesNewLinesWithABeepAndSaysWhy) {
  // The script ends while the box waits for its key: the box is on screen.
  Edit full{Session("Ctrl+N", true), Table(3), {}, {}, kActionSetUp};
  full.window.rows = 8;
  full.window.cols = 40;
  Console& con = full.session->console;
  con.Locate(5, 1);
  EXPECT_THROW(
      {
        TextEditor(con, full.lines, full.key, full.action, full.window);
        while (full.action != kActionDone) TextEditor(con, full.lines, full.key, full.action, full.window);
      },
      RunEnded);
  EXPECT_NE(ScreenText(con).find("The text is full: it holds 3 lines at most."), std::string::npos)
      << ScreenText(con);
  const Edit e = RunEditor("Ctrl+N Esc Enter Esc Shift+Down Home Shift+Ins Esc Esc", Table(3));
  EXPECT_EQ(Text(e, 3), (std::vector<std::string>{"ALPHA ONE", "BRAVO TWO", "CHARLIE"}));
  EXPECT_EQ(e.session->backend.bellCount(), 3);
  EXPECT_EQ(ScreenText(e.session->console).find("The text is full"), std::string::npos);
}

TEST(TextEditor, WrapMarginMovesTheLastWordDown) {
  std::vector<std::string> lines(6);
  const Edit e = RunEditor("\"hello big world\" Esc", lines, 10);
  EXPECT_EQ(Text(e, 3), (std::vector<std::string>{"hello big", "world", ""}));
}

TEST(TextEditor, F1ShowsHelpUntilTheNextKey) {
  {
    const std::vector<std::string> lines = Table();
    auto s = Session("F1", true);
    Console& con = s->console;
    std::vector<std::string> text = lines;
    EditorWindow window;
    std::string key;
    int action = kActionSetUp;
    TextEditor(con, text, key, action, window);
    EXPECT_THROW(TextEditor(con, text, key, action, window), RunEnded);
    EXPECT_NE(ScreenText(con).find("Ctrl+Y               delete line"), std::string::npos);
  }
  // The key that takes the help away is not typed into the text.
  const Edit e = RunEditor("F1 x Esc", Table());
  EXPECT_EQ(Text(e, 1), (std::vector<std::string>{"ALPHA ONE"}));
  EXPECT_EQ(ScreenText(e.session->console).find("delete line"), std::string::npos);
}

TEST(TextEditor, FunctionKeysGoBackToTheCallerAndCloseRestores) {
  auto s = Session("\"a\" F2 \"b\" Esc", true);
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  std::vector<std::string> lines = Table();
  EditorWindow window;
  window.colour = 23;
  std::string key;
  int action = kActionSetUp;
  con.Locate(5, 1);
  TextEditor(con, lines, key, action, window);
  std::vector<std::string> keys;
  while (keys.size() < 2) {
    TextEditor(con, lines, key, action, window);
    if (action == kActionDone) {
      keys.push_back(key);
      EXPECT_EQ(lines[1], keys.size() == 1 ? "aALPHA ONE" : "abALPHA ONE");
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{std::string("\0<", 2), "\x1b"}));
  action = kActionClose;
  TextEditor(con, lines, key, action, window);
  EXPECT_EQ(con.Cells(), before);
  EXPECT_FALSE(con.CurrentFrame().cursorVisible);
}

TEST(TextEditor, BottomRightCornerResizesTheWindow) {
  auto s = Session("Press 12,40 Move 10,30 Release 10,30 Wait 100", true);
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  std::vector<std::string> lines = Table();
  EditorWindow window;
  window.rows = 8;
  window.cols = 40;
  std::string key;
  int action = kActionSetUp;
  con.Locate(5, 1);
  TextEditor(con, lines, key, action, window);
  EXPECT_THROW(
      for (;;) TextEditor(con, lines, key, action, window), RunEnded);
  EXPECT_EQ(Lines(con, 10, 1, 10, 30)[0], "╚◄■░░░░░░░░░░░░░░░░░░░░░░░░░►╝");
  EXPECT_EQ(con.CellAt(11, 1), before[10 * 80]);   // the old bottom line is backdrop again
  EXPECT_EQ(con.CellAt(5, 35), before[4 * 80 + 34]);
}

}  // namespace
}  // namespace quivora
