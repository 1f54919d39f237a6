// One-line text field. The field is as wide as the text passed in; the cursor
// moves over its cells 0..width-1. Typing overwrites (or, after Ins, inserts
// when the last cell is blank, so no character is ever pushed out of the
// field); Backspace and Del close the gap and leave a blank at the end.
//
// An exit code of 0 on entry starts a fresh edit with the cursor in the first
// cell; any other value continues an earlier edit with the cursor after the
// last non-blank character.
#include <algorithm>
#include <cctype>

#include "base/trim.h"
#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_input.h"
#include "console/toolkit/toolkit_words.h"

namespace quivora {

namespace {

bool AcceptsDigitOnly(int ch) {
  return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
}

int ContentEnd(const std::string& text) {
  return static_cast<int>(TrimRight(text).size());
}

}  // namespace

void TextField(Console& con, std::string& text, int& length, int& exitCode, const TextFieldOptions& options) {
  const auto [row, col, colourEditing, colourAfter, digitsOnly, capitals, words] = options;
  const int width = static_cast<int>(text.size());
  const std::string unedited = text;
  std::string field = text;
  bool insert = false;
  int pos = exitCode == 0 ? 0 : std::min(ContentEnd(field), std::max(width - 1, 0));
  exitCode = 13;

  con.ShowCursor(true);
  while (width > 0) {
    toolkit::WriteClipped(con, row, col, field, colourEditing);
    con.Locate(row, std::min(col + pos, con.Cols()));
    ScreenAsk ask = toolkit::FieldAsk(con, row, col, field, {ScanKey(kScanAltC, kModAlt)});
    if (!words.empty()) ask.title = words;
    con.SetAsk(std::move(ask));
    const toolkit::UiEvent ev = toolkit::WaitEvent(con, false);
    const toolkit::Key& k = ev.key;
    if (k.IsChar()) {
      int ch = k.ch;
      if (ch == 8) {
        if (pos > 0) {
          --pos;
          field.erase(static_cast<std::size_t>(pos), 1);
          field.push_back(' ');
        }
        continue;
      }
      if (ch < 32) {
        exitCode = ch;
        break;
      }
      if (capitals && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
      if (digitsOnly && !AcceptsDigitOnly(ch)) continue;
      if (insert) {
        if (field.back() != ' ') {
          con.Beep();
          continue;
        }
        field.pop_back();
        field.insert(static_cast<std::size_t>(pos), 1, static_cast<char>(ch));
      } else {
        field[static_cast<std::size_t>(pos)] = static_cast<char>(ch);
      }
      pos = std::min(pos + 1, width - 1);
      continue;
    }
    switch (k.scan) {
      case kScanLeft:
        if (pos == 0) {
          exitCode = -kScanLeft;
          break;
        }
        --pos;
        continue;
      case kScanRight:
        if (pos == width - 1) {
          exitCode = -kScanRight;
          break;
        }
        ++pos;
        continue;
      case kScanHome: pos = 0; continue;
      case kScanEnd: pos = std::min(ContentEnd(field), width - 1); continue;
      case kScanIns: insert = !insert; continue;
      case kScanDel:
        field.erase(static_cast<std::size_t>(pos), 1);
        field.push_back(' ');
        continue;
      case kScanAltC:
        field.assign(static_cast<std::size_t>(width), ' ');
        pos = 0;
        continue;
      case kScanAltR:
        field = unedited;
        pos = 0;
        continue;
      default: exitCode = -k.scan; break;
    }
    break;
  }
  con.ShowCursor(false);
  toolkit::WriteClipped(con, row, col, field, colourAfter);
  text = field;
  length = ContentEnd(field);
}

}  // namespace quivora
