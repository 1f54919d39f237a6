#include "world/beacon_schedule.h"

#include <chrono>

#include "base/text_file.h"
#include "base/trim.h"

namespace quivora {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// t / unit rounded down, so that times before the epoch fall in the right slot too.
std::int64_t FloorDiv(std::int64_t t, std::int64_t unit) {
  const std::int64_t q = t / unit;
  return (t % unit != 0 && t < 0) ? q - 1 : q;
}

// "DDdMMm" and a hemisphere letter: degrees with the minutes as a fraction.
std::optional<float> ReadPosition(std::string_view text, char positive, char negative,
                                  int maxDegrees) {
  if (text.size() < 5) return std::nullopt;
  const char hemisphere = text.back();
  if (hemisphere != positive && hemisphere != negative) return std::nullopt;
  text.remove_suffix(1);
  const auto d = text.find('d');
  if (d == std::string_view::npos || d == 0 || text.back() != 'm') return std::nullopt;
  const std::string_view degreeDigits = text.substr(0, d);
  const std::string_view minuteDigits = text.substr(d + 1, text.size() - d - 2);
  if (degreeDigits.size() > 3 || minuteDigits.size() != 2) return std::nullopt;
  int degrees = 0;
  for (char c : degreeDigits) {
    if (c < '0' || c > '9') return std::nullopt;
    degrees = degrees * 10 + (c - '0');
  }
  int minutes = 0;
  for (char c : minuteDigits) {
    if (c < '0' || c > '9') return std::nullopt;
    minutes = minutes * 10 + (c - '0');
  }
  if (minutes > 59 || degrees * 60 + minutes > maxDegrees * 60) return std::nullopt;
  const float value = static_cast<float>(degrees) + static_cast<float>(minutes) / 60.0f;
  return hemisphere == positive ? value : -value;
}

// The next blank-separated word of rest, taken off its front.
std::string_view NextWord(std::string_view& rest) {
  rest = TrimLeft(rest);
  const auto end = rest.find(' ');
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

std::string LineError(int lineNumber, std::string_view what) {
  std::string text = kBeaconStationsFile;
  text += " line ";
  text += std::to_string(lineNumber);
  text += ": ";
  text += what;
  return text;
}

}  // namespace

std::optional<float> ReadLatitudeText(std::string_view text) { return ReadPosition(text, 'N', 'S', 90); }

std::optional<float> ReadLongitudeText(std::string_view text) {
  return ReadPosition(text, 'W', 'E', 180);
}

BeaconStationsResult ParseBeaconStations(std::string_view bytes) {
  BeaconStationsResult result;
  const std::vector<std::string> lines = SplitLines(bytes);
  bool inTable = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string_view line = TrimRight(lines[i]);
    if (!inTable) {
      if (line.starts_with("Updated:")) result.updated = std::string(Trim(line.substr(8)));
      inTable = line.starts_with("CALL ");
      continue;
    }
    if (line.empty()) continue;
    std::string_view rest = line;
    BeaconStation station;
    station.call = std::string(NextWord(rest));
    const std::optional<float> latitude = ReadLatitudeText(NextWord(rest));
    const std::optional<float> longitude = ReadLongitudeText(NextWord(rest));
    if (!latitude || !longitude) {
      result.stations.clear();
      result.error = LineError(lineNumber, "no position such as 40d45mN 73d58mW after the call sign");
      return result;
    }
    station.latitude = *latitude;
    station.longitude = *longitude;
    station.location = std::string(Trim(rest));
    result.stations.push_back(std::move(station));
  }
  if (result.stations.size() != kBeaconStations) {
    const std::size_t found = result.stations.size();
    result.stations.clear();
    result.error = kBeaconStationsFile;
    result.error += " lists ";
    result.error += std::to_string(found);
    result.error += found == 1 ? " station" : " stations";
    result.error += "; the cycle has ";
    result.error += std::to_string(kBeaconStations);
  }
  return result;
}

BeaconStationsResult LoadBeaconStations(const std::string& dir) {
  const std::string path = ResolveCaseless(dir, kBeaconStationsFile);
  const FileBytes read = ReadDataFile(path);
  if (!read.bytes) {
    // The screen's message box names the file, not the whole path.
    BeaconStationsResult result;
    result.error = read.error;
    const auto at = result.error.find(path);
    if (at != std::string::npos) result.error.replace(at, path.size(), kBeaconStationsFile);
    return result;
  }
  return ParseBeaconStations(*read.bytes);
}

int BeaconSlot(std::int64_t utcMs) {
  // The cycle divides the day, so it runs on from midnight UTC (and the epoch).
  const std::int64_t slots = FloorDiv(utcMs, kBeaconSlotMs);
  return static_cast<int>(slots - FloorDiv(slots, kBeaconStations) * kBeaconStations);
}

std::int64_t NextBeaconSlotMs(std::int64_t utcMs) {
  return (FloorDiv(utcMs, kBeaconSlotMs) + 1) * kBeaconSlotMs;
}

int BeaconOnBand(int slot, int band) {
  return ((slot - band) % kBeaconStations + kBeaconStations) % kBeaconStations;
}

BeaconPaths BeaconPathsFrom(const ForecastInputs& in, const BeaconStation& station, float utHour) {
  BeaconPaths paths;
  paths.shortPath = ShortPath(in.homeLatitude, in.homeLongitude, station.latitude, station.longitude);
  paths.longPath = LongPath(paths.shortPath);
  const TargetEntry target{station.call, station.latitude, station.longitude, 0};
  paths.hour = PathHourAt(PlanForecast(in, target), utHour);
  for (int band = 0; band < kBeaconBands; ++band) {
    const auto b = static_cast<std::size_t>(band);
    paths.bands[b] = BandStateAt(kBeaconFrequencies[b], paths.hour);
  }
  return paths;
}

UtcTime UtcTimeOf(std::int64_t utcMs) {
  using namespace std::chrono;
  const std::int64_t days = FloorDiv(utcMs, kDayMs);
  const std::int64_t secondOfDay = (utcMs - days * kDayMs) / 1000;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  UtcTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

}  // namespace quivora
