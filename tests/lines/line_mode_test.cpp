// The program from start-up on, in line mode: typed lines in, plain lines
// out, as a screen reader hears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "console/backends/lines/line_backend.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "tests/cli/run_binary.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch_folder.h"

namespace quivora {
namespace {

class LineModeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.CopyShipped({"DEFAULTS.DAT", "TARGETS.DAT", "PIXELS.DAT", "IBP.DAT"})); }

  // Runs the program on the typed lines until Exit or their end; returns
  // the exit status, -1 when they ran out first.
  int Run(std::vector<std::string> typed) {
    std::size_t next = 0;
    std::int64_t nowMs = 0;
    LineIo io;
    // "<wait N>" lets N milliseconds pass with nothing typed.
    io.read = [&](int timeoutMs) {
      if (next == typed.size()) return LineRead{};
      const std::string& line = typed[next];
      if (line.starts_with("<wait ")) {
        const int wait = std::stoi(line.substr(6));
        if (timeoutMs >= 0 && timeoutMs < wait) {
          nowMs += timeoutMs;
          typed[next] = "<wait " + std::to_string(wait - timeoutMs) + ">";
        } else {
          nowMs += wait;
          ++next;
        }
        return LineRead{LineRead::Kind::Timeout, {}};
      }
      ++next;
      return LineRead{LineRead::Kind::Line, line};
    };
    io.write = [&](std::string_view text) {
      out_ += text;
      return true;
    };
    // Pauses pass on a clock of the test's own.
    io.nowMs = [&] { return nowMs; };
    io.sleepMs = [&](int ms) { nowMs += ms; };
    LineBackend backend(std::move(io));
    Console console(backend);
    if (printer_) console.SetPrinter(std::move(printer_));
    console.SetToday({2026, 3, 15});
    console.SetUtcNow(1773576000);  // 2026-03-15 12:00 UTC
    StartOptions options;
    options.workDir = folder_.path().string();
    std::string error;
    try {
      return RunInteractive(console, options, error);
    } catch (const RunEnded&) {
      return -1;
    }
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out_.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(out_.substr(start, end - start));
    }
    return lines;
  }
  // The index of the first line equal to text after line from, or -1.
  int Find(const std::string& text, int from = 0) const {
    const std::vector<std::string> lines = Lines();
    const auto it = std::find(lines.begin() + std::min<std::size_t>(from, lines.size()), lines.end(), text);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
  int Count(const std::string& text) const {
    const std::vector<std::string> lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }

  std::string Targets() const { return test::ReadWhole(folder_.path() / "TARGETS.DAT"); }

  test::ScratchFolder folder_{"quivora-lines"};
  std::string out_;
  std::unique_ptr<Printer> printer_;  // the run's printer; none: the console's own
};

constexpr const char* kMainMenu = "Main menu: 1 Propagation, 2 Reference, 3 World, 4 Defaults, 5 Exit.";

TEST_F(LineModeTest, MainMenuAsNumberedListsAndExit) {
  EXPECT_EQ(Run({"1", "back", "ex", "1"}), 0);
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Quivora III 1.10, HF propagation for radio amateurs.");
  lines.erase(lines.begin());
  EXPECT_EQ(lines[0], kMainMenu);
  EXPECT_EQ(lines[1],
            "Propagation menu: 1 Make Forecast, 2 Retrieve Forecast, 3 Save Last Forecast, 4 Delete Forecast, "
            "5 Local Sunrise/Sunset, 6 Target Sunrise/Sunset, 7 Mutual Sunrise/Sunset, 8 Distance & Bearing, "
            "9 Beacons.");
  EXPECT_EQ(lines[2], kMainMenu);  // back at the bar
  EXPECT_EQ(lines[3], "Exit menu: 1 Return to DOS.");
  EXPECT_EQ(lines.size(), 4u);     // Exit says nothing more
}

TEST_F(LineModeTest, MakeForecastToDl1abcAsTableRowsWithTheirHeader) {
  EXPECT_EQ(Run({"1", "make", "1", "DL1ABC"}), -1);
  const int prompt = Find("Target call, prefix or locator:");
  ASSERT_GE(prompt, 0) << out_;
  const int title = Find("Quivora III Propagation Forecast", prompt);
  ASSERT_GT(title, prompt) << out_;
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[static_cast<std::size_t>(title + 1)], "TO: DL - Fed. Rep. of Germany");
  EXPECT_EQ(lines[static_cast<std::size_t>(title + 2)], "DATE: 03-15");
  EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(title + 4)],
                               std::regex("BEARING: \\d+ degrees, long path \\d+ degrees")));
  EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(title + 5)],
                               std::regex("DISTANCE: [\\d,]+ miles, long path [\\d,]+ miles")));
  // The column heads once, then the 25 hours in order.
  const std::string heads = lines[static_cast<std::size_t>(title + 7)];
  EXPECT_TRUE(std::regex_match(heads, std::regex("TIME \\(\\w+\\) HPF MUF FOT LUF"))) << heads;
  EXPECT_EQ(Count(heads), 1);
  for (int hour = 0; hour <= 24; ++hour) {
    const std::string& row = lines[static_cast<std::size_t>(title + 8 + hour)];
    char time[5];
    std::snprintf(time, sizeof time, "%02d00", hour);
    EXPECT_TRUE(std::regex_match(row, std::regex(std::string(time) + "( \\d+\\.\\d){4}"))) << row;
  }
  EXPECT_EQ(lines[static_cast<std::size_t>(title + 33)], "Press Enter to go on, or p and Enter to print.");
}

TEST_F(LineModeTest, GridAsOneLinePerBand) {
  EXPECT_EQ(Run({"4", "forecast format", "grid", "back", "1", "1", "1", "DL1ABC"}), -1);
  const int title = Find("Quivora III Band-by-Hour Forecast");
  ASSERT_GE(title, 0) << out_;
  const std::vector<std::string> lines = Lines();
  const char* bands[] = {"160 m", "80 m", "60 m", "40 m", "30 m", "20 m", "17 m", "15 m", "12 m", "10 m", "6 m"};
  // Header lines, then a band a line: its stretches by local hour, or none.
  const std::regex stretch("(best|open|marginal) \\d+( to \\d+)?");
  int bandLine = title + 6;
  for (const char* band : bands) {
    const std::string& line = lines[static_cast<std::size_t>(bandLine++)];
    ASSERT_TRUE(line.starts_with(std::string(band) + ": ")) << line;
    EXPECT_TRUE(std::regex_search(line, stretch) || line.find("not open") != std::string::npos) << line;
  }
  // The zone follows the first stretch.
  EXPECT_TRUE(std::regex_search(lines[static_cast<std::size_t>(title + 11)],
                                std::regex("^20 m: (best|open|marginal) \\d+( to \\d+)? EST[ ,]")))
      << lines[static_cast<std::size_t>(title + 11)];
  // The forecast is for today: the open-now line follows the bands.
  const std::string& now = lines[static_cast<std::size_t>(bandLine)];
  EXPECT_TRUE(now.starts_with("Open now: ") && now.find(". Next: ") != std::string::npos) << now;
}

TEST_F(LineModeTest, FluxValueAsAPromptAndTheChoiceKept) {
  EXPECT_EQ(Run({"4", "flux", "200", "back", "1", "1"}), -1);
  const int prompt = Find("Flux Value [80]:");
  ASSERT_GE(prompt, 12) << out_;
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[static_cast<std::size_t>(prompt - 12)], "1 80");
  EXPECT_EQ(lines[static_cast<std::size_t>(prompt - 1)], "12 300");
  // Back in the Defaults menu, then Make Forecast shows the new flux.
  EXPECT_TRUE(lines[static_cast<std::size_t>(prompt + 1)].starts_with("Defaults menu: 1 Call,"));
  EXPECT_NE(Find("4 Change Flux [200]", prompt), -1) << out_;
}

// Make Forecast's own value box starts blank and Enter keeps the value: in
// words its question names the value it keeps.
TEST_F(LineModeTest, ForecastFluxAskedWithTheValueItKeeps) {
  EXPECT_EQ(Run({"1", "1", "change flux", "", "change flux", "175", "1", "DL1ABC"}), -1);
  EXPECT_EQ(Count("solar flux [150]:"), 2) << out_;  // the empty answer kept 150
  EXPECT_NE(Find("4 Change Flux [175]"), -1) << out_;
  EXPECT_NE(Find("FLUX: 175, A-INDEX: 10"), -1) << out_;
}

TEST_F(LineModeTest, HelpAsAMessageLine) {
  EXPECT_EQ(Run({"1", "help 1", "", "5"}), -1);
  const int help = Find(
      "Make Forecast: the day's HPF, MUF, FOT and LUF from home to a target you choose by call sign, prefix "
      "or locator, in the format chosen under Defaults. The date, solar flux and A-index can be changed for the "
      "run first.");
  ASSERT_GE(help, 0) << out_;
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[static_cast<std::size_t>(help + 1)], "Press Enter.");
  EXPECT_TRUE(lines[static_cast<std::size_t>(help + 2)].starts_with("Propagation menu:"));
  // 5 in the Propagation menu is Local Sunrise/Sunset.
  EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(help + 3)],
                               std::regex("Home: Sunrise: \\d{4} UTC Sunset: \\d{4} UTC")))
      << lines[static_cast<std::size_t>(help + 3)];
}

// The list of targets, twenty lines at a time; an entry past the first
// screenful of the list (reached a page at a time) is the one forecast.
TEST_F(LineModeTest, ListPagesAndADeepEntryIsTheOneChosen) {
  EXPECT_EQ(Run({"1", "1", "2", "more", "37"}), -1);
  const std::vector<std::string> lines = Lines();
  const auto listed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("37 "); });
  ASSERT_NE(listed, lines.end()) << out_;
  const int more = Find("more");  // after entry 20, then the question, then 21 on
  ASSERT_GE(more, 0) << out_;
  EXPECT_TRUE(lines[static_cast<std::size_t>(more - 1)].starts_with("20 "));
  EXPECT_TRUE(lines[static_cast<std::size_t>(more + 2)].starts_with("21 ")) << out_;
  EXPECT_NE(Find("TO: " + listed->substr(3)), -1) << *listed << "\n" << out_;
}

TEST_F(LineModeTest, AnUnknownPrefixIsSaidAndAskedAgain) {
  EXPECT_EQ(Run({"1", "1", "1", "QQ9"}), -1);
  const int error = Find("ERROR: CAN'T FIND PREFIX");
  ASSERT_GE(error, 0) << out_;
  EXPECT_EQ(Lines()[static_cast<std::size_t>(error + 1)], "Target call, prefix or locator:");
}

TEST_F(LineModeTest, TextSummaryAsItsLinesBandByBand) {
  EXPECT_EQ(Run({"4", "forecast format", "text", "back", "1", "1", "1", "DL1ABC"}), -1);
  const int title = Find("Quivora III Text Propagation Forecast");
  ASSERT_GE(title, 0) << out_;
  const std::vector<std::string> lines = Lines();
  // After the header each band's label, then its summary lines.
  int at = title + 7;
  for (const char* band : {"20 METERS:", "15 METERS:", "10 METERS:", "6 METERS:"}) {
    ASSERT_EQ(lines[static_cast<std::size_t>(at)], band) << out_;
    const std::string& first = lines[static_cast<std::size_t>(at + 1)];
    EXPECT_TRUE(first.starts_with("There is a ") || first == "no openings ...") << first;
    while (++at < static_cast<int>(lines.size()) && !lines[static_cast<std::size_t>(at)].ends_with("METERS:") &&
           !lines[static_cast<std::size_t>(at)].starts_with("Press Enter")) {
    }
  }
  EXPECT_EQ(lines[static_cast<std::size_t>(at)], "Press Enter to go on, or p and Enter to print.");
}

TEST_F(LineModeTest, GraphAsTheTableOfItsValues) {
  EXPECT_EQ(Run({"4", "forecast format", "graph", "back", "1", "1", "1", "DL1ABC"}), -1);
  const int heads = Find("TIME (EST) HPF MUF FOT LUF");
  ASSERT_GE(heads, 0) << out_;
  EXPECT_EQ(Lines()[static_cast<std::size_t>(heads - 7)], "Quivora III Graph Forecast");
  // One line per step of the graph (the shipped step is an hour), midnight to midnight.
  const std::vector<std::string> lines = Lines();
  for (int hour = 0; hour <= 24; ++hour) {
    char time[5];
    std::snprintf(time, sizeof time, "%02d00", hour);
    EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(heads + 1 + hour)],
                                 std::regex(std::string(time) + "( \\d+\\.\\d){4}")))
        << lines[static_cast<std::size_t>(heads + 1 + hour)];
  }
  // The same hours as the table of the same forecast.
  EXPECT_EQ(Count(lines[static_cast<std::size_t>(heads + 6)]), 1);
}

TEST_F(LineModeTest, MapSaysTargetPathsAndWaits) {
  EXPECT_EQ(Run({"3", "given", "1", "DL1ABC", ""}), -1);
  const int target = Find("Target: DL - Fed. Rep. of Germany");
  ASSERT_GE(target, 0) << out_;
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(target + 1)],
                               std::regex("Short Path: [\\d,]+ miles \\d+ deg\\., Long Path: [\\d,]+ miles \\d+ deg\\.")))
      << lines[static_cast<std::size_t>(target + 1)];
  EXPECT_EQ(lines[static_cast<std::size_t>(target + 2)], "Press Enter.");
  EXPECT_EQ(lines[static_cast<std::size_t>(target + 3)], "Target call, prefix or locator:");  // the next target
}

// Shown Point is moved with the arrow keys, typed by name.
TEST_F(LineModeTest, ShownPointByKeysNamed) {
  EXPECT_EQ(Run({"3", "shown", "keys Right Right Enter", "back"}), -1);
  const std::vector<std::string> lines = Lines();
  // The paths where the pointer starts, then after each move, said once
  // each; Enter says the nearest entries; back (Esc) leaves the map.
  const int start = Find("World menu: 1 Given Prefix, 2 Shown Point, 3 Band Map, 4 Edit Database.") + 1;
  ASSERT_GT(start, 0) << out_;
  ASSERT_GE(lines.size(), static_cast<std::size_t>(start + 7)) << out_;
  const std::regex path("Short Path: [\\d,]+ miles \\d+ deg\\., Long Path: [\\d,]+ miles \\d+ deg\\.");
  for (const int at : {start, start + 2, start + 3}) {
    EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(at)], path)) << lines[static_cast<std::size_t>(at)];
  }
  EXPECT_NE(lines[static_cast<std::size_t>(start + 2)], lines[static_cast<std::size_t>(start)]);
  EXPECT_NE(lines[static_cast<std::size_t>(start + 3)], lines[static_cast<std::size_t>(start + 2)]);
  EXPECT_EQ(lines[static_cast<std::size_t>(start + 1)], "Press Enter.");
  EXPECT_TRUE(lines[static_cast<std::size_t>(start + 4)].starts_with("Nearest: ")) << out_;
  EXPECT_TRUE(lines.back().starts_with("World menu:")) << out_;
}

// The mutual sunrise/sunset search says once what it does, then its list with
// the keys it adds; "keys Down F" forecasts to the second entry.
TEST_F(LineModeTest, MutualListWithItsKeys) {
  EXPECT_EQ(Run({"4", "grayline", "1 hour", "back", "1", "mutual", "keys Down F"}), -1);
  const int search = Find("Searching the targets for a shared grayline.");
  ASSERT_GE(search, 0) << out_;
  EXPECT_EQ(Count("Searching the targets for a shared grayline."), 1);
  const std::vector<std::string> lines = Lines();
  ASSERT_TRUE(lines[static_cast<std::size_t>(search + 1)].starts_with("1 ")) << out_;
  const std::string second = lines[static_cast<std::size_t>(search + 2)];
  ASSERT_TRUE(second.starts_with("2 ")) << out_;
  const auto prompt = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("Mutual Sunrise/Sunset, keys: F Forecast D Distance & bearing M Map [");
  });
  EXPECT_NE(prompt, lines.end()) << out_;
  // The second entry's target, up to its times: "3W - Vietnam 2300 1054 359deg".
  const std::string target = second.substr(2, second.find(" - ") + 2);
  EXPECT_NE(out_.find("\nTO: " + target), std::string::npos) << target << "\n" << out_;
}

TEST_F(LineModeTest, BeaconClockSaysEachSlotOnce) {
  EXPECT_EQ(Run({"1", "beacons", "clock", "<wait 10000>", "<wait 10000>", "", "back"}), -1);
  const std::vector<std::string> lines = Lines();
  std::vector<std::string> slots;
  for (const std::string& line : lines) {
    if (line.starts_with("Slot ")) slots.push_back(line);
  }
  ASSERT_EQ(slots.size(), 3u) << out_;
  const std::regex slot("Slot \\d\\d:\\d\\d:\\d0 to \\d\\d:\\d\\d:\\d0 UTC: 14\\.100 \\w+ \\((best|open|marginal|absorbed|closed)\\), 18\\.110 .*");
  for (const std::string& line : slots) EXPECT_TRUE(std::regex_match(line, slot)) << line;
  EXPECT_NE(slots[0], slots[1]);
  EXPECT_NE(slots[1], slots[2]);
  // "Press Enter." once, after the first slot; the menu of bands after the clock.
  const int first = Find(slots[0]);
  EXPECT_EQ(lines[static_cast<std::size_t>(first + 1)], "Press Enter.");
  EXPECT_EQ(lines[static_cast<std::size_t>(first + 2)], slots[1]);
  EXPECT_EQ(lines[static_cast<std::size_t>(first + 3)], slots[2]);
  EXPECT_EQ(lines[static_cast<std::size_t>(first + 4)], "1 1750 m");
}

TEST_F(LineModeTest, ReferenceTextsAsTheirLines) {
  ASSERT_TRUE(folder_.CopyShipped({"W1AWS.DAT", "W1AWW.DAT"}));
  EXPECT_EQ(Run({"2", "w1aw", "", "back"}), -1);
  const int end = Find("Press Enter to go back.");
  ASSERT_GT(end, 2) << out_;
  // The schedule's lines, then the Reference menu again after Enter.
  EXPECT_NE(out_.find("W1AW"), std::string::npos);
  EXPECT_TRUE(Lines()[static_cast<std::size_t>(end + 1)].starts_with("Reference menu:")) << out_;
}

TEST_F(LineModeTest, EndOfInputEndsTheRunAndEveryByteIsSpoken) {
  EXPECT_EQ(Run({"1", "1", "1", "DL1ABC", "", "4", "flux", "back"}), -1);
  ASSERT_FALSE(out_.empty());
  EXPECT_EQ(out_.back(), '\n');
  for (const char c : out_) {
    const auto code = static_cast<unsigned char>(c);
    ASSERT_TRUE(code >= 32 || c == '\n') << "byte " << int{code};
  }
  EXPECT_EQ(out_.find("\n\n"), std::string::npos);  // no empty lines
}

// World > Edit Database in words: the file, its columns and the legend as
// it opens, then the cursor's line by its columns; a column typed over, the
// save confirmed, and the targets rebuilt from the file on leaving.
TEST_F(LineModeTest, EditDatabaseByColumnsSavedAndLoaded) {
  const std::string before = Targets();
  EXPECT_EQ(Run({"3", "edit", "find dl", "name", "name Germany", "save", "back", "given", "1", "DL1ABC"}), -1);
  const int opened = Find("TARGETS.DAT, 580 lines in columns: key 1 to 16, name 17 to 56, mark 57, latitude 58 to "
                          "67, longitude 68 to 75, UTC offset 76 to 80.");
  ASSERT_GE(opened, 0) << out_;
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[static_cast<std::size_t>(opened + 1)], "ESC - Quit F1 - Help F2 - Save Changes");
  EXPECT_EQ(lines[static_cast<std::size_t>(opened + 2)], "Answer help for the words that edit.");
  EXPECT_TRUE(lines[static_cast<std::size_t>(opened + 3)].starts_with("Line 1 of 580 [key 1A, name ")) << out_;
  const std::string dl = "key DL, name Fed. Rep. of Germany, mark *, latitude 51d00m N, longitude 10d00m E, UTC offset 1]:";
  EXPECT_EQ(lines[static_cast<std::size_t>(opened + 4)], "Line 151 of 580 [" + dl);
  EXPECT_EQ(lines[static_cast<std::size_t>(opened + 5)], "name, columns 17 to 56: Fed. Rep. of Germany.");
  EXPECT_EQ(lines[static_cast<std::size_t>(opened + 7)],
            "Line 151 of 580 [key DL, name Germany, mark *, latitude 51d00m N, longitude 10d00m E, UTC offset 1]:");
  EXPECT_EQ(lines[static_cast<std::size_t>(opened + 8)], "TARGETS.DAT saved, 580 lines.");
  // Only the name's columns changed, padded to their width.
  std::string after = before;
  const std::size_t line151 = before.find("\r\nDL ") + 2;
  after.replace(line151 + 16, 40, "Germany" + std::string(33, ' '));
  EXPECT_EQ(Targets(), after);
  EXPECT_NE(Find("Target: DL - Germany"), -1) << out_;
}

// Lines replaced whole, taken out and added at the end, by number; F2's
// save counts what it wrote.
TEST_F(LineModeTest, EditDatabaseLinesReplacedDeletedAndAdded) {
  std::string key = "ZZ9", name = "Test Island";
  key.resize(16, ' ');
  name.resize(40, ' ');
  const std::string row = key + name + " 10d00m N  20d00m W   -1";
  EXPECT_EQ(Run({"3", "edit", "2", "delete", "go 579", row, "580", "type save", "580", "", "save", "back"}), -1);
  EXPECT_NE(Find("Line 579 of 579 [key ZZ9, name Test Island, mark blank, latitude 10d00m N, longitude 20d00m W, "
                 "UTC offset -1]:"),
            -1)
      << out_;
  EXPECT_NE(Find("Line 580 of 580 [empty]:"), -1) << out_;
  EXPECT_NE(Find("Line 580 is the last."), -1) << out_;
  EXPECT_NE(Find("TARGETS.DAT saved, 580 lines."), -1) << out_;
  const std::string saved = Targets();
  EXPECT_EQ(saved.find("1S "), std::string::npos);  // line 2 taken out
  EXPECT_TRUE(saved.ends_with("\r\n" + row + "\r\nsave\r\n")) << saved.substr(saved.size() - 200);
}

// A line saved without its latitude cannot be loaded: on leaving, the
// report that the screen prints on its top rows is said too.
TEST_F(LineModeTest, EditDatabaseSaysALineThatDoesNotLoad) {
  EXPECT_EQ(Run({"3", "edit", "find dl", "latitude blank", "save", "back", "", "given", "1", "DL1ABC"}), -1);
  const int report = Find("error in ConverLat in line 151: L$=> <");
  ASSERT_GE(report, 0) << out_;
  EXPECT_EQ(Lines()[static_cast<std::size_t>(report + 1)], "Press Enter.");
  // The other lines loaded; DL's did not, so the call finds a shorter key.
  EXPECT_NE(Find("Target: D - Angola"), -1) << out_;
}

// A print job that takes a while is not silence: its start is said at
// once, then that it went through, or why not.
TEST_F(LineModeTest, PrintingSaysItsStartAndItsEnd) {
  struct Case {
    const char* format;
    const char* failure;  // "": the printer takes the page
  };
  for (const Case& c : {Case{"table", ""}, Case{"graph", ""}, Case{"table", "lp: No default destination."}}) {
    out_.clear();
    printer_ = std::make_unique<MemoryPagePrinter>(c.failure);
    EXPECT_EQ(Run({"4", "forecast format", c.format, "back", "1", "1", "1", "DL1ABC", "p"}), -1);
    const int asked = Find("Press Enter to go on, or p and Enter to print.");
    ASSERT_GE(asked, 0) << out_;
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), static_cast<std::size_t>(asked + 3)) << out_;
    EXPECT_EQ(lines[static_cast<std::size_t>(asked + 1)], "Printing ...") << c.format;
    if (*c.failure == '\0') {
      EXPECT_EQ(lines[static_cast<std::size_t>(asked + 2)], "Printed.") << c.format;
    } else {
      EXPECT_EQ(lines[static_cast<std::size_t>(asked + 2)], std::string("The printer is not ready: ") + c.failure);
      EXPECT_EQ(lines[static_cast<std::size_t>(asked + 3)], "Press Enter.");
    }
  }
}

// The cursor a screen reader follows: the frames of the full-screen menu and
// of a list carry the cell of their selection.
TEST(ScreenFocus, MenusAndListsNameTheCellOfTheirSelection) {
  test::HeadlessRun run;
  ASSERT_TRUE(run.Open("Down Alt+D Up Up Up Enter Down"));
  std::vector<std::pair<int, int>> focus;
  run.backend().onFrame = [&](const Frame& frame) {
    if (frame.ask != nullptr && (focus.empty() || focus.back() != std::pair{frame.ask->focusRow, frame.ask->focusCol})) {
      focus.emplace_back(frame.ask->focusRow, frame.ask->focusCol);
    }
  };
  run.Run(RunMainMenu);
  // Make Forecast (row 3), Retrieve Forecast; Defaults from its first item
  // up round to Fetch Solar Data, Save Defaults and A-Index (rows 15, 14
  // and 12), whose list opens on 0 and moves down to 5.
  ASSERT_GE(focus.size(), 7u);
  EXPECT_EQ(focus[0], (std::pair{3, 4}));
  EXPECT_EQ(focus[1], (std::pair{4, 4}));
  EXPECT_EQ(focus[2].first, 3);
  EXPECT_EQ(focus[3].first, 15);  // Up from the first item wraps to Fetch Solar Data
  EXPECT_EQ(focus[4].first, 14);
  EXPECT_EQ(focus[5].first, 12);
  const int listTop = focus[6].first;
  EXPECT_EQ(run.Cut(listTop, focus[6].second, focus[6].second + 1), " 0");  // the number's sign place first
  ASSERT_EQ(focus.size(), 8u);
  EXPECT_EQ(focus[7], (std::pair{listTop + 1, focus[6].second}));
  EXPECT_EQ(run.Cut(listTop + 1, focus[7].second, focus[7].second + 1), " 5");
}

}  // namespace
}  // namespace quivora
