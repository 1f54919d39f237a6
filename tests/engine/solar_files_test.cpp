// The space-weather file readers on the products as their publisher writes
// them: each product, other dates, files that disagree, damaged files, both
// line ends and trailing blanks.
#include "engine/solar_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/text_file.h"

namespace quivora {
namespace {

// The std::string around the macro is needed, since two char arrays cannot be joined with a plus
// sign.
const std::string kSolarFixtures = std::string(QUIVORA_FIXTURES) + "/solar";

// A missing fixture fails the test by name but still yields an empty string, so the caller runs
// on. EXPECT is used because gtest's ASSERT macros return from the function without a value, which
// a function returning a string cannot do.
std::string FixtureBytes(const std::string& name) {
  const std::optional<std::string> bytes = ReadFileBytes(kSolarFixtures + "/" + name);
  EXPECT_TRUE(bytes) << name;
  return bytes.value_or("");
}

// Expects LF input: "a\nb" becomes "a\r\nb", while text that already has CR LF would get a second
// CR. A last line without a line end gets none.
std::string WithCrLf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The first lines of a file, the rest cut off (a download that stopped).
std::string FirstLines(const std::string& bytes, int lines) {
  std::size_t at = 0;
  // After each step, at is the start of the next line, so the result keeps its last line end and
  // text appended to it begins a new line. The file must hold at least that many line ends: a
  // failed find gives npos, and npos + 1 wraps to 0, which starts the search over from the top.
  for (int i = 0; i < lines; ++i) at = bytes.find('\n', at) + 1;
  return bytes.substr(0, at);
}

// The file is read under its own name, which the lines of PickSolarValues then quote.
SolarFile Fixture(const std::string& name) { return ReadSolarFile(name, FixtureBytes(name)); }

// Each line with blanks after it, as some browsers save a page.
std::string WithTrailingBlanks(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += "   ";
    out += c;
  }
  return out;
}

// Changes the first match only, in a copy of the text. A missing pattern fails the test and
// returns the text unchanged; without that check, replace would throw on npos and end the test
// before its other cases ran.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The fixtures are the products in their publisher's layouts; each is read
// as published (LF), as saved with CR LF, and with trailing blanks.
TEST(SolarFiles, EachProductReadsItsDaysAndIssue) {
  const std::string alert = FixtureBytes("WWV.TXT");
  // The field days is the number of rows the reader must give, and sample is one of them, looked
  // up by its date. A {} in sample stands for a value the product does not give for that day.
  struct Case {
    const char* what;
    std::string bytes;
    SolarProduct product;
    SolarIssue issued;
    std::size_t days;
    SolarDay sample;
  };
  // The outlook's sample is its last row: 17 days from 15 to 31 December and 10 in January make
  // the 27. The solar and geomagnetic tables are sampled several times, each time for another day
  // of the same file.
  const Case cases[] = {
      {"outlook", FixtureBytes("27DO.TXT"), SolarProduct::Outlook27Day, {{2026, 12, 15}, 135}, 27,
       {{2027, 1, 10}, 150.0f, 10.0f, 3.0f}},
      // The indices are those of the 20th, and the latest known on the day of issue.
      {"alert", alert, SolarProduct::GeophysicalAlert, {{2026, 12, 21}, 305}, 2, {{2026, 12, 20}, 141.0f, 9.0f, 2.33f}},
      // Issued on New Year's Day, the indices for 31 December are last year's.
      {"alert across the year end",
       Replaced(Replaced(alert, "2026 Dec 21", "2027 Jan 01"), "for 20 December", "for 31 December"),
       SolarProduct::GeophysicalAlert, {{2027, 1, 1}, 305}, 2, {{2026, 12, 31}, 141.0f, 9.0f, 2.33f}},
      // Earlier issues wrote the K as a whole number: "was 2."
      {"alert of 2022", Replaced(alert, "was 2.33.", "was 2."), SolarProduct::GeophysicalAlert,
       {{2026, 12, 21}, 305}, 2, {{2026, 12, 20}, 141.0f, 9.0f, 2.0f}},
      {"solar data", FixtureBytes("DSD.TXT"), SolarProduct::DailySolarData, {{2026, 12, 16}, 225}, 10,
       {{2026, 12, 15}, 151.0f, {}, {}}},
      {"solar data, a flux missing", FixtureBytes("DSD.TXT"), SolarProduct::DailySolarData, {{2026, 12, 16}, 225},
       10, {{2026, 12, 14}, {}, {}, {}}},
      // The planetary K as decimals, the day's largest.
      {"geomagnetic data", FixtureBytes("DGD.TXT"), SolarProduct::DailyGeomagneticData, {{2026, 12, 16}, 330}, 10,
       {{2026, 12, 15}, {}, 11.0f, 3.67f}},
      // College's missing day (-1 -1-1-1...) and Fredericksburg's values
      // run together (2 2 2-1-1-1) leave the planetary values alone.
      {"geomagnetic data, College missing", FixtureBytes("DGD.TXT"), SolarProduct::DailyGeomagneticData,
       {{2026, 12, 16}, 330}, 10, {{2026, 12, 9}, {}, 10.0f, 3.0f}},
      {"geomagnetic data, values run together", FixtureBytes("DGD.TXT"), SolarProduct::DailyGeomagneticData,
       {{2026, 12, 16}, 330}, 10, {{2026, 12, 10}, {}, 4.0f, 2.0f}},
      // The day in progress: no planetary A yet, the K so far.
      {"geomagnetic data, the day in progress", FixtureBytes("DGD.TXT"), SolarProduct::DailyGeomagneticData,
       {{2026, 12, 16}, 330}, 10, {{2026, 12, 16}, {}, {}, 1.67f}},
      // Earlier issues wrote the planetary K as whole numbers.
      {"geomagnetic data of 2018",
       ":Product: Daily Geomagnetic Data     quar_DGD.txt\n:Issued: 2130 UT 17 Dec 2018\n#\n"
       "2018 10 01     6  0 1 1 2 3 2 1 2    19  0 1 2 4 6 4 2 1     9  0 2 1 2 4 2 2 2\n",
       SolarProduct::DailyGeomagneticData, {{2018, 12, 17}, 2130}, 1, {{2018, 10, 1}, {}, 9.0f, 4.0f}},
  };
  for (const Case& c : cases) {
    // The blanks go in before the CR, so a line ends in blanks, CR, LF. The other way round, the
    // blanks would land between CR and LF.
    for (const auto& [saved, bytes] : {std::pair{"LF", c.bytes}, std::pair{"CR LF", WithCrLf(c.bytes)},
                                       std::pair{"trailing blanks", WithCrLf(WithTrailingBlanks(c.bytes))}}) {
      // The name X.TXT fits no product, so the reader has to tell the product from the header in
      // the bytes.
      const SolarFile file = ReadSolarFile("X.TXT", bytes);
      SCOPED_TRACE(std::string(c.what) + ", " + saved);
      EXPECT_EQ(file.refused, "");
      EXPECT_EQ(file.product, c.product);
      EXPECT_EQ(file.issued, c.issued);
      ASSERT_EQ(file.days.size(), c.days);
      // The day is found by its date and not by its position, so a sample may lie anywhere in the
      // table. The pointer points into file.days and is good only for this pass of the loop.
      const SolarDay* day = nullptr;
      for (const SolarDay& d : file.days) {
        if (d.date == c.sample.date) day = &d;
      }
      ASSERT_NE(day, nullptr);
      // These comparisons are exact, so a K of 2.33 in the text must become the same float as the
      // literal 2.33f.
      EXPECT_EQ(day->flux, c.sample.flux);
      EXPECT_EQ(day->aIndex, c.sample.aIndex);
      EXPECT_EQ(day->kIndex, c.sample.kIndex);
    }
  }
  // The alert gives two days, the earlier first: the 20th, which its indices are for, then the
  // 21st, its day of issue.
  EXPECT_EQ(Fixture("WWV.TXT").days[1].date, (CalendarDate{2026, 12, 21}));
}

// A refused file keeps the product its header named, or None if it named none, and gives no days,
// not even the rows read before the damage.
TEST(SolarFiles, DamagedAndForeignFilesAreRefusedWithTheReason) {
  const std::string outlook = FixtureBytes("27DO.TXT");
  const std::string alert = FixtureBytes("WWV.TXT");
  const std::string geomagnetic = FixtureBytes("DGD.TXT");
  // The reason in refused is compared word for word, and the line numbers in it count from 1 at
  // the top of the file, header included.
  struct Case {
    const char* what;
    std::string bytes;
    SolarProduct product;
    const char* refused;
  };
  const Case cases[] = {
      {"error page", "<!DOCTYPE html>\r\n<html><head><title>404 Not Found</title></head></html>\r\n",
       SolarProduct::None, "an HTML page, not the product"},
      {"empty", "\r\n  \r\n", SolarProduct::None, "the file is empty"},
      {"other text", "Shopping list\nmilk\n", SolarProduct::None,
       "its header names none of the products (27DO, WWV, DSD, DGD)"},
      {"other product", ":Product: 3-Day Forecast\n:Issued: 2026 Dec 15 0030 UTC\n", SolarProduct::None,
       "its header names none of the products (27DO, WWV, DSD, DGD)"},
      {"no issue date", Replaced(outlook, "2026 Dec 15 0135", "20xx Dec 15 0135"), SolarProduct::Outlook27Day,
       "its \":Issued:\" line has no date"},
      {"daily table's issue without a date", Replaced(geomagnetic, "0330 UT 16 Dec 2026", "0330 UT 16 Dec"),
       SolarProduct::DailyGeomagneticData, "its \":Issued:\" line has no date"},
      {"outlook cut at a row", FirstLines(outlook, 30), SolarProduct::Outlook27Day,
       "the table is cut short: 19 of its 27 days"},
      {"outlook cut in a row", FirstLines(outlook, 30) + "2027 Jan 0", SolarProduct::Outlook27Day,
       "line 31 is not a row of the table (cut short?)"},
      {"outlook day missing", FirstLines(outlook, 12) + outlook.substr(FirstLines(outlook, 13).size()),
       SolarProduct::Outlook27Day, "line 13 does not follow the day before"},
      {"alert cut in the sentence", FirstLines(alert, 7) + "Solar flux 141 and estim", SolarProduct::GeophysicalAlert,
       "the \"Solar flux ... A-index\" line is cut short or garbled"},
      {"alert without it", FirstLines(alert, 7), SolarProduct::GeophysicalAlert,
       "no \"Solar flux ... A-index\" line"},
      {"daily cut in a row", FirstLines(geomagnetic, 15) + "2026 12 10    -1  2 2 2-1",
       SolarProduct::DailyGeomagneticData, "line 16 is not a row of the table (cut short?)"},
      {"daily without rows", FirstLines(geomagnetic, 12), SolarProduct::DailyGeomagneticData,
       "the table has no rows"},
      {"daily with a garbled K", Replaced(geomagnetic, "3.67  3.00", "3.6x  3.00"), SolarProduct::DailyGeomagneticData,
       "line 21 is not a row of the table (cut short?)"},
      {"alert with a garbled flux", Replaced(alert, "flux 141", "flux 1e9"), SolarProduct::GeophysicalAlert,
       "the \"Solar flux ... A-index\" line is cut short or garbled"},
      {"alert with a flux past 999", Replaced(alert, "flux 141", "flux 1410"), SolarProduct::GeophysicalAlert,
       "a value out of range on 2026 Dec 20"},
      {"outlook with a garbled K", Replaced(outlook, "12          4", "12         44"), SolarProduct::Outlook27Day,
       "a value out of range on 2026 Dec 15"},
  };
  for (const Case& c : cases) {
    const SolarFile file = ReadSolarFile("X.TXT", c.bytes);
    EXPECT_EQ(file.product, c.product) << c.what;
    EXPECT_EQ(file.refused, c.refused) << c.what;
    // A caller that looks only at the days therefore finds nothing to use in a refused file.
    EXPECT_TRUE(file.days.empty()) << c.what;
  }
}

// Which values a set of files gives for a date, and the line that says so.
TEST(SolarFiles, PickTakesTheNewestIssueCoveringTheDate) {
  // The files are read once, and the cases below choose among them by key.
  std::map<std::string, SolarFile> read;
  for (const char* name : {"27DO.TXT", "WWV.TXT", "DSD.TXT", "DGD.TXT"}) read[name] = Fixture(name);
  // Here the key differs from the file's name: HTML.TXT and CUT.TXT are both read as 27DO.TXT, and
  // that is the name the expected lines show.
  read["HTML.TXT"] = ReadSolarFile("27DO.TXT", "<html><body>Service Unavailable</body></html>\n");
  // The rows left run from 15 December to 2 January and so include 21 December, yet the cut file
  // must not supply that day.
  read["CUT.TXT"] = ReadSolarFile("27DO.TXT", FirstLines(FixtureBytes("27DO.TXT"), 30));
  struct Case {
    std::vector<std::string> files;
    CalendarDate date;
    std::optional<float> flux, aIndex, kIndex;
    std::string line;
  };
  // A and Kp are taken as a pair: on 16 December DGD has a K of 1.67 but no A, so both come from
  // the older outlook, or neither if DGD is alone. Two sources issued on the same date share one
  // "issued"; with different dates each gets its own, after a semicolon. With no value at all, the
  // line explains one file and counts the others, as in "(and 1 more)".
  const Case cases[] = {
      {{"27DO.TXT"}, {2026, 12, 21}, 135.0f, 10.0f, 3.0f, "Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15"},
      {{"27DO.TXT"}, {2027, 1, 10}, 150.0f, 10.0f, 3.0f, "Flux 150, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15"},
      {{"27DO.TXT"}, {2027, 1, 11}, {}, {}, {}, "27DO.TXT issued 2026 Dec 15 does not cover 2027 Jan 11"},
      {{"27DO.TXT"}, {2025, 12, 21}, {}, {}, {}, "27DO.TXT issued 2026 Dec 15 does not cover 2025 Dec 21"},
      {{"27DO.TXT", "WWV.TXT"}, {2026, 12, 21}, 141.0f, 9.0f, 2.33f,
       "Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21"},
      {{"WWV.TXT", "27DO.TXT"}, {2026, 12, 20}, 141.0f, 9.0f, 2.33f,
       "Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21"},
      {{"27DO.TXT", "WWV.TXT"}, {2026, 12, 22}, 135.0f, 8.0f, 3.0f,
       "Flux 135, A 8, Kp 3 from 27DO.TXT issued 2026 Dec 15"},
      {{"WWV.TXT"}, {2026, 12, 22}, {}, {}, {}, "WWV.TXT issued 2026 Dec 21 does not cover 2026 Dec 22"},
      // The flux and the A-index come each from the newest file that has it.
      {{"27DO.TXT", "DSD.TXT", "DGD.TXT"}, {2026, 12, 15}, 151.0f, 11.0f, 3.67f,
       "Flux 151 from DSD.TXT, A 11, Kp 3.67 from DGD.TXT issued 2026 Dec 16"},
      {{"27DO.TXT", "DSD.TXT"}, {2026, 12, 15}, 151.0f, 12.0f, 4.0f,
       "Flux 151 from DSD.TXT issued 2026 Dec 16; A 12, Kp 4 from 27DO.TXT issued 2026 Dec 15"},
      {{"DGD.TXT"}, {2026, 12, 9}, {}, 10.0f, 3.0f, "A 10, Kp 3 from DGD.TXT issued 2026 Dec 16"},
      // The day in progress has no A-index; an older file's stands.
      {{"DGD.TXT"}, {2026, 12, 16}, {}, {}, {}, "DGD.TXT issued 2026 Dec 16 gives no value for 2026 Dec 16"},
      {{"DGD.TXT", "27DO.TXT"}, {2026, 12, 16}, 145.0f, 8.0f, 3.0f,
       "Flux 145, A 8, Kp 3 from 27DO.TXT issued 2026 Dec 15"},
      {{"27DO.TXT", "DSD.TXT"}, {2026, 12, 14}, {}, {}, {},
       "DSD.TXT issued 2026 Dec 16 gives no value for 2026 Dec 14 (and 1 more)"},
      {{"DSD.TXT"}, {2026, 12, 5}, {}, {}, {}, "DSD.TXT issued 2026 Dec 16 does not cover 2026 Dec 05"},
      {{}, {2026, 12, 21}, {}, {}, {}, "No saved space-weather file (27DO, WWV, DSD, DGD .TXT)"},
      {{"HTML.TXT"}, {2026, 12, 21}, {}, {}, {}, "27DO.TXT not used: an HTML page, not the product"},
      {{"CUT.TXT", "DSD.TXT"}, {2026, 12, 21}, {}, {}, {},
       "27DO.TXT not used: the table is cut short: 19 of its 27 days (and 1 more)"},
      // A damaged file does not stand in the way of one that covers the date.
      {{"HTML.TXT", "WWV.TXT"}, {2026, 12, 21}, 141.0f, 9.0f, 2.33f,
       "Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21"},
  };
  for (const Case& c : cases) {
    std::vector<SolarFile> files;
    // Each name must be a key of read: operator[] would quietly add an empty SolarFile for a
    // misspelt one.
    for (const std::string& name : c.files) files.push_back(read[name]);
    const SolarPick pick = PickSolarValues(files, c.date);
    EXPECT_EQ(pick.line, c.line);
    EXPECT_EQ(pick.flux, c.flux) << c.line;
    EXPECT_EQ(pick.aIndex, c.aIndex) << c.line;
    EXPECT_EQ(pick.kIndex, c.kIndex) << c.line;
  }
}

// An issue dated after today is refused: it does not win over real files.
TEST(SolarFiles, AnIssueAfterTodayIsNoProductOfToday) {
  std::vector<SolarFile> files = {ReadSolarFile("27DO.TXT", FixtureBytes("27DO.TXT"))};
  std::string future = FixtureBytes("WWV.TXT");
  const std::size_t issued = future.find(":Issued: 2026");
  // Without this stop, npos + 9 would wrap to 8 and the year would be written over other text near
  // the top of the file.
  ASSERT_NE(issued, std::string::npos);
  // The text ":Issued: " is 9 characters long, so the 4 replaced are the year, and the issue
  // becomes 2099 Dec 21.
  future.replace(issued + 9, 4, "2099");
  files.push_back(ReadSolarFile("WWV.TXT", future));
  // The files are marked in place and none is removed, so the indexes below still hold.
  RefuseIssuedAfter(files, {2026, 12, 21});
  EXPECT_TRUE(files[0].refused.empty());
  EXPECT_EQ(files[1].refused, "issued 2099 Dec 21, after today");
  EXPECT_EQ(PickSolarValues(files, {2026, 12, 21}).line, "Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15");
  // The day it was issued, a product is today's.
  std::vector<SolarFile> same = {ReadSolarFile("27DO.TXT", FixtureBytes("27DO.TXT"))};
  // The limit includes today: an issue of the 15th passes when today is the 15th.
  RefuseIssuedAfter(same, {2026, 12, 15});
  EXPECT_TRUE(same[0].refused.empty());
}

// Unlike a flux past 999, which refuses the whole file, a flux under 65 costs only itself: the
// line shows it with the reason, pick.flux stays empty, and A and Kp of the same row are still
// taken.
TEST(SolarFiles, AFluxUnderTheLowestIsShownButNotTaken) {
  std::string outlook = FixtureBytes("27DO.TXT");
  // Both texts are 19 characters long, with an extra blank before 63, so the columns stay in
  // place.
  outlook.replace(outlook.find("2026 Dec 21     135"), 19, "2026 Dec 21      63");
  const SolarPick pick = PickSolarValues({ReadSolarFile("27DO.TXT", outlook)}, {2026, 12, 21});
  EXPECT_EQ(pick.line, "Flux 63 (under 65, not used), A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15");
  EXPECT_FALSE(pick.flux);
  EXPECT_EQ(pick.aIndex, 10.0f);
}

// The folder: files under the products' names always count (so their damage
// is told), other *.TXT only when their header names a product.
TEST(SolarFiles, LoadFindsProductsByNameOrHeader) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "solar_load";
  // Clears what a stopped run may have left, since the number of files found is checked exactly.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // folder is read.
  auto write = [&](const char* name, const std::string& bytes) { std::ofstream(dir / name) << bytes; };
  write("wwv.txt", "<html>Gateway Timeout</html>\n");
  write("outlook-dec.txt", FixtureBytes("27DO.TXT"));
  // Neither this file nor DGD.DAT may turn up: this one has no product header, and DGD.DAT has a
  // good one but not the .TXT ending.
  write("README.TXT", "Notes about the station\n");
  write("DGD.DAT", FixtureBytes("DGD.TXT"));
  // The publisher's own names, in any letter case.
  write("Daily-Solar-Indices.TXT", "<html>Service Unavailable</html>\n");
  write("daily-geomagnetic-indices.txt", FixtureBytes("DGD.TXT"));
  write("27-DAY-OUTLOOK.TXT", "");
  const std::vector<SolarFile> files = LoadSolarFiles(dir.string());
  // Seven files were written and five count. The test stops here on another number, because the
  // lines below index the list.
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0].name, "27-DAY-OUTLOOK.TXT");
  EXPECT_EQ(files[0].refused, "the file is empty");
  // The names keep their letter case and sort with capitals first, so "Daily-Solar" comes before
  // "daily-geomagnetic".
  EXPECT_EQ(files[1].name, "Daily-Solar-Indices.TXT");
  EXPECT_EQ(files[1].refused, "an HTML page, not the product");
  EXPECT_EQ(files[2].name, "daily-geomagnetic-indices.txt");
  EXPECT_EQ(files[2].product, SolarProduct::DailyGeomagneticData);
  EXPECT_EQ(files[2].refused, "");
  EXPECT_EQ(files[3].name, "outlook-dec.txt");
  EXPECT_EQ(files[3].product, SolarProduct::Outlook27Day);
  EXPECT_EQ(files[4].name, "wwv.txt");
  EXPECT_EQ(files[4].refused, "an HTML page, not the product");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quivora
