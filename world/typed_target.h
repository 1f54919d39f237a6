// What a text typed where a target is asked for names, the same in the
// prefix boxes and on the command line: a call the country file lists one
// by one (EXACT.DAT, world/exact_calls.h), a Maidenhead locator's square,
// or the entries a call or prefix finds (world/call_match.h). The exact
// calls come first, so that a call shaped like a locator (GB22GD, RA22NY)
// is the call. "prefix:" before the text forces the prefix search of
// TARGETS.DAT alone. Texts that can name no target are refused with the
// reason: a locator that breaks a rule (world/locator.h), a call at sea or
// in the air (even one the country file lists: it names no place).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/call_match.h"
#include "world/exact_calls.h"
#include "world/locator.h"
#include "world/targets.h"

namespace quivora {

struct TypedTarget {
  // A locator's square: an entry labelled with the locator ("JO62qm").
  std::optional<TargetEntry> position;
  // A call of EXACT.DAT: match then holds its one line (first == last), or,
  // for a target of its own (index -1), nothing; exact->entry is the target.
  std::optional<ExactMatch> exact;
  // Otherwise how the call was read and what it found (first < 0: nothing).
  CallMatch match;
  // Why the text names no target; empty when it names one or is only not
  // found. The command line's sentence, then the same for a prefix box's
  // message line, whole and for a narrow box.
  std::string refusal;
  std::string boxText;
  std::string narrowBoxText;
  bool brokenLocator = false;  // refused for its form: a usage error
};

// text: as typed; blanks are dropped and letters read in capitals for the
// call. A broken locator that is a key of the database (ZL50) is that key.
// exact: EXACT.DAT's calls, or none; a damaged line met on the way is named
// in exactProblem when given.
TypedTarget ReadTypedTarget(const TargetTable& table, std::string_view text, const ExactCalls* exact = nullptr,
                            std::string* exactProblem = nullptr);

// The one target a reading names when it is not a line of the table: a
// locator's square or an exact call's target of its own.
const TargetEntry* TargetOfItsOwn(const TypedTarget& target);

// How the text was read, for `quivora prefix`: "exact call of the country
// file", "Maidenhead locator: the square's centre", or the call reading.
std::string TypedTargetRule(const TypedTarget& target);

// The text after "prefix:" (in either case), or nothing without it.
std::optional<std::string_view> ForcedPrefix(std::string_view text);

// A position's UTC offset from its longitude alone: one hour per 15
// degrees, local = UTC + offset with longitudes west positive (75 W: -5).
std::int16_t OffsetFromLongitude(float longitude);

// A locator's square as a target entry.
TargetEntry LocatorTarget(const LocatorCentre& centre);

}  // namespace quivora
