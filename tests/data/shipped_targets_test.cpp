// The shipped TARGETS.DAT as operators meet it: its format, where real calls
// land, today's offsets, and how much of the country file it covers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_file.h"
#include "data/shipped_data.h"
#include "world/call_areas.h"
#include "world/call_match.h"
#include "world/cty_file.h"
#include "world/entity_countries.h"
#include "world/exact_calls.h"
#include "world/portable_call.h"
#include "world/targets.h"
#include "world/targets_generator.h"
#include "world/typed_target.h"
#include "world/tz_offsets.h"

namespace quivora {
namespace {

std::string ShippedTargetsBytes() {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.name == "TARGETS.DAT") return std::string(file.bytes.begin(), file.bytes.end());
  }
  ADD_FAILURE() << "TARGETS.DAT is not shipped";
  return "";
}

const TargetTable& Shipped() {
  static const TargetTable table = ParseTargets(ShippedTargetsBytes()).table;
  return table;
}

// The country file the shipped file was made from.
const CtyFile& Cty() {
  static const CtyFile file = [] {
    const std::string path = std::string(QUIVORA_FIXTURES) + "/targets/cty.dat";
    CtyParse parsed = ParseCtyFile(ReadFileBytes(path).value_or(""), path);
    EXPECT_TRUE(parsed.file) << parsed.error;
    return parsed.file.value_or(CtyFile{});
  }();
  return file;
}

std::string ShippedBytes(std::string_view name) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.name == name) return std::string(file.bytes.begin(), file.bytes.end());
  }
  ADD_FAILURE() << name << " is not shipped";
  return "";
}

const ExactCalls& ShippedExact() {
  static const ExactCallsResult parsed = ParseExactCalls(ShippedBytes("EXACT.DAT"));
  EXPECT_TRUE(parsed.skipped.empty());
  return parsed.calls;
}

// The entries a call finds, read as the dialogs read it (an exact call of
// EXACT.DAT first, unless left out, then a locator or the call reading).
struct Landing {
  std::vector<TargetEntry> entries;
  std::string matched;
};
Landing Land(const std::string& call, bool withExact = true) {
  Landing landing;
  const TypedTarget target = ReadTypedTarget(Shipped(), call, withExact ? &ShippedExact() : nullptr);
  landing.matched = target.match.matched;
  if (const TargetEntry* own = TargetOfItsOwn(target)) landing.entries.push_back(*own);
  const int first = target.match.first, last = target.match.last;
  for (int i = first; first > 0 && i <= last; ++i) {
    landing.entries.push_back(Shipped().entries[static_cast<std::size_t>(i)]);
  }
  return landing;
}

// Right: an entry within 800 km of where the country file puts the call (its
// call area in the large countries).
bool LandsRight(const CtyResolver& resolver, const std::string& call, bool withExact = true) {
  const CallPlace place = PlaceOfCall(Cty(), resolver, ReadPortableCall(call).search);
  for (const TargetEntry& e : Land(call, withExact).entries) {
    if (DistanceKm(place.latitude, place.longitude, e.latitude, e.longitude) <= kRightLandingKm) return true;
  }
  return false;
}

// The place a line names, by its name (labels keep 26 characters of it): an
// entity of the country file, or one of its call areas.
std::pair<const CtyEntity*, const CallArea*> PlaceNamed(const TargetEntry& entry) {
  static const std::map<std::string, std::pair<const CtyEntity*, const CallArea*>> places = [] {
    std::map<std::string, std::pair<const CtyEntity*, const CallArea*>> all;
    for (const CtyEntity& e : Cty().entities) all[e.name] = {&e, nullptr};
    for (const CallArea& area : CallAreas()) {
      for (const CtyEntity& e : Cty().entities) {
        if (e.primaryPrefix == area.entity) all[std::string(area.name)] = {&e, &area};
      }
    }
    return all;
  }();
  std::string name = entry.label.substr(entry.label.find(" - ") + 3);
  name.erase(name.find_last_not_of(' ') + 1);
  const auto it = std::find_if(places.begin(), places.end(),
                               [&](const auto& p) { return p.first.substr(0, name.size()) == name; });
  return it == places.end() ? std::pair<const CtyEntity*, const CallArea*>{} : it->second;
}

// The exact calls of the country file, each once, with the entity the
// country file's own reading gives it (the first entity listing it).
std::vector<std::pair<std::string, int>> CountryFileExactCalls(const CtyResolver& resolver) {
  std::vector<std::pair<std::string, int>> calls;
  std::set<std::string> seen;
  for (const CtyEntity& e : Cty().entities) {
    for (const std::string& c : e.exactCalls) {
      if (seen.insert(c).second) calls.emplace_back(c, resolver.Resolve(c));
    }
  }
  return calls;
}

bool LandsInEntity(const std::string& call, int entity, bool withExact) {
  const Landing landing = Land(call, withExact);
  return std::any_of(landing.entries.begin(), landing.entries.end(), [&](const TargetEntry& e) {
    const CtyEntity* found = PlaceNamed(e).first;
    return found != nullptr && found == &Cty().entities[static_cast<std::size_t>(entity)];
  });
}

TEST(ShippedTargets, FixedColumnsKeysInOrderAndEveryLineLoads) {
  const std::string bytes = ShippedTargetsBytes();
  const std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_GT(lines.size(), 500u);
  ASSERT_LE(lines.size(), 580u);  // 20 of the 600 are left for the operator's own entries
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(line.substr(0, 16).find_first_of("-/"), std::string::npos);  // keys calls begin with
    EXPECT_EQ(line[56], kGeneratedMark);
    EXPECT_EQ(line.substr(65, 2), "  ");  // latitude within 58-65, column 67 blank
  }
  const TargetsResult loaded = ParseTargets(bytes);
  EXPECT_TRUE(loaded.skipped.empty());
  const TargetTable& table = loaded.table;
  ASSERT_EQ(table.count, static_cast<int>(lines.size()));
  for (int i = 2; i <= table.count; ++i) {
    EXPECT_LE(TargetKey(table, i - 1), TargetKey(table, i)) << "key order at line " << i;
    std::int16_t first = -1, last = -1;
    FindPrefix(table, TargetKey(table, i), first, last);
    EXPECT_TRUE(first <= i && i <= last) << TargetKey(table, i);
  }
}

TEST(ShippedTargets, CallsOperatorsTypeFindTheirCountryAndArea) {
  struct Case {
    const char* call;
    const char* name;  // a part of the label of one of the entries found
  };
  const Case cases[] = {
      // Calls that once landed wrong or nowhere.
      {"YB1ABC", "Indonesia"}, {"YC1ABC", "Indonesia"}, {"YD1ABC", "Indonesia"}, {"YE1ABC", "Indonesia"},
      {"YF1ABC", "Indonesia"}, {"YG1ABC", "Indonesia"}, {"YH1ABC", "Indonesia"}, {"SE5ABC", "Sweden"},
      {"SF5ABC", "Sweden"}, {"DS2ABC", "Korea"}, {"6K2ABC", "Korea"}, {"7J1ABC", "Japan"},
      {"8N1ABC", "Japan"}, {"CO2ABC", "Cuba"}, {"NP4A", "Puerto Rico"}, {"WP4ABC", "Puerto Rico"},
      {"VA7ABC", "British Columbia"}, {"VC3ABC", "Ontario"}, {"TC2ABC", "Turkey"}, {"DP0ABC", "Germany"},
      {"LP1ABC", "Argentina"}, {"E51ABC", "South Cook"}, {"KH7ABC", "Hawaii"}, {"RK0ABC", "Asiatic Russia"},
      {"RU0ABC", "Asiatic Russia"}, {"RN6AA", "European Russia (South)"}, {"RW6AB", "European Russia (South)"},
      {"UB9ABC", "Asiatic Russia"}, {"UI8ABC", "Asiatic Russia (Siberia)"}, {"UA9FAA", "European Russia (Perm)"},
      {"RK9FXX", "European Russia (Perm)"}, {"FT5XO", "Kerguelen"}, {"VK0EK", "Heard"}, {"TX5S", "Clipperton"},
      {"JD1BLY", "Ogasawara"}, {"KL7ABC", "Alaska"}, {"UA2FAB", "Kaliningrad"}, {"JY1ABC", "Jordan"},
      {"YK1ABC", "Syria"}, {"OX3ABC", "Greenland"}, {"EP2ABC", "Iran"}, {"SU1ABC", "Egypt"},
      // Portable calls.
      {"W1AW/KH6", "Hawaii"}, {"W1AW/6", "California"}, {"EA8/DL1ABC", "Canary"}, {"DL1ABC/P", "Germany"},
      {"DL1ABC/M", "Germany"}, {"DL1ABC/QRP", "Germany"},
      // Everyday calls and call areas.
      {"W1AW", "New England"}, {"K6XYZ", "California"}, {"KB6ABC", "California"}, {"N5XX", "South Central"},
      {"WA1ABC", "New England"}, {"AA6ABC", "California"}, {"KC0ABC", "Central Plains"}, {"VE3ABC", "Ontario"}, {"W7ABC", "Northwest"}, {"KH6ABC", "Hawaii"},
      {"KP4ABC", "Puerto Rico"}, {"VE7XYZ", "British Columbia"},
      {"VO1AA", "Newfoundland"}, {"G4ABC", "England"}, {"M0ABC", "England"}, {"2E0XYZ", "England"},
      {"GM3ABC", "Scotland"}, {"MM0XYZ", "Scotland"}, {"DJ2XX", "Germany"}, {"F5ABC", "France"},
      {"I2ABC", "Italy"}, {"IT9ABC", "Sicily"}, {"EA1ABC", "Spain"}, {"EA8ABC", "Canary Islands"},
      {"JA1XYZ", "Japan"}, {"VK6XX", "Western Australia"}, {"UA0ABC", "Asiatic Russia (East)"},
      {"UA9ABC", "Asiatic Russia (Ural"}, {"UA9XYZ", "European Russia"},  // X is Komi, which counts in Europe {"UA1ABC", "European Russia (NW)"}, {"4X4ABC", "Israel"},
      {"PY2ABC", "Brazil"}, {"LU1ABC", "Argentina"}, {"ZS6ABC", "South Africa"}, {"SP9ABC", "Poland"},
      {"UR5ABC", "Ukraine"}, {"PA3ABC", "Netherlands"}, {"OH2AB", "Finland"}, {"VU2ABC", "India"},
      {"BY1AA", "China"},
      // Blocks read as their country's base: LA1ABC's line serves LD1ABC.
      {"LD1ABC", "Norway"}, {"SA5ABC", "Sweden"}, {"7S5A", "Sweden"}, {"Y25ABC", "Germany"},
      {"DA1ABC", "Germany"}, {"8T2ABC", "India"}, {"AT2ABC", "India"}, {"BM2ABC", "Taiwan"},
      {"6L1ABC", "Korea"}, {"D71ABC", "Korea"}, {"4D1ABC", "Philippines"}, {"5C1ABC", "Morocco"},
      {"EJ1ABC", "Ireland"}, {"EO1ABC", "Ukraine"}, {"U5ABC", "Ukraine"}, {"UB2ABC", "Kaliningrad"},
      {"RA2ABC", "Kaliningrad"}, {"3E1ABC", "Panama"}, {"H91ABC", "Panama"}, {"4T1ABC", "Peru"},
      {"OF1ABC", "Finland"}, {"OF0ABC", "Aland"}, {"OJ0ABC", "Market Reef"}, {"HD8ABC", "Galapagos"},
      {"TE9ABC", "Cocos"}, {"YX1ABC", "Venezuela"}, {"CV1ABC", "Uruguay"}, {"8Z1ABC", "Saudi"},
      {"6D5ABC", "Mexico"}, {"CF3ABC", "Ontario"}, {"VA0ABC", "Ontario"}, {"EB8ABC", "Canary"},
      {"NH6ABC", "Hawaii"}, {"WH0ABC", "Mariana"}, {"AL7ABC", "Alaska"}, {"WP4ABC", "Puerto Rico"},
      {"PP0FAA", "Fernando de Noronha"}, {"SN9ABC", "Poland"}, {"PD0ABC", "Netherlands"},
  };
  const CtyResolver resolver(Cty());
  for (const Case& c : cases) {
    const Landing landing = Land(c.call);
    ASSERT_FALSE(landing.entries.empty()) << c.call;
    EXPECT_TRUE(std::any_of(landing.entries.begin(), landing.entries.end(),
                            [&](const TargetEntry& e) { return e.label.find(c.name) != std::string::npos; }))
        << c.call << " -> " << landing.entries.front().label;
    // Each also lands near where the country file puts it (TX5S, an exact
    // call of the country file, lands near Clipperton, which is its entity).
    if (std::string(c.call) != "TX5S") {
      EXPECT_TRUE(LandsRight(resolver, c.call)) << c.call << " -> " << landing.entries.front().label;
    }
  }
  // Bouvet and Peter 1, known only by the calls of their expeditions: each
  // such call finds its island; a call the country file does not know lands
  // where its rules put it (3Y0K: Antarctica's 3Y).
  const std::pair<const char*, const char*> expeditions[] = {
      {"3Y0X", "Peter 1"}, {"3Y0J", "Bouvet"}, {"3Y7THA", "Bouvet"}, {"3Y0K", "Antarctica"}};
  for (const auto& [call, name] : expeditions) {
    ASSERT_FALSE(Land(call).entries.empty()) << call;
    EXPECT_NE(Land(call).entries.front().label.find(name), std::string::npos) << call;
  }
}

// Each line's offset against tzdata, by the rule computed here: the
// nearest zone of the place's country (world/entity_countries.cpp), or the
// zone of that country the generator names for the place, or the nautical
// time of its longitude where no zone applies; whole hours, halves to even.
// Each line's place is found by its name: an entity or a call area.
TEST(ShippedTargets, OffsetsAreTodaysStandardTimeFromTzdata) {
  const TimeZonesLoad zones = LoadTimeZones();
  ASSERT_TRUE(zones.zones) << zones.error;
  const TargetTable& table = Shipped();
  for (int i = 1; i <= table.count; ++i) {
    const TargetEntry& entry = table.entries[static_cast<std::size_t>(i)];
    const auto [entity, area] = PlaceNamed(entry);
    ASSERT_NE(entity, nullptr) << entry.label;
    const double latitude = area != nullptr ? area->latitude : entity->latitude;
    const double longitude = area != nullptr ? area->longitude : entity->longitude;
    const std::optional<EntityCountry> country = CountryOfEntity(entity->primaryPrefix);
    ASSERT_TRUE(country) << entry.label;
    double hours = std::nearbyint(-longitude / 15.0);
    std::string zone = "nautical";
    if (!country->country.empty()) {
      const TimeZonePlace* chosen = nullptr;
      const std::string_view areaName = area != nullptr ? area->name : std::string_view();
      for (const ZoneOverride& o : ZoneOverrides()) {
        if (o.entity != entity->primaryPrefix || o.place != areaName) continue;
        for (const TimeZonePlace& z : zones.zones->zones) chosen = z.name == o.zone ? &z : chosen;
      }
      if (chosen == nullptr) {
        double best = 1e9;
        for (const TimeZonePlace& z : zones.zones->zones) {
          const double d = DistanceKm(latitude, longitude, z.latitude, z.longitude);
          if (ZoneServes(z, country->country) && d < best) {
            best = d;
            chosen = &z;
          }
        }
      }
      ASSERT_NE(chosen, nullptr) << entry.label;
      EXPECT_TRUE(ZoneServes(*chosen, country->country)) << entry.label << ": " << chosen->name;
      hours = chosen->standardOffset;
      zone = chosen->name;
    }
    EXPECT_EQ(entry.utcOffset, static_cast<int>(std::nearbyint(hours))) << entry.label << " (" << zone << ")";
  }
}

// Places whose nearest tzdata zone belongs to another country keep their
// own country's time: Stockholm is filed under Berlin, Sapporo lies nearer
// Sakhalin than Tokyo, Antofagasta nearer Argentina than Santiago, Asiatic
// Turkey nearer Nicosia than Istanbul; +5:30 and +6:30 round to the even
// hour; places no zone serves keep the time of their longitude.
TEST(ShippedTargets, OffsetsOfPlacesNearerAnotherCountrysZone) {
  const std::pair<const char*, int> cases[] = {
      {"SM5ABC", 1}, {"AP2ABC", 5},  {"ET3ABC", 3},  {"5R8ABC", 3}, {"D2ABC", 1},  {"5X1ABC", 3},
      {"JA8ABC", 9}, {"CE1ABC", -4}, {"CE6ABC", -4}, {"CE8ABC", -3}, {"JW5ABC", 1}, {"RI1FWA", 3},
      {"ZL8ABC", 12}, {"FW5ABC", 12}, {"KH8ABC", -11}, {"OH2ABC", 2}, {"LA1ABC", 1},
      {"TA2ABC", 3}, {"JD1YAA", 9}, {"VP8PJ", -3}, {"VU7AG", 6}, {"VK9CZ", 6}, {"KH1ABC", -12},
      {"KH5ABC", -11}, {"3Y0J", 0}, {"VK0EK", 5}, {"LU8ZAB", 12},
  };
  for (const auto& [call, hours] : cases) {
    const Landing landing = Land(call);
    ASSERT_FALSE(landing.entries.empty()) << call;
    // Every line the dialog would list (KH8 serves American Samoa and Swains).
    for (const TargetEntry& entry : landing.entries) EXPECT_EQ(entry.utcOffset, hours) << call << " (" << entry.label << ")";
  }
}

// A call of a country's other block reads as its main prefix (LD1ABC as
// LA1ABC): the country file must agree, for every block and digit it knows,
// that both are the same place. The few blocks it gives a place of their
// own (KG4 Guantanamo Bay beside K4) are found by their own line, which is
// longer than the block and so wins.
TEST(ShippedTargets, BlocksReadAsTheirCountryAreTheCountryFilesToo) {
  const CtyResolver resolver(Cty());
  const std::set<std::string> ownPlaces = {"CQ1", "CQ2", "CR1", "CR2", "CS4", "KG4", "ZK3", "9W0"};
  const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  int read = 0;
  for (char first : characters) {
    for (std::size_t k = 0; k <= 26; ++k) {
      std::string letters(1, first);
      if (k < 26) letters += static_cast<char>('A' + k);
      for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string call = letters + digit + "ABC";
        const std::optional<AreaReading> reading = ReadAreaCall(call);
        if (!reading || ownPlaces.count(letters + digit) != 0) continue;
        ++read;
        const int own = resolver.ResolvePrefix(call);
        if (own < 0) continue;  // a block the country file does not know
        // The main prefix alone where its digit line is another place's.
        const bool byDigit = reading->keyText.size() > reading->baseLength;
        const int base = resolver.ResolvePrefix(byDigit ? reading->read : reading->keyText + "1ABC");
        EXPECT_EQ(own, base) << call << " read as " << reading->read << ": "
                             << Cty().entities[static_cast<std::size_t>(own)].name;
      }
    }
  }
  EXPECT_GT(read, 2000);
}

// DXpeditions and special stations, which the country file lists one by
// one: of 30 of its exact calls drawn at random (a fixed seed), each finds
// the entity the country file gives it, through EXACT.DAT.
TEST(ShippedTargets, ExactCallsDrawnAtRandomFindTheirEntity) {
  const CtyResolver resolver(Cty());
  const std::vector<std::pair<std::string, int>> calls = CountryFileExactCalls(resolver);
  ASSERT_GT(calls.size(), 19000u);
  std::mt19937 draw(20);  // its raw numbers are the same with every library
  int found = 0, foundWithout = 0;
  std::string missed;
  for (int i = 0; i < 30; ++i) {
    const auto& [call, entity] = calls[draw() % calls.size()];
    if (LandsInEntity(call, entity, true)) {
      ++found;
    } else {
      missed += " " + call;
    }
    foundWithout += LandsInEntity(call, entity, false) ? 1 : 0;
  }
  std::printf("exact calls drawn: %d of 30 find their entity (%d without EXACT.DAT)\n", found, foundWithout);
  EXPECT_EQ(found, 30) << "missed:" << missed;
}

// How many of the country file's prefixes the shipped file serves: a call
// made from each prefix (with each area digit when the prefix has none) must
// land within 800 km of where the country file puts it. Over all prefixes,
// and over those of the 100 entities with the most stations on the air.
TEST(ShippedTargets, CoverageOfTheCountryFile) {
  std::set<std::string> active;
  std::ifstream in(std::string(QUIVORA_FIXTURES) + "/targets/active_entities.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') active.insert(line.substr(0, line.find('\t')));
  }
  ASSERT_EQ(active.size(), 100u);
  const CtyResolver resolver(Cty());
  int prefixes = 0, prefixesRight = 0, activePrefixes = 0, activeRight = 0, calls = 0, callsRight = 0;
  for (const CtyEntity& e : Cty().entities) {
    for (const std::string& prefix : e.prefixes) {
      bool right = true;
      for (const std::string& call : SampleCalls(prefix)) {
        const bool ok = LandsRight(resolver, call);
        right = right && ok;
        ++calls;
        callsRight += ok ? 1 : 0;
      }
      ++prefixes;
      prefixesRight += right ? 1 : 0;
      if (active.count(e.primaryPrefix) != 0) {
        ++activePrefixes;
        activeRight += right ? 1 : 0;
      }
    }
  }
  auto share = [](int part, int whole) { return 100.0 * part / whole; };
  // The exact calls, by their entity, with EXACT.DAT and without it.
  int exact = 0, exactRight = 0, exactRightWithout = 0;
  for (const auto& [call, entity] : CountryFileExactCalls(resolver)) {
    ++exact;
    exactRight += LandsInEntity(call, entity, true) ? 1 : 0;
    exactRightWithout += LandsInEntity(call, entity, false) ? 1 : 0;
  }
  std::printf("coverage: %d of %d exact calls find their entity (%.1f %%; %d, %.1f %%, without EXACT.DAT)\n",
              exactRight, exact, share(exactRight, exact), exactRightWithout, share(exactRightWithout, exact));
  EXPECT_GE(share(exactRight, exact), 99.0);
  // The calls on the air of MASTER.SCP, each landing right as above.
  const std::string master = ReadFileBytes("/usr/share/hamradio-files/MASTER.SCP").value_or("");
  int heard = 0, activeLanding = 0, activeLandingWithout = 0;
  for (std::string line : SplitLines(master)) {
    line.erase(line.find_last_not_of(" \t") + 1);
    if (line.empty() || line[0] == '#') continue;
    ++heard;
    activeLanding += LandsRight(resolver, line, true) ? 1 : 0;
    activeLandingWithout += LandsRight(resolver, line, false) ? 1 : 0;
  }
  ASSERT_GT(heard, 80000) << "MASTER.SCP of hamradio-files";
  std::printf("coverage: %d of %d calls of MASTER.SCP (%.1f %%; %d, %.1f %%, without EXACT.DAT)\n", activeLanding,
              heard, share(activeLanding, heard), activeLandingWithout, share(activeLandingWithout, heard));
  EXPECT_GE(share(activeLanding, heard), 99.0);
  std::printf("coverage: %d of %d prefixes (%.1f %%), %d of %d prefixes of the 100 most active entities (%.1f %%), "
              "%d of %d calls (%.1f %%)\n",
              prefixesRight, prefixes, share(prefixesRight, prefixes), activeRight, activePrefixes,
              share(activeRight, activePrefixes), callsRight, calls, share(callsRight, calls));
  // The figures data/README.md states; a regenerated file must not fall below them.
  EXPECT_GE(share(prefixesRight, prefixes), 98.0);
  EXPECT_GE(share(activeRight, activePrefixes), 99.8);
}

// Call forms as they are spotted on the air (real calls, most of them
// from the country file's own list): where the call reading lands each and
// by which rule. Without EXACT.DAT, so that the rules stay tested for the
// calls the list does not hold.
TEST(ShippedTargets, CallFormsLandByTheirRule) {
  struct Case {
    const char* call;
    const char* name;  // a part of the label found; "" for no country
    const char* rule;
  };
  const Case cases[] = {
      // At sea or in the air: no country.
      {"K1KW/MM", "", "maritime mobile: no country"},
      {"LU8AEU/MM", "", "maritime mobile: no country"},
      {"NQ4I/AM", "", "aeronautical mobile: no country"},
      // Operating suffixes: the call itself.
      {"FR5IZ/E", "Reunion", "operating suffix ignored"},
      {"OI3W/LGT", "Finland", "operating suffix ignored, then the main prefix of its country"},
      {"4Z4DX/LGT", "Israel", "operating suffix ignored, then the main prefix of its country"},
      {"K1KW/R", "New England", "operating suffix ignored"},
      {"4S7CGM/AVR", "Sri Lanka", "operating suffix ignored"},
      {"RQ0J/QRP", "Asiatic Russia (East)", "operating suffix ignored, then the call area of its country"},
      {"3Z1EE/LH", "Poland", "operating suffix ignored, then the main prefix of its country"},
      {"EA5EQ/N", "Spain", "operating suffix ignored"},
      {"3DA0BP/J", "Eswatini", "operating suffix ignored"},
      {"2E0GWD/P/LH", "England", "operating suffix ignored"},
      // A part without a digit that is no key is no prefix.
      {"A45WH/P/ND", "Oman", "operating suffix ignored"},
      {"7Z1SS/M/ND", "Saudi Arabia", "operating suffix ignored, then the main prefix of its country"},
      // Prefixes before and after the call, call areas.
      {"5B/DJ5AA/LH", "Cyprus", "prefix before the /"},
      {"9A/DL9CHR/LH", "Croatia", "prefix before the /"},
      {"W1AW/KH6", "Hawaii", "prefix after the /"},
      {"9M2/G3TMA/6", "East Malaysia", "call area after the /"},
      {"HK3JJH/0M", "Malpelo", "call area after the /"},
      {"HK5MQZ/0", "San Andres", "call area after the /"},
      // The DX-chat reflector's advice on spotting: AD1C/5 is the 5 area,
      // AD1C/P5 North Korea.
      {"AD1C/5", "South Central USA", "call area after the /, then the call area of its country"},
      {"AD1C/P5", "DPR of Korea", "prefix after the /"},
  };
  for (const Case& c : cases) {
    const CallMatch match = MatchCall(Shipped(), c.call);
    EXPECT_EQ(CallReadingText(match), c.rule) << c.call;
    if (*c.name == '\0') {
      EXPECT_EQ(match.first, -1) << c.call;
      EXPECT_TRUE(NamesNoCountry(match.portable.rule)) << c.call;
      continue;
    }
    const Landing landing = Land(c.call, false);
    ASSERT_FALSE(landing.entries.empty()) << c.call;
    EXPECT_TRUE(std::any_of(landing.entries.begin(), landing.entries.end(),
                            [&](const TargetEntry& e) { return e.label.find(c.name) != std::string::npos; }))
        << c.call << " -> " << landing.entries.front().label;
  }
}

// The country file's word on a call it lists comes before every reading:
// calls shaped like locators, broken (RA22NY) or sound (GB22GD), and calls
// the rules would read otherwise (FR5IZ/E, HK5MQZ/0). A call at sea stays
// no country though the file lists it under its home country.
TEST(ShippedTargets, ExactCallsComeBeforeEveryReading) {
  struct Case {
    const char* call;
    const char* name;      // a part of the label found with EXACT.DAT
    const char* without;   // the rule without it
  };
  const Case cases[] = {
      {"RA22NY", "European Russia", ""},  // refused as a broken locator
      {"GB22GD", "Isle of Man", "Maidenhead locator: the square's centre"},
      {"FR5IZ/E", "Juan de Nova", "operating suffix ignored"},
      {"HK5MQZ/0", "Malpelo", "call area after the /"},
      {"3Y0J/P", "Bouvet", "operating suffix ignored"},
  };
  for (const Case& c : cases) {
    const TypedTarget target = ReadTypedTarget(Shipped(), c.call, &ShippedExact());
    EXPECT_EQ(TypedTargetRule(target), "exact call of the country file") << c.call;
    const Landing landing = Land(c.call);
    ASSERT_EQ(landing.entries.size(), 1u) << c.call;
    EXPECT_NE(landing.entries[0].label.find(c.name), std::string::npos) << c.call << " -> " << landing.entries[0].label;
    const TypedTarget plain = ReadTypedTarget(Shipped(), c.call);
    EXPECT_EQ(plain.brokenLocator, *c.without == '\0') << c.call;
    if (*c.without != '\0') {
      EXPECT_EQ(TypedTargetRule(plain), c.without) << c.call;
    }
  }
  ASSERT_TRUE(FindExactCall(ShippedExact(), Shipped(), "LU8AEU/MM")) << "listed under Argentina";
  const TypedTarget atSea = ReadTypedTarget(Shipped(), "LU8AEU/MM", &ShippedExact());
  EXPECT_FALSE(atSea.exact);
  EXPECT_EQ(atSea.match.first, -1);
  EXPECT_EQ(atSea.refusal, "LU8AEU/MM is maritime mobile: no country; give the position");
  // prefix: searches TARGETS.DAT's keys alone.
  EXPECT_FALSE(ReadTypedTarget(Shipped(), "prefix:GB22GD", &ShippedExact()).exact);
}

// The entity a shipped line names: the country file's entity of that name,
// or the entity of the call area of that name (labels keep 26 characters).
int EntityOfEntry(const TargetEntry& entry) {
  std::string name = entry.label.substr(entry.label.find(" - ") + 3);
  name.erase(name.find_last_not_of(' ') + 1);
  const auto named = [&](std::string_view full) {
    return name.size() < 26 ? full == name : full.substr(0, name.size()) == name;
  };
  for (std::size_t i = 0; i < Cty().entities.size(); ++i) {
    if (named(Cty().entities[i].name)) return static_cast<int>(i);
  }
  for (const CallArea& area : CallAreas()) {
    if (!named(area.name)) continue;
    for (std::size_t i = 0; i < Cty().entities.size(); ++i) {
      if (Cty().entities[i].primaryPrefix == area.entity) return static_cast<int>(i);
    }
  }
  return -1;
}

// Every entity's main prefix typed alone ("UA", "CM", "IS", "KH6") finds a
// line of that entity, or of the entity the country file itself gives that
// text (CE9, Antarctica's main prefix, is a prefix of the South Shetlands).
// Entities that share a main prefix and are told apart by a letter (FT/g
// Glorioso, FT/x Kerguelen) are found by it as one of them.
TEST(ShippedTargets, EveryMainPrefixTypedAloneFindsItsEntity) {
  const CtyResolver resolver(Cty());
  int tried = 0;
  for (std::size_t i = 0; i < Cty().entities.size(); ++i) {
    const CtyEntity& e = Cty().entities[i];
    const std::size_t slash = e.primaryPrefix.find('/');
    std::string prefix = e.primaryPrefix.substr(0, slash);
    for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++tried;
    std::set<int> expected = {static_cast<int>(i), resolver.Resolve(prefix)};
    for (std::size_t k = 0; slash != std::string::npos && k < Cty().entities.size(); ++k) {
      if (Cty().entities[k].primaryPrefix.starts_with(e.primaryPrefix.substr(0, slash + 1))) {
        expected.insert(static_cast<int>(k));
      }
    }
    const Landing landing = Land(prefix);
    EXPECT_TRUE(std::any_of(landing.entries.begin(), landing.entries.end(),
                            [&](const TargetEntry& entry) { return expected.count(EntityOfEntry(entry)) != 0; }))
        << prefix << " (" << e.name << ") -> "
        << (landing.entries.empty() ? std::string("nothing") : landing.entries.front().label);
  }
  EXPECT_GT(tried, 330);
}

}  // namespace
}  // namespace quivora
