// The target database: TARGETS.DAT in fixed columns, the in-memory table and
// the prefix searches.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

struct TargetEntry {
  std::string label;  // 37 characters: key padded to 6, " - ", name, cut/padded to 35, "  "
  float latitude = 0.0f;   // whole degrees, north positive
  float longitude = 0.0f;  // whole degrees, west positive
  std::int16_t utcOffset = 0;
  // Column 57 holds kGeneratedMark: a line `quivora targets` wrote. Every
  // other line is the operator's own (or the DOS version's).
  bool generated = false;
};

// Column 57, which the DOS version never read, marks a line the generator
// wrote; every other line is the operator's own and is kept.
inline constexpr char kGeneratedMark = '*';

inline constexpr int kMaxTargets = 600;

struct TargetTable {
  // Slots 0..600; entries 1..count hold the file's lines, the rest are empty.
  std::vector<TargetEntry> entries = std::vector<TargetEntry>(kMaxTargets + 1);
  std::int16_t count = 0;
};

// A line that could not be loaded (it was skipped).
struct TargetLineError {
  int lineNumber = 0;
  std::string text;     // the offending latitude text
  std::string message;  // e.g. "error in ConverLat"
};

struct TargetsResult {
  TargetTable table;
  std::vector<TargetLineError> skipped;
  int ignoredLines = 0;  // lines with text past the 600th: not loaded
  bool opened = false;   // false: the file could not be opened/read
  std::string error;     // naming the file when not opened or empty
};

// Builds one entry from a line (columns as in the file format). Returns false
// when the latitude text is empty ("error in ConverLat").
bool BuildTargetEntry(std::string_view line, TargetEntry& entry);
// Parses the bytes of a TARGETS.DAT; at most 600 lines are loaded.
TargetsResult ParseTargets(std::string_view bytes);
// "TARGETS.DAT: 3 lines past the 600th are ignored", or "" when none are.
std::string IgnoredTargetsText(const TargetsResult& targets);
// Reads TARGETS.DAT (name matched without regard to case) from dir.
TargetsResult LoadTargets(const std::string& dir = ".");

std::int16_t ConverLat(std::string_view text);
std::int16_t ConverLong(std::string_view text);

// The key of entry index: its label before the first "-", trailing blanks removed.
std::string TargetKey(const TargetTable& table, int index);
// Exact-key binary search: first and last index of the run, or -1 and -1.
void FindPrefix(const TargetTable& table, std::string_view prefix, std::int16_t& first, std::int16_t& last);
// FindPrefix, shortening prefix from the right until something matches. prefix
// holds the text that matched (or the last one tried) on return.
void MatchPrefix(const TargetTable& table, std::string& prefix, std::int16_t& first, std::int16_t& last);

}  // namespace quivora
