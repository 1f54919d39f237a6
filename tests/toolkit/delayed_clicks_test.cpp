// Clicks taken where they were pressed, whichever read of the driver takes
// the press in. A pause before a click lets the press arrive while a widget
// reads the press count rather than the keyboard; the pointer has moved on
// by then, so a widget that looked at the pointer first took the click at
// the position before the press.
#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Colours;
using testing::Session;

MenuText TwoMenus() {
  MenuText text;  // not text{}: that crashes clang 14
  text[0][0] = "Propagation ";
  text[1][0] = "Make Forecast...";
  text[2][0] = "Retrieve Forecast...";
  text[0][1] = "Reference ";
  text[1][1] = "Authorized Freqs...";
  text[2][1] = "UTC Conversion";
  text[3][1] = "W1AW Schedule";
  return text;
}

struct MenuRun {
  int menu = 0;
  int item = 1;
  std::string key;
  int action = kActionSetUp;
};

// Polls the menu until a choice; a script that runs out first leaves the
// key empty.
MenuRun DriveMenu(std::string_view script) {
  auto s = Session(script, true);
  const MenuText text = TwoMenus();
  const MenuState state{};
  PullDownMenu pd;
  MenuRun r;
  try {
    pd.Call(s->console, text, state, r.menu, r.item, r.key, r.action, Colours(true));
    while (r.action != kActionDone) {
      pd.Call(s->console, text, state, r.menu, r.item, r.key, r.action, Colours(true));
    }
  } catch (const RunEnded&) {
    r.key.clear();
  }
  return r;
}

TEST(DelayedClicks, PullDownMenuTakesAClickAfterAPauseWhereItWasPressed) {
  // Reference drops down from column 16; its third item is on row 5.
  for (const char* script : {"Click 1,18 Click 5,20", "Click 1,18 Wait 100 Click 5,20",
                             "Wait 100 Click 1,18 Wait 250 Click 5,20 Wait 50"}) {
    SCOPED_TRACE(script);
    const MenuRun r = DriveMenu(script);
    EXPECT_EQ(r.menu, 1);
    EXPECT_EQ(r.item, 3);
    EXPECT_EQ(r.key, "\r");
  }
}

TEST(DelayedClicks, VerticalMenuTakesAClickAfterAPauseWhereItWasPressed) {
  // Frame corner at (10, 20): items on rows 11 to 13 from column 22. The
  // pointer starts in the middle of the screen, on row 13 inside the frame,
  // so a click taken at the old position chooses item 3.
  struct Case {
    const char* script;
    int choice;
  };
  for (const Case& c : {Case{"Click 12,25", 2}, Case{"Wait 100 Click 12,25", 2},
                        Case{"Wait 30 Click 11,25 Wait 5", 1}}) {
    SCOPED_TRACE(c.script);
    auto s = Session(c.script, true);
    Console& con = s->console;
    con.Locate(10, 20);
    int choice = 1;
    std::string key;
    try {
      key = RunVerticalMenu(con, {"", "Enter callsign/prefix", "Select from list", "Change Date"},
                            choice, 21, 20, Colours(true));
    } catch (const RunEnded&) {
      key.clear();
    }
    EXPECT_EQ(key, "\r");
    EXPECT_EQ(choice, c.choice);
  }
}

TEST(DelayedClicks, EditorDragAfterAPauseStartsWhereTheButtonWentDown) {
  // Pressed on the first character of line 1, dragged to line 2, column 3:
  // a two-column block of two lines, pasted at the end of line 2.
  for (const char* script : {"Press 6,2 Move 7,4 Release 7,4 End Shift+Ins Esc",
                             "Wait 20 Press 6,2 Wait 20 Move 7,4 Release 7,4 End Shift+Ins Esc"}) {
    SCOPED_TRACE(script);
    auto s = Session(script, true);
    Console& con = s->console;
    std::vector<std::string> lines(11);
    lines[1] = "ALPHA ONE";
    lines[2] = "BRAVO TWO";
    lines[3] = "CHARLIE";
    EditorWindow window;
    window.rows = 8;
    window.cols = 40;
    std::string key;
    int action = kActionSetUp;
    con.Locate(5, 1);
    try {
      TextEditor(con, lines, key, action, window);
      while (action != kActionDone) TextEditor(con, lines, key, action, window);
    } catch (const RunEnded&) {
      ADD_FAILURE() << "the script ran out before Esc";
    }
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 4),
              (std::vector<std::string>{"ALPHA ONE", "BRAVO TWOAL", "CHARLIE  BR"}));
  }
}

}  // namespace
}  // namespace quivora
