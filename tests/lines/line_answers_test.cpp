// The line mode's conversation: questions as lines, answers as keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/backends/lines/line_answers.h"
#include "console/scan_codes.h"

namespace quivora {
namespace {

ScreenChoice Choice(std::string name, std::vector<InputEvent> keys, std::vector<InputEvent> help = {}) {
  ScreenChoice c;
  c.name = std::move(name);
  c.keys = std::move(keys);
  c.helpKeys = std::move(help);
  return c;
}

const InputEvent kF1 = ScanKey(kScanF1);
const InputEvent kDown = ScanKey(kScanDown);

// Two menus as the pull-down bar gives them: each item's keys end in Enter,
// its help keys in F1.
ScreenAsk Bar() {
  ScreenAsk ask;
  ask.kind = ScreenAsk::Kind::Menu;
  ask.title = "Main menu";
  ScreenChoice propagation = Choice("Propagation", {});
  propagation.items = {Choice("Make Forecast", {EnterKey()}, {kF1}),
                       Choice("Mutual Sunrise/Sunset", {kDown, EnterKey()}, {kDown, kF1})};
  ScreenChoice defaults = Choice("Defaults", {});
  defaults.items = {Choice("Call", {CharKey('c'), EnterKey()})};
  ask.choices = {propagation, defaults};
  return ask;
}

TEST(LineAnswers, MenuBarAndMenusAsNumberedLines) {
  const ScreenAsk bar = Bar();
  EXPECT_EQ(QuestionLines(bar, {}), std::vector<std::string>{"Main menu: 1 Propagation, 2 Defaults."});
  EXPECT_EQ(QuestionLines(bar, {.menu = 0}),
            std::vector<std::string>{"Propagation menu: 1 Make Forecast, 2 Mutual Sunrise/Sunset."});
}

TEST(LineAnswers, MenuAnswers) {
  const ScreenAsk bar = Bar();
  struct Case {
    int menuBefore;
    const char* typed;
    int menuAfter;
    std::vector<InputEvent> keys;
    bool askAgain;
  };
  const Case cases[] = {
      {-1, "2", 1, {}, true},                    // a number opens that menu
      {-1, "def", 1, {}, true},                  // so does the start of its name
      {-1, "PROPAGATION", 0, {}, true},          // or its name in any case
      {0, "alt d", 1, {}, true},                 // Alt and a menu's letter from anywhere
      {1, "Alt+P", 0, {}, true},
      {0, "m", 0, {EnterKey()}, false},          // the first item the start fits
      {0, "mutual", 0, {kDown, EnterKey()}, false},
      {0, "2", 0, {kDown, EnterKey()}, false},
      {0, "help 2", 0, {kDown, kF1}, false},     // an item's F1 help
      {0, "help make", 0, {kF1}, false},
      {0, "", -1, {}, true},                     // empty or back: up to the bar
      {1, " back ", -1, {}, true},
      {-1, "", -1, {}, true},                    // the bar has no way back: asked again
      {0, "7", 0, {}, true},                     // no such item: said, asked again
      {-1, "x", -1, {}, true},
  };
  for (const Case& c : cases) {
    LinePlace place{.menu = c.menuBefore};
    const LineAnswer answer = AnswerLine(bar, place, c.typed);
    EXPECT_EQ(place.menu, c.menuAfter) << c.typed;
    EXPECT_EQ(answer.keys, c.keys) << c.typed;
    EXPECT_EQ(answer.askAgain, c.askAgain) << c.typed;
  }
  LinePlace place{.menu = 0};
  EXPECT_EQ(AnswerLine(bar, place, "7").say, std::vector<std::string>{"No item 7 here."});
  EXPECT_EQ(AnswerLine(bar, place, "help").say,
            std::vector<std::string>{"Say help and an item's number or name, as in help 1."});
}

TEST(LineAnswers, ListsTwentyAtATimeAndNamesBeforeNumbers) {
  ScreenAsk list;
  list.kind = ScreenAsk::Kind::List;
  list.title = "Flux Value";
  list.value = "80";
  list.back = {EscKey()};
  for (int i = 1; i <= 25; ++i) list.choices.push_back(Choice(std::to_string(i * 20), {CharKey(static_cast<std::uint8_t>(i))}));
  LinePlace place;
  std::vector<std::string> lines = QuestionLines(list, place);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "1 20");
  EXPECT_EQ(lines[19], "20 400");
  EXPECT_EQ(lines[20], "more");
  EXPECT_EQ(lines[21], "Flux Value [80]:");

  EXPECT_TRUE(AnswerLine(list, place, "more").askAgain);
  lines = QuestionLines(list, place);
  ASSERT_EQ(lines.size(), 6u);  // the last five and the prompt, no "more"
  EXPECT_EQ(lines[0], "21 420");
  AnswerLine(list, place, "more");
  EXPECT_EQ(place.listFirst, 1);  // past the end it starts again

  // "100" is an entry's name (the fifth); "3" names none, so it is a number.
  EXPECT_EQ(AnswerLine(list, place, "100").keys, std::vector<InputEvent>{CharKey(5)});
  EXPECT_EQ(AnswerLine(list, place, "3").keys, std::vector<InputEvent>{CharKey(3)});
  EXPECT_EQ(AnswerLine(list, place, "").keys, list.back);
  EXPECT_EQ(AnswerLine(list, place, "back").keys, list.back);
  EXPECT_TRUE(AnswerLine(list, place, "99").keys.empty());
}

TEST(LineAnswers, FieldsKeepTheirValueOnAnEmptyAnswer) {
  ScreenAsk field;
  field.kind = ScreenAsk::Kind::Field;
  field.title = "Flux";
  field.value = "150";
  field.clear = {ScanKey(kScanAltC, kModAlt)};
  field.enter = {EnterKey()};
  field.back = {EscKey()};
  LinePlace place;
  EXPECT_EQ(QuestionLines(field, place), std::vector<std::string>{"Flux [150]:"});
  EXPECT_EQ(AnswerLine(field, place, "").keys, std::vector<InputEvent>{EnterKey()});
  EXPECT_EQ(AnswerLine(field, place, "back").keys, std::vector<InputEvent>{EscKey()});
  EXPECT_EQ(AnswerLine(field, place, " 175 ").keys,
            (std::vector<InputEvent>{field.clear[0], CharKey('1'), CharKey('7'), CharKey('5'), EnterKey()}));
  // Typed UTF-8 reaches the screens in code page 437.
  EXPECT_EQ(AnswerLine(field, place, "\u00b0").keys, (std::vector<InputEvent>{field.clear[0], CharKey(0xF8), EnterKey()}));
}

TEST(LineAnswers, KeysAndYesNo) {
  ScreenAsk anyKey;
  LinePlace place;
  EXPECT_EQ(QuestionLines(anyKey, place), std::vector<std::string>{"Press Enter."});
  EXPECT_EQ(AnswerLine(anyKey, place, "").keys, std::vector<InputEvent>{EnterKey()});
  EXPECT_EQ(AnswerLine(anyKey, place, "p").keys, std::vector<InputEvent>{CharKey('p')});
  EXPECT_EQ(AnswerLine(anyKey, place, "back").keys, std::vector<InputEvent>{EscKey()});
  ScreenAsk viewer;  // a screen that Esc alone leaves
  viewer.title = "Press Enter to go back.";
  viewer.enter = {EscKey()};
  EXPECT_EQ(QuestionLines(viewer, place), std::vector<std::string>{"Press Enter to go back."});
  EXPECT_EQ(AnswerLine(viewer, place, "").keys, std::vector<InputEvent>{EscKey()});
  ScreenAsk yesNo;
  yesNo.kind = ScreenAsk::Kind::YesNo;
  EXPECT_EQ(QuestionLines(yesNo, place), std::vector<std::string>{"y or n:"});
  EXPECT_EQ(AnswerLine(yesNo, place, "Yes").keys, std::vector<InputEvent>{CharKey('y')});
  EXPECT_EQ(AnswerLine(yesNo, place, "").keys, std::vector<InputEvent>{CharKey('n')});
}

TEST(LineAnswers, KeysByNameAtAnyQuestion) {
  ScreenAsk field;
  field.kind = ScreenAsk::Kind::Field;
  LinePlace place;
  EXPECT_EQ(AnswerLine(field, place, "keys Up Alt+C \"ab\" Enter").keys,
            (std::vector<InputEvent>{ScanKey(kScanUp), ScanKey(kScanAltC, kModAlt), CharKey('a'), CharKey('b'),
                                     EnterKey()}));
  EXPECT_EQ(AnswerLine(Bar(), place, "KEYS F1").keys, std::vector<InputEvent>{kF1});
  const LineAnswer wrong = AnswerLine(field, place, "keys Upp");
  EXPECT_TRUE(wrong.keys.empty());
  EXPECT_TRUE(wrong.askAgain);
  ASSERT_EQ(wrong.say.size(), 1u);
  EXPECT_TRUE(wrong.say[0].starts_with("Those keys cannot be read: ")) << wrong.say[0];
}

TEST(LineAnswers, SpokenLinesHoldNoControlCharacters) {
  EXPECT_EQ(SpokenLine(" TO:  \x1b[2J\x07 W1AW   "), "TO: [2J W1AW");
  EXPECT_EQ(SpokenLine("42\xF8 N\xFF"), "42\u00b0 N");
  EXPECT_EQ(SpokenLine("   "), "");
}

// ---- A text editor's line ----------------------------------------------------

// A line of a small fixed-column text: key 1-4, name 5-12, offset 13-15.
std::string Row(std::string key, std::string name, const std::string& offset) {
  key.resize(4, ' ');
  name.resize(8, ' ');
  return key + name + std::string(3 - offset.size(), ' ') + offset;
}

const InputEvent kUp = ScanKey(kScanUp);
const InputEvent kHome = ScanKey(kScanHome);
const InputEvent kRight = ScanKey(kScanRight);
const InputEvent kDel = ScanKey(kScanDel);
const InputEvent kIns = ScanKey(kScanIns);
const InputEvent kF2 = ScanKey(kScanF2);
const InputEvent kNewLine = CharKey(14);
const InputEvent kDeleteLine = CharKey(25);
const InputEvent kLastLine = ScanKey(kScanCtrlPgDn);

// Line 2 of four, room for a fifth.
ScreenAsk Editor() {
  ScreenAsk ask;
  ask.kind = ScreenAsk::Kind::Edit;
  ask.title = "PLACES.DAT";
  ask.lines = {Row("DL", "Germany", "1"), Row("F", "France", "1"), Row("G", "England", "0"), Row("K", "USA", "-5")};
  ask.line = 2;
  ask.value = ask.lines[1];
  ask.most = 5;
  ask.columns = {{"key", 1, 4}, {"name", 5, 12}, {"offset", 13, 15, true}};
  ask.choices = {Choice("Quit", {EscKey()}), Choice("Save Changes", {kF2})};
  ask.back = {EscKey()};
  ask.editKeys = {.up = kUp, .down = kDown, .home = kHome, .right = kRight, .del = kDel, .insertOrOvertype = kIns,
                  .insertLine = kNewLine, .deleteLine = kDeleteLine, .lastLine = kLastLine, .newLine = EnterKey()};
  return ask;
}

std::vector<InputEvent> Chars(std::string_view text) {
  std::vector<InputEvent> keys;
  for (const char c : text) keys.push_back(CharKey(static_cast<std::uint8_t>(c)));
  return keys;
}

std::vector<InputEvent> operator+(std::vector<InputEvent> a, const std::vector<InputEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<InputEvent> Times(const InputEvent& key, int n) { return std::vector<InputEvent>(static_cast<std::size_t>(n), key); }

TEST(LineAnswers, AnEditorLineIsSaidByItsColumns) {
  ScreenAsk ask = Editor();
  LinePlace place;
  EXPECT_EQ(QuestionLines(ask, place), std::vector<std::string>{"Line 2 of 4 [key F, name France, offset 1]:"});
  ask.value = "DL";  // short of the later columns
  EXPECT_EQ(QuestionLines(ask, place), std::vector<std::string>{"Line 2 of 4 [key DL, name blank, offset blank]:"});
  ask.value = Row("F", "France", "1") + "  note";
  EXPECT_EQ(QuestionLines(ask, place),
            std::vector<std::string>{"Line 2 of 4 [key F, name France, offset 1, past column 15 note]:"});
  ask.value = "   ";
  EXPECT_EQ(QuestionLines(ask, place), std::vector<std::string>{"Line 2 of 4 [empty]:"});
  ask.columns.clear();  // a plain text: the line as it reads
  ask.value = ask.lines[1];
  EXPECT_EQ(QuestionLines(ask, place), std::vector<std::string>{"Line 2 of 4 [F France 1]:"});
}

TEST(LineAnswers, EditorAnswers) {
  const ScreenAsk ask = Editor();
  const std::vector<InputEvent> cleared = std::vector<InputEvent>{kHome} + Times(kDel, 15);
  struct Case {
    std::string typed;
    std::vector<InputEvent> keys;
  };
  const Case cases[] = {
      {"", {kDown}},                                  // the next line
      {"4", {kDown, kDown}},                          // a line by its number
      {"go 1", {kUp}},
      {"5", {kLastLine, EnterKey()}},                 // a new line after the last
      {"find g", {kDown}},                            // the next line that starts with it ...
      {"find germ", {kUp}},                           // ... else the next that holds it, round from the top
      {"FIND dl germany", {kUp}},                     // blanks between columns as one
      {"insert X", {kNewLine, CharKey('X')}},         // a new line above
      {"delete", {kDeleteLine}},
      {"save", {kF2}},                                // the legend's words: the first ...
      {"save changes", {kF2}},                        // ... or all of them
      {"Quit", {EscKey()}},
      {"back", {EscKey()}},
      {"name Spain", std::vector<InputEvent>{kHome} + Times(kRight, 4) + Chars("Spain   ")},  // over its column
      {"offset 2", std::vector<InputEvent>{kHome} + Times(kRight, 12) + Chars("  2")},        // right-aligned
      {"key Blank", std::vector<InputEvent>{kHome} + Chars("    ")},                          // as a blank one is said
      {Row("F", "Francia", "1"), cleared + Chars(Row("F", "Francia", "1"))},        // the line replaced
      {"sa", cleared + Chars("sa")},                  // not a word's start: a text
      {"type save", cleared + Chars("save")},         // a text that reads as a word
      {"type", cleared},                              // none: the line emptied
      {"  indented", cleared + Chars("  indented")},  // leading blanks kept
      {"A\x1b" "B\x19", cleared + Chars("AB")},       // no control character reaches the editor as a key
  };
  for (const Case& c : cases) {
    LinePlace place;
    const LineAnswer answer = AnswerLine(ask, place, c.typed);
    EXPECT_EQ(answer.keys, c.keys) << c.typed;
    EXPECT_TRUE(answer.say.empty()) << c.typed;
  }
}

TEST(LineAnswers, EditorAnswersThatAreSaidAndAskedAgain) {
  ScreenAsk ask = Editor();
  const auto said = [&](const char* typed) {
    LinePlace place;
    const LineAnswer answer = AnswerLine(ask, place, typed);
    EXPECT_TRUE(answer.keys.empty()) << typed;
    EXPECT_TRUE(answer.askAgain) << typed;
    return answer.say;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(said("6"), Lines{"No line 6: the lines are 1 to 4, and 5 a new one at the end."});
  EXPECT_EQ(said("go 0"), Lines{"No line 0: the lines are 1 to 4, and 5 a new one at the end."});
  EXPECT_EQ(said("2"), Lines{});  // already there: the line said again
  EXPECT_EQ(said("find xyz"), Lines{"No line holds xyz."});
  EXPECT_EQ(said("go west"), Lines{"Say go and a line number, as in go 120."});  // a slip, not the line's text
  EXPECT_EQ(said("find"), Lines{"Say find and a text, as in find DL."});
  EXPECT_EQ(said("name"), Lines{"name, columns 5 to 12: France."});
  EXPECT_EQ(said("name Switzerland"), Lines{"The name takes 8 characters at most; Switzerland has 11."});
  const Lines help = said("help");
  ASSERT_GE(help.size(), 3u);
  EXPECT_EQ(help.front(), "Editing PLACES.DAT. Answers:");
  EXPECT_NE(std::find(help.begin(), help.end(), "save: Save Changes"), help.end());
  ask.line = 4;
  ask.value = ask.lines[3];
  EXPECT_EQ(said(""), Lines{"Line 4 is the last."});
  ask.most = 4;  // full: no new line, nothing typed where it would have gone
  EXPECT_EQ(said("insert X"), Lines{"The text is full: it holds 4 lines at most. Delete one first."});
  EXPECT_EQ(said("5"), Lines{"No line 5: the lines are 1 to 4."});
}

// In insert mode a column's value still types over it, so the columns after
// it stay where they are.
TEST(LineAnswers, AColumnTypesOverInEitherMode) {
  ScreenAsk ask = Editor();
  ask.inserting = true;
  LinePlace place;
  EXPECT_EQ(AnswerLine(ask, place, "offset -3").keys,
            std::vector<InputEvent>{kHome} + Times(kRight, 12) + std::vector<InputEvent>{kIns} + Chars(" -3") +
                std::vector<InputEvent>{kIns});
}

}  // namespace
}  // namespace quivora
