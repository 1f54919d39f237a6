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

#include "base/settings.h"
#include "data/shipped_data.h"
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
