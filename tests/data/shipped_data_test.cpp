// The data files that come with the program: their formats, what the target
// database resolves real call signs to, and setting up a working folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/shipped_data.h"
#include "shell/settings.h"
#include "world/projection.h"
#include "world/targets.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SourceData(const std::string& name) {
  return ReadFile(fs::path(QUIVORA_SOURCE_DIR) / "data" / name);
}

std::string Shipped(std::string_view name) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.name == name) {
      return std::string(file.bytes.begin(), file.bytes.end());
    }
  }
  ADD_FAILURE() << name << " is not shipped";
  return "";
}

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line " << lines.size() + 1 << " does not end in CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A fresh, empty folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quivora-data-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ShippedFiles, EmbedEveryFileOfTheManifestByteForByte) {
  std::istringstream manifest(SourceData("MANIFEST"));
  std::vector<std::string> expected;
  for (std::string name; std::getline(manifest, name);) {
    if (!name.empty() && fs::exists(fs::path(QUIVORA_SOURCE_DIR) / "data" / name)) expected.push_back(name);
  }
  std::vector<std::string> names;
  for (const ShippedFile& file : ShippedFiles()) {
    names.emplace_back(file.name);
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), SourceData(names.back())) << file.name;
  }
  EXPECT_EQ(names, expected);
  for (const char* core : {"DEFAULTS.DAT", "TARGETS.DAT", "PIXELS.DAT", "worldmap.pic"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), core), names.end()) << core;
  }
}

TEST(ShippedTargets, FixedColumnsSortedKeysAndEveryLineLoads) {
  const std::string bytes = Shipped("TARGETS.DAT");
  const std::vector<std::string> lines = CrLfLines(bytes);
  ASSERT_GT(lines.size(), 300u);
  ASSERT_LE(lines.size(), 580u);  // the program holds 600: room is left for the operator's own entries
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    EXPECT_LE(line.size(), 80u);
    ASSERT_GE(line.size(), 76u);
    EXPECT_EQ(line.substr(0, 16).find('-'), std::string::npos);
    EXPECT_EQ(line[56], ' ');
    EXPECT_EQ(line.substr(65, 2), "  ");  // latitude stays within 58-65, column 67 blank
  }

  const TargetsResult loaded = ParseTargets(bytes);
  ASSERT_TRUE(loaded.opened) << loaded.error;
  EXPECT_TRUE(loaded.skipped.empty());
  const TargetTable& table = loaded.table;
  ASSERT_EQ(table.count, static_cast<int>(lines.size()));
  for (int i = 1; i <= table.count; ++i) {
    std::string key = lines[i - 1].substr(0, 16);
    key.erase(key.find_last_not_of(' ') + 1);
    EXPECT_EQ(TargetKey(table, i), key);
    if (i > 1) {
      EXPECT_LT(TargetKey(table, i - 1), TargetKey(table, i)) << "key order at line " << i;
    }
    const TargetEntry& entry = table.entries[i];
    EXPECT_TRUE(entry.latitude >= -90 && entry.latitude <= 90) << entry.label;
    EXPECT_TRUE(entry.longitude >= -180 && entry.longitude <= 180) << entry.label;
    EXPECT_TRUE(entry.utcOffset >= -12 && entry.utcOffset <= 14) << entry.label;
  }
}

TEST(ShippedTargets, RealCallSignsResolveToTheirCountryOrArea) {
  const TargetsResult loaded = ParseTargets(Shipped("TARGETS.DAT"));
  ASSERT_TRUE(loaded.opened);
  struct Case {
    const char* call;
    const char* key;
    const char* name;  // a part of the entry's name
  };
  const Case cases[] = {
      {"W1AW", "W1", "New England"},       {"K6XYZ", "K6", "California"},
      {"W7ABC", "W7", "Northwest"},        {"N2ABC", "N", "United States"},
      {"AA4XX", "AA", "United States"},    {"KH6ABC", "KH6", "Hawaii"},
      {"KL7ABC", "KL", "Alaska"},          {"AL7XX", "AL", "Alaska"},
      {"KP4ABC", "KP4", "Puerto Rico"},    {"VE3ABC", "VE3", "Ontario"},
      {"VE7XYZ", "VE7", "British Columbia"}, {"VO1AA", "VO1", "Newfoundland"},
      {"VA3XYZ", "VA", "Canada"},          {"G4ABC", "G", "England"},
      {"M0ABC", "M", "England"},           {"2E0XYZ", "2E", "England"},
      {"GM3ABC", "GM", "Scotland"},        {"MM0XYZ", "MM", "Scotland"},
      {"DL1ABC", "DL", "Germany"},         {"DJ2XX", "DJ", "Germany"},
      {"DO1AB", "DO", "Germany"},          {"F5ABC", "F", "France"},
      {"I2ABC", "I", "Italy"},             {"IT9ABC", "IT9", "Sicily"},
      {"EA1ABC", "EA", "Spain"},           {"EA8ABC", "EA8", "Canary Islands"},
      {"EC8XX", "EC8", "Canary Islands"},  {"JA1XYZ", "JA1", "Kanto"},
      {"JH1ABC", "JH", "Japan"},           {"7K1XYZ", "7K", "Japan"},
      {"VK2ABC", "VK2", "New South Wales"}, {"VK6XX", "VK6", "Western Australia"},
      {"ZL2ABC", "ZL2", "Wellington"},     {"UA0ABC", "UA0", "Asiatic Russia"},
      {"UA9XYZ", "UA9", "Asiatic Russia"}, {"RW9ABC", "RW9", "Asiatic Russia"},
      {"RA3ABC", "R", "European Russia"},  {"UA3ABC", "UA3", "European Russia"},
      {"UA2FX", "UA2", "Kaliningrad"},     {"4X4ABC", "4X", "Israel"},
      {"4Z5AB", "4Z", "Israel"},           {"PY2ABC", "PY2", "Sao Paulo"},
      {"LU1ABC", "LU", "Argentina"},       {"ZS6ABC", "ZS6", "Gauteng"},
      {"SP9ABC", "SP", "Poland"},          {"UR5ABC", "UR", "Ukraine"},
      {"PA3ABC", "PA", "Netherlands"},     {"OH2AB", "OH", "Finland"},
      {"VU2ABC", "VU", "India"},           {"BY1AA", "BY", "China"},
      {"3D2/R", "3D2/R", "Rotuma"},
  };
  for (const Case& c : cases) {
    std::string prefix = c.call;
    std::int16_t first = 0;
    std::int16_t last = 0;
    MatchPrefix(loaded.table, prefix, first, last);
    ASSERT_GT(first, 0) << c.call;
    EXPECT_EQ(prefix, c.key) << c.call;
    EXPECT_EQ(first, last) << c.call;
    EXPECT_NE(loaded.table.entries[first].label.find(c.name), std::string::npos)
        << c.call << " -> " << loaded.table.entries[first].label;
  }
}

TEST(ShippedTargets, CallAreasCarryTheirOwnPositionAndOffset) {
  const TargetsResult loaded = ParseTargets(Shipped("TARGETS.DAT"));
  ASSERT_TRUE(loaded.opened);
  struct Case {
    const char* key;
    float latitude;
    float longitude;
    std::int16_t utcOffset;
  };
  const Case cases[] = {
      {"W1", 42, 73, -5}, {"W6", 37, 119, -8}, {"K6", 37, 119, -8}, {"JA", 36, -138, 9},
      {"VK6", -32, -116, 8}, {"G", 53, 1, 0}, {"UA0", 52, -104, 8}, {"VE7", 49, 123, -8},
  };
  for (const Case& c : cases) {
    std::int16_t first = 0;
    std::int16_t last = 0;
    FindPrefix(loaded.table, c.key, first, last);
    ASSERT_GT(first, 0) << c.key;
    const TargetEntry& entry = loaded.table.entries[first];
    EXPECT_EQ(entry.latitude, c.latitude) << entry.label;
    EXPECT_EQ(entry.longitude, c.longitude) << entry.label;
    EXPECT_EQ(entry.utcOffset, c.utcOffset) << entry.label;
  }
}

TEST(ShippedDefaults, ParseAndFormatBackByteForByte) {
  const std::string bytes = Shipped("DEFAULTS.DAT");
  const SettingsResult loaded = ParseSettings(bytes);
  ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
  const Settings& s = *loaded.settings;
  EXPECT_EQ(FormatSettings(s), bytes);
  EXPECT_EQ(s.callSign, "W1AW   ");
  EXPECT_EQ(s.timeZoneName, "EST");
  EXPECT_EQ(s.utcOffset, -5.0f);
  EXPECT_GT(s.latitude, 0.0f);   // north
  EXPECT_GT(s.longitude, 0.0f);  // west
  EXPECT_EQ(s.forecastFormat, "TABLE");
  EXPECT_EQ(s.monitorEga25, kTrue);
  EXPECT_EQ(s.monitorEga43 | s.monitorCgaHiResBw | s.monitorCgaLoResColor | s.graphicsOff, 0);
}

TEST(ShippedMap, RowLatitudesRunFromNorthToSouthAndMatchThePicture) {
  const PixelsResult pixels = ParsePixels(Shipped("PIXELS.DAT"));
  ASSERT_TRUE(pixels.rows.has_value()) << pixels.error;
  const PixelLatitudes& rows = *pixels.rows;
  EXPECT_EQ(rows[0], 90);
  EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend())) << "latitudes must not increase downwards";
  EXPECT_EQ(rows[167], -90);
  for (int y = 168; y < kMapRows; ++y) EXPECT_EQ(rows[y], rows[167]) << y;
  EXPECT_GT(LatToRow(rows, 0.0f), 70);
  EXPECT_LT(LatToRow(rows, 0.0f), 100);

  const std::string pic = Shipped("worldmap.pic");
  ASSERT_EQ(pic.size(), 7u + 16384u);
  EXPECT_EQ(pic.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
  const auto pixel = [&](int x, int y) {
    const unsigned char byte = static_cast<unsigned char>(pic[7 + (y % 2) * 0x2000 + (y / 2) * 80 + x / 8]);
    return (byte >> (7 - x % 8)) & 1;
  };
  for (int bank = 0; bank < 2; ++bank) {
    const std::string padding = pic.substr(7 + bank * 0x2000 + 8000, 192);
    EXPECT_EQ(padding, std::string(192, '\0')) << "bank " << bank;
  }
  int drawn = 0;
  for (int y = 0; y < kMapRows; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (y >= 168) {
        EXPECT_EQ(pixel(x, y), 0) << "text rows must stay free: " << x << "," << y;
      } else {
        drawn += pixel(x, y);
      }
    }
  }
  EXPECT_GT(drawn, 2000);
}

TEST(InitWorkingFolder, CopiesEveryFileIntoANewFolderAndNeverOverwrites) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir = temp.path() / "nested" / "work";
  std::vector<std::string> copied;
  std::vector<std::string> skipped;
  ASSERT_EQ(InitWorkingFolder(dir.string(), copied, skipped), "");
  EXPECT_EQ(copied.size(), ShippedFiles().size());
  EXPECT_TRUE(skipped.empty());
  for (const ShippedFile& file : ShippedFiles()) {
    EXPECT_EQ(ReadFile(dir / file.name), std::string(file.bytes.begin(), file.bytes.end())) << file.name;
  }
  // The temporary files the copies went through are gone.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())),
            ShippedFiles().size());

  // The operator's own files survive, whatever the letter case of their names.
  const std::string own = "K9XYZ  \r\n";
  fs::remove(dir / "DEFAULTS.DAT");
  fs::remove(dir / "TARGETS.DAT");
  std::ofstream(dir / "defaults.dat", std::ios::binary) << own;
  copied.clear();
  ASSERT_EQ(InitWorkingFolder(dir.string(), copied, skipped), "");
  EXPECT_EQ(copied, std::vector<std::string>{"TARGETS.DAT"});
  EXPECT_EQ(skipped.size(), ShippedFiles().size() - 1);
  EXPECT_EQ(ReadFile(dir / "defaults.dat"), own);
  EXPECT_FALSE(fs::exists(dir / "DEFAULTS.DAT"));
}

TEST(InitWorkingFolder, ReportsAFolderThatCannotBeMade) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path file = temp.path() / "plain-file";
  std::ofstream(file) << "x";
  std::vector<std::string> copied;
  std::vector<std::string> skipped;
  const std::string error = InitWorkingFolder((file / "work").string(), copied, skipped);
  EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
  EXPECT_TRUE(copied.empty());
  EXPECT_NE(InitWorkingFolder(file.string(), copied, skipped), "");
}

}  // namespace
}  // namespace quivora
