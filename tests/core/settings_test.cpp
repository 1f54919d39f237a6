#include <sys/stat.h>

#include "base/settings.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core_test_support.h"

namespace quivora {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

std::string Fixture() { return ReadBytes(std::string(QUIVORA_FIXTURES) + "/core/DEFAULTS.DAT"); }

// The fixture's eighteen lines joined by the given line end.
std::string FixtureWith(const std::string& lineEnd) {
  std::string bytes = Fixture();
  std::string out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    out += bytes.substr(start, end - start) + lineEnd;
    start = end + 2;
  }
  return out;
}

TEST(Settings, LoadsEveryFieldOfTheFile) {
  const SettingsResult result = ParseSettings(Fixture());
  ASSERT_TRUE(result.settings) << result.error;
  const Settings& s = *result.settings;
  EXPECT_EQ(s.callSign, "W1AW   ");
  EXPECT_EQ(s.location, "Newington, CT  ");
  EXPECT_EQ(s.latitude, 41.71f);
  EXPECT_EQ(s.reservedText, "\xB0 kept \t as is ");
  EXPECT_EQ(s.longitude, 72.73f);
  EXPECT_EQ(s.timeZoneName, "EST");
  EXPECT_EQ(s.utcOffset, -5.0f);
  EXPECT_EQ(s.forecastFormat, "GRAPH");
  EXPECT_EQ(s.graylineWidth, 30);
  EXPECT_EQ(s.timeIncrement, 0.25f);
  EXPECT_EQ(s.aIndex, 10.0f);
  EXPECT_EQ(s.licenceClass, 3);
  EXPECT_EQ(s.solarFlux, 150.0f);
  EXPECT_EQ(s.monitorEga43, kFalse);
  EXPECT_EQ(s.monitorEga25, kTrue);
  EXPECT_EQ(s.monitorCgaHiResBw, kFalse);
  EXPECT_EQ(s.monitorCgaLoResColor, kFalse);
  EXPECT_EQ(s.graphicsOff, kFalse);
}

TEST(Settings, LoadThenSaveIsByteIdentical) {
  ScratchDir dir;
  WriteBytes(dir.file("DEFAULTS.DAT"), Fixture());
  const SettingsResult loaded = LoadSettings(dir.path());
  ASSERT_TRUE(loaded.settings) << loaded.error;
  EXPECT_EQ(SaveSettings(*loaded.settings, dir.path()), "");
  EXPECT_EQ(ReadBytes(dir.file("DEFAULTS.DAT")), Fixture());
  EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"DEFAULTS.DAT"});
}

TEST(Settings, LineEndsEndMarkAndBlanksDoNotChangeTheValues) {
  const Settings expected = *ParseSettings(Fixture()).settings;
  std::string noBlanks = Fixture();
  for (const char* field : {"\r\n 30\r\n", "\r\n 150\r\n"}) {
    const std::size_t at = noBlanks.find(field);
    ASSERT_NE(at, std::string::npos);
    noBlanks.erase(at + 2, 1);
  }
  std::string lastLineOpen = Fixture();
  lastLineOpen.resize(lastLineOpen.size() - 2);
  for (const std::string& bytes : {FixtureWith("\n"), Fixture() + "\x1A", lastLineOpen, noBlanks,
                                   Fixture() + "extra line\r\n"}) {
    const SettingsResult result = ParseSettings(bytes);
    ASSERT_TRUE(result.settings) << result.error;
    EXPECT_EQ(*result.settings, expected);
  }
}

TEST(Settings, WritesTheFreeNumberFormWithoutTrailingBlanks) {
  Settings s;
  s.callSign = "K1ABC  ";
  s.location = "Somewhere      ";
  s.latitude = -33.5f;
  s.reservedText = "";
  s.longitude = 0.0f;
  s.timeZoneName = "UTC";
  s.utcOffset = 9.5f;
  s.forecastFormat = "TEXT";
  s.graylineWidth = 5;
  s.timeIncrement = 0.25f;
  s.aIndex = 0.0f;
  s.licenceClass = 1;
  s.solarFlux = 300.0f;
  s.monitorEga43 = kFalse;
  s.monitorEga25 = kFalse;
  s.monitorCgaHiResBw = kFalse;
  s.monitorCgaLoResColor = kTrue;
  s.graphicsOff = kFalse;
  EXPECT_EQ(FormatSettings(s),
            "K1ABC  \r\nSomewhere      \r\n-33.5\r\n\r\n 0\r\nUTC\r\n 9.5\r\nTEXT\r\n 5\r\n .25\r\n"
            " 0\r\n 1\r\n 300\r\n 0\r\n 0\r\n 0\r\n-1\r\n 0\r\n");
  ScratchDir dir;
  ASSERT_EQ(SaveSettings(s, dir.path()), "");
  const SettingsResult back = LoadSettings(dir.path());
  ASSERT_TRUE(back.settings) << back.error;
  EXPECT_EQ(*back.settings, s);
}

TEST(Settings, IntegerFieldsRoundToEvenAndGarbageReadsZero) {
  struct Case {
    const char* line;
    std::int16_t value;
  };
  const Case cases[] = {{"2.5", 2}, {"3.5", 4}, {"-0.5", 0}, {"-1.5", -2}, {"abc", 0},
                        {"", 0},    {"60.4", 60}, {" 45 minutes", 45}};
  for (const Case& c : cases) {
    std::string bytes;
    for (int line = 1; line <= kSettingsLines; ++line) bytes += (line == 12 ? std::string(c.line) : "0") + "\r\n";
    const SettingsResult result = ParseSettings(bytes);
    ASSERT_TRUE(result.settings) << result.error;
    EXPECT_EQ(result.settings->licenceClass, c.value) << c.line;
    EXPECT_EQ(result.settings->timeIncrement, 0.0f);
  }
}

// A number no dialog could have stored, or no screen could show, makes the
// file damaged: the error names the file, the line and what it may hold.
TEST(Settings, NumbersOutsideTheirRangeAreErrorsNamingFileAndLine) {
  struct Case {
    int line;
    const char* text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {3, "1e999", "line 3, the latitude, is outside -99.9 to 999.9."},
      {3, "999.9", ""},
      {3, "-100", "line 3, the latitude, is outside -99.9 to 999.9."},
      {5, "-1000", "line 5, the longitude, is outside -999.9 to 9999.9."},
      {5, "9999.9", ""},
      {7, "100", "line 7, the UTC offset, is outside -99 to 99."},
      {7, "-12", ""},
      {9, "61", "line 9, the grayline width, is outside 0 to 60."},
      {10, "8", "line 10, the time increment, is outside 0 to 4."},
      {10, "-.25", "line 10, the time increment, is outside 0 to 4."},
      {11, "1E9", "line 11, the A-index, is outside 0 to 99999."},
      {12, "1E9", "line 12, the licence class, is outside -32768 to 32767."},
      {13, "3.402823E+38", "line 13, the solar flux, is outside 0 to 99999."},
      {13, "99999", ""},
      {14, "-1E9", "line 14, a monitor flag, is outside -32768 to 32767."},
      {18, "-1.4", ""},
      {18, "40000", "line 18, the graphics flag, is outside -32768 to 32767."},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (int line = 1; line <= kSettingsLines; ++line) bytes += (line == c.line ? std::string(c.text) : "0") + "\r\n";
    const SettingsResult result = ParseSettings(bytes, "/work/DEFAULTS.DAT");
    if (*c.error == '\0') {
      EXPECT_TRUE(result.settings) << c.line << " " << c.text << ": " << result.error;
    } else {
      EXPECT_FALSE(result.settings) << c.line << " " << c.text;
      EXPECT_EQ(result.error, std::string("/work/DEFAULTS.DAT: ") + c.error);
    }
  }
}

TEST(Settings, ShortMissingAndUnreadableFilesAreErrorsNamingTheFile) {
  std::string seventeen;
  for (int line = 1; line < kSettingsLines; ++line) seventeen += "0\r\n";
  for (const std::string& bytes : {std::string(), seventeen, std::string("\x1A")}) {
    const SettingsResult result = ParseSettings(bytes);
    EXPECT_FALSE(result.settings);
    EXPECT_NE(result.error.find("DEFAULTS.DAT"), std::string::npos) << result.error;
  }
  ScratchDir dir;
  const SettingsResult missing = LoadSettings(dir.path());
  EXPECT_FALSE(missing.settings);
  EXPECT_NE(missing.error.find(dir.file("DEFAULTS.DAT")), std::string::npos) << missing.error;

  std::filesystem::create_directory(dir.file("DEFAULTS.DAT"));
  const SettingsResult unreadable = LoadSettings(dir.path());
  EXPECT_FALSE(unreadable.settings);
  EXPECT_NE(unreadable.error.find("DEFAULTS.DAT"), std::string::npos) << unreadable.error;
}

TEST(Settings, FindsTheFileInAnyLetterCaseAndSavesUnderThatName) {
  ScratchDir dir;
  WriteBytes(dir.file("defaults.dat"), Fixture());
  const SettingsResult loaded = LoadSettings(dir.path());
  ASSERT_TRUE(loaded.settings) << loaded.error;
  Settings changed = *loaded.settings;
  changed.solarFlux = 80.0f;
  EXPECT_EQ(SaveSettings(changed, dir.path()), "");
  EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"defaults.dat"});
  EXPECT_EQ(LoadSettings(dir.path()).settings->solarFlux, 80.0f);
}

TEST(Settings, AFailedSaveKeepsTheOldFile) {
  ScratchDir dir;
  WriteBytes(dir.file("DEFAULTS.DAT"), Fixture());
  Settings changed = *ParseSettings(Fixture()).settings;
  changed.callSign = "N0NE   ";
  {
    test::FileSizeLimit limit(8);
    const std::string error = SaveSettings(changed, dir.path());
    EXPECT_NE(error.find("DEFAULTS.DAT"), std::string::npos) << error;
  }
  EXPECT_EQ(ReadBytes(dir.file("DEFAULTS.DAT")), Fixture());

  WriteBytes(dir.file("not-a-folder"), "");
  EXPECT_NE(SaveSettings(changed, dir.file("not-a-folder")), "");

  ASSERT_EQ(chmod(dir.file("DEFAULTS.DAT").c_str(), 0444), 0);
  EXPECT_EQ(SaveSettings(changed, dir.path()), dir.file("DEFAULTS.DAT") + " is read-only.");
  EXPECT_EQ(ReadBytes(dir.file("DEFAULTS.DAT")), Fixture());
}

}  // namespace
}  // namespace quivora
