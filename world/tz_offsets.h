// Today's standard-time offsets from the system's time-zone database
// (tzdata): the zones of zone1970.tab and zone.tab with their positions and
// the countries they serve, and the standard offset each zone file's
// closing rule gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

struct TimeZonePlace {
  std::string name;       // "Europe/Berlin"
  double latitude = 0.0;  // north positive
  double longitude = 0.0; // WEST positive
  double standardOffset = 0.0;  // hours, local = UTC + offset
  std::vector<std::string> countries;  // ISO 3166 codes ("DE", "NO", ...)
};

struct TimeZones {
  std::vector<TimeZonePlace> zones;
  std::string dir;  // where the zone files were read
};

struct TimeZonesLoad {
  std::optional<TimeZones> zones;
  std::string error;
};

// Reads dir/zone1970.tab, then dir/zone.tab (one zone a country, with its
// own city: Stockholm for Sweden, where zone1970.tab files it under Berlin),
// and each zone file they name.
TimeZonesLoad LoadTimeZones(const std::string& dir = "/usr/share/zoneinfo");

// The standard offset of the zone file dir/name (for a zone chosen by name).
std::optional<double> ZoneStandardOffset(const std::string& dir, const std::string& name);

// The standard offset that a POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3")
// gives: the smaller of its two offsets, so that a zone written with a
// negative summer rule (Europe/Dublin) still gives its winter time.
std::optional<double> PosixStandardOffset(const std::string& rule);

struct ZoneChoice {
  const TimeZonePlace* zone = nullptr;  // the zone decided, or null
  std::string error;                    // why it could not be decided
};

// The zone of a place in a country: of the zones serving that country, the
// one whose listed position is nearest, unless a zone of the same country
// with another offset is nearly as near.
ZoneChoice NearestZone(const TimeZones& zones, std::string_view country, double latitude, double longitudeWest);

// Whether the zone serves the country.
bool ZoneServes(const TimeZonePlace& zone, std::string_view country);

// Great-circle distance in kilometres; longitudes west positive.
double DistanceKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace quivora
