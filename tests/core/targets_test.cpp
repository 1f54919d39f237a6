#include "world/targets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_test_support.h"

namespace quivora {
namespace {

using test::ReadTsv;
using test::ReadTsvById;
using test::ScratchDir;
using test::WriteBytes;

std::string Pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A TARGETS.DAT line: latitude in columns 58-66, column 67 blank, longitude
// in 68-75, offset right-aligned in 76-80.
std::string Line(const std::string& key, const std::string& name, const std::string& latitude = "42d58m N",
                 const std::string& longitude = "85d40m W", const std::string& offset = "-5") {
  return Pad(key, 16) + Pad(name, 40) + " " + Pad(latitude, 9) + " " + Pad(longitude, 8) +
         std::string(5 - offset.size(), ' ') + offset;
}

std::string File(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + lineEnd;
  return bytes;
}

// A letter and a number as a key (built without operator+, which GCC 12 warns about).
std::string NumberedKey(char letter, int number) {
  std::string key(1, letter);
  key += std::to_string(number);
  return key;
}

TargetTable TableOf(const std::vector<std::string>& keys) {
  std::vector<std::string> lines;
  for (const std::string& key : keys) lines.push_back(Line(key, "place of " + key));
  TargetsResult result = ParseTargets(File(lines));
  EXPECT_EQ(result.table.count, static_cast<int>(keys.size()));
  return result.table;
}

TEST(BuildTargetEntry, ReferenceLines) {
  const auto expected = ReadTsvById("targets_out.tsv");
  const auto rows = ReadTsv("targets_in.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const auto& out = expected.at(row[0]);
    SCOPED_TRACE(row[0]);
    TargetEntry entry;
    ASSERT_TRUE(BuildTargetEntry(row[1], entry));
    EXPECT_EQ(entry.label, out[3]);
    EXPECT_EQ(entry.latitude, std::stof(out[4]));
    EXPECT_EQ(entry.longitude, std::stof(out[5]));
    EXPECT_EQ(entry.utcOffset, std::stoi(out[6]));
    TargetTable table;
    table.entries[1] = entry;
    table.count = 1;
    EXPECT_EQ(TargetKey(table, 1), out[1]);
  }
}

TEST(Conver, ReferenceTexts) {
  const auto expected = ReadTsvById("conver_out.tsv");
  const auto rows = ReadTsv("conver_in.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const auto& out = expected.at(row[0]);
    const int value = row[1] == "LAT" ? ConverLat(row[2]) : ConverLong(row[2]);
    EXPECT_EQ(value, std::stoi(out[3])) << row[0] << " \"" << row[2] << '"';
    if (row[1] == "LAT") {
      TargetEntry entry;
      EXPECT_EQ(BuildTargetEntry(Pad("K", 57) + row[2], entry), out[4] == "0") << row[0];
    }
  }
}

TEST(Conver, TextsWithoutMarkersReadAsWholeDegrees) {
  EXPECT_EQ(ConverLat("42 N"), 42);
  EXPECT_EQ(ConverLat("42.5 N"), 42);
  EXPECT_EQ(ConverLat("42d N"), 42);
  EXPECT_EQ(ConverLat("18d4"), -18);
  EXPECT_EQ(ConverLat("5m30d N"), 5);
  EXPECT_EQ(ConverLong("77 W"), 77);
  EXPECT_EQ(ConverLong(""), 0);
  EXPECT_EQ(ConverLong("        "), 0);
  EXPECT_EQ(ConverLat("xxdyym N"), 0);
  EXPECT_EQ(ConverLat("99999999999d0m N"), 32767);
  EXPECT_EQ(ConverLong("99999999999d0m E"), -32768);
}

TEST(BuildTargetEntry, LabelRules) {
  TargetEntry entry;
  ASSERT_TRUE(BuildTargetEntry(Line("VE", "1234567890123456789012345678901234567890"), entry));
  EXPECT_EQ(entry.label, "VE     - 12345678901234567890123456  ");
  ASSERT_TRUE(BuildTargetEntry(Line("ABCDEFG", "Name"), entry));
  EXPECT_EQ(entry.label, "ABCDEFG - Name" + std::string(21, ' ') + "  ");
  EXPECT_EQ(entry.label.size(), 37u);
  ASSERT_TRUE(BuildTargetEntry(Line(" K", "Lead"), entry));
  EXPECT_EQ(entry.label.substr(0, 9), " K     - ");
}

TEST(BuildTargetEntry, OffsetsAndShortLines) {
  struct Case {
    std::string line;
    float latitude;
    float longitude;
    int offset;
  };
  const Case cases[] = {
      {Line("A", "n", "42d58m N", "85d40m W", "-5"), 43, 86, -5},
      {Line("A", "n", "42d58m N", "85d40m W", ""), 43, 86, 0},
      {Line("A", "n", "42d58m N", "85d40m W", "+5.5"), 43, 86, 6},
      {Line("A", "n", "42d58m N", "85d40m W", "4.5"), 43, 86, 4},
      {Line("A", "n", "33d52m S", "151d13m E", "10"), -34, -151, 10},
      {Line("A", "n", "0d30m N", "0d30m W", "0"), 0, 0, 0},
      {Line("A", "n", "1d30m N", "1d30m W", "0"), 2, 2, 0},
      {Line("A", "n", "12d0m N", "13d0m", "0"), 12, -13, 0},
      // The line ends inside the latitude or right after it.
      {Pad("A", 57) + "42d58m N", 43, 0, 0},
      {Pad("A", 57) + "42d5", -42, 0, 0},
      // Columns after 80 are not read.
      {Line("A", "n") + "99999" + std::string(10000, 'x'), 43, 86, -5},
  };
  for (const Case& c : cases) {
    TargetEntry entry;
    ASSERT_TRUE(BuildTargetEntry(c.line, entry)) << c.line;
    EXPECT_EQ(entry.latitude, c.latitude) << c.line;
    EXPECT_EQ(entry.longitude, c.longitude) << c.line;
    EXPECT_EQ(entry.utcOffset, c.offset) << c.line;
  }
}

TEST(ParseTargets, LoadsLinesInOrderAndLeavesOtherSlotsEmpty) {
  for (const char* lineEnd : {"\r\n", "\n"}) {
    const TargetsResult result = ParseTargets(File({Line("3D2", "Fiji"), Line("K", "USA")}, lineEnd) + "\x1A");
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.table.count, 2);
    EXPECT_EQ(TargetKey(result.table, 1), "3D2");
    EXPECT_EQ(TargetKey(result.table, 2), "K");
    EXPECT_EQ(result.table.entries.size(), 601u);
    EXPECT_EQ(result.table.entries[0].label, "");
    EXPECT_EQ(result.table.entries[3].label, "");
    EXPECT_EQ(result.table.entries[3].utcOffset, 0);
  }
}

TEST(ParseTargets, ALineWithoutLatitudeIsReportedAndTheRestLoad) {
  const std::string bytes = File({Line("3D2", "Fiji"), "", Pad("4X", 57) + "   ", Line("K", "USA")}) + "short";
  const TargetsResult result = ParseTargets(bytes);
  ASSERT_EQ(result.table.count, 2);
  EXPECT_EQ(TargetKey(result.table, 2), "K");
  ASSERT_EQ(result.skipped.size(), 3u);
  EXPECT_EQ(result.skipped[0].lineNumber, 2);
  EXPECT_EQ(result.skipped[0].message, "error in ConverLat");
  EXPECT_EQ(result.skipped[1].lineNumber, 3);
  EXPECT_EQ(result.skipped[1].text, "   ");
  EXPECT_EQ(result.skipped[2].lineNumber, 5);
}

TEST(ParseTargets, AtMostSixHundredLines) {
  std::vector<std::string> lines;
  for (int i = 0; i < 601; ++i) lines.push_back(Line(NumberedKey('K', 1000 + i), "n"));
  const TargetsResult result = ParseTargets(File(lines));
  ASSERT_EQ(result.table.count, kMaxTargets);
  EXPECT_EQ(TargetKey(result.table, 600), "K1599");
}

TEST(ParseTargets, EmptyFilesHoldNoTargets) {
  for (const std::string& bytes : {std::string(), std::string("\x1A"), std::string("\r\n\r\n")}) {
    const TargetsResult result = ParseTargets(bytes);
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.table.count, 0);
    EXPECT_EQ(result.error, "TARGETS.DAT holds no targets");
  }
}

TEST(LoadTargets, MissingFileAndAnyLetterCase) {
  ScratchDir dir;
  const TargetsResult missing = LoadTargets(dir.path());
  EXPECT_FALSE(missing.opened);
  EXPECT_NE(missing.error.find(dir.file("TARGETS.DAT")), std::string::npos) << missing.error;
  WriteBytes(dir.file("targets.dat"), File({Line("W", "USA")}));
  const TargetsResult found = LoadTargets(dir.path());
  EXPECT_TRUE(found.opened);
  EXPECT_EQ(found.table.count, 1);
}

TEST(FindPrefix, RunsOfEqualKeysAndTheEnds) {
  const TargetTable table = TableOf({"1A", "3D2", "3D2", "3D2C", "K", "K1", "VE", "W", "ZS"});
  struct Case {
    const char* prefix;
    int first;
    int last;
  };
  const Case cases[] = {{"1A", 1, 1}, {"3D2", 2, 3}, {"3D2C", 4, 4}, {"K", 5, 5}, {"K1", 6, 6},
                        {"ZS", 9, 9}, {"X", -1, -1}, {"0", -1, -1}, {"ZZ", -1, -1}, {"", -1, -1},
                        {"3D", -1, -1}};
  for (const Case& c : cases) {
    std::int16_t first = 0;
    std::int16_t last = 0;
    FindPrefix(table, c.prefix, first, last);
    EXPECT_EQ(first, c.first) << c.prefix;
    EXPECT_EQ(last, c.last) << c.prefix;
  }
}

TEST(FindPrefix, SmallTables) {
  std::int16_t first = 0;
  std::int16_t last = 0;
  FindPrefix(TargetTable{}, "K", first, last);
  EXPECT_EQ(first, -1);
  const TargetTable one = TableOf({"K"});
  FindPrefix(one, "K", first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  FindPrefix(one, "W", first, last);
  EXPECT_EQ(first, -1);
  const TargetTable two = TableOf({"K", "K"});
  FindPrefix(two, "K", first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
}

TEST(FindPrefix, AgreesWithALinearScanOnEveryKey) {
  for (int size = 1; size <= 60; ++size) {
    std::vector<std::string> keys;
    for (int i = 0; i < size; ++i) keys.push_back(NumberedKey('P', 100 + i / (1 + i % 3)));
    std::sort(keys.begin(), keys.end());
    const TargetTable table = TableOf(keys);
    for (const std::string& key : keys) {
      const auto lo = std::find(keys.begin(), keys.end(), key) - keys.begin() + 1;
      const auto hi = keys.rend() - std::find(keys.rbegin(), keys.rend(), key);
      std::int16_t first = 0;
      std::int16_t last = 0;
      FindPrefix(table, key, first, last);
      EXPECT_EQ(first, lo) << "size " << size << " key " << key;
      EXPECT_EQ(last, hi) << "size " << size << " key " << key;
    }
    std::int16_t first = 0;
    std::int16_t last = 0;
    FindPrefix(table, "P0", first, last);
    EXPECT_EQ(first, -1);
    FindPrefix(table, "Q", first, last);
    EXPECT_EQ(first, -1);
  }
}

TEST(MatchPrefix, LongestMatchingKey) {
  const TargetTable table = TableOf({"1A", "3D2", "3D2", "3D2C", "K", "K1", "VE", "W", "ZS"});
  struct Case {
    const char* call;
    const char* matched;
    int first;
    int last;
  };
  const Case cases[] = {{"K1ABC", "K1", 6, 6}, {"K2XYZ", "K", 5, 5},   {"W1AW", "W", 8, 8},
                        {"1AB", "1A", 1, 1},   {"3D2CR", "3D2C", 4, 4}, {"3D2AB", "3D2", 2, 3},
                        {"Q", "Q", -1, -1},     {"QRZ", "Q", -1, -1},   {"ZS6", "ZS", 9, 9}};
  for (const Case& c : cases) {
    std::string prefix = c.call;
    std::int16_t first = 0;
    std::int16_t last = 0;
    MatchPrefix(table, prefix, first, last);
    EXPECT_EQ(prefix, c.matched) << c.call;
    EXPECT_EQ(first, c.first) << c.call;
    EXPECT_EQ(last, c.last) << c.call;
  }
}

}  // namespace
}  // namespace quivora
