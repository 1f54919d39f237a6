// TARGETS.DAT: one target per line in fixed columns, loaded whole into the
// table; the prefix searches rely on the file's ascending key order.
#include "world/targets.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/number_format.h"
#include "base/text_file.h"
#include "base/trim.h"

namespace quivora {
namespace {

constexpr const char* kTargetsFile = "TARGETS.DAT";

// Columns from..to (counted from 1) of a line; a line ending inside the field
// gives the part that is there.
std::string_view Columns(std::string_view line, std::size_t from, std::size_t to) {
  if (line.size() < from) return {};
  return line.substr(from - 1, to - from + 1);
}

std::int16_t ToInt16(int value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

// RoundEven(ReadDecimal(text)), taking the file's usual whole numbers
// (blanks, a sign, digits) directly.
int RoundedDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t first = i;
  int value = 0;
  while (i < text.size() && i - first < 7 && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  const bool whole = i > first && (i == text.size() || (text[i] != '.' && !(text[i] >= '0' && text[i] <= '9')));
  if (!whole) return RoundEven(ReadDecimal(text));
  return negative ? -value : value;
}

// Degrees and minutes from "42d58m N" style text. A text without its d and m
// markers (in that order) is read as whole degrees.
std::int16_t ConverDegrees(std::string_view text, bool positive) {
  const std::size_t d = text.find('d');
  const std::size_t m = text.find('m');
  int degrees = 0;
  int minutes = 0;
  if (d == std::string_view::npos || m == std::string_view::npos || m < d) {
    degrees = RoundedDecimal(text);
  } else {
    degrees = RoundedDecimal(text.substr(0, d));
    minutes = RoundedDecimal(text.substr(d + 1, m - d - 1));
  }
  const float sign = positive ? 1.0f : -1.0f;
  const float value = sign * (static_cast<float>(degrees) + static_cast<float>(minutes) / 60.0f);
  return ToInt16(RoundEven(value));
}

}  // namespace

std::int16_t ConverLat(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return 0;
  return ConverDegrees(text, text.find('N') != std::string_view::npos);
}

std::int16_t ConverLong(std::string_view text) {
  text = TrimRight(text);
  return ConverDegrees(text, text.find('W') != std::string_view::npos);
}

bool BuildTargetEntry(std::string_view line, TargetEntry& entry) {
  const std::string_view latitudeText = Columns(line, 58, 67);
  if (Trim(latitudeText).empty()) return false;

  // Put together in one piece: the whole database is read for every
  // command-line run.
  const std::string_view key = TrimRight(Columns(line, 1, 16));
  const std::string_view name = TrimRight(Columns(line, 17, 56));
  constexpr std::size_t kShown = 35;  // key (padded to 6), " - " and name, cut or padded to this
  char text[kShown + 2];
  std::fill(std::begin(text), std::end(text), ' ');
  std::size_t at = 0;
  const auto put = [&](std::string_view part) {
    if (at < kShown) part.copy(text + at, std::min(part.size(), kShown - at));
    at += part.size();
  };
  put(key);
  at = std::max<std::size_t>(at, 6);
  put(" - ");
  put(name);
  entry.label.assign(text, sizeof text);

  entry.latitude = ConverLat(latitudeText);
  entry.longitude = ConverLong(Columns(line, 67, 75));
  entry.utcOffset = ToInt16(RoundedDecimal(Columns(line, 76, 80)));
  entry.generated = line.size() >= 57 && line[56] == kGeneratedMark;
  return true;
}

TargetsResult ParseTargets(std::string_view bytes) {
  TargetsResult result;
  result.opened = true;
  const std::vector<std::string_view> lines = SplitLineViews(bytes);
  // The first 600 lines are read; a line without a latitude is reported and
  // skipped, and the rest still load.
  const std::size_t readable = std::min<std::size_t>(lines.size(), kMaxTargets);
  for (std::size_t i = 0; i < readable; ++i) {
    TargetEntry& entry = result.table.entries[static_cast<std::size_t>(result.table.count) + 1];
    if (BuildTargetEntry(lines[i], entry)) {
      ++result.table.count;
    } else {
      result.skipped.push_back(TargetLineError{static_cast<int>(i + 1),
                                               std::string(Columns(lines[i], 58, 67)),
                                               "error in ConverLat"});
    }
  }
  for (std::size_t i = readable; i < lines.size(); ++i) {
    if (!TrimRight(lines[i]).empty()) ++result.ignoredLines;
  }
  if (result.table.count == 0) result.error = "TARGETS.DAT holds no targets";
  return result;
}

std::string IgnoredTargetsText(const TargetsResult& targets) {
  if (targets.ignoredLines == 0) return "";
  return "TARGETS.DAT: " + std::to_string(targets.ignoredLines) + (targets.ignoredLines == 1 ? " line" : " lines") +
         " past the 600th " + (targets.ignoredLines == 1 ? "is" : "are") + " ignored";
}

TargetsResult LoadTargets(const std::string& dir) {
  const std::string path = ResolveCaseless(dir, kTargetsFile);
  FileBytes read = ReadDataFile(path);
  if (!read.bytes) {
    TargetsResult result;
    result.error = read.error;
    return result;
  }
  return ParseTargets(*read.bytes);
}

std::string TargetKey(const TargetTable& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.entries.size()) return "";
  const std::string& label = table.entries[static_cast<std::size_t>(index)].label;
  return std::string(TrimRight(std::string_view(label).substr(0, label.find('-'))));
}

void FindPrefix(const TargetTable& table, std::string_view prefix, std::int16_t& first, std::int16_t& last) {
  first = -1;
  last = -1;
  // Nothing to find in an empty table, and an empty text matches no key.
  if (table.count < 1 || prefix.empty()) return;
  int lo = 1;
  int hi = table.count;
  while (true) {
    int mid = (lo + hi) / 2;
    if (hi - lo == 1) {
      if (prefix == TargetKey(table, lo)) {
        mid = lo;
      } else if (prefix == TargetKey(table, hi)) {
        mid = hi;
      } else {
        return;
      }
    }
    const std::string key = TargetKey(table, mid);
    if (prefix < key) {
      hi = mid;
    } else if (prefix > key) {
      lo = mid;
    } else {
      lo = mid;
      while (lo > 1 && TargetKey(table, lo - 1) == prefix) --lo;
      hi = mid;
      while (hi < table.count && TargetKey(table, hi + 1) == prefix) ++hi;
      first = static_cast<std::int16_t>(lo);
      last = static_cast<std::int16_t>(hi);
      return;
    }
    if (lo == hi) return;
  }
}

void MatchPrefix(const TargetTable& table, std::string& prefix, std::int16_t& first, std::int16_t& last) {
  FindPrefix(table, prefix, first, last);
  while (first == -1 && prefix.size() > 1) {
    prefix.pop_back();
    FindPrefix(table, prefix, first, last);
  }
}

}  // namespace quivora
