#include "engine/forecast_files.h"

#include <algorithm>

#include "base/number_format.h"
#include "base/text_file.h"

namespace quivora {

namespace {

constexpr int kGraphRows = 97;
constexpr int kHourRows = 25;
constexpr int kFixedLines = 11;  // label, increment, empty line, flags, seven header lines
constexpr std::size_t kNameWordLength = 4;

constexpr std::string_view kLineEnd = "\r\n";

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// A number item as the console reads one: optional sign, digits with at most
// one point (at least one digit), optional exponent of E or D, sign and digits.
bool IsNumberItem(std::string_view item) {
  std::size_t i = 0;
  const std::size_t n = item.size();
  if (i < n && (item[i] == '+' || item[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < n; ++i) {
    if (IsDigit(item[i])) {
      digits = true;
    } else if (item[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i == n) return true;
  const char e = UpperAscii(item[i]);
  if (e != 'E' && e != 'D') return false;
  ++i;
  if (i < n && (item[i] == '+' || item[i] == '-')) ++i;
  if (i == n) return false;
  for (; i < n; ++i) {
    if (!IsDigit(item[i])) return false;
  }
  return true;
}

// The numbers of one line, which must hold exactly `count` number items
// separated by blanks or commas.
std::optional<std::vector<float>> NumbersOf(std::string_view line, std::size_t count) {
  std::vector<float> values;
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsSeparator(line[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    const std::string_view item = line.substr(start, i - start);
    if (!IsNumberItem(item) || values.size() == count) return std::nullopt;
    values.push_back(ReadNumber(item));
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

std::int16_t FlagOf(float value) { return value != 0.0f ? static_cast<std::int16_t>(kTrue) : static_cast<std::int16_t>(kFalse); }

// What each number of a forecast file may hold: the time increments of the
// settings, frequencies and a path as the screens can show them, flux and
// A-index as Make Forecast takes them (five digits), the target's hour offset
// as written (0 to 23), flags in 16 bits.
constexpr ValueRange kIncrementRange{0.0f, 4.0f};
constexpr ValueRange kFrequencyRange{-999.9f, 999.9f};
constexpr ValueRange kFlagRange{-32768.0f, 32767.0f};
constexpr ValueRange kBearingRange{-360.0f, 360.0f};
constexpr ValueRange kDistanceRange{0.0f, 99999.0f};
constexpr ValueRange kSolarRange{0.0f, 99999.0f};
constexpr ValueRange kHourOffsetRange{0.0f, 23.0f};

// Reads the lines in order, keeping the first error.
class LineReader {
 public:
  LineReader(std::vector<std::string> lines, std::string_view fileName, int expectedLines)
      : lines_(std::move(lines)), fileName_(fileName), expectedLines_(expectedLines) {}

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  std::string Text() {
    if (!Next()) return {};
    return lines_[static_cast<std::size_t>(at_ - 1)];
  }

  std::vector<float> Numbers(std::size_t count, std::string_view what, ValueRange range) {
    if (!Next()) return std::vector<float>(count, 0.0f);
    std::optional<std::vector<float>> values = NumbersOf(lines_[static_cast<std::size_t>(at_ - 1)], count);
    if (!values) {
      Fail("line " + std::to_string(at_) + " should hold " + std::string(what) + ".");
      return std::vector<float>(count, 0.0f);
    }
    for (const float value : *values) {
      if (!range.Holds(value)) {
        Fail(OutsideRangeText(at_, what, range));
        return std::vector<float>(count, 0.0f);
      }
    }
    return *values;
  }

  float Number(std::string_view what, ValueRange range) { return Numbers(1, what, range)[0]; }

  void Fail(const std::string& what) { error_ = fileName_ + ": " + what; }

 private:
  bool Next() {
    if (Failed()) return false;
    if (at_ >= static_cast<int>(lines_.size())) {
      Fail("the file ends after line " + std::to_string(lines_.size()) + " of " +
           std::to_string(expectedLines_) + ".");
      return false;
    }
    ++at_;
    return true;
  }

  std::vector<std::string> lines_;
  std::string fileName_;
  int expectedLines_ = 0;
  int at_ = 0;  // lines read so far
  std::string error_;
};

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append(kLineEnd);
}

}  // namespace

ForecastFileKind ForecastFileKindOf(std::string_view fileName) {
  const std::string upper = UpperCase(fileName);
  const auto endsWith = [&](std::string_view ext) {
    return upper.size() >= ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (endsWith(".FCG")) return ForecastFileKind::Graph;
  if (endsWith(".FCT")) return ForecastFileKind::Table;
  return ForecastFileKind::Text;
}

ForecastFileKind ForecastFileKindFor(std::string_view forecastFormat) {
  if (forecastFormat == "GRAPH") return ForecastFileKind::Graph;
  if (forecastFormat == "TABLE") return ForecastFileKind::Table;
  return ForecastFileKind::Text;
}

int ForecastFileRows(ForecastFileKind kind) {
  return kind == ForecastFileKind::Graph ? kGraphRows : kHourRows;
}

int ForecastFileLines(ForecastFileKind kind) { return ForecastFileRows(kind) + kFixedLines; }

MonitorFlags MonitorFlagsOf(const Settings& settings) {
  return MonitorFlags{settings.monitorEga43, settings.monitorEga25, settings.monitorCgaHiResBw,
                      settings.monitorCgaLoResColor, settings.graphicsOff};
}

std::string ForecastFileName(const Forecast& forecast, std::string_view forecastFormat) {
  const std::string_view label = forecast.targetLabel;
  std::string name(label.substr(0, label.find(' ')));
  name.append("____");
  name.resize(kNameWordLength);
  const std::string_view date = forecast.date;
  name.append(date.substr(0, 2));
  name.append(date.substr(date.size() >= 2 ? date.size() - 2 : 0));
  switch (ForecastFileKindFor(forecastFormat)) {
    case ForecastFileKind::Graph: name.append(".FCG"); break;
    case ForecastFileKind::Table: name.append(".FCT"); break;
    case ForecastFileKind::Text: name.append(".FCX"); break;
  }
  return SafeFileName(name);
}

std::string FormatForecastFile(const Forecast& forecast, ForecastFileKind kind,
                               const MonitorFlags& flags) {
  std::string out;
  AppendLine(out, forecast.targetLabel);
  AppendLine(out, PrintedNumberText(forecast.timeIncrement));
  const int rows = ForecastFileRows(kind);
  for (int k = 0; k < rows; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    const std::array<float, 4> row = {forecast.hpf[slot], forecast.muf[slot], forecast.fot[slot],
                                      forecast.luf[slot]};
    AppendLine(out, NumberRow(row));
  }
  AppendLine(out, "");
  const std::array<float, 5> flagRow = {
      static_cast<float>(flags.monitorEga43), static_cast<float>(flags.monitorEga25),
      static_cast<float>(flags.monitorCgaHiResBw), static_cast<float>(flags.monitorCgaLoResColor),
      static_cast<float>(flags.graphicsOff)};
  AppendLine(out, NumberRow(flagRow));
  AppendLine(out, PrintedNumberText(forecast.bearing));
  AppendLine(out, PrintedNumberText(forecast.distance));
  AppendLine(out, forecast.date);
  AppendLine(out, PrintedNumberText(forecast.flux));
  AppendLine(out, PrintedNumberText(forecast.aIndex));
  AppendLine(out, PrintedNumberText(forecast.targetHourOffset));
  AppendLine(out, forecast.zoneLabel);
  return out;
}

ForecastFileResult ParseForecastFile(std::string_view bytes, std::string_view fileName) {
  const ForecastFileKind kind = ForecastFileKindOf(fileName);
  LineReader in(SplitLines(bytes), fileName, ForecastFileLines(kind));
  ForecastFile file;
  file.targetLabel = in.Text();
  // An empty label would read as "no forecast"; no save ever writes one.
  if (!in.Failed() && file.targetLabel.empty()) in.Fail("line 1 should hold the target's label.");
  file.timeIncrement = in.Number("the time increment", kIncrementRange);
  const int rows = ForecastFileRows(kind);
  for (int k = 0; k < rows && !in.Failed(); ++k) {
    const std::vector<float> v = in.Numbers(4, "the four frequencies of a time step", kFrequencyRange);
    file.rows.push_back({v[0], v[1], v[2], v[3]});
  }
  in.Text();  // the empty line: read and ignored
  const std::vector<float> flags = in.Numbers(5, "the five monitor flags", kFlagRange);
  file.flags = MonitorFlags{FlagOf(flags[0]), FlagOf(flags[1]), FlagOf(flags[2]), FlagOf(flags[3]),
                            FlagOf(flags[4])};
  file.bearing = in.Number("the bearing", kBearingRange);
  file.distance = in.Number("the distance", kDistanceRange);
  file.date = in.Text();
  file.flux = in.Number("the flux", kSolarRange);
  file.aIndex = in.Number("the A-index", kSolarRange);
  file.targetHourOffset = in.Number("the target hour offset", kHourOffsetRange);
  file.zoneLabel = in.Text();
  if (in.Failed()) return ForecastFileResult{std::nullopt, in.Error()};
  return ForecastFileResult{std::move(file), ""};
}

ForecastFileResult LoadForecastFile(const std::string& dir, const std::string& fileName) {
  // Even the 108 lines of a graph file are a few kilobytes.
  constexpr std::uintmax_t kMaxForecastFileBytes = 1u << 20;
  const FileBytes read = ReadDataFile(ResolveCaseless(dir, fileName), kMaxForecastFileBytes);
  if (!read.bytes) {
    return ForecastFileResult{std::nullopt, fileName + (read.tooLarge ? ": the file is too large to be a forecast."
                                                                 : ": the file cannot be read.")};
  }
  return ParseForecastFile(*read.bytes, fileName);
}

void ApplyForecastValues(const ForecastFile& file, Forecast& forecast) {
  forecast.targetLabel = file.targetLabel;
  forecast.timeIncrement = file.timeIncrement;
  const std::size_t rows = std::min(file.rows.size(), static_cast<std::size_t>(kForecastSlots));
  for (std::size_t k = 0; k < rows; ++k) {
    forecast.hpf[k] = file.rows[k][0];
    forecast.muf[k] = file.rows[k][1];
    forecast.fot[k] = file.rows[k][2];
    forecast.luf[k] = file.rows[k][3];
  }
}

void ApplyForecastHeader(const ForecastFile& file, Forecast& forecast) {
  forecast.bearing = file.bearing;
  forecast.distance = file.distance;
  forecast.date = file.date;
  forecast.flux = file.flux;
  forecast.aIndex = file.aIndex;
  forecast.targetHourOffset = file.targetHourOffset;
  forecast.zoneLabel = file.zoneLabel;
}

}  // namespace quivora
