#include "base/settings.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/number_format.h"
#include "base/text_file.h"

namespace quivora {
namespace {

constexpr const char* kSettingsFile = "DEFAULTS.DAT";

// Integer fields and flags: the line's value rounded to nearest, halves to
// even (the line's range keeps it within the field's 16 bits).
std::int16_t ReadInteger(std::string_view line) { return static_cast<std::int16_t>(RoundEven(ReadNumber(line))); }

std::string IntegerText(std::int16_t value) { return NumberText(static_cast<float>(value)); }

// The numeric lines and the values each may hold: the dialogs' own limits
// (the Latitude field's "###.#", the five digits typed for flux and A-index,
// the three-character UTC offset), from 0 (a line without a number) to the
// largest entry for a setting chosen from a list, and 16 bits for the
// integers no dialog sets.
struct NumericLine {
  int line;
  const char* what;
  ValueRange range;
  bool integer = false;  // taken rounded, so a flag of -1.4 is still a flag
};
constexpr float kInt16Low = -32768.0f;
constexpr float kInt16High = 32767.0f;
constexpr NumericLine kNumericLines[] = {
    {3, "the latitude", {-99.9f, 999.9f}},
    {5, "the longitude", {-999.9f, 9999.9f}},
    {7, "the UTC offset", {-99.0f, 99.0f}},
    {9, "the grayline width", {0.0f, 60.0f}, true},
    {10, "the time increment", {0.0f, 4.0f}},
    {11, "the A-index", {0.0f, 99999.0f}},
    {12, "the licence class", {kInt16Low, kInt16High}, true},
    {13, "the solar flux", {0.0f, 99999.0f}},
    {14, "a monitor flag", {kInt16Low, kInt16High}, true},
    {15, "a monitor flag", {kInt16Low, kInt16High}, true},
    {16, "a monitor flag", {kInt16Low, kInt16High}, true},
    {17, "a monitor flag", {kInt16Low, kInt16High}, true},
    {18, "the graphics flag", {kInt16Low, kInt16High}, true},
};

}  // namespace

SettingsResult ParseSettings(std::string_view bytes, std::string_view fileName) {
  SettingsResult result;
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < static_cast<std::size_t>(kSettingsLines)) {
    result.error = std::string(fileName) + " has " + std::to_string(lines.size()) + " lines; " +
                   std::to_string(kSettingsLines) + " are needed";
    return result;
  }
  for (const NumericLine& numeric : kNumericLines) {
    const float value = ReadNumber(lines[static_cast<std::size_t>(numeric.line - 1)]);
    const float taken = numeric.integer ? std::nearbyint(value) : value;
    if (!numeric.range.Holds(taken)) {
      result.error = std::string(fileName) + ": " + OutsideRangeText(numeric.line, numeric.what, numeric.range);
      return result;
    }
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

std::string SettingsPath(const std::string& dir) { return ResolveCaseless(dir, kSettingsFile); }

SettingsResult LoadSettings(const std::string& dir) {
  const std::string path = SettingsPath(dir);
  FileBytes read = ReadDataFile(path);
  if (!read.bytes) return SettingsResult{std::nullopt, read.error};
  return ParseSettings(*read.bytes, path);
}

std::string SaveSettings(const Settings& settings, const std::string& dir) {
  return WriteFileAtomic(SettingsPath(dir), FormatSettings(settings));
}

}  // namespace quivora
