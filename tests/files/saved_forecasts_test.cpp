// Save Last Forecast, Retrieve Forecast and Delete Forecast through the
// headless console, on a working folder of their own.
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "base/text_file.h"
#include "console/screen_dump.h"
#include "engine/forecast_files.h"
#include "forecast/graph_screen.h"
#include "forecast/saved_forecasts.h"
#include "shell/main_menu.h"
#include "tests/files/files_support.h"

namespace quivora::files_test {
namespace {

constexpr const char* kGraphFile = "ZZ9_0407.FCG";  // EGA 25 flags, one-hour steps
constexpr const char* kTableFile = "R1FJ0718.FCT";  // EGA 43 flags

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// The graph fixture with another flag line.
std::string GraphFileWithFlags(const std::string& flags) {
  std::vector<std::string> lines = SplitLines(FixtureBytes(kGraphFile));
  lines.at(100) = flags;
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The record as loaded from a fixture.
Forecast Loaded(const std::string& name) {
  const ForecastFileResult read = ParseForecastFile(FixtureBytes(name), name);
  EXPECT_TRUE(read.file) << read.error;
  Forecast f;
  if (read.file) {
    ApplyForecastValues(*read.file, f);
    ApplyForecastHeader(*read.file, f);
  }
  return f;
}

class SavedForecastsTest : public FilesTest {
 protected:
  // The text of the message box at rows 9 to 13 as one line: frame and
  // wrapping taken out.
  std::string BoxText() const {
    std::string text;
    for (const std::string& row : Rows(10, 12)) {
      const std::size_t left = row.find("║");
      const std::size_t right = row.rfind("║");
      if (left == std::string::npos || right == left) continue;
      std::string inner = row.substr(left + 3, right - left - 3);
      while (!inner.empty() && inner.front() == ' ') inner.erase(0, 1);
      while (!inner.empty() && inner.back() == ' ') inner.pop_back();
      if (!inner.empty()) text += (text.empty() ? "" : " ") + inner;
    }
    return text;
  }
};

// A record that differs from both fixtures in every header field.
Forecast Previous() {
  Forecast f;
  f.targetLabel = "PREV   - Earlier forecast";
  f.date = "01-01";
  f.zoneLabel = "PRV";
  f.flux = 70.0f;
  f.hpf.fill(9.0f);
  return f;
}


// ---- Save Last Forecast ---------------------------------------------------------

TEST_F(SavedForecastsTest, SaveWithoutAForecastSaysSoAndWritesNothing) {
  Start("Enter");
  EXPECT_TRUE(Run(SaveLastForecast));
  EXPECT_NE(Row(10).find("There is no forecast to save."), std::string::npos) << Row(10);
  EXPECT_TRUE(Folder().empty());
}

TEST_F(SavedForecastsTest, SaveWritesTheFileByteForByteThenShowsTheName) {
  Start("");
  state().forecast = Loaded(kTableFile);
  state().settings.monitorEga25 = kFalse;
  state().settings.monitorEga43 = kTrue;
  std::optional<bool> existedWhenShown;
  backend().onPresent = [&](const std::string& frame) {
    if (!existedWhenShown && frame.find("Forecast saved in file: R1FJ0718.FCT") != std::string::npos) {
      existedWhenShown = Exists(kTableFile);
    }
  };
  EXPECT_TRUE(Run(SaveLastForecast));
  ASSERT_TRUE(existedWhenShown.has_value());
  EXPECT_TRUE(*existedWhenShown);  // the file is there before the message announces it
  EXPECT_EQ(ReadFile(kTableFile), FixtureBytes(kTableFile));
  EXPECT_EQ(Folder(), std::vector<std::string>{kTableFile});
  // The box stays for the menu to take away.
  EXPECT_NE(Row(10).find("Forecast saved in file: R1FJ0718.FCT"), std::string::npos) << Row(10);
}

// The grid is drawn from the hourly values the text format keeps: its
// forecast is saved as the DOS version's text-format file, name and bytes.
TEST_F(SavedForecastsTest, AGridForecastIsSavedAsTheTextFormatsFile) {
  std::map<std::string, std::string> saved;
  for (const char* format : {"TEXT", "GRID"}) {
    Start("");
    state().forecast = Loaded(kTableFile);
    state().settings.forecastFormat = format;
    EXPECT_TRUE(Run(SaveLastForecast));
    ASSERT_EQ(Folder(), std::vector<std::string>{"R1FJ0718.FCX"}) << format;
    saved[format] = ReadFile("R1FJ0718.FCX").value_or("");
    std::filesystem::remove(Path("R1FJ0718.FCX"));
  }
  EXPECT_EQ(saved["GRID"], saved["TEXT"]);
}

TEST_F(SavedForecastsTest, SaveReplacesTheFileOfTheSameNameInAnyLetterCase) {
  Start("");
  WriteFile("r1fj0718.fct", "old content\r\n");
  state().forecast = Loaded(kTableFile);
  state().settings.monitorEga25 = kFalse;
  state().settings.monitorEga43 = kTrue;
  EXPECT_TRUE(Run(SaveLastForecast));
  EXPECT_EQ(Folder(), std::vector<std::string>{"r1fj0718.fct"});
  EXPECT_EQ(ReadFile("r1fj0718.fct"), FixtureBytes(kTableFile));
}

TEST_F(SavedForecastsTest, AFailedWriteIsShownAndTheRecordStays) {
  Start("Wait 5000 Enter");
  state().workDir = Path("no-such-folder");
  state().forecast = Loaded(kTableFile);
  EXPECT_TRUE(Run(SaveLastForecast));
  const std::string screen = Joined(Rows(9, 16));
  EXPECT_NE(screen.find("Cannot write R1FJ0718.FCT: No such file or directory"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("The forecast is not saved."), std::string::npos) << screen;
  EXPECT_EQ(state().forecast.targetLabel, Loaded(kTableFile).targetLabel);
}

// A read-only file of the name is neither replaced nor deleted; the box says so.
TEST_F(SavedForecastsTest, ReadOnlyFilesAreNotReplacedOrDeleted) {
  Start("Wait 5000 Enter");
  WriteFile(kTableFile, "old content\r\n");
  ASSERT_EQ(chmod(Path(kTableFile).c_str(), 0444), 0);
  state().forecast = Loaded(kTableFile);
  state().settings.monitorEga25 = kFalse;
  state().settings.monitorEga43 = kTrue;
  EXPECT_TRUE(Run(SaveLastForecast));
  EXPECT_NE(Joined(Rows(9, 16)).find("R1FJ0718.FCT is read-only. The forecast is not"), std::string::npos)
      << Joined(Rows(9, 16));
  EXPECT_FALSE(PresentedAnywhere("Forecast saved in file:"));
  EXPECT_EQ(ReadFile(kTableFile), "old content\r\n");

  Start("Enter");
  WriteFile(kTableFile, "old content\r\n");
  ASSERT_EQ(chmod(Path(kTableFile).c_str(), 0444), 0);
  EXPECT_FALSE(Run(DeleteForecast));  // waiting under the message
  EXPECT_NE(Joined(Rows(9, 13)).find("R1FJ0718.FCT is read-only. It is not deleted."), std::string::npos)
      << Joined(Rows(9, 13));
  EXPECT_TRUE(Exists(kTableFile));
}

// ---- Retrieve and Delete: the list ---------------------------------------------

TEST_F(SavedForecastsTest, AnEmptyFolderHasItsOwnMessageForEachCommand) {
  struct Case {
    void (*command)(RunState&);
    const char* message;
  };
  const Case cases[] = {
      {RetrieveForecast, "No forecasts to retrieve."},
      {DeleteForecast, "No forecasts to delete from the current directory."},
  };
  for (const Case& c : cases) {
    Start("Enter");
    WriteFile("NOTES.TXT", "not a forecast\r\n");
    EXPECT_TRUE(Run(c.command)) << c.message;
    EXPECT_NE(Joined(Rows(9, 13)).find(c.message), std::string::npos) << Joined(Rows(9, 13));
  }
}

TEST_F(SavedForecastsTest, TheListShowsForecastFilesInUpperCaseAtRow5Column15) {
  Start("Esc");
  CopyFixture(kGraphFile, "zz9_0407.fcg");
  CopyFixture(kTableFile);
  WriteFile("NOTES.TXT", "x\r\n");
  WriteFile("OLD.FC", "x\r\n");
  state().forecast = Previous();
  EXPECT_EQ(ForecastFileList(dir_), (std::vector<std::string>{kTableFile, "zz9_0407.fcg"}));
  EXPECT_TRUE(Run(RetrieveForecast));
  // Frame corner at (5, 15), names from column 17.
  EXPECT_TRUE(Presented(6, 17, "R1FJ0718.FCT"));
  EXPECT_TRUE(Presented(7, 17, "ZZ9_0407.FCG"));
  EXPECT_FALSE(PresentedAnywhere("NOTES.TXT"));
  EXPECT_EQ(state().forecast.targetLabel, Previous().targetLabel);  // Esc retrieves nothing
}

// ---- Retrieve: what is shown ---------------------------------------------------

TEST_F(SavedForecastsTest, TableFileShowsTheTableInTheGraphColoursWithTodaysZone) {
  Start("Enter");
  CopyFixture(kTableFile);
  state().settings.timeZoneName = "PST";  // changed since the file was saved (it says UTC)
  state().graphColours.label = 7;
  state().graphColours.value = 6;
  EXPECT_FALSE(Run(RetrieveForecast));  // the script ends in the closing wait

  const std::vector<std::string> expected = {
      "                       Quivora III Propagation Forecast",
      "",
      "TO: R1FJ   - Franz Josef Land, Arctic",
      "                                                                  A-INDEX: 10",
      "BEARING: 287 degrees      DISTANCE:  7,112 miles    DATE: 07-18   FLUX: 117",
      "         107 degrees                17,743 miles",
      "GENERAL IONOSPHERIC CONDITIONS: High Normal",
      "",
      " PST",
      "TIME    HPF    MUF    FOT    LUF         TIME    HPF    MUF    FOT    LUF",
      "   0    34.8   30.3   21.2   16.4        1200    23.5   20.5   14.3    7.2",
      " 100    30.4   26.4   18.5   11.0        1300    21.3   18.5   13.0   10.7",
      " 200    30.4   26.4   18.5   11.0        1400    21.3   18.5   13.0   10.7",
      " 300    18.9   16.4   11.5    3.8        1500    30.4   26.5   18.6   12.8",
      " 400    18.9   16.4   11.5    3.8        1600    30.4   26.5   18.6   12.8",
      " 500    16.9   14.7   10.3    1.7        1700    37.8   32.9   23.0   16.1",
      " 600    16.9   14.7   10.3    1.7        1800    37.8   32.9   23.0   16.1",
      " 700    15.5   13.5    9.4    1.7        1900    38.4   33.4   23.4   18.9",
      " 800    15.5   13.5    9.4    1.7        2000    38.4   33.4   23.4   18.9",
      " 900    24.5   21.3   14.9    3.9        2100    37.2   32.4   22.7   19.1",
      "1000    24.5   21.3   14.9    3.9        2200    37.2   32.4   22.7   19.1",
      "1100    23.5   20.5   14.3    7.2        2300    34.8   30.3   21.2   16.4",
      "1200    23.5   20.5   14.3    7.2        2400    34.8   30.3   21.2   16.4",
      "",
      "                        Any to continue ...",
  };
  EXPECT_EQ(Rows(1, 25), expected);
  const std::map<std::uint8_t, char> legend = {{7, 'L'}, {6, 'V'}, {15, '.'}};
  EXPECT_EQ(AttrRows(con(), 3, 1, 3, 8, legend)[0], "LLL.VVVV");
  EXPECT_EQ(AttrRows(con(), 25, 25, 25, 43, legend)[0], std::string(19, 'L'));
  EXPECT_EQ(AttrRows(con(), 11, 1, 11, 4, legend)[0], "VVVV");
  EXPECT_EQ(state().forecast.zoneLabel, "UTC");  // the record keeps the file's zone
}

TEST_F(SavedForecastsTest, GraphFileIsDrawnFromItsSlotsInTheLayoutItsFlagsName) {
  Start("Enter Wait 100000");
  CopyFixture(kGraphFile);
  state().settings.monitorEga25 = kFalse;
  state().settings.monitorCgaLoResColor = kTrue;  // the settings' monitor type is not used
  EXPECT_FALSE(Run(RetrieveForecast));
  ASSERT_EQ(con().Mode(), ScreenMode::Graphics9);

  EXPECT_EQ(Row(1), "TO: ZZ9    - Far South, Indian Ocean                              A-INDEX: 21");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(3), "BEARING: 238 degrees      DISTANCE:  2,866 miles    DATE: 04-07   FLUX: 179");
  EXPECT_EQ(Row(4), "          58 degrees                21,989 miles");
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), "IONOSPHERIC CONDITIONS: Low Normal");
  // The file's zone and target hours from its offset of 11 hours.
  EXPECT_EQ(Row(23), " JST:00    02    04    06    08    10    12    14    16    18    20    22    24");
  EXPECT_EQ(Row(24), " Tar:11    13    15    17    19    21    23     1     3     5     7     9    11");

  const Forecast& f = state().forecast;
  EXPECT_EQ(f.date, "04-07");
  // Every hourly slot is a curve point; LUF, drawn last, is on top in colour 12.
  for (int hour = 0; hour <= 24; ++hour) {
    const auto slot = static_cast<std::size_t>(4 * hour);
    const int x = GraphX(GraphMonitor::Ega25, static_cast<float>(hour));
    EXPECT_EQ(con().Point(x, GraphY(GraphMonitor::Ega25, f.luf[slot])), 12) << hour;
  }
  EXPECT_EQ(con().Point(48, GraphY(GraphMonitor::Ega25, f.hpf[0])), 12);
  EXPECT_EQ(con().Point(48, GraphY(GraphMonitor::Ega25, f.muf[0])), 4);
  EXPECT_EQ(con().Point(48, GraphY(GraphMonitor::Ega25, f.fot[0])), 6);
  // The zero slots between the hours are not drawn.
  EXPECT_EQ(con().Point(GraphX(GraphMonitor::Ega25, 0.25f), GraphY(GraphMonitor::Ega25, 0.0f)), 0);
}

TEST_F(SavedForecastsTest, CgaLoResFileDrawsLufInColour3AndKeepsTheColours) {
  Start("Enter Wait 100000");
  WriteFile(kGraphFile, GraphFileWithFlags(" 0             0             0            -1             0 "));
  EXPECT_FALSE(Run(RetrieveForecast));
  ASSERT_EQ(con().Mode(), ScreenMode::Graphics1);
  EXPECT_EQ(Row(1), "TO: ZZ9    - Far South, IndiA-INDEX: 21");  // the label cut to 24
  const Forecast& f = state().forecast;
  for (int hour = 0; hour <= 24; ++hour) {
    const auto slot = static_cast<std::size_t>(4 * hour);
    const int x = GraphX(GraphMonitor::CgaLoRes, static_cast<float>(hour));
    EXPECT_EQ(con().Point(x, GraphY(GraphMonitor::CgaLoRes, f.luf[slot])), 3) << hour;
  }
  EXPECT_EQ(con().Point(24, GraphY(GraphMonitor::CgaLoRes, f.hpf[0])), 1);
  EXPECT_EQ(con().Point(24, GraphY(GraphMonitor::CgaLoRes, f.muf[0])), 2);
  EXPECT_EQ(state().graphColours.label, 15);  // not reduced by a retrieval
  EXPECT_EQ(state().graphColours.hpf, 12);
}

TEST_F(SavedForecastsTest, TheMachinesDisplayDecidesFirst) {
  const std::string ega43 = GraphFileWithFlags("-1             0             0             0             0 ");
  const std::string loRes = GraphFileWithFlags(" 0             0             0            -1             0 ");
  struct Case {
    int adapter;
    const std::string* file;
    std::optional<ScreenMode> mode;  // nothing: a beep and no screen
  };
  const Case cases[] = {
      {1, &ega43, std::nullopt},
      {2, &loRes, std::nullopt},
      {3, &ega43, ScreenMode::Graphics2},  // CGA: always the CGA HiRes layout
      {3, &loRes, ScreenMode::Graphics2},
      {5, &ega43, ScreenMode::Graphics9Tall},
      {7, &loRes, ScreenMode::Graphics1},
  };
  for (const Case& c : cases) {
    Start("Enter Wait 100000", c.adapter);
    WriteFile(kGraphFile, *c.file);
    state().forecast = Previous();
    const bool returned = Run(RetrieveForecast);
    const Forecast& f = state().forecast;
    EXPECT_EQ(f.targetLabel, Loaded(kGraphFile).targetLabel) << c.adapter;
    EXPECT_EQ(f.hpf[96], Loaded(kGraphFile).hpf[96]) << c.adapter;
    if (c.mode) {
      EXPECT_FALSE(returned) << c.adapter;  // waiting under the graph
      EXPECT_EQ(con().Mode(), *c.mode) << c.adapter;
      EXPECT_EQ(backend().bellCount(), 0) << c.adapter;
      EXPECT_EQ(f.date, "04-07") << c.adapter;
    } else {
      EXPECT_TRUE(returned) << c.adapter;
      EXPECT_EQ(con().Mode(), ScreenMode::Text80x25) << c.adapter;
      EXPECT_EQ(backend().bellCount(), 1) << c.adapter;
      // Below CGA only the label, the increment and the slots are taken.
      EXPECT_EQ(f.date, "01-01") << c.adapter;
      EXPECT_EQ(f.zoneLabel, "PRV") << c.adapter;
      EXPECT_EQ(f.hpf[1], 0.0f) << c.adapter;
    }
  }
}

TEST_F(SavedForecastsTest, OnlyGraphicsOffShowsNothingAndReturns) {
  Start("Enter");
  WriteFile(kGraphFile, GraphFileWithFlags(" 0             0             0             0            -1 "));
  EXPECT_TRUE(Run(RetrieveForecast));
  EXPECT_EQ(con().Mode(), ScreenMode::Text80x25);
  EXPECT_EQ(state().forecast.date, "04-07");
}

TEST_F(SavedForecastsTest, TheGraphLeavesOnEscOrTheRightButtonAndClosesOnAKeyOrClick) {
  struct Case {
    const char* script;
    bool returns;  // false: the drawing ran to its end and the script ended in the wait
  };
  // After the pick, one key or press is read per step of the drawing.
  const Case cases[] = {
      {"Enter x Esc", true},
      {"Enter x y RightClick 1,1", true},
      {"Enter x y z Wait 100000", false},  // other keys are lost
      {"Enter Wait 100000 Click 1,1 z", true},  // z stays unread
      {"Enter Wait 100000 q", true},
  };
  for (const Case& c : cases) {
    Start(c.script);
    CopyFixture(kGraphFile);
    EXPECT_EQ(Run(RetrieveForecast), c.returns) << c.script;
    EXPECT_EQ(con().Mode(), c.returns ? ScreenMode::Text80x25 : ScreenMode::Graphics9) << c.script;
  }
}

TEST_F(SavedForecastsTest, TextFileIsLoadedWithoutADisplayAndCanBeSavedAgain) {
  Start("Enter");
  CopyFixture(kTableFile, "R1FJ0718.FCX");
  EXPECT_FALSE(Run(RetrieveForecast));  // it waits for a key or click
  EXPECT_FALSE(PresentedAnywhere("TO:"));

  Start("Enter Wait 100 Click 1,1 z");
  CopyFixture(kTableFile, "R1FJ0718.FCX");
  EXPECT_TRUE(Run(RetrieveForecast));
  EXPECT_EQ(state().forecast.targetLabel, Loaded(kTableFile).targetLabel);
  std::filesystem::remove(Path("R1FJ0718.FCX"));
  state().settings.forecastFormat = "TEXT";
  state().settings.monitorEga25 = kFalse;
  state().settings.monitorEga43 = kTrue;
  EXPECT_TRUE(Run(SaveLastForecast));
  EXPECT_EQ(ReadFile("R1FJ0718.FCX"), FixtureBytes(kTableFile));
}

TEST_F(SavedForecastsTest, RetrievingAndSavingAgainGivesTheSameBytes) {
  struct Case {
    const char* file;
    const char* format;
    GraphMonitor monitor;
    const char* script;
  };
  const Case cases[] = {
      {kGraphFile, "GRAPH", GraphMonitor::Ega25, "Enter Wait 100000 x"},
      {kTableFile, "TABLE", GraphMonitor::Ega43, "Enter Wait 100 x"},
  };
  for (const Case& c : cases) {
    Start(c.script);
    CopyFixture(c.file);
    state().settings.forecastFormat = c.format;
    state().settings.monitorEga25 = c.monitor == GraphMonitor::Ega25 ? kTrue : kFalse;
    state().settings.monitorEga43 = c.monitor == GraphMonitor::Ega43 ? kTrue : kFalse;
    ASSERT_TRUE(Run(RetrieveForecast)) << c.file;
    std::filesystem::remove(Path(c.file));
    EXPECT_TRUE(Run(SaveLastForecast)) << c.file;
    EXPECT_EQ(Folder(), std::vector<std::string>{c.file});
    EXPECT_EQ(ReadFile(c.file), FixtureBytes(c.file)) << c.file;
  }
}

TEST_F(SavedForecastsTest, ADamagedFileIsReportedAndChangesNothing) {
  Start("Enter");
  WriteFile("BAD_0101.FCG", "BAD    - Short file\r\n .25 \r\n 1 2 3 4 \r\n");
  state().forecast = Previous();
  EXPECT_FALSE(Run(RetrieveForecast));  // waiting under the message
  const std::string screen = Joined(Rows(9, 13));
  EXPECT_NE(screen.find("BAD_0101.FCG: the file ends after line 3 of"), std::string::npos) << screen;
  EXPECT_EQ(state().forecast.targetLabel, Previous().targetLabel);
  EXPECT_EQ(state().forecast.hpf[0], 9.0f);
  EXPECT_EQ(con().Mode(), ScreenMode::Text80x25);
}

// A value out of its range, and a file far larger than any forecast: the
// message names the file (and the line), the record stays.
TEST_F(SavedForecastsTest, OutOfRangeAndOversizedFilesAreNotRetrieved) {
  std::vector<std::string> lines = SplitLines(FixtureBytes(kTableFile));
  lines.at(32) = " 3.402823E+38 ";
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  struct Case {
    std::uintmax_t size;  // the file made this large (a hole), when not 0
    const char* message;
  };
  const Case cases[] = {
      {0, "R1FJ0718.FCT: line 33, the flux, is outside 0 to 99999."},
      {std::uintmax_t{1600} << 20, "R1FJ0718.FCT: the file is too large to be a forecast."},
  };
  for (const Case& c : cases) {
    Start("Enter");
    WriteFile(kTableFile, bytes);
    if (c.size != 0) std::filesystem::resize_file(Path(kTableFile), c.size);
    state().forecast = Previous();
    EXPECT_FALSE(Run(RetrieveForecast));  // waiting under the message
    EXPECT_NE(BoxText().find(c.message), std::string::npos) << Joined(Rows(9, 13));
    EXPECT_EQ(state().forecast.targetLabel, Previous().targetLabel);
    EXPECT_EQ(state().forecast.flux, Previous().flux);
  }
}

TEST_F(SavedForecastsTest, TheMenuPutsTheScreenBackAfterEachCommand) {
  Start("Enter Wait 100000 x");
  CopyFixture(kGraphFile);
  const SavedRect before = con().SaveScreen();
  EXPECT_TRUE(Run([](RunState& s) { DispatchMenuChoice(s, 0, 2); }));
  EXPECT_EQ(con().Mode(), ScreenMode::Text80x25);
  EXPECT_EQ(con().SaveScreen().cells, before.cells);
  EXPECT_TRUE(Run([](RunState& s) { DispatchMenuChoice(s, 0, 3); }));  // save it again
  EXPECT_EQ(con().SaveScreen().cells, before.cells);
  EXPECT_EQ(ReadFile(kGraphFile), FixtureBytes(kGraphFile));
}

// ---- Delete ---------------------------------------------------------------------

TEST_F(SavedForecastsTest, DeleteRemovesTheChosenFileOnly) {
  struct Case {
    const char* script;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"Enter", {"ZZ9_0407.FCG"}},
      {"Down Enter", {"R1FJ0718.FCT"}},
      {"Esc", {"R1FJ0718.FCT", "ZZ9_0407.FCG"}},
  };
  for (const Case& c : cases) {
    Start(c.script);
    CopyFixture(kGraphFile);
    CopyFixture(kTableFile);
    state().forecast = Previous();
    EXPECT_TRUE(Run(DeleteForecast)) << c.script;  // no question, no message after
    EXPECT_EQ(Folder(), c.left) << c.script;
    EXPECT_EQ(state().forecast.targetLabel, Previous().targetLabel);
  }
}

TEST_F(SavedForecastsTest, AFileThatCannotBeDeletedIsReported) {
  Start("Enter");
  CopyFixture(kTableFile);
  // While the list is open the name becomes a folder that is not empty.
  bool replaced = false;
  backend().onPresent = [&](const std::string& frame) {
    if (replaced || frame.find("R1FJ0718.FCT") == std::string::npos) return;
    std::filesystem::remove(Path(kTableFile));
    std::filesystem::create_directories(Path(kTableFile) + "/inside");
    replaced = true;
  };
  EXPECT_FALSE(Run(DeleteForecast));  // waiting under the message
  ASSERT_TRUE(replaced);
  const std::string screen = Joined(Rows(9, 13));
  EXPECT_NE(screen.find("Cannot delete R1FJ0718.FCT:"), std::string::npos) << screen;
  EXPECT_TRUE(Exists(kTableFile));
}

}  // namespace
}  // namespace quivora::files_test
