#include "shell/settings.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "console/number_format.h"
#include "console/text_file.h"

namespace quivora {
namespace {

constexpr const char* kSettingsFile = "DEFAULTS.DAT";

// Integer fields and flags: the line's value rounded to nearest, halves to
// even, held within the field's 16 bits.
std::int16_t ReadInteger(std::string_view line) {
  const int value = RoundEven(ReadNumber(line));
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

std::string IntegerText(std::int16_t value) { return NumberText(static_cast<float>(value)); }

}  // namespace

SettingsResult ParseSettings(std::string_view bytes, std::string_view fileName) {
  SettingsResult result;
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < static_cast<std::size_t>(kSettingsLines)) {
    result.error = std::string(fileName) + " has " + std::to_string(lines.size()) + " lines; " +
                   std::to_string(kSettingsLines) + " are needed";
    return result;
  }
  Settings s;
  s.callSign = lines[0];
  s.location = lines[1];
  s.latitude = ReadNumber(lines[2]);
  s.reservedText = lines[3];
  s.longitude = ReadNumber(lines[4]);
  s.timeZoneName = lines[5];
  s.utcOffset = ReadNumber(lines[6]);
  s.forecastFormat = lines[7];
  s.graylineWidth = ReadInteger(lines[8]);
  s.timeIncrement = ReadNumber(lines[9]);
  s.aIndex = ReadNumber(lines[10]);
  s.licenceClass = ReadInteger(lines[11]);
  s.solarFlux = ReadNumber(lines[12]);
  s.monitorEga43 = ReadInteger(lines[13]);
  s.monitorEga25 = ReadInteger(lines[14]);
  s.monitorCgaHiResBw = ReadInteger(lines[15]);
  s.monitorCgaLoResColor = ReadInteger(lines[16]);
  s.graphicsOff = ReadInteger(lines[17]);
  result.settings = s;
  return result;
}

std::string FormatSettings(const Settings& s) {
  const std::string fields[kSettingsLines] = {
      s.callSign,
      s.location,
      NumberText(s.latitude),
      s.reservedText,
      NumberText(s.longitude),
      s.timeZoneName,
      NumberText(s.utcOffset),
      s.forecastFormat,
      IntegerText(s.graylineWidth),
      NumberText(s.timeIncrement),
      NumberText(s.aIndex),
      IntegerText(s.licenceClass),
      NumberText(s.solarFlux),
      IntegerText(s.monitorEga43),
      IntegerText(s.monitorEga25),
      IntegerText(s.monitorCgaHiResBw),
      IntegerText(s.monitorCgaLoResColor),
      IntegerText(s.graphicsOff),
  };
  std::string bytes;
  for (const std::string& field : fields) {
    bytes += field;
    bytes += "\r\n";
  }
  return bytes;
}

SettingsResult LoadSettings(const std::string& dir) {
  const std::string path = ResolveCaseless(dir, kSettingsFile);
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    std::error_code ec;
    SettingsResult result;
    result.error = std::filesystem::exists(path, ec) ? "Cannot read " + path
                                                      : "Cannot find " + path;
    return result;
  }
  return ParseSettings(*bytes, path);
}

std::string SaveSettings(const Settings& settings, const std::string& dir) {
  return WriteFileAtomic(ResolveCaseless(dir, kSettingsFile), FormatSettings(settings));
}

}  // namespace quivora
