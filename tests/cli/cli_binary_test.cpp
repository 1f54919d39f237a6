// The built program run as a user runs it, in a working folder made with
// `quivora --init`: exit statuses, output shapes and values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "tests/cli/run_binary.h"

namespace quivora::test {
namespace {

namespace fs = std::filesystem;

class CliBinary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir();
    RunResult init = RunQuivora({"--init", (folder_->path() / "work").string()}, folder_->path());
    ASSERT_EQ(init.status, 0) << init.err;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(BinaryPath().empty()) << "QUIVORA_BINARY is not set"; }

  static fs::path Work() { return folder_->path() / "work"; }
  static RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return RunQuivora(args, Work(), env);
  }

  static TempDir* folder_;
};

TempDir* CliBinary::folder_ = nullptr;

std::vector<std::string> Fields(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) out.push_back(field);
  return out;
}

std::vector<std::vector<std::string>> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QUIVORA_FIXTURES) + "/cli/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') rows.push_back(Fields(line, '\t'));
  }
  return rows;
}

std::string Unquote(const std::string& text) {
  return text.size() >= 2 && text.front() == '"' ? text.substr(1, text.size() - 2) : text;
}

// Enough of a JSON check without a JSON library: balanced braces and brackets
// outside strings, and the keys named.
void ExpectJsonShape(const std::string& json, const std::vector<std::string>& keys) {
  int braces = 0, brackets = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      if (c == '\\') ++i;
      if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{') ++braces;
    if (c == '}') --braces;
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    ASSERT_GE(braces, 0);
    ASSERT_GE(brackets, 0);
  }
  EXPECT_FALSE(inString);
  EXPECT_EQ(braces, 0);
  EXPECT_EQ(brackets, 0);
  EXPECT_EQ(json.front(), '{');
  for (const std::string& key : keys) EXPECT_NE(json.find("\"" + key + "\":"), std::string::npos) << key;
  EXPECT_EQ(json.find("nan"), std::string::npos);
  EXPECT_EQ(json.find("inf"), std::string::npos);
}

TEST_F(CliBinary, HelpAndVersionGoToStandardOutput) {
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("Quivora 1.10\n")) << version.out;
  EXPECT_NE(version.out.find("GNU GPL version 3 or later"), std::string::npos) << version.out;
  EXPECT_EQ(version.err, "");
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--help"}, {"forecast", "--help"}, {"path", "--help"}, {"sun", "--help"},
           {"prefix", "--help"}, {"--help", "forecast"}}) {
    RunResult help = Run(args);
    EXPECT_EQ(help.status, 0) << args[0];
    EXPECT_NE(help.out.find("Usage: quivora"), std::string::npos) << args[0];
    EXPECT_EQ(help.err, "");
  }
  EXPECT_NE(Run({"forecast", "--help"}).out.find("75 W gives -5"), std::string::npos);
}

TEST_F(CliBinary, UsageErrorsExitTwoAndSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"forecast", "--bogus", "1"}, "--bogus"},
      {{"forecast"}, "--to"},
      {{"forecast", "--to", "52,0", "--step", "0.3", "--format", "csv"}, "--step"},
      {{"forecast", "--to", "52,0", "--step", "1"}, "--step"},  // the table has no steps
      {{"forecast", "--to", "91,0"}, "latitude"},
      {{"forecast", "--to", "52N,0N"}, "longitude"},
      {{"forecast", "--to", "52,0", "--home", "x,y"}, "--home"},
      {{"forecast", "--to", "52,0", "--format", "xml"}, "--format"},
      {{"forecast", "--to", "52,0", "--flux", "64"}, "--flux"},
      {{"forecast", "--to", "52,0", "--aindex", "-5"}, "--aindex"},
      {{"forecast", "--to", "52,0", "--date", "02-30"}, "--date"},
      {{"forecast", "--to", "52,0", "--utc-offset", "25"}, "--utc-offset"},
      {{"forecast", "--to", "52,0", "--target-utc-offset", "1.5"}, "--target-utc-offset"},
      {{"forecast", "--to", "52,0", "--flux"}, "--flux"},
      {{"path", "--to", "1,2,3"}, "LAT,LON"},
      {{"path", "--to", "52,0", "--format", "table"}, "--format"},
      {{"sun", "--at", "52,0", "--date", "13-01"}, "--date"},
      {{"sun"}, "--at"},
      {{"prefix"}, "prefix"},
      {{"prefix", "W1", "--format", "csv"}, "--format"},
      {{"--adapter", "0"}, "--adapter"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

TEST_F(CliBinary, RunTimeFailuresExitOneAndNameTheCause) {
  RunResult unknown = Run({"forecast", "--to", "?"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("can't find prefix \"?\""), std::string::npos) << unknown.err;
  EXPECT_EQ(Run({"prefix", "?"}).status, 1);
  EXPECT_EQ(Run({"sun", "--at", "?"}).status, 1);

  TempDir empty;
  RunResult noTargets = RunQuivora({"path", "--to", "W1AW", "--dir", empty.path().string()}, Work());
  EXPECT_EQ(noTargets.status, 1);
  EXPECT_EQ(noTargets.out, "");
  EXPECT_NE(noTargets.err.find("TARGETS.DAT"), std::string::npos) << noTargets.err;

  // A position needs no target database, but the home position comes from DEFAULTS.DAT.
  RunResult noDefaults = RunQuivora({"--dir", empty.path().string(), "path", "--to", "52,0"}, Work());
  EXPECT_EQ(noDefaults.status, 1);
  EXPECT_NE(noDefaults.err.find("DEFAULTS.DAT"), std::string::npos) << noDefaults.err;
  // With every value given, no data file is needed at all.
  RunResult allGiven = RunQuivora({"path", "--to", "52,0", "--home", "42,85"}, empty.path());
  EXPECT_EQ(allGiven.status, 0) << allGiven.err;
}

// The interactive program's rule: a DEFAULTS.DAT value outside its range
// is refused with the file and line, whichever subcommand reads it.
TEST_F(CliBinary, AnOutOfRangeDefaultIsRefusedNamingTheLine) {
  TempDir folder;
  std::string defaults = ReadWhole(Work() / "DEFAULTS.DAT");
  std::size_t at = 0;
  for (int line = 1; line < 13; ++line) at = defaults.find("\r\n", at) + 2;
  defaults.replace(at, defaults.find("\r\n", at) - at, " 1E+39");
  WriteWhole(folder.path() / "DEFAULTS.DAT", defaults);
  fs::copy_file(Work() / "TARGETS.DAT", folder.path() / "TARGETS.DAT");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"forecast", "--to", "W6"},
                                                std::vector<std::string>{"path", "--to", "W6"}}) {
    RunResult r = RunQuivora(args, folder.path());
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_NE(r.err.find("DEFAULTS.DAT: line 13, the solar flux, is outside 0 to 99999."), std::string::npos)
        << r.err;
  }
}

TEST_F(CliBinary, PathShortAndLong) {
  RunResult text = Run({"path", "--home", "42,85", "--to", "52,0"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "Short Path:  3,829 miles @  48 degrees\n"
            "Long Path:  21,026 miles @ 228 degrees\n");
  RunResult csv = Run({"path", "--home", "42,85", "--to", "52,0", "--format", "csv"});
  // CSV says its unit in its header; JSON gives positions north and east positive.
  EXPECT_EQ(csv.out, "distance_mi,bearing,long_distance_mi,long_bearing\n3829,48,21026,228\n");
  EXPECT_EQ(Run({"path", "--home", "42,85", "--to", "52,0", "--format", "csv", "--units", "km"}).out,
            "distance_km,bearing,long_distance_km,long_bearing\n6162,48,33838,228\n");
  RunResult json = Run({"path", "--home", "42,85", "--to", "52,0", "--format", "json"});
  ExpectJsonShape(json.out, {"schema", "distance", "bearing", "longDistance", "longBearing", "target", "home"});
  EXPECT_NE(json.out.find("\"longDistance\": 21026"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"home\": {\"latitude\": 42, \"longitude\": -85}"), std::string::npos) << json.out;
  // The reverse direction, and a prefix target resolved from the shipped database.
  EXPECT_NE(Run({"path", "--home", "52,0", "--to", "42,85"}).out.find("@ 296 degrees"), std::string::npos);
  RunResult prefix = Run({"path", "--home", "42,85", "--to", "g4abc"});
  EXPECT_EQ(prefix.status, 0) << prefix.err;
  EXPECT_NE(prefix.out.find("Short Path:"), std::string::npos);
}

TEST_F(CliBinary, HemisphereLettersEqualSignedNumbers) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
      {{"path", "--home", "42N,85W", "--to", "52N,0E", "--format", "json"},
       {"path", "--home", "42,85", "--to", "52,0", "--format", "json"}},
      {{"forecast", "--home", "42.5N,85.3W", "--to", "33S,151E", "--date", "03-15", "--format", "json"},
       {"forecast", "--home", "42.5,85.3", "--to", "-33,-151", "--date", "03-15", "--format", "json"}},
      {{"forecast", "--home", "85.3W,42.5N", "--to", "151E,33S", "--date", "03-15"},
       {"forecast", "--home", "42.5,85.3", "--to", "-33,-151", "--date", "03-15"}},
      {{"sun", "--at", "33S,151E", "--date", "06-21"}, {"sun", "--at", "-33,-151", "--date", "06-21"}},
  };
  for (const auto& [letters, numbers] : pairs) {
    RunResult a = Run(letters), b = Run(numbers);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
  }
}

TEST_F(CliBinary, ForecastTableIsTheTableScreen) {
  RunResult r = Run({"forecast", "--to", "2,94", "--target-utc-offset", "0", "--home", "7,-173.2",
                     "--utc-offset", "10.5", "--zone", "UTC", "--date", "05-31", "--flux", "206.8",
                     "--aindex", "100", "--format", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> ref = ReadFixture("forecast_T5.tsv");
  ASSERT_EQ(ref.size(), 25u);
  std::vector<std::string> expected = {
      "                       Quivora III Propagation Forecast",
      "",
      "TO: 2,94",
      "                                                                  A-INDEX: %100",
      "BEARING:  88 degrees      DISTANCE:  6,390 miles    DATE: 05-31   FLUX: 207",
      "         268 degrees                18,465 miles",
      "GENERAL IONOSPHERIC CONDITIONS: Disturbed",
      "",
      " UTC",
      "TIME    HPF    MUF    FOT    LUF         TIME    HPF    MUF    FOT    LUF",
  };
  // Rows 11..23: hours 0..12 on the left, 12..24 on the right (12:00 twice).
  for (int t = 0; t <= 12; ++t) {
    expected.push_back(Unquote(ref[static_cast<std::size_t>(t)][6]) + "        " +
                       Unquote(ref[static_cast<std::size_t>(t + 12)][6]));
  }
  EXPECT_EQ(SplitLines(r.out), expected) << r.out;
}

TEST_F(CliBinary, ForecastCsvHasTheEngineValues) {
  RunResult r = Run({"forecast", "--to", "2,94", "--target-utc-offset", "0", "--home", "7,-173.2",
                     "--utc-offset", "10.5", "--date", "2026-05-31", "--flux", "206.8", "--aindex", "100",
                     "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_EQ(lines.size(), 26u);
  // The six columns scripts read by position stay first.
  EXPECT_EQ(lines[0], "local,ut,hpf,muf,fot,luf,utc,target,label,date,flux,aindex");
  std::vector<std::vector<std::string>> ref = ReadFixture("forecast_T5.tsv");
  for (std::size_t i = 0; i < ref.size(); ++i) {
    const std::vector<std::string>& want = ref[i];
    EXPECT_TRUE(lines[i + 1].starts_with(want[0] + "," + want[1] + "," + want[2] + "," + want[3] + "," +
                                         want[4] + "," + want[5] + ","))
        << lines[i + 1];
  }
  // Then the row's UTC time (home 10.5 hours east: local midnight is 13:30 UT the day before),
  // the target's key and label, the date, flux and A-index.
  EXPECT_TRUE(lines[1].ends_with(",2026-05-30T13:30Z,\"2,94\",\"2,94\",2026-05-31,206.8,100")) << lines[1];
  EXPECT_TRUE(lines[25].ends_with(",2026-05-31T13:30Z,\"2,94\",\"2,94\",2026-05-31,206.8,100")) << lines[25];
}

TEST_F(CliBinary, ForecastStepsFollowTheGraphLayout) {
  RunResult r = Run({"forecast", "--to", "73,14", "--target-utc-offset", "14", "--home", "23.9,-158.8",
                     "--utc-offset", "-1", "--date", "2025-08-17", "--flux", "172", "--aindex", "100",
                     "--step", "0.5", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = SplitLines(r.out);
  std::vector<std::vector<std::string>> ref = ReadFixture("forecast_G10.tsv");
  ASSERT_EQ(ref.size(), 49u);
  ASSERT_EQ(lines.size(), ref.size() + 1);
  for (std::size_t i = 0; i < ref.size(); ++i) {
    std::vector<std::string> got = Fields(lines[i + 1], ',');
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::stof(got[0]) * 4.0f, std::stof(ref[i][0])) << "local time of slot " << ref[i][0];
    for (std::size_t k = 1; k < 6; ++k) EXPECT_EQ(got[k], ref[i][k]) << lines[i + 1];
  }

  // The utc column is the row's own time, not the model's whole UT hour.
  EXPECT_TRUE(lines[2].starts_with("0.5,2,")) << lines[2];
  EXPECT_NE(lines[2].find(",2025-08-17T01:30Z,"), std::string::npos) << lines[2];

  struct StepCase {
    const char* step;
    std::size_t rows;
  };
  for (StepCase c : {StepCase{"0.25", 97}, StepCase{"1", 25}, StepCase{"3", 9}, StepCase{"4", 7}}) {
    RunResult s = Run({"forecast", "--to", "52,0", "--home", "42,85", "--step", c.step, "--format", "csv"});
    ASSERT_EQ(s.status, 0) << s.err;
    std::vector<std::string> rows = SplitLines(s.out);
    EXPECT_EQ(rows.size(), c.rows + 1) << c.step;
    EXPECT_EQ(rows.back().substr(0, 3), "24,") << c.step;
  }
}

TEST_F(CliBinary, ForecastJsonCarriesTheHeader) {
  RunResult r = Run({"forecast", "--to", "W1AW", "--date", "03-15", "--flux", "150",
                     "--aindex", "10", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectJsonShape(r.out, {"target", "label", "distance", "bearing", "longDistance", "longBearing", "date",
                          "flux", "aIndex", "conditions", "targetHourOffset", "zone", "rows", "hpf", "luf"});
  EXPECT_NE(r.out.find("\"conditions\": \"High Normal\""), std::string::npos);
  EXPECT_NE(r.out.find("\"label\": \"K1     - New England\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"zone\": \"EST\""), std::string::npos);  // from DEFAULTS.DAT
  std::size_t rows = 0;
  for (std::size_t at = r.out.find("\"local\":"); at != std::string::npos; at = r.out.find("\"local\":", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 25u);
}

// --solar: the flux and A-index of the date from saved products, what the
// command line gives winning, and on standard error what the files gave.
TEST_F(CliBinary, ForecastSolarFileGivesTheDaysFluxAndAIndex) {
  const std::string fixtures = std::string(QUIVORA_FIXTURES) + "/solar/";
  const fs::path html = Work() / "html" / "27DO.TXT";
  fs::create_directories(html.parent_path());
  std::ofstream(html) << "<!DOCTYPE html>\n<html><body>404 Not Found</body></html>\n";
  struct Case {
    std::vector<std::string> args;
    const char* fluxAndAIndex;  // the csv's last two columns
    const char* err;
  };
  const std::string outlook = fixtures + "27DO.TXT";
  const Case cases[] = {
      {{"--solar", outlook}, "135,10", "quivora: Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15\n"},
      {{"--solar", outlook, "--solar", fixtures + "WWV.TXT"}, "141,9",
       "quivora: Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21\n"},
      {{"--solar", outlook, "--flux", "160"}, "160,10",
       "quivora: Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15 (--flux kept)\n"},
      {{"--aindex", "20", "--solar", outlook, "--flux", "160"}, "160,20",
       "quivora: Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15 (--flux and --aindex kept)\n"},
      // The defaults of DEFAULTS.DAT stay where the file gives nothing.
      {{"--solar", fixtures + "DSD.TXT", "--date", "2026-12-15"}, "151,10",
       "quivora: Flux 151 from DSD.TXT issued 2026 Dec 16\n"},
      {{"--solar", outlook, "--date", "2026-12-14"}, "150,10",
       "quivora: 27DO.TXT issued 2026 Dec 15 does not cover 2026 Dec 14\n"},
      {{"--solar", html.string()}, "150,10", "quivora: 27DO.TXT not used: an HTML page, not the product\n"},
      // A month and day take the year nearest today: January after December.
      {{"--solar", outlook, "--date", "01-05"}, "145,8", "quivora: Flux 145, A 8, Kp 3 from 27DO.TXT issued 2026 Dec 15\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--date", "2026-12-21", "forecast", "--to", "52,0", "--home", "42,85", "-f", "csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << c.err << r.err;
    EXPECT_EQ(r.err, c.err);
    std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_TRUE(lines[1].ends_with(std::string(",") + c.fluxAndAIndex)) << c.err << lines[1];
  }
  RunResult missing = Run({"forecast", "--to", "52,0", "--solar", "nowhere/27DO.TXT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quivora: cannot read the space-weather file nowhere/27DO.TXT: no such file\n");
}

// Without --flux or --solar, the products saved in the working folder give
// the day's values, as in Make Forecast; --verbose names the file.
TEST_F(CliBinary, SavedSpaceWeatherCountsWithoutFluxOrSolar) {
  TempDir dir;
  fs::copy_file(Work() / "DEFAULTS.DAT", dir.path() / "DEFAULTS.DAT");
  fs::copy_file(Work() / "TARGETS.DAT", dir.path() / "TARGETS.DAT");
  fs::copy_file(fs::path(QUIVORA_FIXTURES) / "solar" / "27DO.TXT", dir.path() / "27DO.TXT");
  const std::vector<std::string> base = {"--date", "2026-12-21", "forecast", "--to", "DL", "-f", "csv",
                                         "--dir", dir.path().string()};
  RunResult saved = Run(base);
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(SplitLines(saved.out)[1].ends_with(",135,10")) << saved.out;
  EXPECT_EQ(saved.err, "");
  std::vector<std::string> verbose = base;
  verbose.push_back("--verbose");
  RunResult told = Run(verbose);
  EXPECT_NE(told.err.find("Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15"), std::string::npos) << told.err;
  // The operator's --flux wins, and the file is not looked at.
  std::vector<std::string> own = base;
  own.insert(own.end(), {"--flux", "99"});
  RunResult typed = Run(own);
  EXPECT_TRUE(SplitLines(typed.out)[1].find(",99,") != std::string::npos) << typed.out;
}

// Files named on the command line may be pipes (a shell's <(...)): read as
// they come. What cannot be read says why; a list past its cap says so.
TEST_F(CliBinary, NamedFilesMayBePipesAndSayWhyTheyCannotBeRead) {
  const fs::path pipe = Work() / "targets.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&] { WriteWhole(pipe, "DL\nG\n"); });
  RunResult piped = Run({"forecast", "--targets", pipe.string(), "-f", "csv"});
  writer.join();
  fs::remove(pipe);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(SplitLines(piped.out).size(), 1u + 2 * 25) << piped.out;

  // A space-weather file through a pipe is named by its path (a file by its name).
  const fs::path solarPipe = Work() / "wwv.pipe";
  ASSERT_EQ(mkfifo(solarPipe.c_str(), 0600), 0);
  std::thread solarWriter([&] { WriteWhole(solarPipe, "not a product\n"); });
  RunResult solar = Run({"forecast", "--to", "DL", "-f", "csv", "--solar", solarPipe.string()});
  solarWriter.join();
  fs::remove(solarPipe);
  EXPECT_NE(solar.err.find("quivora: " + solarPipe.string() + " not used: its header names none"), std::string::npos)
      << solar.err;

  RunResult folder = Run({"forecast", "--targets", Work().string(), "-f", "csv"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "quivora: cannot read the targets file " + Work().string() + ": it is a folder\n");
  WriteWhole(Work() / "big.txt", std::string(300u << 10, 'x'));
  RunResult large = Run({"forecast", "--to", "DL", "--solar", "big.txt"});
  EXPECT_EQ(large.status, 1);
  EXPECT_NE(large.err.find("the space-weather file big.txt is too large (307200 bytes; at most 262144"),
            std::string::npos)
      << large.err;
  std::string many;
  for (int i = 0; i <= 100000; ++i) many += "DL\n";
  WriteWhole(Work() / "many.txt", many);
  RunResult capped = Run({"forecast", "--targets", "many.txt", "-f", "csv"});
  EXPECT_EQ(capped.status, 1);
  EXPECT_NE(capped.err.find("lists more than 100000 targets"), std::string::npos) << capped.err;
  EXPECT_TRUE(capped.out.empty());
  fs::remove(Work() / "big.txt");
  fs::remove(Work() / "many.txt");
}

// A month and day without a year are the nearest such day to today, in the
// space-weather files read and in every date the output writes.
TEST_F(CliBinary, ForecastDateWithoutAYearIsTheNearestSuchDay) {
  const std::string outlook = std::string(QUIVORA_FIXTURES) + "/solar/27DO.TXT";
  struct Case {
    const char* today;
    const char* date;
    const char* csvDate;
    const char* jsonDate;
    const char* err;
  };
  const Case cases[] = {
      {"2027-01-03", "12-31", ",2026-12-31,", "\"date\": \"2026-12-31\"",
       "quivora: Flux 155, A 5, Kp 2 from 27DO.TXT issued 2026 Dec 15\n"},
      {"2027-01-03", "06-30", ",2027-06-30,", "\"date\": \"2027-06-30\"",
       "quivora: 27DO.TXT issued 2026 Dec 15 does not cover 2027 Jun 30\n"},
      {"2027-01-03", "02-29", ",2028-02-29,", "\"date\": \"2028-02-29\"",
       "quivora: 27DO.TXT issued 2026 Dec 15 does not cover 2028 Feb 29\n"},
      {"2026-12-21", "1-5", ",2027-01-05,", "\"date\": \"2027-01-05\"",
       "quivora: Flux 145, A 8, Kp 3 from 27DO.TXT issued 2026 Dec 15\n"},
      // A year given is the year.
      {"2027-01-03", "2027-12-31", ",2027-12-31,", "\"date\": \"2027-12-31\"",
       "quivora: 27DO.TXT issued 2026 Dec 15 does not cover 2027 Dec 31\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " on " + c.today);
    for (const char* format : {"csv", "json"}) {
      RunResult r = Run({"--date", c.today, "forecast", "--to", "52,0", "--home", "42,85", "--date", c.date,
                         "--solar", outlook, "-f", format});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, c.err);
      EXPECT_NE(r.out.find(std::string(format) == "csv" ? c.csvDate : c.jsonDate), std::string::npos) << r.out;
    }
  }
}

TEST_F(CliBinary, ForecastHomeFromTheCommandLineKeepsItsOwnClock) {
  struct Case {
    std::vector<std::string> args;
    const char* zone;
    const char* offset;
  };
  const Case cases[] = {
      {{"--home", "35.7N,139.7E"}, "\"zone\": \"UTC+9\"", "\"utcOffset\": 9}"},
      {{"--home", "42,85"}, "\"zone\": \"UTC-6\"", "\"utcOffset\": -6}"},
      {{"--home", "42,85", "--utc-offset", "-5"}, "\"zone\": \"UTC-5\"", "\"utcOffset\": -5}"},
      {{"--utc-offset", "5.5"}, "\"zone\": \"UTC+5.5\"", "\"utcOffset\": 5.5}"},
      {{"--home", "42,85", "--zone", "CST"}, "\"zone\": \"CST\"", "\"utcOffset\": -6}"},
      {{}, "\"zone\": \"EST\"", "\"utcOffset\": -5}"},  // DEFAULTS.DAT
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"forecast", "--to", "52,0", "--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.zone), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.offset), std::string::npos) << r.out;
  }
}

TEST_F(CliBinary, ForecastTextShowsTheBands) {
  RunResult r = Run({"forecast", "--to", "52,0", "--home", "42,85", "--date", "03-15", "--flux", "150",
                     "--aindex", "10", "--zone", "EST", "--format", "text"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_GE(lines.size(), 22u);
  EXPECT_EQ(lines[0], "                     Quivora III Text Propagation Forecast");
  EXPECT_EQ(lines[3].substr(52), "DATE: 03-15   A-INDEX: 10");
  EXPECT_EQ(lines[4].substr(0, 20), "BEARING:  48 degrees");
  EXPECT_EQ(lines[8], "20 METERS");
  EXPECT_EQ(lines[12], "15 METERS");
  EXPECT_EQ(lines[16], "10 METERS");
  EXPECT_EQ(lines[20], "6 METERS");
  // Every band says something on its first summary row, and every opening names the zone.
  auto isOpening = [](const std::string& line) {
    for (const char* kind : {"HPF", "MUF", "FOT"}) {
      std::string start = std::string("   There is a ") + kind + " opening from:";
      if (line.starts_with(start) && line.ends_with(" EST")) return true;
    }
    return false;
  };
  for (std::size_t row : {9u, 13u, 17u, 21u}) {
    EXPECT_TRUE(lines[row] == "   no openings ..." || isOpening(lines[row])) << lines[row];
  }
}

TEST_F(CliBinary, SunTimes) {
  RunResult r = Run({"sun", "--at", "-61.4,61.5", "--date", "05-25"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Sunrise: 1305 UTC   Sunset: 1900 UTC\n");
  // Scripts get the year and ISO-8601 UTC times.
  RunResult csv = Run({"--date", "2027-01-03", "sun", "--at", "-61.4,61.5", "--date", "05-25", "--format", "csv"});
  EXPECT_EQ(csv.out,
            "date,sunrise,sunset,rise_hours,set_hours\n"
            "2027-05-25,2027-05-25T13:05Z,2027-05-25T19:00Z,13.091092,19.005013\n");
  RunResult dated = Run({"--date", "2027-01-03", "sun", "--at", "-61.4,61.5", "--date", "05-25", "-f", "json"});
  EXPECT_EQ(dated.out,
            "{\n  \"schema\": 1,\n"
            "  \"place\": {\"label\": \"-61.4,61.5\", \"latitude\": -61.4, \"longitude\": -61.5},\n"
            "  \"date\": \"2027-05-25\",\n  \"sunrise\": \"2027-05-25T13:05Z\",\n"
            "  \"sunset\": \"2027-05-25T19:00Z\",\n  \"riseHours\": 13.091092,\n  \"setHours\": 19.005013\n}\n");
  // A time past the UTC day's end is the next day's (far west, late sunset).
  RunResult west = Run({"--date", "2027-01-03", "sun", "--at", "40,170", "--date", "06-21", "-f", "csv"});
  EXPECT_NE(west.out.find(",2027-06-22T0"), std::string::npos) << west.out;

  // Midnight sun: computed as "no rise or set", never as made-up times.
  RunResult polar = Run({"sun", "--at", "-78.4,133.9", "--date", "12-24"});
  EXPECT_EQ(polar.status, 0) << polar.err;
  EXPECT_EQ(polar.out, "Sunrise: none   Sunset: none\n");
  EXPECT_EQ(Run({"--date", "2027-01-03", "sun", "--at", "-78.4,133.9", "--date", "12-24", "--format", "csv"}).out,
            "date,sunrise,sunset,rise_hours,set_hours\n2026-12-24,,,,\n");
  RunResult json = Run({"sun", "--at", "-78.4,133.9", "--date", "12-24", "--format", "json"});
  ExpectJsonShape(json.out, {"schema", "sunrise", "sunset", "riseHours", "setHours", "date"});
  EXPECT_NE(json.out.find("\"sunrise\": null"), std::string::npos);
  EXPECT_NE(json.out.find("\"riseHours\": null"), std::string::npos);

  // Without --date, the global --date fixes today.
  EXPECT_EQ(Run({"--date", "2024-05-25", "sun", "--at", "-61.4,61.5"}).out, r.out);
}

TEST_F(CliBinary, PrefixListsWhatMatched) {
  RunResult r = Run({"prefix", "w1aw"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // The shipped file keeps one line per United States call area, under K.
  EXPECT_EQ(lines[0], "Read as: K1AW (call area of its country)");
  EXPECT_EQ(lines[1], "Matched: K1");
  EXPECT_EQ(lines[3], "K1     - New England                    42      73    -5");
  RunResult json = Run({"prefix", "W1AW", "--format", "json"});
  ExpectJsonShape(json.out,
                  {"typed", "readAs", "rule", "matched", "entries", "label", "latitude", "longitude", "utcOffset"});
  EXPECT_NE(json.out.find("{\n  \"schema\": 1,\n  \"typed\": \"W1AW\""), std::string::npos) << json.out;
  // The text's 73 west is -73 east in JSON.
  EXPECT_NE(json.out.find("\"latitude\": 42, \"longitude\": -73, \"utcOffset\": -5}"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"readAs\": \"K1AW\",\n  \"rule\": \"call area of its country\",\n  \"matched\": \"K1\""),
            std::string::npos)
      << json.out;
}

TEST_F(CliBinary, PrefixSaysHowItReadAPortableCall) {
  struct Case {
    const char* call;
    const char* readAs;
    const char* matched;
  };
  const Case cases[] = {
      {"w1aw/kh6", "Read as: KH6 (prefix after the /)", "Matched: KH"},
      {"W1AW/6", "Read as: K6 (call area after the /, then the call area of its country)", "Matched: K6"},
      {"EA8/DL1ABC", "Read as: EA8 (prefix before the /)", "Matched: EA8"},
      {"DL1ABC/P", "Read as: DL1ABC (operating suffix ignored)", "Matched: DL"},
  };
  for (const Case& c : cases) {
    RunResult r = Run({"prefix", c.call});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], c.readAs);
    EXPECT_EQ(lines[1], c.matched);
  }
  RunResult json = Run({"prefix", "W1AW/6", "--format", "json"});
  EXPECT_NE(json.out.find("\"typed\": \"W1AW/6\",\n  \"readAs\": \"K6\",\n"
                          "  \"rule\": \"call area after the /, then the call area of its country\",\n"
                          "  \"matched\": \"K6\""),
            std::string::npos)
      << json.out;
  // The forecast and the other subcommands read a call the same way.
  RunResult path = Run({"path", "--to", "W1AW/KH6", "--home", "0,0", "--format", "json"});
  EXPECT_EQ(path.status, 0) << path.err;
  EXPECT_NE(path.out.find("Hawaii"), std::string::npos) << path.out;
}

TEST_F(CliBinary, SharedKeysAskForAPick) {
  TempDir dir;
  fs::copy_file(fs::path(QUIVORA_FIXTURES) / "cli" / "TARGETS.DAT", dir.path() / "TARGETS.DAT");
  fs::copy_file(Work() / "DEFAULTS.DAT", dir.path() / "DEFAULTS.DAT");
  RunResult list = RunQuivora({"prefix", "VK9X"}, dir.path());
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(SplitLines(list.out).size(), 5u) << list.out;  // "Read as", "Matched", heading, two entries

  RunResult ambiguous = RunQuivora({"path", "--to", "VK9X"}, dir.path());
  EXPECT_EQ(ambiguous.status, 1);
  EXPECT_EQ(ambiguous.out, "");
  EXPECT_NE(ambiguous.err.find("--pick"), std::string::npos) << ambiguous.err;
  EXPECT_NE(ambiguous.err.find("Christmas Island"), std::string::npos) << ambiguous.err;

  RunResult first = RunQuivora({"path", "--to", "VK9X", "--pick", "1", "--home", "0,0"}, dir.path());
  RunResult second = RunQuivora({"path", "--to", "VK9X", "--pick", "2", "--home", "0,0"}, dir.path());
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(first.out, second.out);
  EXPECT_EQ(RunQuivora({"path", "--to", "VK9X", "--pick", "3"}, dir.path()).status, 2);
}

TEST_F(CliBinary, InitNeverOverwrites) {
  TempDir dir;
  fs::path work = dir.path() / "new" / "folder";
  fs::create_directories(work);
  WriteWhole(work / "DEFAULTS.DAT", "mine\r\n");
  RunResult first = RunQuivora({"--init", work.string()}, dir.path());
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(ReadWhole(work / "DEFAULTS.DAT"), "mine\r\n");
  EXPECT_TRUE(fs::exists(work / "TARGETS.DAT"));
  EXPECT_TRUE(fs::exists(work / "PIXELS.DAT"));
  EXPECT_NE(first.out.find("DEFAULTS.DAT"), std::string::npos) << first.out;

  WriteWhole(work / "TARGETS.DAT", "edited\r\n");
  RunResult second = RunQuivora({"--init", work.string()}, dir.path());
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(ReadWhole(work / "TARGETS.DAT"), "edited\r\n");
  EXPECT_EQ(ReadWhole(work / "DEFAULTS.DAT"), "mine\r\n");

  // A folder that cannot be made is a run-time failure.
  WriteWhole(dir.path() / "plain", "x");
  EXPECT_EQ(RunQuivora({"--init", (dir.path() / "plain" / "sub").string()}, dir.path()).status, 1);
  // So is a report that does not reach standard output; the folder is made all the same.
  RunResult unreported = RunQuivoraTo({"--init", (dir.path() / "third").string()}, dir.path(), "/dev/full");
  EXPECT_EQ(unreported.status, 1);
  EXPECT_NE(unreported.err.find("cannot write to standard output"), std::string::npos) << unreported.err;
  EXPECT_TRUE(fs::exists(dir.path() / "third" / "TARGETS.DAT"));
}

// A folder where a data file belongs is in the way: reported, never "ready".
TEST_F(CliBinary, InitReportsAFolderInTheWayOfADataFile) {
  TempDir dir;
  const fs::path work = dir.path() / "work";
  fs::create_directories(work / "targets.dat");
  RunResult r = RunQuivora({"--init", work.string()}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((work / "targets.dat").string() + " is in the way: it is not a file"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("ready"), std::string::npos) << r.out;
}

// What the operator typed comes back in messages with its control
// characters shown (^[ for ESC), never sent raw to the terminal.
TEST_F(CliBinary, ControlCharactersInMessagesAreShownEscaped) {
  TempDir dir;
  WriteWhole(dir.path() / "bad.keys", "Enter \x1b[2J\n");
  const std::vector<std::vector<std::string>> runs = {
      {"prefix", "\x1b[2J\x07"},
      {"forecast", "--to", "W6", "--flux", "\x1b]0;x\x07"},
      {"--no-such\x1b[31m"},
      {"--headless", "--keys", (dir.path() / "bad.keys").string()},
  };
  for (const std::vector<std::string>& args : runs) {
    RunResult r = Run(args);
    EXPECT_NE(r.status, 0) << args[0];
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("^["), std::string::npos) << r.err;
  }
}

// Folders and files that a run names on standard output (--init, a
// rebuilt TARGETS.DAT, the space-weather files) show their control
// characters there too.
TEST_F(CliBinary, NamesOnStandardOutputShowTheirControlCharacters) {
  TempDir dir;
  const std::string odd = "x\x1b[2J\x07y";
  const fs::path work = dir.path() / odd;
  const fs::path cty = dir.path() / ("c" + odd + ".dat");
  RunResult init = RunQuivora({"--init", work.string()}, dir.path());
  ASSERT_EQ(init.status, 0) << init.err;
  fs::copy_file(fs::path(QUIVORA_FIXTURES) / "solar" / "WWV.TXT", work / ("w" + odd + ".TXT"));
  fs::copy_file(fs::path(QUIVORA_FIXTURES) / "targets" / "small_cty.dat", cty);
  const std::vector<RunResult> runs = {
      init,
      RunQuivora({"solar", "--dir", work.string(), "--date", "2026-12-20"}, dir.path()),
      RunQuivora({"solar", "--dir", work.string(), "--date", "2026-12-20", "--format", "csv"}, dir.path()),
      RunQuivora({"targets", "--from", cty.string(), "--dir", work.string()}, dir.path()),
  };
  for (const RunResult& r : runs) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x^[[2J^Gy"), std::string::npos) << r.out;
  }
}

// Lines past the 600th are not loaded; the command line says so once, so
// that a prefix not found on such a line is explained.
TEST_F(CliBinary, TargetLinesPastTheCapAreNamedOnce) {
  TempDir dir;
  fs::copy_file(Work() / "DEFAULTS.DAT", dir.path() / "DEFAULTS.DAT");
  std::string targets = ReadWhole(Work() / "TARGETS.DAT");
  const std::string first = targets.substr(0, targets.find("\r\n") + 2);
  for (int i = 0; i < 30; ++i) targets += first;
  targets += "QQ9             Past the cap                             41d54m N  12d26m E    1\r\n";
  WriteWhole(dir.path() / "TARGETS.DAT", targets);
  RunResult r = RunQuivora({"prefix", "QQ9"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("quivora: TARGETS.DAT: 11 lines past the 600th are ignored\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("can't find prefix"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("600th", r.err.find("600th") + 1), std::string::npos) << r.err;
}

TEST_F(CliBinary, MonochromeSwitchIsAccepted) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"/B", "path", "--home", "42,85", "--to", "52,0"},
           {"path", "--home", "42,85", "--to", "52,0", "/b"},
           {"--mono", "path", "--home", "42,85", "--to", "52,0"}}) {
    RunResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("3,829"), std::string::npos);
  }
}

// The attribute of the menu bar's first cell in a headless run's attribute dump.
int MenuBarAttribute(const fs::path& attrsFile) {
  std::vector<std::string> lines = SplitLines(ReadWhole(attrsFile));
  if (lines.empty() || lines[0].empty()) return -1;
  std::string legend = std::string(1, lines[0][0]) + " = ";
  for (const std::string& line : lines) {
    if (line.starts_with(legend)) return std::stoi(line.substr(legend.size()));
  }
  return -1;
}

TEST_F(CliBinary, ColourSchemeFollowsSwitchesAndAdapter) {
  TempDir dir;
  WriteWhole(dir.path() / "empty.keys", "");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int menuBar;
  };
  const Case cases[] = {
      {{}, {}, 48},
      {{"/B"}, {}, 112},
      {{"/b"}, {}, 112},
      {{"--mono"}, {}, 112},
      {{}, {"NO_COLOR=1"}, 112},
      {{}, {"NO_COLOR="}, 48},
      {{"--adapter", "9"}, {}, 112},  // MCGA colour still gets the monochrome scheme
      {{"--adapter", "5"}, {}, 48},
      {{"--adapter", "3", "/B"}, {}, 112},
      {{}, {"QUIVORA_ADAPTER=1"}, 112},
  };
  fs::path attrs = dir.path() / "attrs.txt";
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--keys", (dir.path() / "empty.keys").string(),
                                     "--dump", (dir.path() / "screen.txt").string(), "--dump-attrs",
                                     attrs.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunQuivora(args, Work(), c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(MenuBarAttribute(attrs), c.menuBar) << (c.args.empty() ? "" : c.args[0]);
  }
}

// A program installed without its window says which package brings it.
TEST_F(CliBinary, TheWindowMissingNamesItsPackage) {
  TempDir alone;
  const fs::path copy = alone.path() / "bin" / "quivora";
  fs::create_directories(copy.parent_path());
  fs::copy_file(BinaryPath(), copy);
  const std::string saved = BinaryPath();
  setenv("QUIVORA_BINARY", copy.c_str(), 1);
  const RunResult window = RunQuivora({"--window"}, Work(), {"DISPLAY=:0"});
  setenv("QUIVORA_BINARY", saved.c_str(), 1);
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.err.find("the window needs the package quivora-window"), std::string::npos) << window.err;
  EXPECT_NE(window.err.find((alone.path() / "libexec" / "quivora").string()), std::string::npos) << window.err;
}

TEST_F(CliBinary, InteractiveNeedsATerminal) {
  RunResult r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.err.empty());
}

TEST_F(CliBinary, HeadlessRunDumpsTheScreen) {
  TempDir dir;
  WriteWhole(dir.path() / "bad.keys", "Enter\nNoSuchKey\n");
  RunResult bad = RunQuivora({"--headless", "--keys", (dir.path() / "bad.keys").string()}, Work());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;

  // An empty script: start-up runs, the input ends at the main menu, the screen is dumped.
  WriteWhole(dir.path() / "empty.keys", "# nothing\n");
  fs::path dump = dir.path() / "screen.txt", attrs = dir.path() / "attrs.txt";
  RunResult ok = RunQuivora({"--headless", "--keys", (dir.path() / "empty.keys").string(), "--dump",
                             dump.string(), "--dump-attrs", attrs.string(), "--date", "2024-03-15"},
                            Work());
  EXPECT_EQ(ok.status, 0) << ok.err;
  std::vector<std::string> screen = SplitLines(ReadWhole(dump));
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_NE(screen[0].find("Propagation"), std::string::npos) << screen[0];
  EXPECT_FALSE(ReadWhole(attrs).empty());

  // Without --dump the screen goes to standard output.
  RunResult toStdout = RunQuivora({"--headless", "--keys", (dir.path() / "empty.keys").string()}, Work());
  EXPECT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_NE(toStdout.out.find("Propagation"), std::string::npos);
  // A device is written to as it is (no temporary file beside it).
  RunResult toDevice = RunQuivora(
      {"--headless", "--keys", (dir.path() / "empty.keys").string(), "--dump", "/dev/stdout"}, Work());
  EXPECT_EQ(toDevice.status, 0) << toDevice.err;
  EXPECT_EQ(toDevice.out, toStdout.out);
  // A screen that does not reach standard output is a failure.
  RunResult toFull = RunQuivoraTo({"--headless", "--keys", (dir.path() / "empty.keys").string()}, Work(), "/dev/full");
  EXPECT_EQ(toFull.status, 1);
  EXPECT_NE(toFull.err.find("cannot write to standard output: No space left on device"), std::string::npos)
      << toFull.err;

  // A missing start-up file ends the run with its name.
  RunResult missing = RunQuivora({"--headless", "--keys", (dir.path() / "empty.keys").string(), "--dir",
                                  dir.path().string()},
                                 Work());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("DEFAULTS.DAT"), std::string::npos) << missing.err;
}

TEST_F(CliBinary, HeadlessKeysFromAPipeOrStandardInput) {
  TempDir dir;
  // "-" reads the script from standard input (here /dev/null: an empty script).
  RunResult fromStdin = RunQuivora({"--headless", "--keys", "-"}, Work());
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_NE(fromStdin.out.find("Propagation"), std::string::npos);

  // A named pipe, as a script generator would feed it.
  const fs::path pipe = dir.path() / "keys.fifo";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(pipe) << "Alt+R\n"; });
  RunResult fromPipe = RunQuivora({"--headless", "--keys", pipe.string()}, Work());
  writer.join();
  EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
  EXPECT_NE(fromPipe.out.find("Authorized Freqs..."), std::string::npos) << fromPipe.out;

  // A device that never ends is not a script.
  RunResult endless = RunQuivora({"--headless", "--keys", "/dev/zero"}, Work());
  EXPECT_EQ(endless.status, 1);
}

TEST_F(CliBinary, BatchRunsForecastEveryTargetInOneProcess) {
  // Three targets: one header, each row keyed by its target.
  RunResult three = Run({"forecast", "--to", "DL", "--to", "JA", "--to", "33S,151E", "-f", "csv",
                         "--date", "2026-03-15"});
  ASSERT_EQ(three.status, 0) << three.err;
  std::vector<std::string> lines = SplitLines(three.out);
  ASSERT_EQ(lines.size(), 1u + 3 * 25);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("local,"); }), 1)
      << "the header once";
  // Keyed by the key each call found and its entry's label: Germany's DL, Japan's JA.
  EXPECT_NE(lines[1].find(",DL,DL     - Fed. Rep. of Germany,2026-03-15,"), std::string::npos) << lines[1];
  EXPECT_NE(lines[26].find(",JA,JA     - Japan (Kanto),2026-03-15,"), std::string::npos) << lines[26];
  EXPECT_NE(lines[51].find(",\"-33,-151\",\"-33,-151\",2026-03-15,"), std::string::npos) << lines[51];

  // A file with a bad line: reported by its line number, the rest forecast, exit 1.
  WriteWhole(Work() / "calls.txt", "# today's skeds\nDL1ABC\n\nQQ9QQQ\n  VK2XY  \r\n");
  RunResult file = Run({"forecast", "--targets", "calls.txt", "-f", "csv"});
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(SplitLines(file.out).size(), 1u + 2 * 25) << file.out;
  EXPECT_NE(file.err.find("calls.txt line 4: can't find prefix \"QQ9QQQ\""), std::string::npos) << file.err;

  // JSON: one document with a forecast a line, of one target as of several.
  RunResult json = Run({"forecast", "--to", "DL", "--to", "G", "-f", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  std::vector<std::string> jsonLines = SplitLines(json.out);
  ASSERT_EQ(jsonLines.size(), 7u) << json.out;
  EXPECT_EQ(jsonLines[1], "  \"schema\": 2,");
  EXPECT_EQ(jsonLines[2], "  \"forecasts\": [");
  EXPECT_TRUE(jsonLines[3].starts_with("    {\"target\": {\"key\": \"DL\", \"label\": \"DL     - Fed. Rep. of Germany\", "
                                       "\"latitude\": 51, \"longitude\": 10,"))
      << jsonLines[3];
  RunResult one = Run({"forecast", "--to", "DL", "-f", "json"});
  std::vector<std::string> oneLines = SplitLines(one.out);
  ASSERT_EQ(oneLines.size(), 6u) << one.out;
  EXPECT_EQ(oneLines[1], jsonLines[1]);
  EXPECT_EQ(oneLines[2], jsonLines[2]);
  EXPECT_EQ(oneLines[3], jsonLines[3].substr(0, jsonLines[3].size() - 1)) << "the same object, the last of its list";

  EXPECT_EQ(Run({"forecast", "--to", "DL", "--to", "G", "-f", "png", "-o", "x.png"}).status, 2);

  // The whole database in one run: every entry once, from the file's first
  // line to its last, and nothing else.
  TempDir database;
  fs::copy_file(Work() / "DEFAULTS.DAT", database.path() / "DEFAULTS.DAT");
  WriteWhole(database.path() / "TARGETS.DAT",
             "3D2             Fiji                                    *18d00m S  178d00mE   12\r\n"
             "3D2             Rotuma Island                           *12d29m S  177d05mE   12\r\n"
             "JA              Japan                                   *36d00m N  138d00mE    9\r\n"
             "ZS              South Africa                            *29d00m S   24d00mE    2\r\n");
  RunResult all = Run({"forecast", "--all", "-f", "csv", "--date", "2026-03-15", "--dir", database.path().string()});
  ASSERT_EQ(all.status, 0) << all.err;
  std::vector<std::string> allLines = SplitLines(all.out);
  ASSERT_EQ(allLines.size(), 1u + 4 * 25) << all.out;
  // A key that names several entries: each row says which by its label.
  EXPECT_NE(allLines[1].find(",3D2,3D2    - Fiji,2026-03-15,"), std::string::npos) << allLines[1];
  EXPECT_NE(allLines[26].find(",3D2,3D2    - Rotuma Island,2026-03-15,"), std::string::npos) << allLines[26];
  EXPECT_NE(allLines[51].find(",JA,JA     - Japan,2026-03-15,"), std::string::npos) << allLines[51];
  EXPECT_NE(allLines[100].find(",ZS,ZS     - South Africa,2026-03-15,"), std::string::npos) << allLines[100];
}

TEST_F(CliBinary, OutputForScripts) {
  // JSON carries a schema version, the date with its year and each row's UTC time.
  RunResult json = Run({"--date", "2031-07-04", "forecast", "--to", "DL", "-f", "json", "--date", "12-31"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"schema\": 2,"), std::string::npos);
  EXPECT_NE(json.out.find("\"date\": \"2031-12-31\""), std::string::npos) << "a date without a year is this year's";
  EXPECT_NE(json.out.find("\"utc\": \"2032-01-01T05:00Z\"}"), std::string::npos) << json.out;

  // "--out -" is standard output.
  RunResult png = Run({"forecast", "--to", "W6", "-f", "png", "-o", "-"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_FALSE(fs::exists(Work() / "-"));

  // A failed write is a failure.
  struct stat full {};
  if (stat("/dev/full", &full) == 0) {
    RunResult r = RunQuivoraTo({"forecast", "--to", "DL", "-f", "csv"}, Work(), "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
  }

  // Repeated single-valued options and unknown short options are usage errors that name them.
  RunResult twice = Run({"forecast", "--to", "DL", "-f", "csv", "--format", "json"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("--format is given more than once"), std::string::npos) << twice.err;
  RunResult unknown = Run({"path", "--to", "DL", "-x"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown option -x"), std::string::npos) << unknown.err;
}

TEST_F(CliBinary, LocatorsAndKilometres) {
  // A locator is a position (its square's centre), before any prefix search.
  RunResult square = Run({"path", "--home", "FN31pr", "--to", "jo62qm", "-f", "json", "--units", "km"});
  ASSERT_EQ(square.status, 0) << square.err;
  EXPECT_NE(square.out.find("\"label\": \"JO62qm\", \"latitude\": 52.520832, \"longitude\": 13.375"),
            std::string::npos)
      << square.out;
  EXPECT_NE(square.out.find("\"home\": {\"latitude\": 41.729168, \"longitude\": -72.708336}"), std::string::npos)
      << square.out;
  EXPECT_NE(square.out.find("\"units\": \"km\""), std::string::npos);
  // The same path in miles and in km, text form.
  RunResult miles = Run({"path", "--home", "42,85", "--to", "52,0"});
  RunResult km = Run({"path", "--home", "42,85", "--to", "52,0", "--units", "km"});
  EXPECT_EQ(miles.out, "Short Path:  3,829 miles @  48 degrees\nLong Path:  21,026 miles @ 228 degrees\n");
  EXPECT_EQ(km.out, "Short Path:  6,162 km @  48 degrees\nLong Path:  33,838 km @ 228 degrees\n");

  // "prefix:" with nothing after it names no target.
  for (const char* empty : {"prefix:", "PREFIX:  "}) {
    RunResult none = Run({"forecast", "--to", empty});
    EXPECT_EQ(none.status, 2) << empty << none.out;
    EXPECT_NE(none.err.find("--to needs a call sign, prefix, locator or LAT,LON"), std::string::npos) << none.err;
  }
  // FN31 is the locator; prefix:FN is France's prefix.
  RunResult asPrefix = Run({"path", "--to", "prefix:FN31", "-f", "json"});
  ASSERT_EQ(asPrefix.status, 0) << asPrefix.err;
  EXPECT_NE(asPrefix.out.find("\"label\": \"F "), std::string::npos) << asPrefix.out;
  RunResult located = Run({"path", "--to", "FN31", "-f", "json"});
  EXPECT_NE(located.out.find("\"label\": \"FN31\""), std::string::npos) << located.out;
  EXPECT_EQ(Run({"sun", "--at", "RE78ir", "--date", "06-21"}).status, 0);
  EXPECT_EQ(Run({"path", "--to", "DL", "--units", "yards"}).status, 2);
  // The command line's screens in km when asked: both distances and their unit.
  for (const char* format : {"table", "text", "grid"}) {
    RunResult header = Run({"forecast", "--to", "DL", "--units", "km", "-f", format});
    ASSERT_EQ(header.status, 0) << format << header.err;
    const std::vector<std::string> lines = SplitLines(header.out);
    const std::size_t row = std::string(format) == "grid" ? 2 : 4;
    ASSERT_GT(lines.size(), row + 1) << header.out;
    EXPECT_EQ(lines[row].substr(26, 22), "DISTANCE:  6,088 km   ") << format << "\n" << header.out;
    if (std::string(format) != "grid") {
      EXPECT_EQ(lines[row + 1].substr(36, 9), "33,912 km") << format << "\n" << header.out;
    }
    EXPECT_EQ(header.out.find("miles"), std::string::npos) << format;
  }
  EXPECT_EQ(Run({"forecast", "--to", "DL", "--units", "km", "-f", "csv"}).status, 2) << "csv gives no distance";
}

// Texts that name no target say why: a call at sea or in the air fails (1),
// a broken locator is a usage error (2) naming its rule; prefix: still
// searches such a text, and a key of the database is never refused.
TEST_F(CliBinary, TargetsThatNameNoPlaceSayWhy) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // on standard error, or standard output when 0
  };
  const Case cases[] = {
      {{"prefix", "K1KW/MM"}, 1, "quivora: K1KW/MM is maritime mobile: no country; give the position\n"},
      {{"forecast", "--to", "nq4i/am"}, 1, "quivora: NQ4I/AM is aeronautical mobile: no country; give the position\n"},
      {{"prefix", "FN31yy"}, 2, "\"FN31yy\" is not a locator: third pair runs a-x (prefix:FN31yy searches it"},
      {{"sun", "--at", "SS00"}, 2, "\"SS00\" is not a locator: field letters run A-R"},
      {{"path", "--to", "FN31pr2"}, 2, "\"FN31pr2\" is not a locator: odd length"},
      {{"path", "--to", "DL", "--home", "FN31pz"}, 2, "\"FN31pz\" is not a locator: third pair runs a-x"},
      {{"prefix", "prefix:SS00"}, 0, "Read as: SS00 (as typed)\nMatched: S\n"},
      {{"prefix", "ZL50"}, 0, "Matched: ZL50\n"},
      {{"prefix", "FN31pr27ab"}, 0,
       "Read as: FN31pr27ab (Maidenhead locator: the square's centre)\n"
       "Label                                  Lat     Lon   UTC\n"
       "FN31pr27ab                           41.74   72.73    -5\n"},
      {{"prefix", "HK3XYZ/0M"}, 0, "Read as: HK0M (call area after the /)\nMatched: HK0M\n"},
      {{"prefix", "CM"}, 0, "Read as: CO (main prefix of its country)\nMatched: CO\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.out, "") << c.args[1];
    }
  }
  // A locator needs no TARGETS.DAT.
  TempDir empty;
  EXPECT_EQ(RunQuivora({"prefix", "JO62qm", "--dir", empty.path().string()}, empty.path()).status, 0);
}

TEST_F(CliBinary, TargetsRebuildsTheDatabaseKeepingTheOperatorsLines) {
  TempDir dir;
  const fs::path fixtures = fs::path(QUIVORA_FIXTURES) / "targets";
  fs::copy_file(fixtures / "small_cty.dat", dir.path() / "cty.dat");
  const std::string own = "DL              My club station                          50d00m N   8d00m E    1";
  const std::string old = own + "\r\n" + "ZZ              Gone                                    *10d00m N  10d00m E    1\r\n";
  WriteWhole(dir.path() / "TARGETS.DAT", old);

  RunResult dry = RunQuivora({"targets", "--from", "cty.dat", "--dry-run"}, dir.path());
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("lines added, 1 removed and 0 changed; 1 of your own lines are kept."), std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("\n- ZZ              Gone"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("\n+ JY              Jordan"), std::string::npos) << dry.out;
  EXPECT_EQ(ReadWhole(dir.path() / "TARGETS.DAT"), old);

  RunResult made = RunQuivora({"targets", "--from", "cty.dat"}, dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("generated from cty.dat and 1 of your own; the previous file is TARGETS.BAK"),
            std::string::npos)
      << made.out;
  EXPECT_EQ(ReadWhole(dir.path() / "TARGETS.BAK"), old);
  const std::string bytes = ReadWhole(dir.path() / "TARGETS.DAT");
  EXPECT_NE(bytes.find("\r\n" + own + "\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("Gone"), std::string::npos);
  // The result is what the program reads: the operator's line is found by its key.
  RunResult prefix = RunQuivora({"prefix", "DL"}, dir.path());
  EXPECT_NE(prefix.out.find("My club station"), std::string::npos) << prefix.out;
  RunResult jordan = RunQuivora({"prefix", "JY1ABC"}, dir.path());
  EXPECT_NE(jordan.out.find("JY     - Jordan"), std::string::npos) << jordan.out;

  // Running again changes nothing.
  RunResult again = RunQuivora({"targets", "--from", "cty.dat", "--dry-run"}, dir.path());
  EXPECT_NE(again.out.find("0 lines added, 0 removed and 0 changed"), std::string::npos) << again.out;
}

// The shipped EXACT.DAT is asked before a text is read as a locator: a
// call of the country file shaped like one is that call, broken (RA22NY) or
// sound (GB22GD), on every command; other such texts are still locators or
// refused, and prefix: still searches the keys alone.
TEST_F(CliBinary, CallsShapedLikeLocatorsAreTheCountryFilesCalls) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // on standard output, or standard error when not 0
  };
  const Case cases[] = {
      {{"prefix", "ra22ny"}, 0, "Read as: RA22NY (exact call of the country file)\nMatched: RA22NY\n"},
      {{"prefix", "GB22GD"}, 0, "Read as: GB22GD (exact call of the country file)\nMatched: GB22GD\n"},
      {{"path", "--to", "GB22GD", "-f", "json"}, 0, "Isle of Man"},
      {{"forecast", "--to", "RA22NY"}, 0, "TO: R2     - European Russia"},
      {{"prefix", "JO62qm"}, 0, "Read as: JO62qm (Maidenhead locator: the square's centre)\n"},
      {{"prefix", "prefix:GB22GD"}, 0, "Read as: GB22GD (as typed)\n"},
      {{"path", "--to", "FN31yy"}, 2, "\"FN31yy\" is not a locator: third pair runs a-x"},
      {{"prefix", "LU8AEU/MM"}, 1, "LU8AEU/MM is maritime mobile: no country; give the position"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.says), std::string::npos) << c.args[1] << ": " << r.out << r.err;
  }
}

// EXACT.DAT comes with TARGETS.DAT; the calls it lists are found there
// first, by prefix and by the command line's targets. A damaged one is said
// on standard error, and without it calls are read as before.
TEST_F(CliBinary, TargetsWritesTheExactCallsThatAreLookedUpFirst) {
  TempDir dir;
  fs::copy_file(fs::path(QUIVORA_FIXTURES) / "targets" / "small_cty.dat", dir.path() / "cty.dat");
  WriteWhole(dir.path() / "TARGETS.DAT", "DL              My club station                          50d00m N   8d00m E    1\r\n");
  RunResult dry = RunQuivora({"targets", "--from", "cty.dat", "--dry-run"}, dir.path());
  EXPECT_NE(dry.out.find("EXACT.DAT would list 3 exact calls of the country file."), std::string::npos) << dry.out;
  EXPECT_FALSE(fs::exists(dir.path() / "EXACT.DAT"));
  RunResult made = RunQuivora({"targets", "--from", "cty.dat"}, dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("EXACT.DAT: 3 exact calls"), std::string::npos) << made.out;
  EXPECT_EQ(ReadWhole(dir.path() / "EXACT.DAT"),
            "3Y/LA1ABC       3Y              Peter 1 Island\r\n"
            "3Y/ZS6GCM       3Y              Bouvet\r\n"
            "W1AW/KH6        K1              New England\r\n");

  RunResult exact = RunQuivora({"prefix", "w1aw/kh6"}, dir.path());
  ASSERT_EQ(exact.status, 0) << exact.err;
  EXPECT_EQ(exact.out.substr(0, exact.out.find("Label")),
            "Read as: W1AW/KH6 (exact call of the country file)\nMatched: W1AW/KH6\n");
  EXPECT_NE(exact.out.find("K1     - New England"), std::string::npos) << exact.out;
  RunResult json = RunQuivora({"prefix", "3Y/ZS6GCM", "--format", "json"}, dir.path());
  EXPECT_NE(json.out.find("\"rule\": \"exact call of the country file\""), std::string::npos) << json.out;
  RunResult path = RunQuivora({"path", "--home", "42,72", "--to", "3Y/LA1ABC", "-f", "json"}, dir.path());
  ASSERT_EQ(path.status, 0) << path.err;
  EXPECT_NE(path.out.find("Peter 1 Island"), std::string::npos) << path.out;

  // Damaged: its sound lines still serve, and a damaged line met is said
  // and passed over.
  WriteWhole(dir.path() / "EXACT.DAT", "3Y/ZS6GCM\r\nW1AW/KH6        K1              New England\r\n");
  RunResult sound = RunQuivora({"prefix", "W1AW/KH6"}, dir.path());
  EXPECT_EQ(sound.status, 0);
  EXPECT_NE(sound.out.find("exact call of the country file"), std::string::npos) << sound.out;
  EXPECT_EQ(sound.err, "");
  RunResult damaged = RunQuivora({"prefix", "3Y/ZS6GCM"}, dir.path());
  EXPECT_EQ(damaged.status, 0);
  EXPECT_NE(damaged.out.find("3Y     - Bouvet"), std::string::npos) << damaged.out;  // read as a call
  EXPECT_EQ(damaged.err, "quivora: EXACT.DAT line 1: no TARGETS.DAT line after the call; the line is left out\n");

  // Without it the call is read as a call: Hawaii, by the part after the "/".
  fs::remove(dir.path() / "EXACT.DAT");
  RunResult without = RunQuivora({"prefix", "W1AW/KH6"}, dir.path());
  EXPECT_EQ(without.status, 0);
  EXPECT_EQ(without.err, "");
  EXPECT_NE(without.out.find("Hawaii"), std::string::npos) << without.out;
}

TEST_F(CliBinary, TargetsRefusesWhatIsNotACountryFile) {
  TempDir dir;
  const fs::path fixtures = fs::path(QUIVORA_FIXTURES) / "targets";
  const std::string old = "DL              My club station                          50d00m N   8d00m E    1\r\n";
  WriteWhole(dir.path() / "TARGETS.DAT", old);
  struct Case {
    const char* fixture;
    const char* message;
  };
  const Case cases[] = {
      {"not_a_country_file.html", "line 1: not an entity line of a country file"},
      {"truncated_cty.dat", "line 6: the file ends inside the prefix list of Alaska (cut short?)"},
  };
  for (const Case& c : cases) {
    const std::string from = (fixtures / c.fixture).string();
    RunResult r = RunQuivora({"targets", "--from", from}, dir.path());
    EXPECT_EQ(r.status, 1) << c.fixture;
    EXPECT_NE(r.err.find(from + " " + c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("TARGETS.DAT left as it is"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWhole(dir.path() / "TARGETS.DAT"), old);
    EXPECT_FALSE(fs::exists(dir.path() / "TARGETS.BAK"));
  }
  RunResult missing = RunQuivora({"targets", "--from", "nowhere.dat"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quivora: cannot read nowhere.dat: no such file\n");
  RunResult usage = RunQuivora({"targets"}, dir.path());
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("give the country file with --from FILE"), std::string::npos) << usage.err;
}

// A country file of more exact calls than EXACT.DAT can hold (the program
// reads a data file up to 16 MB) is refused before anything is replaced.
TEST_F(CliBinary, TargetsRefusesMoreExactCallsThanEXACTDATHolds) {
  TempDir dir;
  std::string cty = ReadWhole(fs::path(QUIVORA_FIXTURES) / "targets" / "small_cty.dat");
  std::string calls = "=W1AW/KH6";
  for (int i = 0; i < 360000; ++i) calls += ",=W" + std::to_string(i) + "Q";
  const std::size_t at = cty.find("=W1AW/KH6;");
  ASSERT_NE(at, std::string::npos);
  cty.replace(at, 9, calls);
  WriteWhole(dir.path() / "cty.dat", cty);
  const std::string old = "DL              My club station                          50d00m N   8d00m E    1\r\n";
  WriteWhole(dir.path() / "TARGETS.DAT", old);
  for (const bool dryRun : {true, false}) {
    RunResult r = dryRun ? RunQuivora({"targets", "--from", "cty.dat", "--dry-run"}, dir.path())
                         : RunQuivora({"targets", "--from", "cty.dat"}, dir.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("cty.dat lists 360003 exact calls, too many for EXACT.DAT"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWhole(dir.path() / "TARGETS.DAT"), old);
    EXPECT_FALSE(fs::exists(dir.path() / "EXACT.DAT"));
    EXPECT_FALSE(fs::exists(dir.path() / "TARGETS.BAK"));
  }
}

// Names in a country file are shown, never sent to the terminal as commands.
TEST_F(CliBinary, TargetsDryRunShowsControlCharactersAsGlyphs) {
  TempDir dir;
  std::string cty = ReadWhole(fs::path(QUIVORA_FIXTURES) / "targets" / "small_cty.dat");
  const std::size_t at = cty.find("Jordan:");
  ASSERT_NE(at, std::string::npos);
  cty.replace(at, 6, "Jo\x1b]0;pwned\x07rdan");
  WriteWhole(dir.path() / "cty.dat", cty);
  WriteWhole(dir.path() / "TARGETS.DAT", "DL              My club station                          50d00m N   8d00m E    1\r\n");
  RunResult dry = RunQuivora({"targets", "--from", "cty.dat", "--dry-run"}, dir.path());
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out.find('\x1b'), std::string::npos) << dry.out;
  EXPECT_EQ(dry.out.find('\x07'), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("Jo\u2190]0;pwned\u2022rdan"), std::string::npos) << dry.out;
}

// A TARGETS.DAT that exists but cannot be read is an error, not a missing
// file; and a run that cannot replace TARGETS.DAT leaves the older
// TARGETS.BAK too as it was.
TEST_F(CliBinary, TargetsKeepsBothFilesWhenTheyCannotBeReplaced) {
  TempDir dir;
  fs::copy_file(fs::path(QUIVORA_FIXTURES) / "targets" / "small_cty.dat", dir.path() / "cty.dat");
  const fs::path targets = dir.path() / "TARGETS.DAT";
  const fs::path backup = dir.path() / "TARGETS.BAK";
  const std::string own = "DL              My club station                          50d00m N   8d00m E    1\r\n";
  const std::string older = "older backup\r\n";

  // Too large to read (17 MB): named with the reason, nothing replaced, no backup made.
  WriteWhole(targets, own);
  fs::resize_file(targets, 17u << 20);
  RunResult large = RunQuivora({"targets", "--from", "cty.dat"}, dir.path());
  EXPECT_EQ(large.status, 1);
  EXPECT_NE(large.err.find("TARGETS.DAT is too large"), std::string::npos) << large.err;
  EXPECT_NE(large.err.find("left as it is"), std::string::npos) << large.err;
  EXPECT_EQ(fs::file_size(targets), 17u << 20);
  EXPECT_FALSE(fs::exists(backup));

  // Read-only: refused before the older backup is touched.
  WriteWhole(targets, own);
  WriteWhole(backup, older);
  fs::permissions(targets, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunResult readOnly = RunQuivora({"targets", "--from", "cty.dat"}, dir.path());
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_NE(readOnly.err.find("TARGETS.DAT"), std::string::npos) << readOnly.err;
  EXPECT_EQ(ReadWhole(backup), older);
  fs::permissions(targets, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadWhole(targets), own);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }

  // The backup is as private as the file it keeps, new or replacing an
  // older one of wider permissions; the new TARGETS.DAT keeps its own.
  const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  for (const bool olderBackup : {false, true}) {
    fs::remove(backup);
    if (olderBackup) WriteWhole(backup, older);  // 0644 under the usual umask
    fs::permissions(targets, privateMode);
    RunResult rebuilt = RunQuivora({"targets", "--from", "cty.dat"}, dir.path());
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(fs::status(backup).permissions(), privateMode) << olderBackup;
    EXPECT_EQ(fs::status(targets).permissions(), privateMode) << olderBackup;
  }
}

}  // namespace
}  // namespace quivora::test
