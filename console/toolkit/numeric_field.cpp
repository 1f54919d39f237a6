// Numeric field: intDigits cells, a fixed ".", decDigits cells (no point
// when there are no decimals). It opens with the value shown through the
// picture. The first character typed before any cursor movement clears the
// field, as a fresh entry; "." moves to the first decimal cell. The number is
// read from the field's characters with the blanks taken out, so a sign takes
// one of the integer cells; leaving shows the new value through the picture.
#include <algorithm>

#include "base/number_format.h"
#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_input.h"
#include "console/toolkit/toolkit_words.h"

namespace quivora {

namespace {

std::string Picture(int intDigits, int decDigits) {
  std::string picture(static_cast<std::size_t>(intDigits), '#');
  if (decDigits > 0) {
    picture.push_back('.');
    picture.append(static_cast<std::size_t>(decDigits), '#');
  }
  return picture;
}

float FieldValue(const std::string& cells) {
  std::string compact;
  for (char c : cells) {
    if (c != ' ') compact += c;
  }
  return ReadNumber(compact);
}

}  // namespace

void NumericField(Console& con, float& value, int intDigits, int decDigits, int& exitCode,
                  std::uint8_t colour) {
  intDigits = std::max(intDigits, 1);
  decDigits = std::max(decDigits, 0);
  const std::string picture = Picture(intDigits, decDigits);
  const int width = static_cast<int>(picture.size());
  const int pointCell = decDigits > 0 ? intDigits : -1;
  const int row = con.CursorRow();
  const int col = con.CursorCol();

  std::string cells = FormatUsing(picture, {value});
  // A value too wide for the picture keeps its own number unless it is edited.
  const bool overflow = static_cast<int>(cells.size()) != width;
  if (overflow) cells.assign(static_cast<std::size_t>(width), '%');
  if (pointCell >= 0) cells[static_cast<std::size_t>(pointCell)] = '.';
  bool edited = false;
  bool fresh = true;
  int pos = 0;

  const auto clear = [&] {
    cells.assign(static_cast<std::size_t>(width), ' ');
    if (pointCell >= 0) cells[static_cast<std::size_t>(pointCell)] = '.';
    edited = true;
  };
  const auto skipPoint = [&](int step) {
    if (pos == pointCell) pos += step;
    pos = std::clamp(pos, 0, width - 1);
    if (pos == pointCell) pos -= step;
  };

  con.ShowCursor(true);
  for (;;) {
    toolkit::WriteClipped(con, row, col, cells, colour);
    con.Locate(row, std::min(col + pos, con.Cols()));
    // The first character typed replaces the value; after a move, Alt+C clears it first.
    con.SetAsk(toolkit::FieldAsk(con, row, col, cells,
                                 fresh ? std::vector<InputEvent>{} : std::vector<InputEvent>{ScanKey(kScanAltC, kModAlt)}));
    const toolkit::UiEvent ev = toolkit::WaitEvent(con, false);
    const toolkit::Key& k = ev.key;
    if (k.IsChar()) {
      const int ch = k.ch;
      if (ch == '\r' || ch == '\t') {
        exitCode = 0;
        break;
      }
      if (ch == 27) {
        exitCode = 2;
        break;
      }
      if (ch == 8) {
        if (pos > 0) {
          --pos;
          skipPoint(-1);
          cells[static_cast<std::size_t>(pos)] = ' ';
          edited = true;
        }
        fresh = false;
        continue;
      }
      const bool digit = ch >= '0' && ch <= '9';
      if (!digit && ch != '-' && ch != '.' && ch != ' ') continue;
      if (fresh) {
        clear();
        pos = 0;
        fresh = false;
      }
      if (ch == '.') {
        if (pointCell >= 0) pos = pointCell + 1;
        continue;
      }
      cells[static_cast<std::size_t>(pos)] = static_cast<char>(ch);
      edited = true;
      if (pos < width - 1) {
        ++pos;
        skipPoint(1);
      }
      continue;
    }
    if (k.IsScan(kScanDown)) {
      exitCode = 0;
      break;
    }
    if (k.IsScan(kScanUp) || k.IsScan(kScanShiftTab)) {
      exitCode = 1;
      break;
    }
    if (k.IsScan(kScanLeft) || k.IsScan(kScanRight)) {
      const int step = k.IsScan(kScanLeft) ? -1 : 1;
      pos += step;
      skipPoint(step);
      fresh = false;
    } else if (k.IsScan(kScanDel)) {
      // Closes the gap within the integer or the decimal part.
      const int end = pointCell >= 0 && pos < pointCell ? pointCell : width;
      for (int i = pos; i < end - 1; ++i) {
        cells[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i + 1)];
      }
      cells[static_cast<std::size_t>(end - 1)] = ' ';
      edited = true;
      fresh = false;
    } else if (k.IsScan(kScanAltC)) {
      cells = FormatUsing(picture, {0.0f});
      edited = true;
      fresh = true;
      pos = 0;
    }
  }
  con.ShowCursor(false);
  if (edited || !overflow) value = edited ? FieldValue(cells) : ReadNumber(cells);
  std::string shown = FormatUsing(picture, {value});
  if (static_cast<int>(shown.size()) != width) shown.assign(static_cast<std::size_t>(width), '%');
  toolkit::WriteClipped(con, row, col, shown, colour);
  con.Locate(row, col);
}

}  // namespace quivora
