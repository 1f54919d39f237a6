// The country whose clocks each entity of the country file keeps: the
// ISO 3166 code under which tzdata lists the zones that apply there. The
// country file knows entities (Sicily, Asiatic Turkey, Kure Island), tzdata
// countries; this table joins them.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace quivora {

struct EntityCountry {
  std::string_view entity;   // the country file's primary prefix ("3Y/b", "K")
  // The ISO 3166 code whose zones apply: the entity's own, or its governing
  // country's where it has no zone of its own; "" where no zone applies
  // and the place keeps the nautical time of its longitude.
  std::string_view country;
};

std::span<const EntityCountry> EntityCountries();

// The entry of an entity, or none when the table does not know it (a newer
// country file's entity).
std::optional<EntityCountry> CountryOfEntity(std::string_view primaryPrefix);

}  // namespace quivora
