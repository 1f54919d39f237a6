#include "app/output_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "console/cp437.h"

namespace quivora {

std::string ShortestFloat(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 32 characters hold every float
  return std::string(buffer, end);
}

std::string JsonString(std::string_view cp437) {
  // Code page 437 has no control characters to escape: codes 1..31 are symbols.
  std::string utf8 = Cp437ToUtf8(cp437);
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

ScreenGrid::ScreenGrid(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), ' ')) {}

void ScreenGrid::Put(int row, int col, std::string_view text) {
  if (row < 1 || row > rows_ || col < 1) return;
  std::string& line = cells_[static_cast<std::size_t>(row - 1)];
  for (std::size_t i = 0; i < text.size() && col - 1 + static_cast<int>(i) < cols_; ++i) {
    line[static_cast<std::size_t>(col - 1) + i] = text[i];
  }
}

void ScreenGrid::PutWrapped(int row, int col, std::string_view text) {
  while (!text.empty() && row <= rows_) {
    std::size_t room = col <= cols_ ? static_cast<std::size_t>(cols_ - col + 1) : 0;
    Put(row, col, text.substr(0, room));
    text.remove_prefix(std::min(room, text.size()));
    ++row;
    col = 1;
  }
}

std::string ScreenGrid::Lines(int lastRow) const {
  if (lastRow == 0) {
    for (int r = rows_; r >= 1 && lastRow == 0; --r) {
      if (cells_[static_cast<std::size_t>(r - 1)].find_first_not_of(' ') != std::string::npos) {
        lastRow = r;
      }
    }
  }
  std::string out;
  for (int r = 1; r <= lastRow && r <= rows_; ++r) {
    std::string line = cells_[static_cast<std::size_t>(r - 1)];
    line.erase(line.find_last_not_of(' ') + 1);
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace quivora
