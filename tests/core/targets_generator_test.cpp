#include "world/targets_generator.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_file.h"
#include "world/call_areas.h"
#include "world/call_match.h"
#include "world/cty_file.h"
#include "world/entity_countries.h"
#include "world/exact_calls.h"
#include "world/targets.h"
#include "world/tz_offsets.h"

namespace quivora {
namespace {

// A missing fixture is reported here by name, and the empty string lets the test run on to its own
// checks.
std::string Fixture(const std::string& name) {
  const std::optional<std::string> bytes = ReadFileBytes(std::string(QUIVORA_FIXTURES) + "/targets/" + name);
  EXPECT_TRUE(bytes) << name;
  return bytes.value_or("");
}

// The zones are loaded on the first call and kept for the whole run, so the returned reference
// stays valid.
const TimeZones& SystemZones() {
  static const TimeZonesLoad zones = LoadTimeZones();
  EXPECT_TRUE(zones.zones) << zones.error;
  return *zones.zones;
}

// The parsed country file is kept beside the table because some tests resolve calls against it and
// compare the two answers.
struct Generated {
  CtyFile cty;
  GeneratorResult result;
  TargetTable table;
};

Generated Generate(const std::string& fixture, int maxLines = 580) {
  Generated g;
  CtyParse parsed = ParseCtyFile(Fixture(fixture), fixture);
  EXPECT_TRUE(parsed.file) << parsed.error;
  // EXPECT does not leave the function, so this return keeps the dereference below from touching
  // an absent file. The caller then gets an empty table.
  if (!parsed.file) return g;
  g.cty = *parsed.file;
  GeneratorOptions options;
  options.maxLines = maxLines;
  g.result = GenerateTargets(g.cty, SystemZones(), options);
  EXPECT_EQ(g.result.error, "");
  std::string bytes;
  // The table is built from formatted text and not from the lines themselves, so it also shows
  // what the columns and the rounding to whole degrees do to them.
  for (const GeneratedLine& line : g.result.lines) bytes += FormatTargetLine(line) + "\r\n";
  g.table = ParseTargets(bytes).table;
  return g;
}

// The labels of the entries a call finds, read as the dialogs read it.
std::vector<std::string> Found(const TargetTable& table, const std::string& call) {
  const CallMatch match = MatchCall(table, call);
  const int first = match.first, last = match.last;
  std::vector<std::string> labels;
  // Entries count from 1, and a first of 0 means that nothing was found. The range may hold
  // several entries with one key, as for 3Y0K.
  for (int i = first; first > 0 && i <= last; ++i) {
    std::string label = table.entries[static_cast<std::size_t>(i)].label;
    // Labels are padded with blanks. For one that is all blanks the search gives npos, and npos +
    // 1 is 0, so the whole label is erased.
    label.erase(label.find_last_not_of(' ') + 1);
    labels.push_back(label);
  }
  return labels;
}

TEST(GenerateTargets, DefaultsForBlocksExceptionsAndCallAreas) {
  const Generated g = Generate("small_cty.dat");
  struct Case {
    const char* call;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // Germany's blocks are read as DL and share its line.
      {"DL1ABC", {"DL     - Fed. Rep. of Germany"}},
      {"DO1XX", {"DL     - Fed. Rep. of Germany"}},
      // Jordan's JY beside Japan's blocks; 7J is read by its call area.
      {"JY1ABC", {"JY     - Jordan"}},
      {"7J1ABC", {"JA1    - Japan (Kanto)"}},
      // The United States by call area, whatever the block: one line per
      // area serves K, N, W, KA-KZ and AA, read by the area's digit.
      {"W1AW", {"K1     - New England"}},
      {"K6XYZ", {"K6     - California"}},
      {"KA0ABC", {"K0     - Central Plains USA"}},
      {"KB1ABC", {"K1     - New England"}},
      {"AA7ABC", {"K7     - Northwest & Mountain USA"}},
      // The blocks of other places keep their own lines.
      {"KH6ABC", {"KH     - Hawaii"}},
      {"NH6ABC", {"KH     - Hawaii"}},
      {"NL7ABC", {"KL     - Alaska"}},
      // Entities known only by exact calls share the key those calls begin with.
      {"3Y0K", {"3Y     - Bouvet", "3Y     - Peter 1 Island"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(g.table, c.call), c.labels) << c.call;
}

TEST(GenerateTargets, EveryCallMadeFromThePrefixesLandsRightWhenLinesSuffice) {
  const Generated g = Generate("small_cty.dat");
  const CtyResolver resolver(g.cty);
  for (const CtyEntity& e : g.cty.entities) {
    for (const std::string& prefix : e.prefixes) {
      for (const std::string& call : SampleCalls(prefix)) {
        // PlaceOfCall answers from the country file and serves as the truth for the table's
        // answer. The two cannot agree exactly, since entries hold whole degrees and lines may be
        // shared, so a distance up to kRightLandingKm is accepted.
        const CallPlace place = PlaceOfCall(g.cty, resolver, call);
        const CallMatch match = MatchCall(g.table, call);
        // Stops the test before 0, the sign of no match, is used as an index.
        ASSERT_GT(match.first, 0) << call;
        const TargetEntry& entry = g.table.entries[static_cast<std::size_t>(match.first)];
        EXPECT_LE(DistanceKm(place.latitude, place.longitude, entry.latitude, entry.longitude), kRightLandingKm)
            << call << " -> " << entry.label;
      }
    }
  }
}

TEST(GenerateTargets, SortedKeysThatCallsBeginWithAndTodaysOffsets) {
  const Generated g = Generate("small_cty.dat");
  // Without enough entries the loop below would prove little.
  ASSERT_GT(g.table.count, 10);
  for (int i = 1; i <= g.table.count; ++i) {
    const std::string key = TargetKey(g.table, i);
    // The fixture lists the exact call W1AW/KH6, which must not turn into a key.
    EXPECT_EQ(key.find('/'), std::string::npos) << key;
    if (i > 1) {
      // Equal neighbours are allowed, because several places can share a key.
      EXPECT_LE(TargetKey(g.table, i - 1), key);
    }
    std::int16_t first = -1, last = -1;
    // Looking up an entry's own key must give a range that includes the entry. One out of order
    // could be missed by the search though it is in the table.
    FindPrefix(g.table, key, first, last);
    EXPECT_LE(first, i) << key;
    EXPECT_GE(last, i) << key;
  }
  struct Case {
    const char* call;
    int utcOffset;
  };
  // Alaska and Jordan as they keep time today; the country file says -8 and +2.
  const Case cases[] = {{"KL7ABC", -9}, {"JY1ABC", 3}, {"KH6ABC", -10}, {"DL1ABC", 1}, {"K6XYZ", -8}, {"W1AW", -5}};
  for (const Case& c : cases) {
    const CallMatch match = MatchCall(g.table, c.call);
    ASSERT_GT(match.first, 0) << c.call;
    EXPECT_EQ(g.table.entries[static_cast<std::size_t>(match.first)].utcOffset, c.utcOffset) << c.call;
  }
}

TEST(GenerateTargets, KeepsWithinItsLines) {
  // The full table has more than ten entries, so limits of 3 and 6 force the generator to leave
  // some out.
  for (int lines : {3, 6, 12}) {
    const Generated g = Generate("small_cty.dat", lines);
    EXPECT_LE(static_cast<int>(g.result.lines.size()), lines);
    // The most used blocks come first: a German call still finds Germany.
    EXPECT_EQ(Found(g.table, "DL1ABC"), std::vector<std::string>{"DL     - Fed. Rep. of Germany"}) << lines;
  }
}

// A main prefix that is none of the country file's prefixes (Spratly's 1S:
// its calls are 9M0 and BV9S, West Malaysia's and Taiwan's blocks) gets a
// line of its own, so that it finds its entity typed alone; the calls keep
// their lines, and a file of few lines keeps within them.
TEST(GenerateTargets, AMainPrefixThatIsNoPrefixFindsItsEntity) {
  const Generated g = Generate("spratly_cty.dat");
  EXPECT_EQ(Found(g.table, "1S"), std::vector<std::string>{"1S     - Spratly Islands"});
  // The name of the one line a call finds.
  auto place = [&](const std::string& call) {
    const std::vector<std::string> labels = Found(g.table, call);
    return labels.size() == 1 ? labels[0].substr(labels[0].find(" - ") + 3) : "lines: " + std::to_string(labels.size());
  };
  EXPECT_EQ(place("9M0ABC"), "Spratly Islands");
  EXPECT_EQ(place("BV9SA"), "Spratly Islands");
  EXPECT_EQ(place("9M2AA"), "West Malaysia");
  EXPECT_EQ(place("BV2AA"), "Taiwan");
  for (int lines : {1, 2, 3}) {
    EXPECT_LE(static_cast<int>(Generate("spratly_cty.dat", lines).result.lines.size()), lines);
  }
}

// Each exact call of the country file goes with a line of its place, else
// the nearest of its entity; with no line of its entity, a target of its
// own at the entity's place and time. The lines read back through EXACT.DAT.
TEST(GenerateTargets, ExactCallsGoWithTheLineOfTheirPlace) {
  const Generated g = Generate("small_cty.dat");
  const ExactCalls exact = ParseExactCalls(FormatExactCalls(g.result.exactCalls)).calls;
  auto found = [&](const TargetTable& table, const ExactCalls& calls, const char* call) {
    const std::optional<ExactMatch> m = FindExactCall(calls, table, call);
    if (!m) return std::string("(none)");
    std::string label = m->entry.label;
    label.erase(label.find_last_not_of(' ') + 1);
    return label + (m->index < 0 ? " (own)" : "");
  };
  // W1AW/KH6 is the United States' by the country file, in the 1 area.
  EXPECT_EQ(found(g.table, exact, "W1AW/KH6"), "K1     - New England");
  EXPECT_EQ(found(g.table, exact, "3Y/ZS6GCM"), "3Y     - Bouvet");
  EXPECT_EQ(found(g.table, exact, "3Y/LA1ABC"), "3Y     - Peter 1 Island");
  EXPECT_EQ(g.result.exactCalls.size(), 3u);

  // Four lines leave the United States without one: its exact call is a
  // target of its own, in its area, with the area's time.
  const Generated few = Generate("small_cty.dat", 4);
  const ExactCalls fewExact = ParseExactCalls(FormatExactCalls(few.result.exactCalls)).calls;
  EXPECT_TRUE(Found(few.table, "W1AW").empty());
  EXPECT_EQ(found(few.table, fewExact, "W1AW/KH6"), "W1AW/KH6 - New England (own)");
  const std::optional<ExactMatch> own = FindExactCall(fewExact, few.table, "W1AW/KH6");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->entry.utcOffset, -5);
  EXPECT_GT(own->entry.latitude, 40);
}

TEST(FormatTargetLine, FixedColumnsWithTheGeneratedMark) {
  // Minutes come from the fraction of a degree: 0.18 times 60 is 10.8, written as 11m, and 0.42
  // gives 25m. The negative longitude becomes E, and the "*" marks the line as generated.
  EXPECT_EQ(FormatTargetLine({"JY", "Jordan", 31.18, -36.42, 3}),
            "JY              Jordan                                  *31d11m N  36d25m E    3");
  // A three-digit longitude loses its blank so that column 67 stays blank.
  const std::string line = FormatTargetLine({"VK2", "New South Wales", -33.87, -151.21, 10});
  EXPECT_EQ(line, "VK2             New South Wales                         *33d52m S  151d13mE   10");
  EXPECT_EQ(line.size(), 80u);
  TargetEntry entry;
  ASSERT_TRUE(BuildTargetEntry(line, entry));
  // Reading rounds to the nearest degree, so 33d52m S becomes -34 and not -33.
  EXPECT_EQ(entry.latitude, -34);
  EXPECT_EQ(entry.longitude, -151);
  EXPECT_EQ(entry.utcOffset, 10);
}

TEST(MergeTargets, KeepsTheOperatorsLinesInKeyOrderAndReportsTheChanges) {
  // Without the "*" this counts as the operator's line. It shares the key DL with a generated
  // line, and both must survive the merge.
  const std::string own = "DL              My club station                          50d00m N   8d00m E    1";
  const std::string oldGenerated = FormatTargetLine({"DA", "Fed. Rep. of Germany", 51.0, -10.0, 1});
  const std::string changedOffset = FormatTargetLine({"JY", "Jordan", 31.18, -36.42, 2});
  // The blank line at the end counts as nobody's line and is gone from the merged bytes.
  const std::string old = own + "\r\n" + oldGenerated + "\r\n" + changedOffset + "\r\n\r\n";
  EXPECT_EQ(CountOperatorLines(old), 1);

  const std::vector<GeneratedLine> generated = {
      {"D", "Fed. Rep. of Germany", 51.0, -10.0, 1},
      {"DL", "Fed. Rep. of Germany", 51.0, -10.0, 1},
      {"JY", "Jordan", 31.18, -36.42, 3},
  };
  const TargetsUpdate update = MergeTargets(old, generated);
  EXPECT_EQ(update.operatorLines, 1);
  // The old DA line is dropped because the new set lacks it. Within the key DL the generated line
  // comes before the operator's.
  EXPECT_EQ(update.bytes, FormatTargetLine(generated[0]) + "\r\n" + FormatTargetLine(generated[1]) + "\r\n" + own +
                              "\r\n" + FormatTargetLine(generated[2]) + "\r\n");
  EXPECT_EQ(update.added, (std::vector<std::string>{FormatTargetLine(generated[0]), FormatTargetLine(generated[1])}));
  EXPECT_EQ(update.removed, std::vector<std::string>{oldGenerated});
  // Jordan keeps its key and name while its offset goes from 2 to 3, so it is reported once as a
  // change, old and new text joined by a line feed, and not as one removal and one addition.
  EXPECT_EQ(update.changed, std::vector<std::string>{changedOffset + "\n" + FormatTargetLine(generated[2])});
}

TEST(ParseCtyFile, RefusesWhatIsNotACountryFile) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"page.html", Fixture("not_a_country_file.html"),
       "page.html line 1: not an entity line of a country file (eight fields each ended by \":\" expected)"},
      {"cut.dat", Fixture("truncated_cty.dat"), "cut.dat line 6: the file ends inside the prefix list of Alaska (cut short?)"},
      {"empty.dat", "\r\n\r\n", "empty.dat: holds no entities; not a country file"},
      {"lat.dat", "Somewhere: 1: 2: EU: 95.0: 10.0: 1.0: XX:\n  XX;\n",
       "lat.dat line 1: latitude is not a number from -90 to 90"},
      {"item.dat", "Somewhere: 1: 2: EU: 45.0: 10.0: 1.0: XX:\n  XX,\n  X?X;\n",
       "item.dat line 3: \"X?X\" is not a prefix or call sign"},
      {"tail.dat", "Somewhere: 1: 2: EU: 45.0: 10.0: 1.0: XX:\n  XX; more\n",
       "tail.dat line 2: text after the \";\" that ends a prefix list"},
  };
  for (const Case& c : cases) {
    const CtyParse parsed = ParseCtyFile(c.bytes, c.name);
    EXPECT_FALSE(parsed.file) << c.name;
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ParseCtyFile, ReadsEntitiesPrefixesAndExactCalls) {
  const CtyParse parsed = ParseCtyFile(Fixture("small_cty.dat"), "small_cty.dat");
  ASSERT_TRUE(parsed.file) << parsed.error;
  const CtyEntity& us = parsed.file->entities[0];
  EXPECT_EQ(us.name, "United States of America");
  EXPECT_EQ(us.primaryPrefix, "K");
  // Positive although the place lies west of Greenwich.
  EXPECT_DOUBLE_EQ(us.longitude, 91.87);
  EXPECT_DOUBLE_EQ(us.utcOffset, -5.0);  // the file writes 5.0: local = UTC - 5
  EXPECT_EQ(us.prefixes, (std::vector<std::string>{"AA", "K", "N", "W", "KA0"}));
  EXPECT_EQ(us.exactCalls, std::vector<std::string>{"W1AW/KH6"});
  // Resolve returns an index into entities, or -1 for none. KH6ABC also begins with K, a prefix of
  // entity 0, yet must give 1.
  const CtyResolver resolver(*parsed.file);
  EXPECT_EQ(resolver.Resolve("KH6ABC"), 1);
  EXPECT_EQ(resolver.Resolve("W1AW/KH6"), 0);  // the exact call wins
  EXPECT_EQ(resolver.Resolve("ZZ1ABC"), -1);
}

TEST(PosixStandardOffset, TheWinterOffsetOfTheClosingRule) {
  struct Case {
    const char* rule;
    std::optional<double> hours;
  };
  // POSIX rules count hours west of UTC as positive, so the sign is turned: CET-1 gives 1 and
  // -5:45 gives 5.75. Where a rule has two offsets the lower is wanted: IST-1GMT0 has 1 and 0, and
  // gives 0. A missing offset, an unclosed "<" or an absurd hour count gives no value, which
  // differs from an offset of 0.
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1.0},
      {"EST5EDT,M3.2.0,M11.1.0", -5.0},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", 0.0},  // Dublin: summer time written as standard
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", -2.0},
      {"<+0545>-5:45", 5.75},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 10.5},
      {"HST10", -10.0},
      {"<+01>-1", 1.0},
      {"", std::nullopt},
      {"CET", std::nullopt},
      {"<+01", std::nullopt},
      {"CET-99999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PosixStandardOffset(c.rule), c.hours) << c.rule;
}

TEST(SampleCalls, APrefixWithoutAreaDigitGetsEachDigit) {
  EXPECT_EQ(SampleCalls("KH6"), std::vector<std::string>{"KH6ABC"});
  // A prefix that already has a letter after its digit gets only the rest of ABC: UA9F takes B and
  // C. W has no digit, so it gives ten calls, in the order of the digits 0 to 9.
  EXPECT_EQ(SampleCalls("UA9F"), std::vector<std::string>{"UA9FBC"});
  const std::vector<std::string> w = SampleCalls("W");
  ASSERT_EQ(w.size(), 10u);
  EXPECT_EQ(w.front(), "W0ABC");
  EXPECT_EQ(w.back(), "W9ABC");
}

// Every entity of the country file has a country in the table, one that
// tzdata knows and gives zones (or none, for the nautical time), and every
// entity and call area gets a decided offset: a regenerated TARGETS.DAT
// never meets a place it cannot time.
TEST(PlaceStandardOffset, EveryEntityAndCallAreaOfTheCountryFileIsDecided) {
  const CtyParse parsed = ParseCtyFile(Fixture("cty.dat"), "cty.dat");
  ASSERT_TRUE(parsed.file) << parsed.error;
  std::set<std::string> iso;
  for (const std::string& line : SplitLines(ReadFileBytes("/usr/share/zoneinfo/iso3166.tab").value_or(""))) {
    if (!line.empty() && line[0] != '#') iso.insert(line.substr(0, 2));
  }
  ASSERT_GT(iso.size(), 240u);
  std::set<std::string_view> entities;
  for (const CtyEntity& e : parsed.file->entities) {
    entities.insert(e.primaryPrefix);
    const std::optional<EntityCountry> country = CountryOfEntity(e.primaryPrefix);
    ASSERT_TRUE(country) << e.primaryPrefix << " " << e.name;
    if (!country->country.empty()) {
      EXPECT_EQ(iso.count(std::string(country->country)), 1u) << e.name << ": " << country->country;
    }
    const PlaceOffset offset = PlaceStandardOffset(e, nullptr, SystemZones());
    EXPECT_TRUE(offset.hours) << e.name << ": " << offset.error;
    for (const CallArea& area : CallAreas()) {
      if (area.entity != e.primaryPrefix) continue;
      const PlaceOffset areaOffset = PlaceStandardOffset(e, &area, SystemZones());
      EXPECT_TRUE(areaOffset.hours) << area.name << ": " << areaOffset.error;
    }
  }
  // The table holds the country file's entities and no others.
  EXPECT_EQ(EntityCountries().size(), entities.size());
  for (const EntityCountry& e : EntityCountries()) EXPECT_EQ(entities.count(e.entity), 1u) << e.entity;
}

// A place of a country takes the nearest zone of that country, never a
// nearer one across a border; with no zone that applies, the nautical time.
TEST(PlaceStandardOffset, TheNearestZoneOfTheEntitysOwnCountry) {
  const CtyParse parsed = ParseCtyFile(Fixture("cty.dat"), "cty.dat");
  ASSERT_TRUE(parsed.file) << parsed.error;
  struct Case {
    const char* entity;
    const char* zone;
    double hours;
  };
  const Case cases[] = {
      {"TA", "Europe/Istanbul", 3},         // Nicosia lies nearer
      {"JD/m", "Asia/Tokyo", 9},            // Minami Torishima
      {"VP8/o", "Antarctica/Palmer", -3},   // South Orkney
      {"VU7", "Asia/Kolkata", 5.5},         // Lakshadweep, Male nearer
      {"VK9C", "Indian/Cocos", 6.5},
      {"KH1", "nautical", -12},             // Baker & Howland, 176 W
      {"KH5", "nautical", -11},             // Palmyra & Jarvis, 162 W
      {"3Y/b", "nautical", 0},              // Bouvet
      {"KH3", "Pacific/Honolulu", -10},     // Johnston, Hawaii's time
      {"SM", "Europe/Stockholm", 1},        // zone.tab's own zone for Sweden
      {"FT/g", "Indian/Reunion", 4},        // the Scattered Islands, run from Reunion
      {"CE9", "Antarctica/McMurdo", 12},    // the pole
  };
  for (const Case& c : cases) {
    const auto e = std::find_if(parsed.file->entities.begin(), parsed.file->entities.end(),
                                [&](const CtyEntity& x) { return x.primaryPrefix == c.entity; });
    ASSERT_NE(e, parsed.file->entities.end()) << c.entity;
    const PlaceOffset offset = PlaceStandardOffset(*e, nullptr, SystemZones());
    EXPECT_EQ(offset.zone, c.zone) << c.entity << ": " << offset.error;
    EXPECT_EQ(offset.hours, c.hours) << c.entity;
  }
  // An entity the table does not know is refused, not guessed.
  CtyEntity unknown = parsed.file->entities.front();
  unknown.primaryPrefix = "ZZ9";
  EXPECT_EQ(PlaceStandardOffset(unknown, nullptr, SystemZones()).error,
            "no country for entity ZZ9 in world/entity_countries.cpp");
}

TEST(LoadTimeZones, ZonesKnowTheirCountriesFromBothTables) {
  const TimeZones& zones = SystemZones();
  auto zone = [&](std::string_view name) {
    return std::find_if(zones.zones.begin(), zones.zones.end(), [&](const TimeZonePlace& z) { return z.name == name; });
  };
  // zone1970.tab lists several countries on a line; zone.tab adds a zone of
  // their own (Stockholm) or a country to a zone already read.
  ASSERT_NE(zone("Europe/Berlin"), zones.zones.end());
  EXPECT_TRUE(ZoneServes(*zone("Europe/Berlin"), "SE"));
  ASSERT_NE(zone("Europe/Stockholm"), zones.zones.end());
  EXPECT_EQ(zone("Europe/Stockholm")->countries, std::vector<std::string>{"SE"});
  EXPECT_NEAR(zone("Europe/Stockholm")->longitude, -18.05, 0.01);
  EXPECT_EQ(std::count_if(zones.zones.begin(), zones.zones.end(),
                          [](const TimeZonePlace& z) { return z.name == "Europe/Berlin"; }),
            1);
}

}  // namespace
}  // namespace quivora
