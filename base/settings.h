// The operator's defaults and DEFAULTS.DAT, 18 lines in a fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quivora {

inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

struct Settings {
  std::string callSign;
  std::string location;
  float latitude = 0.0f;
  std::string reservedText;
  float longitude = 0.0f;
  std::string timeZoneName;
  float utcOffset = 0.0f;
  std::string forecastFormat;
  std::int16_t graylineWidth = 0;
  float timeIncrement = 0.0f;
  float aIndex = 0.0f;
  std::int16_t licenceClass = 0;
  float solarFlux = 0.0f;
  std::int16_t monitorEga43 = 0;
  std::int16_t monitorEga25 = 0;
  std::int16_t monitorCgaHiResBw = 0;
  std::int16_t monitorCgaLoResColor = 0;
  std::int16_t graphicsOff = 0;
  bool operator==(const Settings&) const = default;
};

inline constexpr int kSettingsLines = 18;

struct SettingsResult {
  std::optional<Settings> settings;
  std::string error;  // what went wrong, naming the file, when settings is empty
};

// Parses the bytes of a DEFAULTS.DAT (CR LF or LF line ends, a trailing
// end-of-file mark ignored). Fewer than 18 lines is an error.
SettingsResult ParseSettings(std::string_view bytes, std::string_view fileName = "DEFAULTS.DAT");
// The file's bytes: 18 lines, CR LF, numbers in the free number form.
std::string FormatSettings(const Settings& settings);

// DEFAULTS.DAT in dir, the name matched without regard to letter case.
std::string SettingsPath(const std::string& dir);

// Reads DEFAULTS.DAT (the name is matched without regard to letter case) in dir.
SettingsResult LoadSettings(const std::string& dir = ".");
// Writes DEFAULTS.DAT safely (temporary file, then rename). Returns an error
// message, empty on success; on failure the old file is untouched.
std::string SaveSettings(const Settings& settings, const std::string& dir = ".");

}  // namespace quivora
