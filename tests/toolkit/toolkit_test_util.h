// Shared pieces of the toolkit tests: a headless session from a key script
// and a busy backdrop, so that a widget that fails to put back what it
// covered shows up as a changed cell.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_dump.h"
#include "console/toolkit/toolkit.h"

namespace quivora::testing {

inline std::unique_ptr<HeadlessSession> Session(std::string_view script, bool mouse = false) {
  KeyScriptError error;
  auto s = MakeHeadlessSession(script, &error);
  if (!s) {
    ADD_FAILURE() << "script line " << error.line << ": " << error.message;
    s = std::make_unique<HeadlessSession>();
  }
  if (mouse) s->console.MouseReset();
  return s;
}

// Every cell a letter in the desktop colour 30: 'a' + (row + col) % 26.
inline void Backdrop(Console& con) {
  for (int r = 1; r <= con.Rows(); ++r) {
    std::string row;
    for (int c = 1; c <= con.Cols(); ++c) row += static_cast<char>('a' + (r + c) % 26);
    con.WriteAt(r, 1, row, 30);
  }
}

inline DisplayConfig Colours(bool mouse = false) {
  DisplayConfig cfg;  // the colour scheme: bar 48, frame 49, item 48, disabled 52, bar 31
  cfg.mousePresent = mouse ? -1 : 0;
  return cfg;
}

inline std::vector<std::string> Lines(const Console& con, int top, int left, int bottom, int right) {
  return ScreenLines(con, top, left, bottom, right);
}

// Attribute letters: F frame 49, I item 48, H highlight 31, D desktop 30, S shadow 8.
inline std::vector<std::string> Attrs(const Console& con, int top, int left, int bottom, int right) {
  return AttrRows(con, top, left, bottom, right,
                  {{49, 'F'}, {48, 'I'}, {31, 'H'}, {30, 'D'}, {8, 'S'}, {52, 'X'}, {79, 'R'}});
}

}  // namespace quivora::testing
