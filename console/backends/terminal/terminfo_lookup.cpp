#include "console/backends/terminal/terminfo_lookup.h"

#include <algorithm>
#include <cstdlib>

#include <curses.h>
#include <term.h>

namespace quivora {

namespace {

std::string StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

TerminfoLookup LookUpTerminfo(int fd) {
  TerminfoLookup result;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    result.error = "TERM is not set, so the terminal type is unknown.";
    return result;
  }
  int status = 0;
  TERMINAL* entry = nullptr;
  if (setupterm(term, fd, &status) != OK) {
    result.error = std::string("The terminal type \"") + term + "\" has no terminfo entry here.";
    return result;
  }
  entry = cur_term;
  if (StringCap("cup").empty()) {
    result.error = std::string("The terminal type \"") + term + "\" cannot position the cursor.";
  } else {
    result.ok = true;
    result.strings.enterAltScreen = StringCap("smcup");
    result.strings.leaveAltScreen = StringCap("rmcup");
    result.strings.enterKeypad = StringCap("smkx");
    result.strings.leaveKeypad = StringCap("rmkx");
    result.strings.colours = std::max(0, tigetnum("colors"));
    result.strings.lineDrawingPairs = StringCap("acsc");
    result.strings.enterLineDrawing = StringCap("smacs");
    result.strings.leaveLineDrawing = StringCap("rmacs");
    result.strings.enableLineDrawing = StringCap("enacs");
    result.strings.erasesInBackground = !StringCap("ech").empty() && tigetflag("bce") > 0;
    // Another form of rep (a terminal's own) is left unused.
    result.strings.repeats = StringCap("rep") == "%p1%c\x1b[%p2%{1}%-%db";
  }
  del_curterm(entry);
  return result;
}

}  // namespace quivora
