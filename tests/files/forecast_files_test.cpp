// Forecast files without a screen: names, the byte layout, reading back and
// damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "base/text_file.h"
#include "engine/forecast_files.h"

namespace quivora {
namespace {

const std::string kFixtures = std::string(QUIVORA_FIXTURES) + "/files";

std::string Fixture(const std::string& name) {
  const std::optional<std::string> bytes = ReadFileBytes(kFixtures + "/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or("");
}

// The slots of one reference case (hpf, muf, fot, luf as the shortest text
// that reads back as the same single).
void LoadReferenceSlots(const std::string& id, Forecast& forecast) {
  std::ifstream in(kFixtures + "/reference_rows.tsv");
  std::string line;
  int loaded = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string caseId;
    std::size_t slot = 0;
    std::string hpf, muf, fot, luf;
    fields >> caseId >> slot >> hpf >> muf >> fot >> luf;
    if (caseId != id) continue;
    forecast.hpf.at(slot) = std::stof(hpf);
    forecast.muf.at(slot) = std::stof(muf);
    forecast.fot.at(slot) = std::stof(fot);
    forecast.luf.at(slot) = std::stof(luf);
    ++loaded;
  }
  ASSERT_GT(loaded, 0) << id;
}

// Reference case G6 (one-hour steps: every fourth quarter-hour slot filled),
// with the header of the fixture ZZ9_0407.FCG.
Forecast GraphCase() {
  Forecast f;
  f.targetLabel = "ZZ9    - Far South, Indian Ocean     ";
  f.timeIncrement = 1.0f;
  f.bearing = 238.0f;
  f.distance = 2866.0f;
  f.date = "04-07";
  f.flux = 179.0f;
  f.aIndex = 21.0f;
  f.targetHourOffset = 11.0f;
  f.zoneLabel = "JST";
  LoadReferenceSlots("G6", f);
  return f;
}

// Reference case T51 (hours 0 to 24), with the header of R1FJ0718.FCT: a
// fractional flux and the quarter-hour increment an earlier graph left.
Forecast TableCase() {
  Forecast f;
  f.targetLabel = "R1FJ   - Franz Josef Land, Arctic    ";
  f.timeIncrement = 0.25f;
  f.bearing = 287.0f;
  f.distance = 7112.0f;
  f.date = "07-18";
  f.flux = 117.4f;
  f.aIndex = 10.0f;
  f.targetHourOffset = 8.0f;
  f.zoneLabel = "UTC";
  LoadReferenceSlots("T51", f);
  return f;
}

// A value as a file holds it: seven significant digits.
float Stored(float value) { return ReadNumber(PrintedNumberText(value)); }

const MonitorFlags kEga25{0, -1, 0, 0, 0};
const MonitorFlags kEga43{-1, 0, 0, 0, 0};

TEST(ForecastFileName, FirstWordFilledOrCutToFourThenMonthAndDay) {
  struct Case {
    const char* label;
    const char* date;
    const char* format;
    const char* name;
  };
  const Case cases[] = {
      {"AB     - Somewhere", "06-28", "GRAPH", "AB__0628.FCG"},
      {"AB1    - Somewhere", "06-28", "TABLE", "AB1_0628.FCT"},
      {"AB1C   - Somewhere", "12-01", "TEXT", "AB1C1201.FCX"},
      {"AB1CD  - Somewhere", "06-28", "GRAPH", "AB1C0628.FCG"},
      {"W", "01-02", "GRAPH", "W___0102.FCG"},  // no blank: the whole label is the word
      // A prefix with a slash or a leading dot must not make a path or a hidden file.
      {"3D2/R  - Rotuma", "06-28", "GRAPH", "3D2_0628.FCG"},
      {"../X   - Up", "06-28", "TABLE", "_._X0628.FCT"},
  };
  for (const Case& c : cases) {
    Forecast f;
    f.targetLabel = c.label;
    f.date = c.date;
    EXPECT_EQ(ForecastFileName(f, c.format), c.name) << c.label;
  }
}

TEST(ForecastFileName, UnknownFormatSavesATextFile) {
  Forecast f;
  f.targetLabel = "AB     - Somewhere";
  f.date = "06-28";
  EXPECT_EQ(ForecastFileName(f, "graph"), "AB__0628.FCX");
}

TEST(FormatForecastFile, GraphFileIsByteExact) {
  const std::string bytes = FormatForecastFile(GraphCase(), ForecastFileKind::Graph, kEga25);
  EXPECT_EQ(bytes, Fixture("ZZ9_0407.FCG"));
  EXPECT_EQ(SplitLines(bytes).size(), 108u);
  EXPECT_EQ(ForecastFileName(GraphCase(), "GRAPH"), "ZZ9_0407.FCG");
}

TEST(FormatForecastFile, TableFileIsByteExact) {
  const std::string bytes = FormatForecastFile(TableCase(), ForecastFileKind::Table, kEga43);
  EXPECT_EQ(bytes, Fixture("R1FJ0718.FCT"));
  const std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[1], " .25 ");
  EXPECT_EQ(lines[32], " 117.4 ");
}

TEST(FormatForecastFile, GraphForecastSavedAsTableKeepsTheFirstQuarterHours) {
  const Forecast graph = GraphCase();
  const std::string bytes = FormatForecastFile(graph, ForecastFileKindFor("TABLE"), kEga25);
  const std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 36u);
  // Rows 0..24 are the quarter hours 00:00 to 06:00, read back as hours 0 to 24.
  const ForecastFileResult read = ParseForecastFile(bytes, "ZZ9_0407.FCT");
  ASSERT_TRUE(read.file) << read.error;
  ASSERT_EQ(read.file->rows.size(), 25u);
  EXPECT_EQ(read.file->rows[24][0], Stored(graph.hpf[24]));
  EXPECT_EQ(read.file->rows[4][3], Stored(graph.luf[4]));
  EXPECT_EQ(read.file->rows[1][0], 0.0f);
}

TEST(ParseForecastFile, ReadsBackEveryFieldAndWritesTheSameBytes) {
  for (const std::string name : {"ZZ9_0407.FCG", "R1FJ0718.FCT"}) {
    const std::string bytes = Fixture(name);
    const ForecastFileResult read = ParseForecastFile(bytes, name);
    ASSERT_TRUE(read.file) << read.error;
    Forecast f;
    ApplyForecastValues(*read.file, f);
    ApplyForecastHeader(*read.file, f);
    const ForecastFileKind kind = ForecastFileKindOf(name);
    EXPECT_EQ(FormatForecastFile(f, kind, read.file->flags), bytes) << name;
  }
  const ForecastFileResult graph = ParseForecastFile(Fixture("ZZ9_0407.FCG"), "zz9_0407.fcg");
  ASSERT_TRUE(graph.file);
  EXPECT_EQ(graph.file->rows.size(), 97u);  // the kind from the name, in any letter case
  EXPECT_EQ(graph.file->flags, kEga25);
  EXPECT_EQ(graph.file->targetLabel, GraphCase().targetLabel);  // comma and trailing blanks kept
  EXPECT_EQ(graph.file->zoneLabel, "JST");
  EXPECT_EQ(graph.file->date, "04-07");
}

TEST(ParseForecastFile, TolerantOfLineEndsEndMarkAndOtherNumberForms) {
  std::string bytes = Fixture("R1FJ0718.FCT");
  std::string lf;
  for (const char c : bytes) {
    if (c != '\r') lf.push_back(c);
  }
  const ForecastFileResult unix = ParseForecastFile(lf + "\x1A", "R1FJ0718.FCT");
  ASSERT_TRUE(unix.file) << unix.error;
  EXPECT_EQ(unix.file->flux, 117.4f);

  std::vector<std::string> lines = SplitLines(bytes);
  lines[1] = "2.5D-1";
  lines[2] = "+1.5E+01,15 , 1.5e1\t15.";
  lines[28] = "1 1 0 0 1";  // any non-zero flag counts as set
  std::string edited;
  for (const std::string& line : lines) edited += line + "\r\n";
  edited += "a line after the last field\r\n";
  const ForecastFileResult read = ParseForecastFile(edited, "R1FJ0718.FCT");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->timeIncrement, 0.25f);
  EXPECT_EQ(read.file->rows[0], (std::array<float, 4>{15.0f, 15.0f, 15.0f, 15.0f}));
  EXPECT_EQ(read.file->flags, (MonitorFlags{-1, -1, 0, 0, -1}));
}

TEST(ParseForecastFile, DamagedFilesGiveAnErrorNamingFileAndLine) {
  const std::vector<std::string> good = SplitLines(Fixture("ZZ9_0407.FCG"));
  const auto join = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  };
  const auto with = [&](std::size_t index, std::string text) {
    std::vector<std::string> lines = good;
    lines.at(index) = std::move(text);
    return join(lines);
  };
  struct Case {
    std::string bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "ZZ9_0407.FCG: the file ends after line 0 of 108."},
      {join({good.begin(), good.begin() + 50}), "ZZ9_0407.FCG: the file ends after line 50 of 108."},
      {join({good.begin(), good.end() - 1}), "ZZ9_0407.FCG: the file ends after line 107 of 108."},
      {with(0, ""), "ZZ9_0407.FCG: line 1 should hold the target's label."},
      {with(1, "quarter"), "ZZ9_0407.FCG: line 2 should hold the time increment."},
      {with(1, ""), "ZZ9_0407.FCG: line 2 should hold the time increment."},
      {with(39, " 1 2 3"), "ZZ9_0407.FCG: line 40 should hold the four frequencies of a time step."},
      {with(39, " 1 2 3 4 5"), "ZZ9_0407.FCG: line 40 should hold the four frequencies of a time step."},
      {with(39, " 1 2 x3 4"), "ZZ9_0407.FCG: line 40 should hold the four frequencies of a time step."},
      {with(39, " 1 2 3E 4"), "ZZ9_0407.FCG: line 40 should hold the four frequencies of a time step."},
      {with(39, " 1 2 . 4"), "ZZ9_0407.FCG: line 40 should hold the four frequencies of a time step."},
      {with(100, "-1 0 0 0"), "ZZ9_0407.FCG: line 101 should hold the five monitor flags."},
      {with(101, "238x"), "ZZ9_0407.FCG: line 102 should hold the bearing."},
      {with(106, "1 2"), "ZZ9_0407.FCG: line 107 should hold the target hour offset."},
  };
  for (const Case& c : cases) {
    const ForecastFileResult read = ParseForecastFile(c.bytes, "ZZ9_0407.FCG");
    EXPECT_FALSE(read.file.has_value()) << c.error;
    EXPECT_EQ(read.error, c.error);
  }
}

// A value that cannot be shown (a frequency of 1E+99, a flux beyond what Make
// Forecast takes, an hour offset past 23) makes the file damaged, named by
// its line; values at the edges still read.
TEST(ParseForecastFile, NumbersOutsideTheirRangeAreErrorsNamingTheLine) {
  const std::vector<std::string> fixture = SplitLines(Fixture("R1FJ0718.FCT"));
  struct Case {
    std::size_t index;  // 0-based line
    const char* text;
    const char* error;  // empty: read
  };
  const Case cases[] = {
      {1, " 5 ", "line 2, the time increment, is outside 0 to 4."},
      {2, " 1E+99 -1E+99 0 0", "line 3, the four frequencies of a time step, is outside -999.9 to 999.9."},
      {2, " 999.9 -999.9 0 0", ""},
      {28, "-1 0 0 0 1E+09", "line 29, the five monitor flags, is outside -32768 to 32767."},
      {29, " 400 ", "line 30, the bearing, is outside -360 to 360."},
      {30, "-1 ", "line 31, the distance, is outside 0 to 99999."},
      {32, " 3.402823E+38 ", "line 33, the flux, is outside 0 to 99999."},
      {33, "-5 ", "line 34, the A-index, is outside 0 to 99999."},
      {34, " 24 ", "line 35, the target hour offset, is outside 0 to 23."},
      {34, " 23 ", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = fixture;
    lines.at(c.index) = c.text;
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const ForecastFileResult read = ParseForecastFile(bytes, "R1FJ0718.FCT");
    if (*c.error == '\0') {
      EXPECT_TRUE(read.file) << c.text << ": " << read.error;
    } else {
      EXPECT_FALSE(read.file) << c.text;
      EXPECT_EQ(read.error, std::string("R1FJ0718.FCT: ") + c.error);
    }
  }
}

TEST(ApplyForecastValues, TableFileLeavesTheLaterSlotsAndTheHeader) {
  const ForecastFileResult read = ParseForecastFile(Fixture("R1FJ0718.FCT"), "R1FJ0718.FCT");
  ASSERT_TRUE(read.file);
  Forecast f = GraphCase();
  ApplyForecastValues(*read.file, f);
  EXPECT_EQ(f.targetLabel, TableCase().targetLabel);
  EXPECT_EQ(f.timeIncrement, 0.25f);
  EXPECT_EQ(f.hpf[24], Stored(TableCase().hpf[24]));
  EXPECT_EQ(f.hpf[96], GraphCase().hpf[96]);  // beyond the file's 25 rows
  EXPECT_EQ(f.date, "04-07");                 // the header comes in the second step
  ApplyForecastHeader(*read.file, f);
  EXPECT_EQ(f.date, "07-18");
  EXPECT_EQ(f.zoneLabel, "UTC");
  EXPECT_EQ(f.targetHourOffset, 8.0f);
}

TEST(LoadForecastFile, FindsTheFileInAnyLetterCaseAndReportsAMissingOne) {
  const ForecastFileResult found = LoadForecastFile(kFixtures, "zz9_0407.fcg");
  EXPECT_TRUE(found.file) << found.error;
  const ForecastFileResult missing = LoadForecastFile(kFixtures, "NONE0101.FCG");
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.error, "NONE0101.FCG: the file cannot be read.");
}

}  // namespace
}  // namespace quivora
