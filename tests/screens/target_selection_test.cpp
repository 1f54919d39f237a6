// The shared target selection dialog, seen through Distance & Bearing, and
// the prefix box's lists of several matches for each layout.
#include "console/screen_dump.h"
#include "tests/screens/screens_support.h"
#include "world/screens/distance_bearing.h"
#include "world/screens/sun_screens.h"
#include "world/screens/target_selection.h"

namespace quivora::screens_test {
namespace {

class TargetSelectionTest : public ScreenTest {};

TEST(DistanceBearingLines, Pictures) {
  struct Case {
    float distance;
    float bearing;
    const char* shortLine;
    const char* longLine;
  };
  const Case cases[] = {
      {12000.0f, 200.0f, "Short Path: 12,000 miles @ 200 degrees", "Long Path:  12,855 miles @  20 degrees"},
      {567.0f, 180.0f, "Short Path:    567 miles @ 180 degrees", "Long Path:  24,288 miles @   0 degrees"},
      {4567.0f, 5.0f, "Short Path:  4,567 miles @   5 degrees", "Long Path:  20,288 miles @ 185 degrees"},
  };
  for (const Case& c : cases) {
    const PathResult path{c.distance, c.bearing};
    EXPECT_EQ(ShortPathLine(path), c.shortLine);
    EXPECT_EQ(LongPathLine(path), c.longLine);
  }
}

// A shared key always opens the list of several matches at (15, 38); the
// pick's name goes beside the typed text and the result below it.
TEST_F(TargetSelectionTest, SeveralMatchesListThenResult) {
  Start("Enter \"vk\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 26, 41), "Target: VK      ");
  EXPECT_EQ(Cut(15, 38, 76), "┌─────────────────────────────────────┐");
  EXPECT_EQ(Cut(16, 40, 74), "VK     - Australia, New South Wales");
  EXPECT_EQ(Cut(17, 40, 74), "VK     - Australia, Queensland     ");
  EXPECT_EQ(Cut(18, 40, 74), "VK     - Australia, Victoria       ");
  EXPECT_EQ(Cut(19, 38, 76), "└─────────────────────────────────────┘");

  Start("Enter \"vk\" Enter Down Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));  // ends waiting for a key after the result
  const TargetEntry& queensland = state().targetTable.entries[6];
  const PathResult path = ShortPath(42.0f, 85.0f, queensland.latitude, queensland.longitude);
  // The two-item menu stays drawn under the prefix box, as on the DOS version's screens.
  EXPECT_EQ(Row(13), "                   └───┌────────────────────────────────────────┐");
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: VK - Australia, Queensland     │");
  EXPECT_EQ(Cut(15, 26, 63), ShortPathLine(path));
  EXPECT_EQ(Cut(16, 26, 63), LongPathLine(path));
  const std::map<std::uint8_t, char> legend = {{79, 'R'}};
  EXPECT_EQ(AttrRows(con(), 14, 24, 17, 65, legend), std::vector<std::string>(4, std::string(42, 'R')));
}

// Esc in the list of several matches gives a fresh prompt, not the menu.
TEST_F(TargetSelectionTest, EscInSeveralMatchesGivesAFreshPrompt) {
  Start("Enter \"vk\" Enter Esc");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 26, 41), "Target:         ");
  EXPECT_EQ(Row(16).find("Australia"), std::string::npos);
}

// Lower case is typed as capitals, leading blanks are dropped, and the
// longest matching key wins: W1AW finds W1, whose name overwrites "AW".
TEST_F(TargetSelectionTest, CallSignMatchesTheLongestKey) {
  Start("Enter \" w1aw\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 26, 59), "Target:  W1- United States, New En");

  Start("Enter \"w1aw\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 26, 59), "Target: W1A- United States, New En");
}

// A portable call is read for its place first. When the place comes from
// elsewhere in the call, the name follows the whole typed text, so that
// stays readable; a suffix that says nothing of the place leaves the
// name where the matched key puts it.
TEST_F(TargetSelectionTest, PortableCallsAreReadForTheirPlace) {
  Start("Enter \"w1aw/6\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: W1AW/6 - United States, Califo │");

  Start("Enter \"dl1abc/p\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: DL1- Germany                   │");

  // Target Sunrise/Sunset's box is narrower: the name stops at its edge.
  Start("Enter \"w1aw/6\" Enter");
  EXPECT_FALSE(Run(TargetSunriseSunset));
  EXPECT_EQ(Cut(14, 24, 63), "│ Target: W1AW/6 - United States, Calif│");
}

// A locator is a position: the field shows it as it is written, and the
// result is that of its square's centre. "prefix:" searches the same
// letters as a prefix (JA22JA is a square in Tunisia; prefix:JA Japan).
TEST_F(TargetSelectionTest, ALocatorIsThePositionOfItsSquare) {
  Start("Enter \"jo62qm\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  const PathResult berlin = ShortPath(42.0f, 85.0f, 52.520832f, -13.375f);
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: JO62qm                         │");
  EXPECT_EQ(Cut(15, 26, 63), ShortPathLine(berlin));
  EXPECT_EQ(Cut(16, 26, 63), LongPathLine(berlin));
  EXPECT_EQ(backend().bellCount(), 0);

  // Ten characters fit the field.
  Start("Enter \"fn31pr27ab\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 45), "│ Target: FN31pr27ab  ");
  EXPECT_EQ(Cut(15, 26, 63), ShortPathLine(ShortPath(42.0f, 85.0f, 41.73776f, 72.73316f)));

  std::vector<std::string> labels;
  Start("\"ja22ja\" Enter \"prefix:ja22ja\" Enter");
  EXPECT_FALSE(Run([&](RunState& s) {
    RunPrefixBox(s, kMakeForecastLayout, [&](const TargetEntry& entry, TargetSource) {
      labels.push_back(entry.label);
      return AfterPick::Continue;
    });
  }));
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], "JA22ja");
  EXPECT_EQ(labels[1], state().targetTable.entries[3].label);
}

// A broken locator and a call at sea or in the air name no target: a beep,
// the reason in the box's message line (shorter where the box is narrow),
// three seconds, a fresh prompt.
TEST_F(TargetSelectionTest, TextsThatNameNoTargetSayWhy) {
  struct Case {
    const TargetSelectionLayout* layout;
    const char* typed;
    int row, col;
    const char* says;
  };
  const Case cases[] = {
      {&kDistanceBearingLayout, "fn31yy", 15, 26, "Not a locator: third pair runs a-x"},
      {&kMakeForecastLayout, "ss00", 15, 26, "Not a locator: field letters run A-R"},
      {&kTargetSunLayout, "fn31pr2", 15, 26, "Not a locator: odd length"},
      {&kGivenPrefixLayout, "fn31yy", 10, 19, "Third pair runs a-x"},
      {&kMakeForecastLayout, "k1kw/mm", 15, 26, "Maritime mobile: give a locator"},
      {&kDistanceBearingLayout, "k1kw/am", 15, 26, "Aeronautical mobile: give a locator"},
      {&kGivenPrefixLayout, "k1kw/mm", 10, 19, "At sea: give a locator"},
      {&kGivenPrefixLayout, "k1kw/am", 10, 19, "In the air: give locator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Start(std::string("\"") + c.typed + "\" Enter");
    int picks = 0;
    EXPECT_FALSE(Run([&](RunState& s) {
      RunPrefixBox(s, *c.layout, [&](const TargetEntry&, TargetSource) {
        ++picks;
        return AfterPick::Continue;
      });
    }));
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(backend().bellCount(), 1);
    EXPECT_TRUE(Presented(c.row, c.col, c.says));
    EXPECT_GE(backend().NowMs(), 3000);
    // Within the box's inner area.
    EXPECT_LE(c.col + static_cast<int>(std::string_view(c.says).size()) - 1, c.layout->innerRight);
  }
}

// A call of EXACT.DAT finds its own line first, without the list of
// several matches its key would open, before any locator reading (GB22GD
// is a sound locator); one whose line is not in the table (the editor
// removed it) is read as a call, as is a call EXACT.DAT lacks. A call with
// a target of its own is that target.
TEST_F(TargetSelectionTest, ExactCallsFindTheirOwnLineFirst) {
  const ExactCalls exact = ParseExactCalls(
      "VK9XX           VK              Australia, Queensland\r\n"
      "VK9YY           VK              Australia, Tasmania\r\n"
      "DL0XX/P         W1              United States, New England\r\n"
      "GB22GD          VK              Australia, Queensland\r\n"
      "3Y0ZZ           3Y0ZZ           Bouvet                                  *54d25m S   3d23m E    0\r\n").calls;
  Start("Enter \"gb22gd\" Enter");
  state().exactCalls = exact;
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: GB22GD - Australia, Queensland │");

  Start("Enter \"3y0zz\" Enter");
  state().exactCalls = exact;
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: 3Y0ZZ - Bouvet                 │");
  const TargetEntry bouvet = ExactCallList(exact).front().entry;  // as the file's lines load
  EXPECT_EQ(bouvet.label.substr(0, 15), "3Y0ZZ  - Bouvet");
  EXPECT_EQ(Cut(15, 26, 63), ShortPathLine(ShortPath(42.0f, 85.0f, bouvet.latitude, bouvet.longitude)));

  Start("Enter \"vk9xx\" Enter");
  state().exactCalls = exact;
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: VK9XX - Australia, Queensland  │");
  const TargetEntry& queensland = state().targetTable.entries[6];
  EXPECT_EQ(Cut(15, 26, 63), ShortPathLine(ShortPath(42.0f, 85.0f, queensland.latitude, queensland.longitude)));

  // Listed with its suffix, and found so.
  Start("Enter \"dl0xx/p\" Enter");
  state().exactCalls = exact;
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(14, 24, 65), "│ Target: DL0XX/P - United States, New En│");

  for (const char* typed : {"vk9yy", "vk9zz"}) {
    Start("Enter \"" + std::string(typed) + "\" Enter");
    state().exactCalls = exact;
    EXPECT_FALSE(Run(DistanceAndBearing));
    EXPECT_EQ(Cut(15, 38, 76), "┌─────────────────────────────────────┐") << typed;  // VK's several matches
    EXPECT_EQ(Cut(16, 40, 74), "VK     - Australia, New South Wales") << typed;
  }
}

TEST_F(TargetSelectionTest, UnknownPrefixBeepsAndShowsTheErrorForThreeSeconds) {
  Start("Enter \"q\" Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));  // ends at the next prompt
  EXPECT_EQ(backend().bellCount(), 1);
  EXPECT_TRUE(Presented(15, 26, "ERROR: CAN'T FIND PREFIX"));
  EXPECT_GE(backend().NowMs(), 3000);
  EXPECT_EQ(Cut(15, 26, 49), std::string(24, ' '));  // cleared by the next prompt
  EXPECT_EQ(Cut(14, 26, 41), "Target:         ");

  // A key ends the pause early and is the first key of the next prompt.
  Start("Enter \"q\" Enter Wait 500 \"g\"");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_LT(backend().NowMs(), 3000);
  EXPECT_EQ(Cut(14, 26, 41), "Target: G       ");
}

// From the full list the result has a box of its own; Esc steps back out
// to the list, the menu and the screen as it was.
TEST_F(TargetSelectionTest, FullListResultBoxAndWayOut) {
  Start("Down Enter Down Enter");
  EXPECT_FALSE(Run(DistanceAndBearing));
  EXPECT_EQ(Cut(13, 9, 50), "┌────────────────────────────────────────┐");
  EXPECT_EQ(Cut(14, 9, 50), "│ Short Path:  3,829 miles @  48 degrees │");
  EXPECT_EQ(Cut(15, 9, 50), "│ Long Path:  21,026 miles @ 228 degrees │");
  EXPECT_EQ(Cut(16, 9, 50), "└────────────────────────────────────────┘");

  Start("Down Enter Down Enter x Esc Esc");
  const std::string before = ScreenText(con());
  EXPECT_TRUE(Run(DistanceAndBearing));
  EXPECT_EQ(ScreenText(con()), before);
}

TEST_F(TargetSelectionTest, EmptyTableOffersNothing) {
  Start("Down Enter Enter Up Enter \"g\" Enter Wait 3000 Enter Esc");
  state().targetTable = TargetTable{};
  const std::string before = ScreenText(con());
  EXPECT_TRUE(Run(DistanceAndBearing));
  EXPECT_EQ(backend().bellCount(), 1);
  EXPECT_EQ(ScreenText(con()), before);
}

// Given Prefix reopens a list of several matches on the item last left;
// the other features open it on the first item.
TEST_F(TargetSelectionTest, ListOfSeveralMatchesRemembersItsItemOnlyForGivenPrefix) {
  struct Case {
    const char* name;
    const TargetSelectionLayout* layout;
    std::vector<int> picks;
  };
  const Case cases[] = {{"given prefix", &kGivenPrefixLayout, {7, 7}},
                        {"distance", &kDistanceBearingLayout, {7, 5}},
                        {"make forecast", &kMakeForecastLayout, {7, 5}}};
  for (const Case& c : cases) {
    Start("\"vk\" Enter Down Down Enter \"vk\" Enter Enter Enter");
    std::vector<int> picks;
    bool ended = true;
    EXPECT_TRUE(Run([&](RunState& s) {
      ended = RunPrefixBox(s, *c.layout, [&](const TargetEntry& entry, TargetSource source) {
        EXPECT_EQ(source, TargetSource::PrefixBox);
        picks.push_back(static_cast<int>(&entry - s.targetTable.entries.data()));
        return AfterPick::Continue;
      });
    })) << c.name;
    EXPECT_FALSE(ended) << c.name;
    EXPECT_EQ(picks, c.picks) << c.name;
  }
}

}  // namespace
}  // namespace quivora::screens_test
