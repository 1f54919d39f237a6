// The few terminfo strings the terminal back end needs (ncurses' terminfo
// library reads them; nothing of ncurses leaves terminfo_lookup.cpp).
#pragma once

#include <string>

namespace quivora {

struct TerminfoStrings {
  std::string enterAltScreen;  // smcup (may be empty: no alternate screen)
  std::string leaveAltScreen;  // rmcup
  std::string enterKeypad;     // smkx
  std::string leaveKeypad;     // rmkx
  int colours = 0;             // colors (0 when not given)
  std::string lineDrawingPairs;  // acsc
  std::string enterLineDrawing;  // smacs
  std::string leaveLineDrawing;  // rmacs
  std::string enableLineDrawing; // enacs (few terminals need it)
  // ech with bce: blanks can be erased in the current background, not only
  // written out (a VT100 has no ech; GNU screen's entry erases to the
  // terminal's own background).
  bool erasesInBackground = false;
  // rep in ECMA-48's form (the character, then CSI n-1 b): a run of one
  // character can be sent as the character and a count.
  bool repeats = false;
};

struct TerminfoLookup {
  bool ok = false;
  TerminfoStrings strings;
  std::string error;  // why the terminal cannot be used
};

// Looks up the entry of $TERM for the terminal on fd. Fails for unknown
// terminals and for ones that cannot address the cursor.
TerminfoLookup LookUpTerminfo(int fd);

}  // namespace quivora
