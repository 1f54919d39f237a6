// A typed call resolved as operators read it: a portable call for its place
// (world/portable_call.h), then MatchPrefix; and where that finds no more
// than the block's default for a country numbered by call area ("K" for
// KB6ABC), the country's line for the call's area ("K6").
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
  std::string search;        // the text last handed to MatchPrefix ("K6ABC")
  std::string matched;       // the text that matched ("K6"), as MatchPrefix leaves it
  std::int16_t first = -1;
  std::int16_t last = -1;
};

// typed: in capitals, without surrounding blanks.
CallMatch MatchCall(const TargetTable& table, std::string_view typed);

// How the call was read, for `quivora prefix`.
std::string CallReadingText(const CallMatch& match);

}  // namespace quivora
