#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Attrs;
using testing::Backdrop;
using testing::Colours;
using testing::Lines;
using testing::Session;

MenuText MainMenu() {
  const std::vector<std::vector<std::string>> columns = {
      {"Propagation ", "Make Forecast...", "Retrieve Forecast...", "Save Last Forecast...",
       "Delete Forecast...", "-", "Local Sunrise/Sunset", "Target Sunrise/Sunset...",
       "Mutual Sunrise/Sunset", "-", "Distance & Bearing...", "-", "Beacons"},
      {"Reference ", "Authorized Freqs...", "UTC Conversion", "W1AW Schedule"},
      {"World ", "Given Prefix...", "Shown Point", "Edit Database..."},
      {"Defaults ", "Call", "Location", "Latitude/Longitude", "Time Zone...",
       "Time Increment...", "Grayline Width...", "Forecast Format...", "Monitor Type...",
       "Flux Value...", "A-Index...", "-", "Save Defaults"},
      {"Exit ", "Return to DOS"},
  };
  MenuText text{};
  for (std::size_t m = 0; m < columns.size(); ++m) {
    for (std::size_t i = 0; i < columns[m].size(); ++i) text[i][m] = columns[m][i];
  }
  return text;
}

struct MenuRun {
  int menu = 0;
  int item = 1;
  std::string key;
  int action = kActionSetUp;
};

// Sets the menu up, then polls until a choice or the end of the script.
MenuRun Drive(Console& con, PullDownMenu& pd, const MenuText& text, const MenuState& state,
          const DisplayConfig& cfg, MenuRun r = {}) {
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, cfg);
  while (r.action != kActionDone) pd.Call(con, text, state, r.menu, r.item, r.key, r.action, cfg);
  return r;
}

TEST(PullDownMenu, BarAndDropDownLayout) {
  auto s = Session("");
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  const MenuText text = MainMenu();
  const MenuState state{};
  PullDownMenu pd;
  MenuRun r;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(r.action, kActionPoll);
  EXPECT_EQ(Lines(con, 1, 1, 1, 54),
            (std::vector<std::string>{"  Propagation   Reference   World   Defaults   Exit   "}));
  EXPECT_EQ(Attrs(con, 1, 1, 1, 80)[0],
            "IHHHHHHHHHHHHH" + std::string(66, 'I'));
  EXPECT_EQ(Lines(con, 2, 2, 15, 29), (std::vector<std::string>{
                                          "┌──────────────────────────┐",
                                          "│ Make Forecast...         │",
                                          "│ Retrieve Forecast...     │",
                                          "│ Save Last Forecast...    │",
                                          "│ Delete Forecast...       │",
                                          "├──────────────────────────┤",
                                          "│ Local Sunrise/Sunset     │",
                                          "│ Target Sunrise/Sunset... │",
                                          "│ Mutual Sunrise/Sunset    │",
                                          "├──────────────────────────┤",
                                          "│ Distance & Bearing...    │",
                                          "├──────────────────────────┤",
                                          "│ Beacons                  │",
                                          "└──────────────────────────┘",
                                      }));
  EXPECT_EQ(Attrs(con, 2, 2, 4, 29), (std::vector<std::string>{
                                         std::string(28, 'F'),
                                         "F" + std::string(26, 'H') + "F",
                                         "F" + std::string(26, 'I') + "F",
                                     }));
  r.action = kActionClose;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(con.Cells(), before);
}

TEST(PullDownMenu, SwitchingMenusPutsBackTheOldDropDown) {
  auto s = Session("Right Right");
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  const MenuText text = MainMenu();
  const MenuState state{};
  PullDownMenu pd;
  MenuRun r;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(r.menu, 2);
  EXPECT_EQ(r.item, 1);
  EXPECT_EQ(Lines(con, 1, 28, 6, 47), (std::vector<std::string>{
                                          " World   Defaults   ",
                                          "┌──────────────────┐",
                                          "│ Given Prefix...  │",
                                          "│ Shown Point      │",
                                          "│ Edit Database... │",
                                          "└──────────────────┘",
                                      }));
  // Everything of the first drop-down left of the new one is backdrop again.
  for (int row = 2; row <= 15; ++row) {
    for (int col = 2; col <= 27; ++col) {
      EXPECT_EQ(con.CellAt(row, col), before[static_cast<std::size_t>((row - 1) * 80 + col - 1)])
          << row << "," << col;
    }
  }
}

TEST(PullDownMenu, KeysMoveTheBarAndEndTheMenu) {
  struct Case {
    const char* script;
    int menu;
    int item;
    const char* key;
  } cases[] = {
      {"Enter", 0, 1, "\r"},
      {"Esc", 0, 1, "\x1b"},
      {"Down Down Down Down Enter", 0, 6, "\r"},  // skips the separator after item 4
      {"Up Enter", 0, 12, "\r"},                  // wraps to the last item
      {"Up Up Enter", 0, 10, "\r"},
      {"End Enter", 0, 12, "\r"},
      {"Down Down Home Enter", 0, 1, "\r"},
      {"Right Enter", 1, 1, "\r"},
      {"Left Enter", 4, 1, "\r"},                 // wraps to the last menu
      {"Alt+D Enter", 3, 1, "\r"},
      {"Alt+W Down Enter", 2, 2, "\r"},
      {"Alt+D l Enter", 3, 2, "\r"},              // first letters, case folded
      {"Alt+D L L Enter", 3, 3, "\r"},
      {"Alt+D L L L Enter", 3, 2, "\r"},
      {"Alt+E Down Enter", 4, 1, "\r"},           // one-item menu
  };
  const MenuText text = MainMenu();
  const MenuState state{};
  for (const Case& c : cases) {
    auto s = Session(c.script);
    PullDownMenu pd;
    const MenuRun r = Drive(s->console, pd, text, state, Colours());
    EXPECT_EQ(r.menu, c.menu) << c.script;
    EXPECT_EQ(r.item, c.item) << c.script;
    EXPECT_EQ(r.key, c.key) << c.script;
  }
}

// A Latin-1 character typed alone, as a terminal's 8-bit meta sends
// Alt+letter (tmux inside xterm): at the menu it is Alt with the letter; in
// a text field it stays the character.
TEST(PullDownMenu, EightBitMetaOpensMenusAndTypesInFields) {
  const auto key = [](std::uint8_t ch, char metaLetter = 0) {
    ScriptStep step;
    step.event = CharKey(ch);
    step.event.metaLetter = metaLetter;
    return step;
  };
  const MenuText text = MainMenu();
  const MenuState state{};
  const struct {
    std::vector<ScriptStep> steps;
    int menu;
  } cases[] = {
      {{key(0xF6, 'w'), key(13)}, 2},  // U+00F7, Alt+W
      {{key(0x84, 'd'), key(13)}, 3},  // U+00E4, Alt+D
      {{key(0x82, 'i'), key(13)}, 0},  // U+00E9, Alt+I: no such menu
      {{key(0xF6), key(13)}, 0},       // the same character among others: typed, no Alt
  };
  for (const auto& c : cases) {
    HeadlessSession s(c.steps);
    PullDownMenu pd;
    const MenuRun r = Drive(s.console, pd, text, state, Colours());
    EXPECT_EQ(r.menu, c.menu);
    EXPECT_EQ(r.item, 1);
  }
  HeadlessSession field({key(0x82, 'i'), key(13)});
  std::string typed = "   ";
  int length = 0;
  int exitCode = 0;
  TextField(field.console, typed, length, exitCode, {.row = 12, .col = 41});
  EXPECT_EQ(typed, "\x82  ");
  EXPECT_EQ(exitCode, 13);
}

TEST(PullDownMenu, DisabledItemsAreSkippedAndShownDisabled) {
  auto s = Session("Down Enter");
  Console& con = s->console;
  const MenuText text = MainMenu();
  MenuState state{};
  state[2][0] = 1;
  PullDownMenu pd;
  MenuRun r;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(Attrs(con, 4, 3, 4, 5)[0], "XXX");
  r = Drive(con, pd, text, state, Colours(), r);
  EXPECT_EQ(r.item, 3);
}

TEST(PullDownMenu, MouseOpensTitlesAndChoosesItems) {
  // A click on a separator or outside does nothing; on "World" opens it; on
  // its second item chooses it.
  auto s = Session("Click 7,10 Click 20,70 Click 1,30 Click 4,35", true);
  const MenuText text = MainMenu();
  const MenuState state{};
  PullDownMenu pd;
  const MenuRun r = Drive(s->console, pd, text, state, Colours(true));
  EXPECT_EQ(r.menu, 2);
  EXPECT_EQ(r.item, 2);
  EXPECT_EQ(r.key, "\r");
}

TEST(PullDownMenu, F1IsHandedBackWithTheMenuOpen) {
  auto s = Session("Down F1");
  Console& con = s->console;
  const MenuText text = MainMenu();
  const MenuState state{};
  PullDownMenu pd;
  MenuRun r;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(r.action, kActionPoll);
  EXPECT_EQ(r.key, std::string("\0;", 2));
  EXPECT_EQ(r.item, 2);
  EXPECT_EQ(Attrs(con, 4, 3, 4, 3)[0], "H");
}

TEST(PullDownMenu, RedrawAfterAnOperationAndIdlePolls) {
  auto s = Session("Down Enter Wait 500");
  Console& con = s->console;
  Backdrop(con);
  const MenuText text = MainMenu();
  const MenuState state{};
  PullDownMenu pd;
  MenuRun r = Drive(con, pd, text, state, Colours());
  const auto withMenu = con.Cells();
  // The operation saves the screen, draws over it and puts it back.
  const SavedRect screen = con.SaveScreen();
  con.Fill(1, 1, 25, 80, 79);
  con.RestoreRect(screen);
  r.action = kActionRedraw;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(r.action, kActionPoll);
  EXPECT_EQ(con.Cells(), withMenu);
  const auto serial = con.CurrentFrame().serial;
  pd.Call(con, text, state, r.menu, r.item, r.key, r.action, Colours());
  EXPECT_EQ(r.key, "");
  EXPECT_EQ(r.action, kActionPoll);
  EXPECT_EQ(con.CurrentFrame().serial, serial);
}

}  // namespace
}  // namespace quivora
