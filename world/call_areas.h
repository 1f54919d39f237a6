// The call areas of large countries: where the stations of one area digit
// are, so that a forecast to W6 aims at California and one to UA0 at
// eastern Siberia. The country file keeps a country in one place.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quivora {

struct CallArea {
  std::string_view entity;   // the country file's primary prefix ("K", "UA9")
  std::string_view letters;  // calls beginning with these letters only ("VO"); "" for all
  char digit = '0';
  std::string_view name;     // as shown in the target list
  double latitude = 0.0;     // a representative city, north positive
  double longitude = 0.0;    // WEST positive
};

std::span<const CallArea> CallAreas();

// The area of a call of the entity with that primary prefix: the entry of its
// area digit with the longest matching letters, or null.
const CallArea* CallAreaOf(std::string_view entityPrefix, std::string_view call);

}  // namespace quivora

namespace quivora {

// How operators read a call of a country whose call area is given by the
// digit alone, whatever letters come before it: KB6ABC and N6XY are in the
// 6 area as K6ABC is, RN6AA in Russia's district 6 as R6AA. The read text
// puts the country's base beginning ("K", "R", "JA") before the call's
// digit and what follows it, so that one line per call area serves every
// block of the country.
struct AreaReading {
  std::string read;              // "K6ABC" for "KB6ABC"
  std::size_t blockLength = 0;   // the block's default key is this long at most ("K": 1, "AA": 2)
  std::size_t baseLength = 0;    // "K": 1
  // The text searched for the area's line: the base and the digit ("K6"),
  // in Russia also the letter after it (R9F is Perm, R9 beyond the Urals).
  std::string keyText;
};

// The reading of a call of such a country, when it reads differently; none
// for other calls, for calls without an area digit, and for the blocks such
// a country gives other places (KH6, KL7, KP4, VO1, VY0, JD1, CY0).
std::optional<AreaReading> ReadAreaCall(std::string_view call);

}  // namespace quivora
