// The widgets' questions in words (screen_words.h): how each names itself and
// its answers, and the keys that give each answer on the widget as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen_words.h"

namespace quivora::toolkit {

// A menu text as it is spoken: without its blanks and the "..." that says a
// dialog follows.
std::string SpokenName(std::string_view menuText);

// Blanks run together and taken off the ends: a text wrapped or padded for
// the screen as one line.
std::string OneLine(std::string_view text);

// What names a field: the text left of it on its row, back to a frame line
// or the screen's edge, without a closing ":"; the console's ask title when
// there is none.
std::string LabelLeftOf(const Console& con, int row, int col);

// count presses of one key.
std::vector<InputEvent> Repeated(const InputEvent& key, int count);

// The question of a field at (row, col) holding value: typed text replaces
// it (after clear), Enter takes it, Esc leaves.
ScreenAsk FieldAsk(const Console& con, int row, int col, std::string_view value,
                   std::vector<InputEvent> clear);

}  // namespace quivora::toolkit
