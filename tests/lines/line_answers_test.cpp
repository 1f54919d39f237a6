// The line mode's conversation: questions as lines, answers as keys.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quivora
