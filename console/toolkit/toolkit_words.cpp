#include "console/toolkit/toolkit_words.h"

#include "base/trim.h"

namespace quivora::toolkit {

std::string SpokenName(std::string_view menuText) {
  std::string_view name = Trim(menuText);
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return std::string(TrimRight(name));
}

std::string OneLine(std::string_view text) {
  std::string line;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

namespace {

// The box-drawing codes of code page 437 (179..218): a frame ends a label.
bool IsFrame(std::uint8_t ch) { return ch >= 179 && ch <= 218; }

}  // namespace

std::string LabelLeftOf(const Console& con, int row, int col) {
  std::string text;
  if (row >= 1 && row <= con.Rows()) {
    int start = std::min(col, con.Cols() + 1) - 1;
    while (start >= 1 && !IsFrame(con.CellAt(row, start).ch)) --start;
    for (int c = start + 1; c < col && c <= con.Cols(); ++c) {
      text += static_cast<char>(con.CellAt(row, c).ch);
    }
  }
  std::string label = OneLine(text);
  while (!label.empty() && (label.back() == ':' || label.back() == '?')) label.pop_back();
  label = std::string(TrimRight(label));
  return label.empty() ? con.AskTitle() : label;
}

std::vector<InputEvent> Repeated(const InputEvent& key, int count) {
  return std::vector<InputEvent>(static_cast<std::size_t>(std::max(count, 0)), key);
}

ScreenAsk FieldAsk(const Console& con, int row, int col, std::string_view value,
                   std::vector<InputEvent> clear) {
  ScreenAsk ask;
  ask.kind = ScreenAsk::Kind::Field;
  ask.title = LabelLeftOf(con, row, col);
  ask.value = OneLine(value);
  ask.clear = std::move(clear);
  ask.enter = {EnterKey()};
  ask.back = {EscKey()};
  ask.focusRow = row;
  ask.focusCol = col;
  return ask;
}

}  // namespace quivora::toolkit
