// The command line's grid, "Open now" line and per-band JSON, run as a
// process with the clock fixed by --date YYYY-MM-DDTHH:MM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/band_grid.h"
#include "tests/cli/run_binary.h"

namespace quivora {
namespace {

using namespace test;

class GridCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir();
    ASSERT_EQ(RunQuivora({"--init", Work().string()}, folder_->path()).status, 0);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::filesystem::path Work() { return folder_->path() / "work"; }
  // The shipped DEFAULTS.DAT: W1AW on EST, licence class 3 (General).
  static RunResult Run(const std::vector<std::string>& args) { return RunQuivora(args, Work()); }

  static TempDir* folder_;
};
TempDir* GridCli::folder_ = nullptr;

// 14:05 EST on the forecast date.
const std::vector<std::string> kAtTwoPm = {"--date", "2026-03-15T19:05", "forecast", "--to", "JA", "--date", "03-15"};

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

TEST_F(GridCli, GridTextJsonAndTheNowLineAgree) {
  const RunResult grid = Run(With(kAtTwoPm, {"-f", "grid"}));
  ASSERT_EQ(grid.status, 0) << grid.err;
  const std::vector<std::string> rows = SplitLines(grid.out);
  ASSERT_EQ(rows.size(), 23u) << grid.out;
  EXPECT_EQ(rows[5], "EST     00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23");
  EXPECT_EQ(rows[6], "UTC     05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 00 01 02 03 04");
  EXPECT_TRUE(rows[22].starts_with("Open now: ")) << rows[22];

  const RunResult json = Run(With(kAtTwoPm, {"-f", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out)["forecasts"][0];
  ASSERT_EQ(doc["rows"].size(), 25u);
  // Each cell of the grid is the state JSON gives that band in that hour.
  for (int h = 0; h < kGridHours; ++h) {
    const nlohmann::json& bands = doc["rows"][static_cast<std::size_t>(h)]["bands"];
    ASSERT_EQ(bands.size(), static_cast<std::size_t>(kGridBandCount));
    for (int b = 0; b < kGridBandCount; ++b) {
      const std::string word = bands[std::string(kGridBands[static_cast<std::size_t>(b)].key)];
      const char letter = rows[static_cast<std::size_t>(7 + b)][static_cast<std::size_t>(8 + 3 * h)];
      const char expected = word == "closed" ? '.' : static_cast<char>(std::toupper(word[0]));
      ASSERT_EQ(std::toupper(letter), expected) << kGridBands[static_cast<std::size_t>(b)].name << " at " << h;
    }
  }
  EXPECT_EQ(doc["openNow"]["hour"], 14);
  EXPECT_EQ(doc["openNow"]["utc"], "2026-03-15T19:00Z");
  EXPECT_EQ(doc["licenceClass"], 3);
  EXPECT_EQ(doc["privileges"]["80m"], "part");
  EXPECT_EQ(doc["privileges"]["30m"], "whole");
  // The bands the line names open now are those JSON lists.
  std::string named;
  for (const auto& key : doc["openNow"]["bands"]) {
    std::string band = key;
    named += (named.empty() ? "" : ", ") + band.insert(band.size() - 1, " ");
  }
  EXPECT_TRUE(rows[22].starts_with("Open now: " + (named.empty() ? std::string("none") : named) + " (FOT "))
      << rows[22];

  // --now adds the same line, last, to the text screen; without it the text
  // screen is as it was.
  const RunResult text = Run(With(kAtTwoPm, {"-f", "text"}));
  const RunResult textNow = Run(With(kAtTwoPm, {"-f", "text", "--now"}));
  ASSERT_EQ(textNow.status, 0) << textNow.err;
  EXPECT_EQ(textNow.out, text.out + rows[22] + "\n");
}

TEST_F(GridCli, AnotherDayHasNoOpenNow) {
  const RunResult json = Run({"--date", "2026-03-16T15:00", "forecast", "--to", "JA", "--date", "03-15", "-f", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out)["forecasts"][0];
  EXPECT_TRUE(doc["openNow"].is_null());
  ASSERT_FALSE(doc["next"].is_null());
  EXPECT_FALSE(doc["next"]["bands"].empty());
  const RunResult text =
      Run({"--date", "2026-03-16T15:00", "forecast", "--to", "JA", "--date", "03-15", "-f", "text", "--now"});
  EXPECT_TRUE(SplitLines(text.out).back().starts_with("Forecast for 03-15, not today. First opening: "))
      << text.out;
}

TEST_F(GridCli, QuarterHourRowsCarryTheirBandsAndTheHourlyOpenNow) {
  const RunResult hourly = Run(With(kAtTwoPm, {"-f", "json"}));
  const RunResult steps = Run(With(kAtTwoPm, {"-f", "json", "--step", "0.25"}));
  ASSERT_EQ(steps.status, 0) << steps.err;
  const nlohmann::json a = nlohmann::json::parse(hourly.out)["forecasts"][0],
                       b = nlohmann::json::parse(steps.out)["forecasts"][0];
  ASSERT_EQ(b["rows"].size(), 97u);
  EXPECT_EQ(b["rows"][56]["bands"], a["rows"][14]["bands"]);  // 14:00 in both layouts
  EXPECT_EQ(b["openNow"], a["openNow"]);
  EXPECT_EQ(b["next"], a["next"]);
}

TEST_F(GridCli, LicenceClassOfDefaultsDat) {
  TempDir other;
  ASSERT_EQ(RunQuivora({"--init", (other.path() / "w").string()}, other.path()).status, 0);
  std::string defaults = ReadWhole(other.path() / "w" / "DEFAULTS.DAT");
  // Line 12 is the licence class: make it 4, Technician; line 8, the format
  // the menus use, GRID (which the command line reads like any other).
  const auto setLine = [&](int number, const std::string& text) {
    std::size_t at = 0;
    for (int line = 1; line < number; ++line) at = defaults.find("\r\n", at) + 2;
    defaults.replace(at, defaults.find("\r\n", at) - at, text);
  };
  setLine(12, " 4");
  setLine(8, "GRID");
  WriteWhole(other.path() / "w" / "DEFAULTS.DAT", defaults);
  const std::vector<std::string> args = {"--date", "2026-03-15T19:05", "forecast", "--to", "JA", "--date", "03-15"};
  const RunResult grid = RunQuivora(With(args, {"-f", "grid"}), other.path() / "w");
  ASSERT_EQ(grid.status, 0) << grid.err;
  const std::vector<std::string> rows = SplitLines(grid.out);
  EXPECT_TRUE(rows[12].starts_with("20 m  - ")) << rows[12];
  EXPECT_EQ(rows[12].find_first_of("ABMO"), std::string::npos) << rows[12];
  EXPECT_TRUE(rows[20].starts_with("Licence: Tech ")) << rows[20];
  const nlohmann::json doc = 
      nlohmann::json::parse(RunQuivora(With(args, {"-f", "json"}), other.path() / "w").out)["forecasts"][0];
  EXPECT_EQ(doc["privileges"]["20m"], "none");
  EXPECT_EQ(doc["privileges"]["6m"], "whole");
  for (const auto& band : doc["openNow"]["bands"]) EXPECT_NE(band, "20m");
}

TEST_F(GridCli, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {With(kAtTwoPm, {"-f", "csv", "--now"}), "--now goes with --format text"},
      {With(kAtTwoPm, {"-f", "grid", "--step", "1"}), "--step goes with"},
      {{"--date", "2026-03-15T24:00", "forecast", "--to", "JA"}, "--date takes a date as YYYY-MM-DD"},
      {{"--date", "2026-03-15T1200", "forecast", "--to", "JA"}, "--date takes a date as YYYY-MM-DD"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run({"--date", "2026-03-15T12:00Z", "forecast", "--to", "JA", "-f", "grid"}).status, 0);
}

}  // namespace
}  // namespace quivora
