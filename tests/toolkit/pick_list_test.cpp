#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Backdrop;
using testing::Colours;
using testing::Lines;
using testing::Session;

std::vector<std::string> Files() {
  return {"", "W1AW0628.FCG   ", "VK2A0628.FCT   ", "JA10628.FCX    "};
}

struct Picked {
  int count = 0;
  std::vector<int> picks;
  std::vector<std::string> items;
  int bells = 0;
};

Picked Pick(const char* script, int maxPicks) {
  auto s = Session(script);
  s->console.Locate(5, 15);
  Picked p;
  p.items = Files();
  p.picks.assign(static_cast<std::size_t>(maxPicks + 1), -1);
  p.count = PickList(s->console, p.items, p.picks, Colours());
  p.bells = s->backend.bellCount();
  return p;
}

TEST(PickList, ChoosesMarkedItemsInListOrder) {
  struct Case {
    const char* script;
    int maxPicks;
    std::vector<int> picks;  // picks[1..count]
    int bells;
  } cases[] = {
      {"Down Enter", 1, {2}, 0},
      {"Space Down Enter", 1, {2}, 0},             // one pick: the mark moves
      {"Space Enter", 1, {}, 0},                   // Enter toggles the mark off again
      {"Down Down Space Up Up Space Esc", 3, {}, 0},  // Esc chooses nothing
      {"Down Down Space Up Up Enter", 3, {1, 3}, 0},
      {"Space Down Space Down Enter", 2, {1, 2}, 1},  // a third mark is refused
  };
  for (const Case& c : cases) {
    const Picked p = Pick(c.script, c.maxPicks);
    ASSERT_EQ(p.count, static_cast<int>(c.picks.size())) << c.script;
    for (int i = 1; i <= p.count; ++i) {
      EXPECT_EQ(p.picks[static_cast<std::size_t>(i)], c.picks[static_cast<std::size_t>(i - 1)])
          << c.script;
    }
    EXPECT_EQ(p.bells, c.bells) << c.script;
  }
}

TEST(PickList, ChosenTextsLoseTheirTrailingBlanks) {
  const Picked p = Pick("Down Enter", 1);
  EXPECT_EQ(p.items[2], "VK2A0628.FCT");
  EXPECT_EQ(p.items[1], "W1AW0628.FCG   ");
}

TEST(PickList, ShowsMarksBesideTheItemsAndPutsTheScreenBack) {
  auto s = Session("Space Down Down Space Up");
  Console& con = s->console;
  Backdrop(con);
  con.Locate(5, 15);
  std::vector<std::string> items = Files();
  std::vector<int> picks(4, 0);
  EXPECT_THROW(PickList(con, items, picks, Colours()), RunEnded);
  EXPECT_EQ(Lines(con, 5, 15, 9, 32), (std::vector<std::string>{
                                          "┌────────────────┐",
                                          "│ W1AW0628.FCG √ │",
                                          "│ VK2A0628.FCT   │",
                                          "│ JA10628.FCX  √ │",
                                          "└────────────────┘",
                                      }));

  auto again = Session("Esc");
  Backdrop(again->console);
  const auto before = again->console.Cells();
  again->console.Locate(5, 15);
  EXPECT_EQ(PickList(again->console, items, picks, Colours()), 0);
  EXPECT_EQ(again->console.Cells(), before);
}

}  // namespace
}  // namespace quivora
