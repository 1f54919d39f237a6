// What the screen means in words, beside what it shows: the lines a screen
// says (a forecast's rows, a message) and the question it asks while it
// waits for input (a menu, a list, a field). Screens and the toolkit fill
// it in as they draw; a back end that speaks rather than draws (the line
// mode for screen readers) reads it from the frame, and the others ignore it.
//
// A screen built from the toolkit's widgets asks its questions already. A
// screen that draws for itself says its content next to its drawing, with
// Console::Say, as the lines a person would read off it (a forecast's header
// as labelled lines, a graph as its values, a map as its target and paths,
// a band map as one line per band), once and not again at each redraw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"

namespace quivora {

// One answer to a question: its name and the keys that give it on the
// screen as it stands (a menu item: the keys that select it and Enter).
struct ScreenChoice {
  std::string name;
  std::vector<InputEvent> keys;
  std::vector<InputEvent> helpKeys;     // what asks for its help (F1 on a menu item); empty: none
  std::vector<ScreenChoice> items;      // a menu bar's title: the items of its menu
  bool operator==(const ScreenChoice&) const = default;
};

// A named field of a text in fixed columns (a line of TARGETS.DAT), as an
// editor's question says it and a value typed into it is placed.
struct ScreenColumn {
  std::string name;    // "latitude"
  int first = 1;       // its columns, 1-based, both included
  int last = 1;
  bool right = false;  // a value typed into it goes to its right end (a number)
  bool operator==(const ScreenColumn&) const = default;
};

// The keys of a text editor that an answer to its question is made of.
struct ScreenEditKeys {
  InputEvent up{}, down{};          // a line up, a line down
  InputEvent home{}, right{};       // to the start of the line, a column right
  InputEvent del{};                 // deletes the character at the cursor
  InputEvent insertOrOvertype{};    // typing inserts, or types over
  InputEvent insertLine{};          // a new empty line above the cursor's
  InputEvent deleteLine{};          // the cursor's line taken out
  InputEvent lastLine{};            // to the end of the last line
  InputEvent newLine{};             // from the end of the last line, a new one below it
  bool operator==(const ScreenEditKeys&) const = default;
};

struct ScreenAsk {
  enum class Kind : std::uint8_t {
    Key,    // any key goes on (a message read, a screen looked at)
    Menu,   // choices said on one line; a title's items are a level below
    List,   // choices said one a line, twenty at a time
    Field,  // a value typed; the current one in brackets
    YesNo,  // y or n
    Wait,   // nothing asked: time passes (a pause); a key may end it early
    Edit,   // a text editor's line: typed text replaces it; words move, find, save
  };
  Kind kind = Kind::Key;
  std::string title;                  // "Propagation menu", "Flux"
  std::string value;                  // the current value or entry; Edit: the line's text
  // Menu and List, numbered from 1; Edit: the keys the screen's legend names
  // ("Save Changes": F2), answered by their name or its first word.
  std::vector<ScreenChoice> choices;
  // What "back" sends (Esc), in menus and lists an empty answer too; a menu
  // bar without it has no way back.
  std::vector<InputEvent> back;
  // Field: what follows the typed text (Enter); Key: what an empty answer
  // sends when it is not Enter.
  std::vector<InputEvent> enter;
  // Field: what goes before typed text (clearing the field first).
  std::vector<InputEvent> clear;
  // The cell of the selected item or the field (1-based; 0: none), where a
  // terminal's cursor waits so that a screen reader following it speaks it.
  int focusRow = 0;
  int focusCol = 0;
  // Edit: the text's lines (the first is line 1), the cursor's line
  // (1-based), the most lines it holds, whether typing inserts rather than
  // types over, its fixed columns (none: a plain text) and the editor's keys.
  std::vector<std::string> lines;
  int line = 0;
  int most = 0;
  bool inserting = false;
  std::vector<ScreenColumn> columns;
  ScreenEditKeys editKeys;
  bool operator==(const ScreenAsk&) const = default;
};

// Keys in a form the questions' key lists are written with.
inline InputEvent EnterKey() { return CharKey('\r'); }
inline InputEvent EscKey() { return CharKey(27); }

}  // namespace quivora
