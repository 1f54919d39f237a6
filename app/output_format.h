// Small helpers the command-line output shares: number forms, JSON texts and
// a text grid laid out like the 80 x 25 screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quivora {

// The shortest decimal form that reads back as the same float.
std::string ShortestFloat(float value);

// A JSON string literal of code page 437 text (converted to UTF-8).
std::string JsonString(std::string_view cp437);

// Text placed at screen positions, then read back as lines.
class ScreenGrid {
 public:
  ScreenGrid(int rows, int cols);
  // Writes code page 437 text at (row, col), from (1, 1); clipped at the right edge.
  void Put(int row, int col, std::string_view text);
  // The same, going on at column 1 of the next row at the right edge.
  void PutWrapped(int row, int col, std::string_view text);
  // Rows 1..lastRow as UTF-8 lines, trailing blanks trimmed, each ended by '\n'.
  // lastRow 0 means up to the last row that holds anything.
  std::string Lines(int lastRow = 0) const;

 private:
  int rows_;
  int cols_;
  std::vector<std::string> cells_;
};

}  // namespace quivora
