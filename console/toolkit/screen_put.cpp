#include "console/toolkit/screen_put.h"

namespace quivora {

void Put(Console& con, int row, int col, int colour, std::string_view text) {
  con.Locate(row, col);
  con.Color(colour);
  con.Print(text);
}

void PutUsing(Console& con, int row, int col, int colour, std::string_view picture, float value) {
  con.Locate(row, col);
  con.Color(colour);
  con.PrintUsing(picture, {value});
}

void ForgetEarlierStops(Console& con) { con.MousePressCount(kButtonRight); }

bool StopAsked(Console& con) {
  if (con.InKey() == "\x1b") return true;
  return con.MousePressCount(kButtonRight) > 0;
}

}  // namespace quivora
