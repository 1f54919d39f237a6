/*
 * Converts between characters, scan codes and the codes that keys give with Shift, Ctrl or Alt
 * held, by adding an index to the first code of a run, or by a table where the codes share no
 * common offset. No function keeps state between calls. A result of 0 means no match, except in
 * ModifiedScan, which hands back unchanged a code it does not know.
 */
#include "console/scan_codes.h"

#include <array>
#include <cctype>
#include <string_view>

#include "console/backend.h"

namespace quivora {

namespace {

// The letter keys' codes follow the keyboard rows, not the alphabet.
struct LetterRow {
  std::string_view letters;
  int firstScan;
};
constexpr std::array<LetterRow, 3> kLetterRows = {{{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}}};

}  // namespace

std::uint8_t LetterScan(char letter) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const LetterRow& row : kLetterRows) {
    const auto at = row.letters.find(up);
    // The index in the row is the distance from its first code: 'd' becomes 'D', index 2 in the
    // second row, so 30 + 2 = 32.
    if (up != '\0' && at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + static_cast<int>(at));
  }
  return 0;
}

char ScanLetter(int scan) {
  for (const LetterRow& row : kLetterRows) {
    // Codes between the rows belong to none of them: 40 gives 24, 10 and -4, each outside its row,
    // so the result is 0.
    const int at = scan - row.firstScan;
    if (at >= 0 && at < static_cast<int>(row.letters.size())) return row.letters[static_cast<std::size_t>(at)];
  }
  return 0;
}

std::uint8_t ModifiedScan(std::uint8_t scan, std::uint8_t modifiers) {
  const bool ctrl = (modifiers & kModCtrl) != 0;
  const bool alt = (modifiers & kModAlt) != 0;
  const bool shift = (modifiers & kModShift) != 0;
  // With several modifiers held, Ctrl wins over Alt and Alt over Shift. Shift+F3 is 61 - 59 = 2,
  // then 84 + 2 = 86.
  if (scan >= kScanF1 && scan < kScanF1 + 10) {
    const int n = scan - kScanF1;
    if (ctrl) return static_cast<std::uint8_t>(kScanCtrlF1 + n);
    if (alt) return static_cast<std::uint8_t>(kScanAltF1 + n);
    if (shift) return static_cast<std::uint8_t>(kScanShiftF1 + n);
    return scan;
  }
  if (scan == kScanF11 || scan == kScanF12) {
    const int n = scan - kScanF11;
    if (ctrl) return static_cast<std::uint8_t>(kScanCtrlF11 + n);
    if (alt) return static_cast<std::uint8_t>(kScanAltF11 + n);
    if (shift) return static_cast<std::uint8_t>(kScanShiftF11 + n);
    return scan;
  }
  struct Row {
    std::uint8_t plain, withCtrl, withAlt;
  };
  // Ctrl shifts these codes by no fixed distance (Home 71 to 119, Up 72 to 141), so each key has
  // its own row.
  static constexpr std::array<Row, 10> kCursorKeys = {{
      {kScanHome, kScanCtrlHome, kScanAltHome},
      {kScanUp, kScanCtrlUp, kScanAltUp},
      {kScanPgUp, kScanCtrlPgUp, kScanAltPgUp},
      {kScanLeft, kScanCtrlLeft, kScanAltLeft},
      {kScanRight, kScanCtrlRight, kScanAltRight},
      {kScanEnd, kScanCtrlEnd, kScanAltEnd},
      {kScanDown, kScanCtrlDown, kScanAltDown},
      {kScanPgDn, kScanCtrlPgDn, kScanAltPgDn},
      {kScanIns, kScanCtrlIns, kScanAltIns},
      {kScanDel, kScanCtrlDel, kScanAltDel},
  }};
  for (const Row& row : kCursorKeys) {
    if (row.plain != scan) continue;
    if (ctrl) return row.withCtrl;
    if (alt) return row.withAlt;
    return scan;
  }
  return scan;
}

std::uint8_t ScanCodeOfAltKey(char c) {
  static constexpr std::string_view kRowQ = "qwertyuiop";  // 16..25
  static constexpr std::string_view kRowA = "asdfghjkl";   // 30..38
  static constexpr std::string_view kRowZ = "zxcvbnm";     // 44..50
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (auto i = kRowQ.find(lower); i != std::string_view::npos) return static_cast<std::uint8_t>(16 + i);
  if (auto i = kRowA.find(lower); i != std::string_view::npos) return static_cast<std::uint8_t>(30 + i);
  if (auto i = kRowZ.find(lower); i != std::string_view::npos) return static_cast<std::uint8_t>(44 + i);
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  // '0' cannot share the sum above: c - '1' would be -1 and give 119, which is Ctrl+Home.
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

}  // namespace quivora
