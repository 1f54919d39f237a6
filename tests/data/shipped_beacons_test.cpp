// The beacon clock's station file against the project's published station
// list and the beacon lists the program ships: every station inside the
// locator square the list gives it, the same stations in the same order at
// the same places in the lists, and the lists' schedule tables the one the
// clock keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/text_file.h"
#include "base/trim.h"
#include "data/shipped_data.h"
#include "world/beacon_schedule.h"
#include "world/locator.h"

namespace quivora {
namespace {

std::string Shipped(std::string_view name) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.name == name) return std::string(file.bytes.begin(), file.bytes.end());
  }
  ADD_FAILURE() << name << " is not shipped";
  return "";
}

std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The lines after the one starting with title (and after a rule of dashes
// right below it) up to the first empty line.
std::vector<std::string> TableAfter(const std::vector<std::string>& lines, std::string_view title) {
  std::vector<std::string> rows;
  std::size_t i = 0;
  while (i < lines.size() && !lines[i].starts_with(title)) ++i;
  if (i == lines.size()) {
    ADD_FAILURE() << "no table titled " << title;
    return rows;
  }
  ++i;
  if (i < lines.size() && lines[i].starts_with("---")) ++i;
  for (; i < lines.size() && !TrimRight(lines[i]).empty(); ++i) rows.push_back(lines[i]);
  return rows;
}

std::string CycleTime(int slot) {
  const int seconds = slot * 10;
  return std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60 / 10) + "0";
}

int BandOf(std::string_view frequency) {
  for (int band = 0; band < kBeaconBands; ++band) {
    if (kBeaconFrequencyTexts[static_cast<std::size_t>(band)] == frequency) return band;
  }
  ADD_FAILURE() << "no band of " << frequency;
  return 0;
}

TEST(ShippedBeacons, TheStationFileIsDatedAndComplete) {
  const BeaconStationsResult read = ParseBeaconStations(Shipped("IBP.DAT"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.stations.size(), static_cast<std::size_t>(kBeaconStations));
  EXPECT_EQ(read.updated.size(), 10u) << read.updated;  // YYYY-MM-DD
  EXPECT_EQ(read.stations.front().call, "4U1UN");
  EXPECT_EQ(read.stations.back().call, "YV5B");
}

// The 6-character locators of the NCDXF/IARU station list
// (ncdxf.org/beacon/beaconlocations.html), in slot order.
constexpr std::pair<std::string_view, std::string_view> kPublishedLocators[] = {
    {"4U1UN", "FN30as"}, {"VE8AT", "CP38gh"}, {"W6WX", "CM97bd"},  {"KH6RS", "BL10ts"},
    {"ZL6B", "RE78tw"},  {"VK6RBP", "OF87av"}, {"JA2IGY", "PM84jk"}, {"RR9O", "NO14kx"},
    {"VR2B", "OL72bg"},  {"4S7B", "MJ96wv"},  {"ZS6DN", "KG33xi"}, {"5Z4B", "KI88hr"},
    {"4X6TU", "KM72jb"}, {"OH2B", "KP20eh"},  {"CS3B", "IM12jt"},  {"LU4AA", "GF05tj"},
    {"OA4B", "FH17mw"},  {"YV5B", "FK60nd"},
};

// A 6-character square is 5' of longitude by 2.5' of latitude; a position
// to the minute can be inside it (the centre rounded), not on its edge.
TEST(ShippedBeacons, EachStationIsInsideItsPublishedLocator) {
  const BeaconStationsResult read = ParseBeaconStations(Shipped("IBP.DAT"));
  ASSERT_EQ(read.stations.size(), std::size(kPublishedLocators)) << read.error;
  for (std::size_t i = 0; i < read.stations.size(); ++i) {
    const BeaconStation& station = read.stations[i];
    const auto& [call, locator] = kPublishedLocators[i];
    EXPECT_EQ(station.call, call);
    const std::optional<LocatorCentre> centre = ParseLocator(locator);
    ASSERT_TRUE(centre.has_value()) << locator;
    EXPECT_LT(std::fabs(station.latitude - centre->latitude), 1.25f / 60.0f) << call << " in " << locator;
    EXPECT_LT(std::fabs(station.longitude - centre->longitude), 2.5f / 60.0f) << call << " in " << locator;
  }
}

TEST(ShippedBeacons, TheBeaconListsAgreeWithTheStationFile) {
  const BeaconStationsResult read = ParseBeaconStations(Shipped("IBP.DAT"));
  ASSERT_EQ(read.stations.size(), static_cast<std::size_t>(kBeaconStations)) << read.error;
  const std::vector<BeaconStation>& stations = read.stations;

  for (const char* file : {"20M.BCN", "15M.BCN", "10M.BCN"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> lines = SplitLines(Shipped(file));

    // Where the beacons are: the station file's own rows.
    std::string places = "CALL LATITUDE\r\n";
    for (const std::string& row : TableAfter(lines, "CALL     LATITUDE")) places += row + "\r\n";
    const BeaconStationsResult listed = ParseBeaconStations(places);
    ASSERT_EQ(listed.stations.size(), stations.size()) << listed.error;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      EXPECT_EQ(listed.stations[i].call, stations[i].call) << i;
      EXPECT_EQ(listed.stations[i].latitude, stations[i].latitude) << stations[i].call;
      EXPECT_EQ(listed.stations[i].longitude, stations[i].longitude) << stations[i].call;
      EXPECT_EQ(listed.stations[i].location, stations[i].location) << stations[i].call;
    }

    // When each station starts on the file's bands: its slot on the lowest
    // band, one slot later for each band up.
    std::size_t titleLine = 0;
    while (titleLine < lines.size() && !lines[titleLine].starts_with("CALL    LOCATION")) ++titleLine;
    ASSERT_LT(titleLine, lines.size());
    const std::vector<std::string> titles = Words(lines[titleLine]);
    const std::vector<std::string> starts = TableAfter(lines, "CALL    LOCATION");
    ASSERT_EQ(starts.size(), stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const std::vector<std::string> words = Words(starts[i]);
      ASSERT_GE(words.size(), titles.size());
      EXPECT_EQ(words.front(), stations[i].call);
      const std::size_t bands = titles.size() - 2;  // after CALL and LOCATION
      for (std::size_t b = 0; b < bands; ++b) {
        const int band = BandOf(titles[2 + b]);
        EXPECT_EQ(words[words.size() - bands + b], CycleTime((static_cast<int>(i) + band) % kBeaconStations))
            << stations[i].call << " " << titles[2 + b];
      }
      const std::string_view row = starts[i];
      const std::string_view location =
          row.substr(words.front().size(), row.rfind(words[words.size() - bands]) - words.front().size());
      EXPECT_EQ(Trim(location), stations[i].location);
    }

    // The whole cycle, slot by slot.
    const std::vector<std::string> cycle = TableAfter(lines, "m:ss");
    ASSERT_EQ(cycle.size(), static_cast<std::size_t>(kBeaconStations));
    for (int slot = 0; slot < kBeaconStations; ++slot) {
      const std::vector<std::string> words = Words(cycle[static_cast<std::size_t>(slot)]);
      ASSERT_EQ(words.size(), 1u + kBeaconBands);
      EXPECT_EQ(words[0], CycleTime(slot));
      for (int band = 0; band < kBeaconBands; ++band) {
        EXPECT_EQ(words[1 + static_cast<std::size_t>(band)],
                  stations[static_cast<std::size_t>(BeaconOnBand(slot, band))].call)
            << CycleTime(slot) << " " << kBeaconFrequencyTexts[static_cast<std::size_t>(band)];
      }
    }
  }
}

}  // namespace
}  // namespace quivora
