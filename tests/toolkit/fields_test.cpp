/*
 * Key scripts drive TextField and NumericField, and the tests compare the edited value, the exit
 * code and what the screen shows. EditText and EditNumber each build a fresh session, run one
 * field until a key leaves it and hand back the outcome, so the table rows can't affect one
 * another. The colour test calls TextField directly because it also has to look at the screen in
 * the middle of an edit.
 */
#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Attrs;
using testing::Lines;
using testing::Session;

struct FieldResult {
  std::string text;
  int length = 0;
  int exitCode = 0;
};

// The width of the field is set by the padded start text, so blanks in it count as cells. exitCode
// goes in as well as out: the value passed in can decide where the cursor starts. A script needs a
// key that leaves the field, or RunEnded escapes from here and fails the test.
FieldResult EditText(const char* script, std::string text, bool digitsOnly = false,
                     bool capitals = true, int exitCode = 0) {
  auto s = Session(script);
  FieldResult r;
  r.exitCode = exitCode;
  TextField(s->console, text, r.length, r.exitCode,
            {.row = 12, .col = 41, .colourEditing = 31, .colourAfter = 79, .digitsOnly = digitsOnly, .capitals = capitals});
  r.text = text;
  return r;
}

TEST(TextField, EditingKeys) {
  struct Case {
    const char* script;
    const char* start;
    const char* text;
    // Cells up to the last character, without the padding: "AB     " has length 2.
    int length;
  } cases[] = {
      {"\"w1aw\" Enter", "       ", "W1AW   ", 4},
      {"\"ab\" Enter", "K2ABC  ", "ABABC  ", 5},          // overtype
      {"Home Ins \"X\" Enter", "ABC    ", "XABC   ", 4},
      {"Ins \"X\" Enter", "ABCDEFG", "ABCDEFG", 7},      // insert never pushes text out
      {"End Backspace Enter", "ABC    ", "AB     ", 2},
      {"Backspace Enter", "ABC    ", "ABC    ", 3},      // nothing before the first cell
      {"Right Del Enter", "ABC    ", "AC     ", 2},
      {"\"xy\" Alt+R Enter", "K2ABC  ", "K2ABC  ", 5},
      {"Alt+C Enter", "K2ABC  ", "       ", 0},
      {"Alt+C \"n\" Alt+R Enter", "K2ABC  ", "K2ABC  ", 5},
      {"\"abcdefghij\" Enter", "       ", "ABCDEFJ", 7},  // the last cell takes the overflow
      {"End \"z\" Enter", "AB     ", "ABZ    ", 3},
  };
  // In the overflow row A to F fill six cells, then g, h, i and j each land on the seventh, which
  // leaves ABCDEFJ. Alt+R brings back the text the field was entered with, even after Alt+C and
  // new typing.
  for (const Case& c : cases) {
    const FieldResult r = EditText(c.script, c.start);
    EXPECT_EQ(r.text, c.text) << c.script;
    EXPECT_EQ(r.length, c.length) << c.script;
    EXPECT_EQ(r.exitCode, 13) << c.script;
  }
}

TEST(TextField, CapitalsAndDigitsOnly) {
  EXPECT_EQ(EditText("\"w1-aw\" Enter", "      ", false, false).text, "w1-aw ");
  // The letters a and x are refused, while the point, the signs and both cases of e are accepted
  // as parts of a number.
  EXPECT_EQ(EditText("\"1a2.e+E-x\" Enter", "        ", true, false).text, "12.e+E- ");
  EXPECT_EQ(EditText("\"-5q\" Enter", "+00", true, true).text, "-50");
}

// Keys with a character code leave with that code, and extended keys with their scan code negated,
// so Up (72) gives -72. Left and Right become exits only when they run off an end of the field.
TEST(TextField, ExitCodes) {
  struct Case {
    const char* script;
    int exitCode;
  } cases[] = {
      {"Esc", 27},         {"Tab", 9},         {"Enter", 13},        {"Ctrl+A", 1},
      {"Up", -72},         {"Down", -80},      {"Shift+Tab", -15},   {"F2", -60},
      {"PgDn", -81},       {"Left", -75},      {"Right Right Right Right Right Right Right", -77},
      {"Right Left Left", -75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditText(c.script, "ABCDEFG").exitCode, c.exitCode) << c.script;
  }
}

// Coming in with -77, the code of an exit by Right, puts the cursor behind the text, so D lands in
// the fourth cell. With 0, typing would start on the first cell and overwrite the A.
TEST(TextField, ContinuedEditStartsAfterTheText) {
  EXPECT_EQ(EditText("\"D\" Enter", "ABC    ", false, true, -77).text, "ABCD   ");
}

TEST(TextField, ColoursAndCursor) {
  auto s = Session("\"k\"");
  Console& con = s->console;
  std::string text = "   ";
  int length = 0, exitCode = 0;
  const TextFieldOptions options{.row = 15, .col = 48, .colourEditing = 31, .colourAfter = 79, .capitals = true};
  // The script has no leaving key, so RunEnded stops the field in mid-edit and the console keeps
  // the editing colours and the visible cursor for the checks below.
  EXPECT_THROW(TextField(con, text, length, exitCode, options), RunEnded);
  EXPECT_EQ(Lines(con, 15, 48, 15, 50)[0], "K  ");
  EXPECT_EQ(Attrs(con, 15, 48, 15, 50)[0], "HHH");
  EXPECT_TRUE(con.CurrentFrame().cursorVisible);
  EXPECT_EQ(con.CursorRow(), 15);
  EXPECT_EQ(con.CursorCol(), 49);

  auto done = Session("Enter");
  TextField(done->console, text, length, exitCode, options);
  EXPECT_EQ(Attrs(done->console, 15, 48, 15, 50)[0], "RRR");
  EXPECT_FALSE(done->console.CurrentFrame().cursorVisible);
}

struct NumberResult {
  float value = 0;
  // No expected exit code is -1, so a field that never set one can't pass.
  int exitCode = -1;
  std::string shown;
};

NumberResult EditNumber(const char* script, float value, int intDigits, int decDigits) {
  auto s = Session(script);
  Console& con = s->console;
  con.Locate(11, 51);
  NumberResult r;
  r.value = value;
  NumericField(con, r.value, intDigits, decDigits, r.exitCode, 79);
  // The last column follows from the picture: 3 integer digits and 1 decimal take 5 cells with the
  // point, columns 51 to 55; 2 digits without decimals take 51 and 52.
  r.shown = Lines(con, 11, 51, 11, 50 + intDigits + (decDigits > 0 ? 1 + decDigits : 0))[0];
  return r;
}

TEST(NumericField, EditsAndShowsThroughThePicture) {
  struct Case {
    const char* script;
    float start;
    int intDigits;
    float value;
    const char* shown;
  } cases[] = {
      {"Enter", 41.7f, 3, 41.7f, " 41.7"},
      {"Enter", 41.75f, 3, 41.8f, " 41.8"},        // the field holds what it shows
      {"\"42.5\" Enter", 41.7f, 3, 42.5f, " 42.5"},  // typing starts a fresh entry
      {"\"-5\" Enter", 41.7f, 3, -5.0f, " -5.0"},
      {"\".25\" Enter", 41.7f, 3, 0.5f, "  0.5"},    // the last cell takes the overflow
      {"\"7\" Enter", 41.7f, 3, 7.0f, "  7.0"},
      {"\"-122.5\" Enter", 71.0f, 4, -122.5f, "-122.5"},
      {"\"12345\" Enter", 0.0f, 3, 123.5f, "123.5"},  // digits run on past the point
      {"Alt+C Enter", 41.7f, 3, 0.0f, "  0.0"},
      {"Right Del Enter", 123.4f, 3, 13.4f, " 13.4"},
      {"Right Right Right Backspace Enter", 123.4f, 3, 12.4f, " 12.4"},
      {"Right Right Right \"9\" Enter", 123.4f, 3, 123.9f, "123.9"},  // moving keeps the value
      {"Right \"5\" Enter", 123.4f, 3, 153.4f, "153.4"},
      {"\"1\" Space \"2\" Enter", 0.0f, 3, 12.0f, " 12.0"},
      {"\"4x2\" Enter", 0.0f, 3, 42.0f, " 42.0"},  // other characters are refused
  };
  // For "12345" the digits 1 to 3 fill the integer cells, 4 goes into the only decimal cell and 5
  // replaces it, giving 123.5. A minus sign uses up an integer cell, which is why -122.5 needs
  // four.
  for (const Case& c : cases) {
    const NumberResult r = EditNumber(c.script, c.start, c.intDigits, 1);
    EXPECT_FLOAT_EQ(r.value, c.value) << c.script;
    EXPECT_EQ(r.exitCode, 0) << c.script;
    EXPECT_EQ(r.shown, c.shown) << c.script;
  }
}

// 0 stands for leaving forwards, 1 for backwards and 2 for Esc. Esc does not undo: after typing 9
// the value is 9, not 41.7.
TEST(NumericField, ExitCodesAndValueOnEveryExit) {
  struct Case {
    const char* script;
    int exitCode;
    float value;
  } cases[] = {
      {"Enter", 0, 41.7f},  {"Tab", 0, 41.7f},  {"Down", 0, 41.7f},   {"Up", 1, 41.7f},
      {"Shift+Tab", 1, 41.7f}, {"Esc", 2, 41.7f}, {"\"9\" Esc", 2, 9.0f}, {"\"9\" Up", 1, 9.0f},
  };
  for (const Case& c : cases) {
    const NumberResult r = EditNumber(c.script, 41.7f, 3, 1);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
    EXPECT_FLOAT_EQ(r.value, c.value) << c.script;
  }
}

TEST(NumericField, WithoutDecimals) {
  const NumberResult r = EditNumber("\"3.9\" Enter", 15.0f, 2, 0);
  EXPECT_FLOAT_EQ(r.value, 39.0f);  // no decimal cells: the point is refused
  EXPECT_EQ(r.shown, "39");
}

}  // namespace
}  // namespace quivora
