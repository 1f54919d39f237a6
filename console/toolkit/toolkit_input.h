// Keys and mouse clicks as the widgets see them. Keys arrive from the console
// as the PC delivered them ("\0" + scan code for extended keys) with the shift
// state beside; a back end may report Ctrl+Home as Home with the Ctrl bit or as
// the BIOS code 119, Alt+C as 'c' with the Alt bit or as scan 46. Normalising
// here lets every widget test one form.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/scan_codes.h"

namespace quivora::toolkit {

struct Key {
  int ch = -1;   // ordinary character (0..255), or -1 for an extended key
  int scan = 0;  // scan code of an extended key
  std::uint8_t modifiers = 0;
  std::string raw;  // the key as InKey returned it
  char metaLetter = 0;  // the letter an 8-bit meta key may be Alt with (see InputEvent)

  bool IsChar() const { return ch >= 0; }
  bool IsScan(int code) const { return ch < 0 && scan == code; }
  bool Shift() const { return (modifiers & kModShift) != 0; }
};

// The key in one form: Ctrl+letter as its control character, Alt+letter and
// Shift+Tab as their extended codes, Ctrl with Home/End/PgUp/PgDn/Left/Right
// as the BIOS's own codes.
Key NormaliseKey(const std::string& raw, std::uint8_t modifiers);

struct UiEvent {
  enum class Kind { None, Key, Click } kind = Kind::None;
  Key key;
  int row = 0;  // text cell of a left click
  int col = 0;
};

// One key, or else one left-button press (when mouse is true) at the cell
// where it was pressed, or nothing.
UiEvent PollEvent(Console& con, bool mouse);

// Text cell under the mouse coordinates (x, y) in the current mode.
void CellOfMouse(const Console& con, int x, int y, int& row, int& col);

// Waits for the next key or click; RunEnded ends the wait when input ends.
UiEvent WaitEvent(Console& con, bool mouse);

}  // namespace quivora::toolkit
