// The call areas of large countries: where the stations of one area digit
// are, so that a forecast to W6 aims at California and one to UA0 at
// eastern Siberia. The country file keeps a country in one place.
#pragma once

#include <span>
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
