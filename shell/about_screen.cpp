#include "shell/about_screen.h"

namespace quivora {

const char kNoticeLine[] =
    "  Quivora III 1.10   HF propagation for radio amateurs   Alt+letter   F1 help   ";
static_assert(sizeof(kNoticeLine) - 1 == 80, "the notice line fills row 24");
const char kNoticeWords[] = "Quivora III 1.10, HF propagation for radio amateurs.";

void DrawAboutScreen(Console& console) {
  console.Color(15, 1);
  console.Cls();
  struct Line {
    int row;
    int col;
    const char* text;
  };
  static const Line kLines[] = {
      {7, 32, "Q u i v o r a   I I I"},
      {9, 32, "    version 1.10sw"},
      {11, 32, "        6/28/91"},
      {15, 30, "Designed and Written by:"},
      {18, 17, "The Quivora developers, for today's terminals"},
      {19, 17, "HPF, MUF, FOT and LUF for any path, by the hour"},
      {20, 17, "Free software: see the README for sources and licences"},
  };
  for (const Line& line : kLines) {
    console.Locate(line.row, line.col);
    console.Print(line.text);
  }
}

}  // namespace quivora
