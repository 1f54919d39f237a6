#include "world/tz_offsets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "base/text_file.h"

namespace quivora {
namespace {

constexpr double kEarthRadiusKm = 6371.0;
// A zone of another offset this much farther than the nearest is too close to call.
constexpr double kMarginKm = 40.0;
constexpr double kMarginShare = 0.08;

// "+4230" or "-0731" (degrees and minutes, optionally seconds) from zone1970.tab.
std::optional<double> IsoDegrees(std::string_view text, std::size_t degreeDigits) {
  if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4) return std::nullopt;
  if (text[0] != '+' && text[0] != '-') return std::nullopt;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto num = [&](std::size_t from, std::size_t n) {
    return std::stoi(std::string(text.substr(from, n)));
  };
  double value = num(1, degreeDigits) + num(1 + degreeDigits, 2) / 60.0;
  if (text.size() == 1 + degreeDigits + 4) value += num(3 + degreeDigits, 2) / 3600.0;
  return text[0] == '-' ? -value : value;
}

// One POSIX offset, "[+-]hh[:mm[:ss]]", at text[pos]; hours west of UTC.
std::optional<double> PosixOffset(const std::string& text, std::size_t& pos) {
  double sign = 1.0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') sign = -1.0;
    ++pos;
  }
  double value = 0.0;
  for (double scale = 1.0; scale >= 1.0 / 3600.0; scale /= 60.0) {
    // At most three digits: hours run to 167, minutes and seconds to 59.
    int part = 0;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (pos - start == 3) return std::nullopt;
      part = part * 10 + (text[pos] - '0');
      ++pos;
    }
    if (pos == start) return std::nullopt;
    value += part * scale;
    if (pos >= text.size() || text[pos] != ':') break;
    ++pos;
  }
  return sign * value;
}

bool SkipZoneName(const std::string& text, std::size_t& pos) {
  if (pos < text.size() && text[pos] == '<') {
    const std::size_t close = text.find('>', pos);
    if (close == std::string::npos) return false;
    pos = close + 1;
    return true;
  }
  const std::size_t start = pos;
  while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos - start >= 3;
}

}  // namespace

std::optional<double> PosixStandardOffset(const std::string& rule) {
  std::size_t pos = 0;
  if (!SkipZoneName(rule, pos)) return std::nullopt;
  const std::optional<double> west = PosixOffset(rule, pos);
  if (!west) return std::nullopt;
  const double standard = -*west;
  if (pos >= rule.size() || rule[pos] == ',') return standard;
  if (!SkipZoneName(rule, pos)) return std::nullopt;
  double summer = standard + 1.0;
  if (pos < rule.size() && rule[pos] != ',') {
    const std::optional<double> dst = PosixOffset(rule, pos);
    if (!dst) return std::nullopt;
    summer = -*dst;
  }
  return std::min(standard, summer);
}

std::optional<double> ZoneStandardOffset(const std::string& dir, const std::string& name) {
  const std::optional<std::string> bytes = ReadFileBytes(dir + "/" + name);
  // A version 2 or later zone file ends with its rule for times after the
  // last transition, between two newlines.
  if (!bytes || bytes->size() < 6 || bytes->compare(0, 4, "TZif") != 0 || (*bytes)[4] < '2' ||
      bytes->back() != '\n') {
    return std::nullopt;
  }
  const std::size_t open = bytes->rfind('\n', bytes->size() - 2);
  if (open == std::string::npos) return std::nullopt;
  return PosixStandardOffset(bytes->substr(open + 1, bytes->size() - open - 2));
}

namespace {

// One of the tables: "CC[,CC...]<tab>position<tab>zone[<tab>comment]" lines.
// A zone already read gains the table's countries; a new one is added.
std::string ReadZoneTable(const std::string& dir, const std::string& file, TimeZones& zones) {
  const std::string tab = dir + "/" + file;
  const std::optional<std::string> bytes = ReadFileBytes(tab);
  if (!bytes) return "cannot read " + tab + " (install the tzdata package)";
  int number = 0;
  for (const std::string& line : SplitLines(*bytes)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tabAt; (tabAt = line.find('\t', start)) != std::string::npos; start = tabAt + 1) {
      fields.push_back(line.substr(start, tabAt - start));
    }
    fields.push_back(line.substr(start));
    const std::string where = tab + " line " + std::to_string(number);
    if (fields.size() < 3) return where + ": three tab-separated fields expected";
    std::vector<std::string> countries;
    for (std::size_t from = 0; from <= fields[0].size();) {
      const std::size_t comma = std::min(fields[0].find(',', from), fields[0].size());
      const std::string code = fields[0].substr(from, comma - from);
      if (code.size() != 2 || !std::isupper(static_cast<unsigned char>(code[0])) ||
          !std::isupper(static_cast<unsigned char>(code[1]))) {
        return where + ": country code \"" + code + "\" not understood";
      }
      countries.push_back(code);
      from = comma + 1;
    }
    const auto known = std::find_if(zones.zones.begin(), zones.zones.end(),
                                    [&](const TimeZonePlace& z) { return z.name == fields[2]; });
    if (known != zones.zones.end()) {
      for (const std::string& c : countries) {
        if (!ZoneServes(*known, c)) known->countries.push_back(c);
      }
      continue;
    }
    const std::string& coords = fields[1];
    const std::size_t split = coords.find_first_of("+-", 1);
    std::optional<double> lat, lon;
    if (split != std::string::npos) {
      lat = IsoDegrees(std::string_view(coords).substr(0, split), 2);
      lon = IsoDegrees(std::string_view(coords).substr(split), 3);
    }
    if (!lat || !lon) return where + ": position \"" + coords + "\" not understood";
    const std::optional<double> offset = ZoneStandardOffset(dir, fields[2]);
    if (!offset) return "cannot read the rule of zone " + fields[2] + " in " + dir;
    zones.zones.push_back({fields[2], *lat, -*lon, *offset, std::move(countries)});
  }
  return "";
}

}  // namespace

bool ZoneServes(const TimeZonePlace& zone, std::string_view country) {
  return std::find(zone.countries.begin(), zone.countries.end(), country) != zone.countries.end();
}

TimeZonesLoad LoadTimeZones(const std::string& dir) {
  TimeZonesLoad result;
  TimeZones zones;
  zones.dir = dir;
  for (const char* file : {"zone1970.tab", "zone.tab"}) {
    result.error = ReadZoneTable(dir, file, zones);
    if (!result.error.empty()) return result;
  }
  if (zones.zones.empty()) {
    result.error = dir + "/zone1970.tab lists no zones";
    return result;
  }
  result.zones = std::move(zones);
  return result;
}

double DistanceKm(double lat1, double lon1, double lat2, double lon2) {
  constexpr double rad = std::numbers::pi / 180.0;
  const double dlat = (lat2 - lat1) * rad, dlon = (lon2 - lon1) * rad;
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2.0 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

ZoneChoice NearestZone(const TimeZones& zones, std::string_view country, double latitude, double longitudeWest) {
  ZoneChoice choice;
  const TimeZonePlace* nearest = nullptr;
  double best = 0.0;
  for (const TimeZonePlace& z : zones.zones) {
    if (!ZoneServes(z, country)) continue;
    const double d = DistanceKm(latitude, longitudeWest, z.latitude, z.longitude);
    if (nearest == nullptr || d < best) {
      nearest = &z;
      best = d;
    }
  }
  if (nearest == nullptr) {
    choice.error = "no time zone of country " + std::string(country);
    return choice;
  }
  const double limit = best * (1.0 + kMarginShare) + kMarginKm;
  for (const TimeZonePlace& z : zones.zones) {
    if (!ZoneServes(z, country) || z.standardOffset == nearest->standardOffset) continue;
    if (DistanceKm(latitude, longitudeWest, z.latitude, z.longitude) <= limit) {
      choice.error = "between " + nearest->name + " and " + z.name;
      return choice;
    }
  }
  choice.zone = nearest;
  return choice;
}

}  // namespace quivora
