/*
 * Checks how the map turns longitudes into columns by a formula and latitudes into rows by a table
 * read from PIXELS.DAT. Most tests build their own table text, so they need no data file; the last
 * one reads the shipped table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "world/projection.h"

namespace quivora {
namespace {

// 200 rows from 80 N down to 80 S, two or three rows per degree, with runs of
// equal latitudes.
std::string PixelsText() {
  std::string text;
  for (int y = 0; y < kMapRows; ++y) {
    // Integer division makes the runs: row 0 gives 80, row 100 gives 0, row 101 gives -1 and row
    // 199 gives -80.
    text += std::to_string(80 - y * 160 / 199);
    // Mixes the separators a table may contain: comma, comma with blank, and CR LF.
    text += (y % 10 == 9) ? "\r\n" : (y % 2 ? ", " : ",");
  }
  return text;
}

TEST(Projection, LongitudeRule) {
  // A degree is 1.7 columns and west lies to the left, so 180 W is 316 - 306 = 10.
  EXPECT_EQ(LongToCol(0), 316);
  EXPECT_EQ(LongToCol(180), 10);
  EXPECT_EQ(LongToCol(-180), 622);
  EXPECT_EQ(LongToCol(85), 172);  // 171.5 goes to the even column
  EXPECT_EQ(ColToLong(316), 0);
  EXPECT_EQ(ColToLong(10), 180);
  // Columns outside 10 to 622 give longitudes past 180; they are not wrapped.
  EXPECT_EQ(ColToLong(0), 186);
  EXPECT_EQ(ColToLong(639), -190);
  EXPECT_EQ(ColToLong(622), -180);
}

TEST(Projection, ParsesTwoHundredLatitudes) {
  const PixelsResult parsed = ParsePixels(PixelsText());
  ASSERT_TRUE(parsed.rows.has_value()) << parsed.error;
  EXPECT_EQ((*parsed.rows)[0], 80);
  EXPECT_EQ((*parsed.rows)[199], -80);
  EXPECT_EQ((*parsed.rows)[100], 0);
}

TEST(Projection, RefusesShortOrBrokenTables) {
  // The text ends in CR LF, so cutting at the last comma removes the final latitude and leaves
  // 199.
  const std::string full = PixelsText();
  const std::string cases[] = {"", "1,2,3", full.substr(0, full.rfind(',')), "abc," + full,
                               "12.5 " + full, "300 " + full};
  for (const std::string& text : cases) {
    const PixelsResult parsed = ParsePixels(text);
    EXPECT_FALSE(parsed.rows.has_value()) << text.substr(0, 20);
    EXPECT_NE(parsed.error.find("PIXELS.DAT"), std::string::npos) << parsed.error;
  }
}

TEST(Projection, RowsAndLatitudes) {
  const PixelLatitudes table = *ParsePixels(PixelsText()).rows;
  EXPECT_EQ(LatToRow(table, 85), 0);
  EXPECT_EQ(LatToRow(table, -80), 199);
  EXPECT_EQ(LatToRow(table, -85), 199);
  EXPECT_EQ(RowToLat(table, 5), table[5]);
  // A latitude equal to a row's value is drawn below that row's band.
  const int y = 101;
  // Row 101 holds -1 and row 102 holds -2, so the search stops at 102. The loop needs no bound, as
  // the table ends at -80.
  int firstBelow = y;
  while (table[static_cast<std::size_t>(firstBelow)] == table[y]) ++firstBelow;
  EXPECT_EQ(LatToRow(table, RowToLat(table, y)), firstBelow);
  EXPECT_NE(firstBelow, y);
}

TEST(Projection, LoadsThePixelsFile) {
  const auto dir = std::filesystem::temp_directory_path() / "quivora_engine_pixels";
  std::filesystem::create_directories(dir);
  // A file left by an earlier run would defeat the missing-file check.
  std::filesystem::remove(dir / "PIXELS.DAT");
  EXPECT_NE(LoadPixels(dir.string()).error.find("PIXELS.DAT"), std::string::npos);
  // Binary mode keeps the CR LF bytes as they are, and the temporary stream closes at the end of
  // this statement, before the file is read.
  std::ofstream(dir / "PIXELS.DAT", std::ios::binary) << PixelsText();
  const PixelsResult loaded = LoadPixels(dir.string());
  EXPECT_TRUE(loaded.rows.has_value()) << loaded.error;
  std::filesystem::remove_all(dir);
}

TEST(Projection, ShippedTableAgreesWithTheMap) {
  const PixelsResult shipped = LoadPixels(std::string(QUIVORA_SOURCE_DIR) + "/data");
  ASSERT_TRUE(shipped.rows.has_value()) << shipped.error;
  // Latitudes may repeat from row to row but must not rise again on the way south.
  for (int y = 1; y < kMapRows; ++y) EXPECT_LE((*shipped.rows)[y], (*shipped.rows)[y - 1]) << y;
}

}  // namespace
}  // namespace quivora
