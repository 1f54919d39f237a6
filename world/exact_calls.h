// EXACT.DAT: the calls the country file lists one by one (DXpeditions,
// special stations, calls far from their prefix's country), each with the
// TARGETS.DAT line it belongs to. A file of this program's own, beside
// TARGETS.DAT; a folder without it works as before. A typed call is looked
// up here first, then read as a call (world/call_match.h).
//
// Lines (CR LF) in fixed columns:
//   1-16   the call, as the country file writes it ("3Y0J", "3D2AG/P")
//   17-96  a line in TARGETS.DAT's columns: key in 17-32, name in 33-72;
//          the call belongs to the TARGETS.DAT line of that key and name.
//          A line that also gives a position (latitude text in 74-83) is a
//          target of its own, with that position and UTC offset: the
//          generator writes one where no TARGETS.DAT line fits.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"
#include "world/targets.h"

namespace quivora {

inline constexpr const char* kExactCallsFile = "EXACT.DAT";

struct ExactCall {
  std::string call;
  // The label of the TARGETS.DAT line it belongs to; with ownPlace, the
  // whole target.
  TargetEntry entry;
  bool ownPlace = false;
};

// The file's lines in the order of their calls, looked up by a binary
// search over the bytes: nearly twenty thousand lines are searched, never
// turned into entries, so that start-up and a command-line run stay about
// as fast as without the file.
struct ExactCalls {
  std::string bytes;                         // read (and checked)
  std::shared_ptr<const MappedFile> mapped;  // or mapped as it stands, for a single lookup
  std::string_view View() const { return mapped ? mapped->Bytes() : std::string_view(bytes); }
};

// Every call, in call order (for tests and checks).
std::vector<ExactCall> ExactCallList(const ExactCalls& calls);

struct ExactCallsResult {
  ExactCalls calls;
  bool present = false;                 // the file exists
  std::vector<TargetLineError> skipped;  // damaged lines, left out
  std::string error;                    // present but unreadable
};

// The calls of an EXACT.DAT, every line checked: damaged lines are left
// out and listed, a call listed twice keeps its first line, and lines out
// of call order are put in order.
ExactCallsResult ParseExactCalls(std::string bytes);
// EXACT.DAT (name matched without regard to case) from dir; absent is no
// error. Without checkEveryLine the bytes are taken as the generator writes
// them, in call order, for a single lookup (the command line): a damaged
// line is then found only when looked up.
ExactCallsResult LoadExactCalls(const std::string& dir, bool checkEveryLine = true);
// "EXACT.DAT line 7: ...; 3 damaged lines left out", or "" for a sound file.
std::string ExactCallsProblemText(const ExactCallsResult& result);

// One line of the file: the call, then the TARGETS.DAT line (key and name
// only unless ownPlace).
std::string FormatExactCall(std::string_view call, std::string_view targetLine, bool ownPlace);

struct ExactMatch {
  std::string call;   // the call found ("3Y0J" for a typed "3Y0J/P")
  int index = -1;     // its TargetTable entry; -1 for a target of its own
  TargetEntry entry;  // the entry
};

// A typed call (in capitals, without surrounding blanks) among the exact
// calls: as typed, then without an operating suffix the call reading
// ignores (/P, /M, /QRP: 3Y0J/P is 3Y0J's). None when the call is not
// listed, or its TARGETS.DAT line is no longer in the table (the editor
// removed or renamed it): the call is then read as a call. A damaged line
// met on the way is passed over and, with problem given, named there.
std::optional<ExactMatch> FindExactCall(const ExactCalls& calls, const TargetTable& table, std::string_view typed,
                                        std::string* problem = nullptr);

}  // namespace quivora
