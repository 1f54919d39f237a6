// Calls read as operators read them: the call area of a country numbered by
// area, and the file's longer keys left to win.
#include "world/call_match.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/call_areas.h"

namespace quivora {
namespace {

TEST(ReadAreaCall, PutsTheCountrysBaseBeforeTheAreaDigit) {
  struct Case {
    const char* call;
    const char* read;  // "" when the call is not read by its area
    std::size_t blockLength;
  };
  const Case cases[] = {
      {"KB6ABC", "K6ABC", 1}, {"N5XX", "K5XX", 1},   {"WA1ABC", "K1ABC", 1},  {"AA6ABC", "K6ABC", 2},
      {"AK0X", "K0X", 2},     {"W6", "K6", 1},       {"RN6AA", "R6AA", 1},    {"RW6AB", "R6AB", 1},
      {"UA9FAA", "R9FAA", 1}, {"UI8ABC", "R8ABC", 1}, {"U1ABC", "R1ABC", 1},  {"JH1ABC", "JA1ABC", 2},
      {"7J1ABC", "JA1ABC", 2}, {"8N3A", "JA3A", 2},  {"VA7ABC", "VE7ABC", 2}, {"VC3ABC", "VE3ABC", 2},
      {"CF3A", "VE3A", 2},    {"VI2XX", "VK2XX", 2}, {"AX4A", "VK4A", 2},     {"PP5A", "PY5A", 2},
      {"ZT6A", "ZS6A", 2},    {"ZM1A", "ZL1A", 2},   {"XF1A", "XE1A", 2},     {"6D2A", "XE2A", 2},
      {"CA3A", "CE3A", 2},    {"3G1A", "CE1A", 2},
      // Blocks whose digit names an island or is only a number, read as the
      // country's main prefix; Kaliningrad's district 2 and Ukraine's U5.
      {"AH6A", "KH6A", 2},    {"WL7A", "KL7A", 2},   {"NP4A", "KP4A", 2},     {"LD1ABC", "LA1ABC", 2},
      {"Y25ABC", "DL25ABC", 1}, {"D71ABC", "HL71ABC", 1}, {"8T2AB", "VU2AB", 2}, {"UB2ABC", "UA2ABC", 2},
      {"RA2ABC", "UA2ABC", 2}, {"U5ABC", "UR5ABC", 1}, {"OJ1ABC", "OH1ABC", 2}, {"EB8ABC", "EA8ABC", 2},
      // Already the base, or blocks the country gives other places.
      {"K6ABC", "", 0},  {"R9FAA", "", 0}, {"JA1ABC", "", 0}, {"KH6ABC", "", 0}, {"KL7ABC", "", 0},
      {"KP4ABC", "", 0}, {"VO1AA", "", 0},  {"VY1AB", "", 0},
      {"CY0A", "", 0},   {"JD1BLY", "", 0}, {"UR5ABC", "", 0}, {"UN7AB", "", 0},  {"A61AB", "", 0},
      {"OJ0ABC", "", 0},
      // No area digit, or more than one letter after the block.
      {"KB", "", 0},     {"KBB6A", "", 0},  {"DL1ABC", "", 0},
  };
  for (const Case& c : cases) {
    const std::optional<AreaReading> reading = ReadAreaCall(c.call);
    if (*c.read == '\0') {
      EXPECT_FALSE(reading) << c.call << " -> " << reading->read;
      continue;
    }
    ASSERT_TRUE(reading) << c.call;
    EXPECT_EQ(reading->read, c.read) << c.call;
    EXPECT_EQ(reading->blockLength, c.blockLength) << c.call;
  }
  // The line searched: with the letter after the digit in Russia and for
  // Brazil's islands, the main prefix alone where its digit line is another
  // place's (VK0 Antarctica, VJ0 the mainland).
  const std::pair<const char*, const char*> keys[] = {
      {"KB6ABC", "K6"}, {"UA9FAA", "R9F"}, {"PP0FAA", "PY0F"}, {"PP5ABC", "PY5"}, {"VJ0ABC", "VK"},
      {"VJ2ABC", "VK2"}, {"CA9ABC", "CE"}, {"SA5ABC", "SM5"}};
  for (const auto& [call, key] : keys) EXPECT_EQ(ReadAreaCall(call).value_or(AreaReading{}).keyText, key) << call;
  EXPECT_TRUE(ReadAreaCall("KB6ABC")->callArea);
  EXPECT_FALSE(ReadAreaCall("SA5ABC")->callArea);
}

// Lines as the generator writes them (marked in column 57), or unmarked as
// the DOS version's file and the operator's own lines are.
TargetTable Table(const std::vector<std::string>& keys, bool generated = true) {
  std::string bytes;
  for (const std::string& key : keys) {
    std::string line = key;
    line.resize(16, ' ');
    line += "Place " + key;
    line.resize(56, ' ');
    line += generated ? kGeneratedMark : ' ';
    bytes += line + "40d00m N  90d00m W   -5\r\n";
  }
  return ParseTargets(bytes).table;
}

TEST(MatchCall, FindsTheAreaLineOnlyWhereNoLongerKeyBeginsTheCall) {
  const TargetTable table = Table({"A", "K", "K6", "KB", "KH6", "R", "R6", "R9", "R9F", "U", "UA9"});
  struct Case {
    const char* typed;
    const char* matched;
    bool areaRead;
  };
  const Case cases[] = {
      {"KC6ABC", "K6", true},    // the block's default "K" gives way to the area
      {"N6XY", "K6", true},      // a block without any line of its own
      {"AA6ABC", "K6", true},    // "A", shorter than the AA block, likewise
      {"W1AW/6", "K6", true},    // a portable call area, then the country's
      {"KB6ABC", "KB", false},   // a longer key than the default stays the file's word
      {"KH6ABC", "KH6", false},  // a place of its own
      {"KC9ABC", "K", false},    // no line for the 9 area: the default, as MatchPrefix found it
      {"K6ABC", "K6", false},    // already the area's own text
      {"RN6AA", "R6", true},
      {"RK9FAA", "R9F", true},   // the area line with the letter after the digit
      {"UA9FAA", "UA9", false},  // the file's UA9 is longer than the U default
      {"UB9ABC", "R9", true},
      {"DL1ABC", "", false},     // nothing: the reading adds no line of its own
  };
  for (const Case& c : cases) {
    const CallMatch match = MatchCall(table, c.typed);
    EXPECT_EQ(match.areaRead, c.areaRead) << c.typed;
    if (*c.matched == '\0') {
      EXPECT_EQ(match.first, -1) << c.typed;
      continue;
    }
    ASSERT_GT(match.first, 0) << c.typed;
    EXPECT_EQ(match.matched, c.matched) << c.typed;
    EXPECT_EQ(TargetKey(table, match.first), c.matched) << c.typed;
  }
  EXPECT_EQ(CallReadingText(MatchCall(table, "KC6ABC")), "call area of its country");
  EXPECT_EQ(CallReadingText(MatchCall(table, "W1AW/6")), "call area after the /, then the call area of its country");
  EXPECT_EQ(CallReadingText(MatchCall(table, "KB6ABC")), "as typed");
}

// A country's blocks served by its main prefix's line: where no line of
// the call's own block or area exists, that line, but never a shorter key
// that only begins it ("S" for SA5ABC).
TEST(MatchCall, TheMainPrefixServesTheCountrysOtherBlocks) {
  const TargetTable table = Table({"L", "LA", "S", "SM", "VE", "VE3", "V"});
  struct Case {
    const char* typed;
    const char* matched;
    bool areaRead;
  };
  const Case cases[] = {
      {"LD1ABC", "LA", true},  {"SA5ABC", "SM", true},  {"7S5A", "SM", true},   {"VA0ABC", "VE", true},
      {"VA3ABC", "VE3", true}, {"LU1ABC", "L", false},  {"SN9ABC", "S", false}, {"VO1AA", "V", false},
  };
  for (const Case& c : cases) {
    const CallMatch match = MatchCall(table, c.typed);
    EXPECT_EQ(match.matched, c.matched) << c.typed;
    EXPECT_EQ(match.areaRead, c.areaRead) << c.typed;
  }
  EXPECT_EQ(CallReadingText(MatchCall(table, "LD1ABC")), "main prefix of its country");
  EXPECT_EQ(CallReadingText(MatchCall(table, "VA3ABC")), "call area of its country");
  EXPECT_EQ(CallReadingText(MatchCall(table, "LD1ABC/P")), "operating suffix ignored, then the main prefix of its country");
}

// The operator's own line for a block (no generator's mark in column 57)
// is their word on those calls; the generator's line for the same block is
// only a default and gives way to the call area.
TEST(MatchCall, AnOperatorsBlockLineWinsWhereTheGeneratorsGivesWay) {
  const auto line = [](std::string key, bool generated) {
    key.resize(16, ' ');
    key += "Place";
    key.resize(56, ' ');
    return key + (generated ? kGeneratedMark : ' ') + "40d00m N  90d00m W   -5\r\n";
  };
  struct Case {
    const char* block;
    const char* call;
    const char* areaKey;  // the country's line for the call's area
  };
  const Case cases[] = {
      {"VA", "VA7ABC", "VE7"}, {"JH", "JH1ABC", "JA1"}, {"AA", "AA6ABC", "K6"}, {"SX", "SX5ABC", "SV5"}};
  for (const Case& c : cases) {
    for (const bool generated : {false, true}) {
      SCOPED_TRACE(std::string(c.call) + (generated ? ", generated block line" : ", operator's block line"));
      std::string bytes;
      std::vector<std::string> keys = {c.areaKey, c.block};
      std::sort(keys.begin(), keys.end());
      for (const std::string& key : keys) bytes += line(key, generated || key == c.areaKey);
      const TargetTable table = ParseTargets(bytes).table;
      const CallMatch match = MatchCall(table, c.call);
      EXPECT_EQ(match.matched, generated ? c.areaKey : c.block);
      EXPECT_EQ(match.areaRead, generated);
    }
  }
}

// A file without the area lines, as the DOS version shipped it: a call
// MatchPrefix finds lands where MatchPrefix puts it; one it finds nothing
// for (N6XY, with no N line) gets the country's main line rather than none.
TEST(MatchCall, AFileWithoutAreaLinesResolvesAsMatchPrefixDoes) {
  const TargetTable table = Table({"K", "W6"}, false);
  for (const char* call : {"KB6ABC", "KC9ABC", "K6ABC"}) {
    std::string prefix = call;
    std::int16_t first = -1, last = -1;
    MatchPrefix(table, prefix, first, last);
    const CallMatch match = MatchCall(table, call);
    EXPECT_FALSE(match.areaRead) << call;
    EXPECT_EQ(match.first, first) << call;
    EXPECT_EQ(match.matched, prefix) << call;
  }
  EXPECT_EQ(MatchCall(table, "W6ABC").matched, "W6");
  for (const char* call : {"N6XY", "WA6ABC"}) {
    const CallMatch match = MatchCall(table, call);
    EXPECT_TRUE(match.areaRead) << call;
    EXPECT_EQ(match.matched, "K") << call;
  }
}

// A prefix typed alone: a block's letters find their country's main
// prefix (CM Cuba's CO, not Mozambique's C; UA Russia's R), a prefix whose
// lines all carry a digit its one line with the digit (IS Sardinia's IS0);
// a text with a key of its own, or with several lines behind it, is left
// as MatchPrefix finds it.
TEST(MatchCall, APrefixTypedAloneFindsItsCountry) {
  const TargetTable table = Table({"C", "CO", "I", "IS0", "K", "PJ2", "PJ4", "R", "W"});
  struct Case {
    const char* typed;
    const char* matched;  // "" when nothing
    const char* rule;
  };
  const Case cases[] = {
      {"CM", "CO", "main prefix of its country"}, {"UA", "R", "main prefix of its country"},
      {"IS", "IS0", "prefix with its digit"},      {"W", "W", "as typed"},
      {"CO", "CO", "as typed"},                    {"PJ", "", "as typed"},
      {"IM", "I", "as typed"},                     {"Q", "", "as typed"},
  };
  for (const Case& c : cases) {
    const CallMatch match = MatchCall(table, c.typed);
    EXPECT_EQ(CallReadingText(match), c.rule) << c.typed;
    if (*c.matched == '\0') {
      EXPECT_EQ(match.first, -1) << c.typed << " -> " << match.matched;
      continue;
    }
    ASSERT_GT(match.first, 0) << c.typed;
    EXPECT_EQ(TargetKey(table, match.first), c.matched) << c.typed;
  }
}

// At sea or in the air a call names no country, even where its home
// prefix has a line; a suffix that is a key but an operating suffix (R)
// leaves the call's own country.
TEST(MatchCall, MaritimeAndAeronauticalMobileFindNothing) {
  const TargetTable table = Table({"K", "K1", "R"});
  for (const char* call : {"K1KW/MM", "K1KW/AM", "K1KW/P/MM"}) {
    const CallMatch match = MatchCall(table, call);
    EXPECT_EQ(match.first, -1) << call;
    EXPECT_TRUE(NamesNoCountry(match.portable.rule)) << call;
  }
  EXPECT_EQ(MatchCall(table, "K1KW/R").matched, "K1");
}

}  // namespace
}  // namespace quivora
