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

// How operators read a call of a country that holds several blocks of
// calls: KB6ABC and N6XY are in the 6 area as K6ABC is, RN6AA in Russia's
// district 6 as R6AA, LD1ABC Norwegian as LA1ABC, EB8ABC on the Canary
// Islands as EA8ABC. The read text puts the country's base beginning ("K",
// "R", "LA", "EA") before the call's digit and what follows it, so that the
// base's lines serve every block of the country.
struct AreaReading {
  std::string read;              // "K6ABC" for "KB6ABC"
  std::size_t blockLength = 0;   // the block's default key is this long at most ("K": 1, "AA": 2)
  std::size_t baseLength = 0;    // "K": 1
  // The text searched for the area's line: the base and the digit ("K6"),
  // in Russia also the letter after it (R9F is Perm, R9 beyond the Urals);
  // the base alone where its digit line is another place's (VK0 for VJ0).
  std::string keyText;
  // The digit is a call area of the country (K6 California), not only a
  // block of its calls (SA5ABC, Swedish as SM5ABC is).
  bool callArea = false;
};

// The reading of a call of such a country, when it reads differently; none
// for other calls, for calls without a digit, and for the blocks such a
// country gives other places (KH6, KL7, KP4, VO1, VY0, JD1, CY0, OJ0).
std::optional<AreaReading> ReadAreaCall(std::string_view call);

// A block's letters typed alone, without a digit ("UA", "CM", "EB"): the
// main prefix of the country that holds the block ("R", "CO", "EA"); none
// when the letters are that main prefix or no country's block.
std::optional<std::string> MainPrefixOfBlock(std::string_view letters);

}  // namespace quivora
