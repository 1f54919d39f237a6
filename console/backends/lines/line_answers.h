// The line mode's conversation, as pure functions: a question (ScreenAsk) as
// the lines that ask it, and a typed answer as the keys it gives. No I/O
// here, so every rule is tested directly.
//
// Menus: the bar lists the menus ("Main menu: 1 Propagation, ..."), a menu
// its items; an answer is a number, a name or its start ("make"), "alt p"
// for a menu from anywhere; "help 2" gives an item's help; an empty answer
// or "back" goes up a level. Lists: numbered lines, twenty at a time, "more"
// for the next twenty. Fields: the current value in brackets; an empty
// answer keeps it. A text editor's line (Edit): typed text replaces it; an
// empty answer is the next line, a number (or "go 120") that line, "find DL"
// the next line with DL, "insert", "delete", a column's name and a value
// ("latitude 42d30m N") that column, the legend's words ("save") its keys,
// "help" lists them. At any question "keys" and a key script's key names
// ("keys Up Up Enter", docs/KEY-SCRIPTS.md) gives a screen its own keys.
// Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_words.h"

namespace quivora {

// Where the conversation stands within one question.
struct LinePlace {
  int menu = -1;       // a menu bar: the menu listed, -1 the bar itself
  int listFirst = 1;   // a list: the first entry listed
};

struct LineAnswer {
  std::vector<InputEvent> keys;  // sent to the program in order
  std::vector<std::string> say;  // said first (a hint, a menu's help request)
  bool askAgain = false;         // the question (at its new place) is said again
};

// The lines that ask the question at place (the last one is the prompt).
std::vector<std::string> QuestionLines(const ScreenAsk& ask, const LinePlace& place);

// What a typed line answers; place moves with it (a menu opened, a list paged).
LineAnswer AnswerLine(const ScreenAsk& ask, LinePlace& place, std::string_view line);

// Code page 437 text from the screens as a line to write: UTF-8, control
// characters as blanks, a run of blanks as one, none at either end.
std::string SpokenLine(std::string_view cp437);

}  // namespace quivora
