// A typed call resolved as operators read it: a portable call for its place
// (world/portable_call.h), then MatchPrefix; and where that finds no more
// than the block's default for a country numbered by call area ("K" for
// KB6ABC), the country's line for the call's area ("K6"). A prefix typed
// alone finds its country the same way: a block's letters its country's
// main prefix ("CM" Cuba's CO, "UA" Russia's R), a main prefix whose calls
// all carry a digit its one line with the digit ("IS" Sardinia's IS0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/portable_call.h"
#include "world/targets.h"

namespace quivora {

struct CallMatch {
  PortableReading portable;  // how the slashes were read
  bool areaRead = false;     // found by the call area or the country's main prefix
  bool callArea = false;     // by the call area
  bool digitAdded = false;   // a prefix typed without its digit, found with it ("IS" as IS0)
  std::string search;        // the text last handed to MatchPrefix ("K6ABC")
  std::string matched;       // the text that matched ("K6"), as MatchPrefix leaves it
  std::int16_t first = -1;
  std::int16_t last = -1;
};

// typed: in capitals, without surrounding blanks. A call at sea or in the
// air (/MM, /AM) finds nothing: first stays -1 and portable.rule says why.
CallMatch MatchCall(const TargetTable& table, std::string_view typed);

// How the call was read, for `quivora prefix`.
std::string CallReadingText(const CallMatch& match);

}  // namespace quivora
