// The Defaults dialogs on the headless console: their boxes and lists, the
// entry they open on, what Enter and Esc store, and that nothing else changes.
#include <functional>
#include <string>
#include <vector>

#include "shell/settings_dialogs.h"
#include "tests/dialogs/dialog_test_support.h"

namespace quivora::dialogs_test {
namespace {

using Rows = std::vector<std::string>;
using Dialog = void (*)(RunState&);

// ---- Call, Location, Latitude/Longitude ---------------------------------------

class TextDialogs : public DialogTest {};

// The cut to seven characters is seen first on the screen, then in the settings: Enter alone, with
// nothing typed, already shortens the stored call sign.
TEST_F(TextDialogs, CallShowsAndKeepsSevenCharactersOfALongCallSign) {
  Start("");
  settings().callSign = "KA1ABCDEF";
  ASSERT_FALSE(Run(CallDialog));  // input runs out with the box up
  EXPECT_EQ(Lines(10, 29, 13, 49), (Rows{
                                       "╔═══════════════════╗",
                                       "║ Please enter your ║",
                                       "║ callsign: KA1ABCD ║",
                                       "╚═══════════════════╝",
                                   }));
  // Attrs gives one letter for each cell's colour, so a row of 21 equal letters means that frame,
  // text and blanks share one colour across the whole box.
  for (const std::string& row : Attrs(10, 29, 13, 49)) EXPECT_EQ(row, std::string(21, 'R'));

  Start("Enter");
  settings().callSign = "KA1ABCDEF";
  ASSERT_TRUE(Run(CallDialog));
  EXPECT_EQ(settings().callSign, "KA1ABCD");
}

TEST_F(TextDialogs, CallStoresTheFieldWithTrailingBlanksWhateverKeyEndsIt) {
  // Here Esc does not cancel: it stores the field just as the other four keys do, unlike Esc in
  // most of the list dialogs below.
  for (const char* key : {"Enter", "Esc", "Tab", "Up", "Down"}) {
    SCOPED_TRACE(key);
    Start(std::string("\"k9\" ") + key);
    const Settings before = settings();
    ASSERT_TRUE(Run(CallDialog));
    // The expected settings are a copy of the earlier ones with one field changed, so the
    // comparison also fails if the dialog alters anything else.
    Settings expected = before;
    expected.callSign = "K9AW   ";  // typed over the first two of "W1AW   ", capitals on
    EXPECT_EQ(settings(), expected);
  }
}

TEST_F(TextDialogs, LocationIsBlankFilledToFifteenButNeverCut) {
  Start("");
  settings().location = "Rome";
  ASSERT_FALSE(Run(LocationDialog));
  EXPECT_EQ(Lines(10, 29, 13, 59), (Rows{
                                       "╔═════════════════════════════╗",
                                       "║ Please enter your location: ║",
                                       "║ Rome                        ║",
                                       "╚═════════════════════════════╝",
                                   }));
  for (const std::string& row : Attrs(10, 29, 13, 59)) EXPECT_EQ(row, std::string(31, 'R'));

  // Even Esc with nothing typed stores the padded text: "Rome" and eleven blanks make fifteen
  // characters.
  Start("Esc");
  settings().location = "Rome";
  ASSERT_TRUE(Run(LocationDialog));
  EXPECT_EQ(settings().location, "Rome           ");

  // A long name is edited whole: typing at its end changes its last letter.
  const std::string longName = "Newington, Connecticut, USA";
  // The name has 27 characters, well past the fill length of fifteen. End stops on the last letter
  // rather than after it, so the typed character replaces the "A" and the length stays the same.
  Start("End \"!\" Enter");
  settings().location = longName;
  ASSERT_TRUE(Run(LocationDialog));
  EXPECT_EQ(settings().location, "Newington, Connecticut, US!");
}

class LatitudeLongitude : public DialogTest {
 protected:
  struct Outcome {
    float latitude, longitude;
  };
  // Latitude and longitude are held twice, in the settings and as the session's home position, and
  // the dialog must keep both copies equal. The floats are compared exactly, so typed text must
  // convert to the same float as the literal.
  void Expect(const Outcome& want) {
    EXPECT_EQ(settings().latitude, want.latitude);
    EXPECT_EQ(state().homeLatitude, want.latitude);
    EXPECT_EQ(settings().longitude, want.longitude);
    EXPECT_EQ(state().homeLongitude, want.longitude);
  }
};

TEST_F(LatitudeLongitude, BoxWithThePointsLinedUp) {
  Start("Enter");  // input runs out in the longitude field
  // A sign and three digits fill all the room before the point, leaving no blank after the colon.
  settings().longitude = -122.4f;
  ASSERT_FALSE(Run(LatitudeLongitudeDialog));
  EXPECT_EQ(Lines(10, 28, 13, 58), (Rows{
                                       "╔═════════════════════════════╗",
                                       "║ Enter your latitude:  41.7  ║",
                                       "║       and longitude:-122.4  ║",
                                       "╚═════════════════════════════╝",
                                   }));
  // Checked by column as well as in the picture above: the box starts at column 28 and the point
  // is 26 cells further on, in both rows.
  EXPECT_EQ(con().CellAt(11, 54).ch, '.');
  EXPECT_EQ(con().CellAt(12, 54).ch, '.');
  for (const std::string& row : Attrs(10, 28, 13, 58)) EXPECT_EQ(row, std::string(31, 'R'));
}

// Enter and Tab both accept a field and go forward. Each field is stored as it is accepted, so Esc
// on longitude does not undo a latitude already entered. Up and Shift+Tab return to latitude,
// where a later entry replaces the earlier one: 12, then 13, ends as 13.
TEST_F(LatitudeLongitude, EnterAndEscOnEitherField) {
  const struct {
    const char* keys;
    Outcome want;
  } cases[] = {
      {"\"12.5\" Enter \"100\" Enter", {12.5f, 100.0f}},
      {"\"-33.9\" Tab \"-18.4\" Tab", {-33.9f, -18.4f}},
      {"\"12.5\" Esc", {41.7f, 72.7f}},             // Esc on latitude: nothing stored
      {"\"12.5\" Enter \"100\" Esc", {12.5f, 72.7f}},  // Esc on longitude keeps the latitude
      {"\"12\" Enter Up \"13\" Enter Enter", {13.0f, 72.7f}},  // Up goes back to latitude
      {"Enter Shift+Tab Esc", {41.7f, 72.7f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    const Settings before = settings();
    ASSERT_TRUE(Run(LatitudeLongitudeDialog));
    Expect(c.want);
    Settings others = settings();
    // The two fields that may change are put back to their old values, so the comparison covers
    // the rest of the settings.
    others.latitude = before.latitude;
    others.longitude = before.longitude;
    EXPECT_EQ(others, before);
  }
}

// ---- List dialogs ---------------------------------------------------------------

struct ListPlace {
  // Where a list stands and which dialog opens it. top and left are the corner of the frame; width
  // is the item text alone, so 11 means a frame of 15 columns, 28 to 42.
  Dialog dialog;
  int top, left, width;
};

constexpr ListPlace kTimeZone{TimeZoneDialog, 3, 28, 11};
constexpr ListPlace kTimeIncrement{TimeIncrementDialog, 5, 28, 11};
constexpr ListPlace kGrayline{GraylineWidthDialog, 5, 28, 11};
constexpr ListPlace kFormat{ForecastFormatDialog, 5, 28, 11};
constexpr ListPlace kMonitor{MonitorTypeDialog, 7, 28, 17};
constexpr ListPlace kFlux{FluxValueDialog, 5, 28, 11};
constexpr ListPlace kAIndex{AIndexDialog, 5, 28, 11};

class ListDialogs : public DialogTest {};

TEST_F(ListDialogs, TimeZoneListAtItsCorner) {
  Start("");
  ASSERT_FALSE(Run(TimeZoneDialog));
  EXPECT_EQ(Lines(3, 28, 14, 42), (Rows{
                                      "┌─────────────┐",
                                      "│ UTC         │",
                                      "│ EDT         │",
                                      "│ EST         │",
                                      "│ CDT         │",
                                      "│ CST         │",
                                      "│ MDT         │",
                                      "│ MST         │",
                                      "│ PDT         │",
                                      "│ PST         │",
                                      "│ OTHER       │",
                                      "└─────────────┘",
                                  }));
  EXPECT_EQ(Attrs(5, 28, 7, 42), (Rows{"FIIIIIIIIIIIIIF", "FHHHHHHHHHHHHHF", "FIIIIIIIIIIIIIF"}));
}

// The DOS version's three formats keep their places; GRID is added below them.
TEST_F(ListDialogs, ForecastFormatListEndsWithGrid) {
  Start("");
  ASSERT_FALSE(Run(ForecastFormatDialog));
  EXPECT_EQ(Lines(5, 28, 10, 42), (Rows{
                                       "┌─────────────┐",
                                       "│ GRAPH       │",
                                       "│ TABLE       │",
                                       "│ TEXT        │",
                                       "│ GRID        │",
                                       "└─────────────┘",
                                   }));
}

TEST_F(ListDialogs, MonitorTypeOffersWhatTheAdapterCanShow) {
  const struct {
    int adapter;
    Rows rows;
  } cases[] = {
      {3, {"┌───────────────────┐", "│ CGA HiRes B&W     │", "│ CGA LoRes Color   │",
           "└───────────────────┘"}},
      {2, {"┌───────────────────┐", "│ CGA HiRes B&W     │", "└───────────────────┘"}},
      {9, {"┌───────────────────┐", "│ CGA HiRes B&W     │", "│ CGA LoRes Color   │",
           "│ EGA 43 Line Color │", "│ EGA 25 Line Color │", "└───────────────────┘"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    Start("", c.adapter);
    // The same display code is set for all three adapters, so the lists could not differ if they
    // were built from it.
    state().displayConfig.displayCode = 2;  // as after "/B": the list follows the adapter
    ASSERT_FALSE(Run(MonitorTypeDialog));
    // The last row follows from the expected picture: four lines starting on row 7 end on row 10.
    EXPECT_EQ(Lines(7, 28, 6 + static_cast<int>(c.rows.size()), 48), c.rows);
  }
}

// A stored value that is not in the list opens the first entry. Format names must match in letter
// case, so "table" gives GRAPH. The flux counts by its integer part. The a-index results agree
// with rounding the entry number aIndex / 5 + 1 half to even: 12.5 gives 3.5, so entry 4, "15";
// 7.5 gives 2.5, so entry 2, "5"; 32.5 gives 7.5, so entry 8, past the seven there are, and the
// list opens on "0".
TEST_F(ListDialogs, OpenOnTheEntryOfTheStoredValue) {
  const struct {
    const char* name;
    ListPlace place;
    // Changes the settings before the dialog runs. For the monitor flags -1 means set and 0 clear.
    // The session starts with the EGA 25 flag set, so cases about lower entries clear it first;
    // with several flags set, EGA 43 is found before the others.
    std::function<void(Settings&)> set;
    const char* opensOn;
    // Cases that leave this out pass 0, with which the monitor list includes the EGA entries. On
    // adapter 3 those are missing, and a set EGA flag falls back to the first entry.
    int adapter = 0;
  } cases[] = {
      {"zone", kTimeZone, [](Settings& s) { s.timeZoneName = "EST"; }, "EST"},
      {"zone not listed", kTimeZone, [](Settings& s) { s.timeZoneName = "CET"; }, "UTC"},
      {"zone OTHER", kTimeZone, [](Settings& s) { s.timeZoneName = "OTHER"; }, "OTHER"},
      {"increment", kTimeIncrement, [](Settings& s) { s.timeIncrement = 2.0f; }, "2 hours"},
      {"increment not listed", kTimeIncrement, [](Settings& s) { s.timeIncrement = 0.3f; }, "1/4 hour"},
      {"grayline", kGrayline, [](Settings& s) { s.graylineWidth = 60; }, "1 hour"},
      {"grayline not listed", kGrayline, [](Settings& s) { s.graylineWidth = 20; }, "5 minutes"},
      {"format", kFormat, [](Settings& s) { s.forecastFormat = "TEXT"; }, "TEXT"},
      {"format not listed", kFormat, [](Settings& s) { s.forecastFormat = "table"; }, "GRAPH"},
      {"format GRID", kFormat, [](Settings& s) { s.forecastFormat = "GRID"; }, "GRID"},
      {"flux", kFlux, [](Settings& s) { s.solarFlux = 300.0f; }, "300"},
      {"flux integer part", kFlux, [](Settings& s) { s.solarFlux = 160.9f; }, "160"},
      {"flux not listed", kFlux, [](Settings& s) { s.solarFlux = 150.0f; }, "80"},
      {"a-index", kAIndex, [](Settings& s) { s.aIndex = 30.0f; }, "30"},
      {"a-index 12", kAIndex, [](Settings& s) { s.aIndex = 12.0f; }, "10"},
      {"a-index half to even up", kAIndex, [](Settings& s) { s.aIndex = 12.5f; }, "15"},
      {"a-index half to even down", kAIndex, [](Settings& s) { s.aIndex = 7.5f; }, "5"},
      {"a-index 50", kAIndex, [](Settings& s) { s.aIndex = 50.0f; }, "0"},
      {"a-index just past the list", kAIndex, [](Settings& s) { s.aIndex = 32.5f; }, "0"},
      {"a-index negative", kAIndex, [](Settings& s) { s.aIndex = -5.0f; }, "0"},
      {"a-index huge", kAIndex, [](Settings& s) { s.aIndex = 3e38f; }, "0"},
      {"monitor EGA 25", kMonitor, [](Settings&) {}, "EGA 25 Line Color"},
      {"monitor EGA 43 first", kMonitor, [](Settings& s) { s.monitorEga43 = -1; s.monitorCgaLoResColor = -1; }, "EGA 43 Line Color"},
      {"monitor CGA LoRes", kMonitor, [](Settings& s) { s.monitorEga25 = 0; s.monitorCgaLoResColor = -1; }, "CGA LoRes Color"},
      {"monitor none", kMonitor, [](Settings& s) { s.monitorEga25 = 0; }, "CGA HiRes B&W"},
      {"monitor EGA flag on a CGA", kMonitor, [](Settings&) {}, "CGA HiRes B&W", 3},
      {"monitor CGA LoRes on a CGA", kMonitor, [](Settings& s) { s.monitorEga25 = 0; s.monitorCgaLoResColor = -1; }, "CGA LoRes Color", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("", c.adapter);
    // Must follow Start and precede Run: the opening entry is chosen from the settings as the
    // dialog finds them.
    c.set(settings());
    ASSERT_FALSE(Run(c.place.dialog));
    EXPECT_EQ(Highlighted(c.place.top, c.place.left, c.place.width), c.opensOn);
  }
}

// Enter stores the highlighted entry, and for flux and a-index also the working forecast value. A
// zone brings its offset with it: two steps down from EST is CST with -6. Choosing a monitor sets
// its flag and clears the old one. Esc stores nothing, except in the monitor list, where it
// applies the highlighted entry just like Enter.
TEST_F(ListDialogs, EnterStoresOnlyTheFieldsOfTheDialog) {
  const struct {
    const char* name;
    Dialog dialog;
    // A letter jumps to the next entry that begins with it, so "p p" passes PDT and stops on PST.
    const char* keys;
    // Describes the whole permitted effect of the dialog, applied to the expected state and not to
    // the session under test. An empty function means that nothing may change.
    std::function<void(RunState&)> change;
    int adapter = 0;
  } cases[] = {
      {"zone", TimeZoneDialog, "Down Down Enter",
       [](RunState& s) { s.settings.timeZoneName = "CST"; s.settings.utcOffset = -6.0f; }},
      {"zone by letter", TimeZoneDialog, "p p Enter",
       [](RunState& s) { s.settings.timeZoneName = "PST"; s.settings.utcOffset = -8.0f; }},
      {"increment", TimeIncrementDialog, "Up Enter", [](RunState& s) { s.settings.timeIncrement = 0.5f; }},
      {"grayline", GraylineWidthDialog, "End Enter", [](RunState& s) { s.settings.graylineWidth = 60; }},
      {"format", ForecastFormatDialog, "Down Enter", [](RunState& s) { s.settings.forecastFormat = "TEXT"; }},
      {"format GRID", ForecastFormatDialog, "End Enter", [](RunState& s) { s.settings.forecastFormat = "GRID"; }},
      {"flux", FluxValueDialog, "Down Enter",
       [](RunState& s) { s.settings.solarFlux = 100.0f; s.forecastFlux = 100.0f; }},
      {"a-index", AIndexDialog, "Down Enter",
       [](RunState& s) { s.settings.aIndex = 15.0f; s.forecastAIndex = 15.0f; }},
      {"monitor", MonitorTypeDialog, "Up Enter",
       [](RunState& s) { s.settings.monitorEga25 = 0; s.settings.monitorEga43 = -1; }},
      {"monitor on a CGA", MonitorTypeDialog, "Down Enter",
       [](RunState& s) { s.settings.monitorEga25 = 0; s.settings.monitorCgaLoResColor = -1; }, 3},
      {"monitor Esc applies the entry", MonitorTypeDialog, "Home Esc",
       [](RunState& s) { s.settings.monitorEga25 = 0; s.settings.monitorCgaHiResBw = -1; }},
      {"monitor Esc on the opening entry", MonitorTypeDialog, "Esc", [](RunState&) {}},
      {"zone Esc", TimeZoneDialog, "Down Esc", [](RunState&) {}},
      {"increment Esc", TimeIncrementDialog, "Down Esc", [](RunState&) {}},
      {"grayline Esc", GraylineWidthDialog, "Down Esc", [](RunState&) {}},
      {"format Esc", ForecastFormatDialog, "Down Esc", [](RunState&) {}},
      {"flux Esc", FluxValueDialog, "Down Esc", [](RunState&) {}},
      {"a-index Esc", AIndexDialog, "Down Esc", [](RunState&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.keys, c.adapter);
    // Because these values match no setting, a dialog that copied the settings over them would be
    // noticed, for example "flux Esc", where 123 must survive.
    state().forecastFlux = 123.0f;  // working values that differ from the settings
    state().forecastAIndex = 7.0f;
    state().homeLatitude = 1.0f;
    const Settings before = settings();
    ASSERT_TRUE(Run(c.dialog));
    // A second state that serves only as a record of expected values. It starts from the saved
    // settings and the same working values, and only the fields compared below are filled in.
    RunState expected(con());
    expected.settings = before;
    expected.forecastFlux = 123.0f;
    expected.forecastAIndex = 7.0f;
    expected.homeLatitude = 1.0f;
    c.change(expected);
    EXPECT_EQ(settings(), expected.settings);
    EXPECT_EQ(state().forecastFlux, expected.forecastFlux);
    EXPECT_EQ(state().forecastAIndex, expected.forecastAIndex);
    // Compared with the constant because none of the changes in the table touches the home
    // position.
    EXPECT_EQ(state().homeLatitude, 1.0f);
    // The whole screen is back as it was.
    EXPECT_EQ(con().Cells(), backdrop_);
  }
}

// Each number keeps a blank in front for its sign, in addition to the blank beside the frame, so
// "80" begins in the third cell.
TEST_F(ListDialogs, FluxAndAIndexEntriesInTheNumberForm) {
  Start("");
  ASSERT_FALSE(Run(FluxValueDialog));
  // Twelve rows, 6 to 17, are the exact room for 80 to 300 in steps of 20. The bottom frame on row
  // 18, checked below, shows that no further entry follows.
  const Rows fluxRows = Lines(6, 29, 17, 41);
  EXPECT_EQ(fluxRows.front(), "  80         ");
  EXPECT_EQ(fluxRows[1], "  100        ");
  EXPECT_EQ(fluxRows.back(), "  300        ");
  EXPECT_EQ(Lines(18, 28, 18, 42)[0], "└─────────────┘");

  Start("");
  ASSERT_FALSE(Run(AIndexDialog));
  // Seven entries fill rows 6 to 12. Row 13 is the bottom frame, without its corners because the
  // columns read lie between the sides.
  EXPECT_EQ(Lines(6, 29, 13, 41), (Rows{"  0          ", "  5          ", "  10         ",
                                         "  15         ", "  20         ", "  25         ",
                                         "  30         ", "─────────────"}));
}

// ---- Time Zone OTHER: the offset box -----------------------------------------------

TEST_F(ListDialogs, OtherOpensTheOffsetBoxOverTheList) {
  Start("End Enter");
  ASSERT_FALSE(Run(TimeZoneDialog));
  // The list stays on the screen while the offset is asked for. The box starts at row 13, column
  // 33, so it covers the end of OTHER and part of the list's bottom frame; the letters outside
  // both are the backdrop.
  EXPECT_EQ(Lines(12, 28, 16, 53), (Rows{
                                       "│ PST         │defghijklmn",
                                       "│ OTH╔═══════════════════╗",
                                       "└────║ Please enter your ║",
                                       "rstuv║ UTC offset:  +00  ║",
                                       "stuvw╚═══════════════════╝",
                                   }));
  for (const std::string& row : Attrs(13, 33, 16, 53)) EXPECT_EQ(row, std::string(21, 'R'));
}

// The field opens on "+00" and typing replaces characters from the left, so "-3 " needs its blank
// to remove the last zero. An accepted offset closes both the box and the list with one key. No
// range is applied: 100 is stored as it stands.
TEST_F(ListDialogs, OffsetBoxSetsTheOffsetOnlyAndRefusesForeignCharacters) {
  const struct {
    const char* keys;
    float offset;
  } cases[] = {
      {"End Enter \"-3 \" Enter", -3.0f},
      {"End Enter \"5.5\" Enter", 5.5f},
      {"End Enter \"10\" Enter", 100.0f},  // typed over "+00": "100"
      {"End Enter Enter", 0.0f},
      {"End Enter \"+. \" Enter", 0.0f},  // signs and points only read as 0
      {"End Enter \"x\" Enter \"-9 \" Enter", -9.0f},  // "X00" refused, asked again on "+00"
      {"End Enter \"-2 \" Esc", -2.0f},  // the key that ends the field is not examined
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    const Settings before = settings();
    // A refused entry does not close the dialog, so that script needs a second entry and another
    // Enter before Run can return true.
    ASSERT_TRUE(Run(TimeZoneDialog));
    Settings expected = before;
    expected.utcOffset = c.offset;
    EXPECT_EQ(settings(), expected);  // timeZoneName stays "EST"
    EXPECT_EQ(con().Cells(), backdrop_);
  }
}

TEST_F(ListDialogs, OffsetBoxStartsAgainOnPlusZeroAfterARefusal) {
  Start("End Enter \"ab\" Enter");
  // "ab" turns the field into "AB0", which is refused. Run is false because the box is still open
  // and waiting when the script ends.
  ASSERT_FALSE(Run(TimeZoneDialog));
  // Five cells are read, the field and a blank on each side, so that leftovers of the refused text
  // would show.
  EXPECT_EQ(Lines(15, 47, 15, 51)[0], " +00 ");
}

}  // namespace
}  // namespace quivora::dialogs_test
