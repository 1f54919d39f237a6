#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Attrs;
using testing::Backdrop;
using testing::Colours;
using testing::Lines;
using testing::Session;

const std::vector<std::string> kTen = {"",     "One",   "Two",   "Three", "Four", "Five",
                                       "Six",  "Seven", "Eight", "Nine",  "Ten"};

TEST(VerticalMenu, FrameItemsAndScrollBarFollowTheChoice) {
  auto s = Session("End Enter");
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  VerticalMenu menu;
  int choice = 0, action = kActionSetUp;
  std::string key;
  con.Locate(3, 10);
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());
  EXPECT_EQ(action, kActionPoll);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(Lines(con, 3, 10, 8, 19), (std::vector<std::string>{
                                          "┌────────┐",
                                          "│ One    ▲",
                                          "│ Two    ■",
                                          "│ Three  ░",
                                          "│ Four   ▼",
                                          "└────────┘",
                                      }));
  EXPECT_EQ(Attrs(con, 3, 10, 5, 19), (std::vector<std::string>{
                                          "FFFFFFFFFF",
                                          "FHHHHHHHHF",
                                          "FIIIIIIIIF",
                                      }));
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());  // End
  EXPECT_EQ(choice, 10);
  EXPECT_EQ(action, kActionPoll);
  EXPECT_EQ(Lines(con, 4, 10, 7, 19), (std::vector<std::string>{
                                          "│ Seven  ▲",
                                          "│ Eight  ░",
                                          "│ Nine   ■",
                                          "│ Ten    ▼",
                                      }));
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());  // Enter
  EXPECT_EQ(action, kActionDone);
  EXPECT_EQ(key, "\r");
  action = kActionClose;
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());
  EXPECT_EQ(con.Cells(), before);
}

TEST(VerticalMenu, ShortListHasNoScrollBarAndEndsAtItsLastItem) {
  auto s = Session("");  // input runs out while the list is up
  Console& con = s->console;
  int choice = 9;  // out of range starts at 1
  con.Locate(3, 38);
  EXPECT_THROW(RunVerticalMenu(con, {"", "Extra", "Tech", "", ""}, choice, 5, 20, Colours()),
               RunEnded);
  EXPECT_EQ(Lines(con, 3, 38, 6, 46), (std::vector<std::string>{
                                          "┌───────┐",
                                          "│ Extra │",
                                          "│ Tech  │",
                                          "└───────┘",
                                      }));
  EXPECT_EQ(Attrs(con, 4, 38, 5, 46), (std::vector<std::string>{"FHHHHHHHF", "FIIIIIIIF"}));
}

TEST(VerticalMenu, KeysMoveTheChoice) {
  struct Case {
    const char* script;
    int start;
    int choice;
    const char* key;
  } cases[] = {
      {"Enter", 0, 1, "\r"},      {"Up Enter", 1, 10, "\r"},   {"Down Esc", 10, 1, "\x1b"},
      {"T Enter", 1, 2, "\r"},    {"t t Enter", 1, 3, "\r"},   {"t t t Enter", 1, 10, "\r"},
      {"PgDn Enter", 1, 5, "\r"}, {"PgDn PgDn PgDn Enter", 1, 10, "\r"},
      {"PgUp Enter", 9, 5, "\r"}, {"Home Enter", 7, 1, "\r"},   {"x Enter", 4, 4, "\r"},
  };
  for (const Case& c : cases) {
    auto s = Session(c.script);
    s->console.Locate(3, 10);
    int choice = c.start;
    const std::string key = RunVerticalMenu(s->console, kTen, choice, 6, 8, Colours());
    EXPECT_EQ(choice, c.choice) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
  }
}

TEST(VerticalMenu, MouseScrollsWithTheBarAndChoosesAnItem) {
  // The bar's down arrow (row 7, column 19) scrolls one line, so row 5 then
  // holds the third item.
  auto s = Session("Click 7,19 Click 5,14", true);
  Console& con = s->console;
  con.Locate(3, 10);
  int choice = 1;
  EXPECT_EQ(RunVerticalMenu(con, kTen, choice, 6, 8, Colours(true)), "\r");
  EXPECT_EQ(choice, 3);
}

TEST(VerticalMenu, ClicksOutsideTheListOrWithoutMouseDoNothing) {
  for (const bool mouse : {true, false}) {
    auto s = Session(mouse ? "Click 20,60 Click 3,10 Enter" : "Click 5,14 Enter", true);
    Console& con = s->console;
    con.Locate(3, 10);
    int choice = 1;
    EXPECT_EQ(RunVerticalMenu(con, kTen, choice, 6, 8, Colours(mouse)), "\r");
    EXPECT_EQ(choice, 1) << mouse;
  }
}

TEST(VerticalMenu, IdlePollDrawsNothing) {
  auto s = Session("Wait 500 Enter");
  Console& con = s->console;
  VerticalMenu menu;
  int choice = 1, action = kActionSetUp;
  std::string key;
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());
  const auto serial = con.CurrentFrame().serial;
  menu.Call(con, kTen, choice, 6, 8, key, action, Colours());
  EXPECT_EQ(action, kActionPoll);
  EXPECT_EQ(key, "");
  EXPECT_EQ(con.CurrentFrame().serial, serial);
}

}  // namespace
}  // namespace quivora
