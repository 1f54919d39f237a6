// The PC keyboard's scan codes, as feature code receives them: character 0
// followed by the code of an extended key. Every back end delivers these, the
// key scripts name them, and the widgets and screens test for them.
#pragma once

#include <cstdint>

namespace quivora {

enum ScanCode : std::uint8_t {
  kScanShiftTab = 15,
  kScanAltR = 19,
  kScanAltC = 46,
  kScanF1 = 59,  // F1..F10 are 59..68
  kScanF2 = 60,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanShiftF1 = 84,  // Shift+F1..F10 are 84..93
  kScanCtrlF1 = 94,   // Ctrl+F1..F10 are 94..103
  kScanAltF1 = 104,   // Alt+F1..F10 are 104..113
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanCtrlEnd = 117,
  kScanCtrlPgDn = 118,
  kScanCtrlHome = 119,
  kScanAlt1 = 120,  // Alt+1..Alt+9 are 120..128
  kScanAlt0 = 129,
  kScanCtrlPgUp = 132,
  kScanF11 = 133,
  kScanF12 = 134,
  kScanShiftF11 = 135,  // and Shift+F12 136
  kScanCtrlF11 = 137,   // and Ctrl+F12 138
  kScanAltF11 = 139,    // and Alt+F12 140
  kScanCtrlUp = 141,
  kScanCtrlDown = 145,
  kScanCtrlIns = 146,
  kScanCtrlDel = 147,
  kScanAltHome = 151,
  kScanAltUp = 152,
  kScanAltPgUp = 153,
  kScanAltLeft = 155,
  kScanAltRight = 157,
  kScanAltEnd = 159,
  kScanAltDown = 160,
  kScanAltPgDn = 161,
  kScanAltIns = 162,
  kScanAltDel = 163,
};

// The scan code of a letter key (Alt+letter gives character 0 and this
// code), 0 for a character that is not a letter.
std::uint8_t LetterScan(char letter);
// The upper-case letter of a letter key's scan code, 0 for any other code.
char ScanLetter(int scan);

// The scan code the PC keyboard gives an extended key (F1..F12, the cursor
// and editing keys) with Shift, Ctrl or Alt held (enhanced keyboard codes).
// Shift leaves cursor keys unchanged.
std::uint8_t ModifiedScan(std::uint8_t scan, std::uint8_t modifiers);
// The scan code of a letter, digit, "-" or "=" key with Alt held (Alt+A = 30,
// Alt+1 = 120 ...), 0 if none.
std::uint8_t ScanCodeOfAltKey(char c);

}  // namespace quivora
