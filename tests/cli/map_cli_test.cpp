// `quivora map` run as a process on the shipped data: the GeoJSON document
// and its east-positive points, the states against each target's own
// forecast, the two forms of --at and the clock, the PNG picture, and the
// usage errors.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "tests/cli/run_binary.h"

namespace quivora {
namespace {

using namespace test;

class MapCli : public ::testing::Test {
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
  // The shipped DEFAULTS.DAT: W1AW on EST, flux 150.
  static RunResult Run(const std::vector<std::string>& args) { return RunQuivora(args, Work()); }
  static nlohmann::json Document(const std::vector<std::string>& args) {
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json{};
  }

  static TempDir* folder_;
};
TempDir* MapCli::folder_ = nullptr;

// 23:00 UTC on 21 December is 18:00 EST at home.
const std::vector<std::string> kEvening = {"map", "--band", "20", "--at", "2026-12-21T23:00Z"};

TEST_F(MapCli, EveryTargetIsAPointWithItsForecastsStateAtThatHour) {
  const nlohmann::json doc = Document(kEvening);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["type"], "FeatureCollection");
  EXPECT_EQ(doc["schema"], 1);
  EXPECT_EQ(doc["band"], "20m");
  EXPECT_EQ(doc["utc"], "2026-12-21T23:00Z");
  const nlohmann::json& features = doc["features"];
  const RunResult csv = Run({"map", "--band", "20", "--at", "2026-12-21T23:00Z", "-f", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> rows = SplitLines(csv.out);
  ASSERT_EQ(rows.size(), features.size() + 1);
  EXPECT_EQ(rows[0], "key,label,latitude,longitude,state,hpf,muf,fot,luf,utc");
  EXPECT_GT(features.size(), 500u);

  // One target of each state: its own forecast from the same position, at
  // local hour 18 of that date, says the same of 20 m.
  std::map<std::string, std::size_t> firstOf;
  int open = 0;
  for (std::size_t i = 0; i < features.size(); ++i) {
    const nlohmann::json& f = features[i];
    EXPECT_EQ(f["type"], "Feature");
    EXPECT_EQ(f["geometry"]["type"], "Point");
    EXPECT_EQ(f["properties"]["utc"], "2026-12-21T23:00Z");
    const std::string state = f["properties"]["state"];
    firstOf.emplace(state, i);
    if (state == "best" || state == "open") ++open;
  }
  EXPECT_EQ(doc["open"], open);
  ASSERT_EQ(firstOf.size(), 5u) << "not every state occurs";
  for (const auto& [state, i] : firstOf) {
    const nlohmann::json& point = features[i];
    const double east = point["geometry"]["coordinates"][0];
    const double north = point["geometry"]["coordinates"][1];
    // The program's positions are west positive: the forecast takes -east.
    const std::string to = std::to_string(north) + "," + std::to_string(-east);
    const nlohmann::json forecast =
        Document({"forecast", "--to", to, "--date", "2026-12-21", "-f", "json"})["forecasts"][0];
    ASSERT_TRUE(forecast.contains("rows")) << to;
    const nlohmann::json& row = forecast["rows"][18];
    EXPECT_EQ(row["local"], 18);
    EXPECT_EQ(row["bands"]["20m"], state) << point["properties"]["label"];
    EXPECT_EQ(row["hpf"], point["properties"]["hpf"]) << point["properties"]["label"];
    EXPECT_EQ(row["luf"], point["properties"]["luf"]) << point["properties"]["label"];
  }
}

TEST_F(MapCli, PointsAreEastPositiveAsGeoJsonHasThem) {
  const nlohmann::json doc = Document(kEvening);
  ASSERT_TRUE(doc.is_object());
  // W1AW, 72.7 W; Japan (JA, 36 N 138 E in TARGETS.DAT) east of Greenwich.
  EXPECT_EQ(doc["home"]["coordinates"], nlohmann::json::parse("[-72.7, 41.7]"));
  bool japan = false;
  for (const nlohmann::json& f : doc["features"]) {
    if (f["properties"]["key"] != "JA") continue;
    japan = true;
    EXPECT_GT(f["geometry"]["coordinates"][0].get<double>(), 120.0);
    EXPECT_GT(f["geometry"]["coordinates"][1].get<double>(), 30.0);
  }
  EXPECT_TRUE(japan);
}

// --at 1800 on the working date 2026-12-21 is the same hour as 23:00 UTC;
// without --at the map is of now (the program's clock fixed by --date).
TEST_F(MapCli, LocalTimesAndNowNameTheSameHour) {
  const nlohmann::json utc = Document(kEvening);
  const nlohmann::json local = Document({"map", "--band", "20", "--at", "1800", "--date", "2026-12-21"});
  const nlohmann::json now = Document({"--date", "2026-12-21T23:00", "map", "--band", "20m"});
  ASSERT_TRUE(utc.is_object() && local.is_object() && now.is_object());
  EXPECT_EQ(local, utc);
  EXPECT_EQ(now, utc);
  const nlohmann::json other = Document({"map", "--band", "20", "--at", "2026-12-21T12:00Z"});
  ASSERT_TRUE(other.is_object());
  EXPECT_NE(other["features"], utc["features"]);
}

// --solar as for forecast: the day of the map's hour from the outlook.
TEST_F(MapCli, SolarFileGivesTheDaysFlux) {
  const std::string outlook = std::string(QUIVORA_FIXTURES) + "/solar/27DO.TXT";
  std::vector<std::string> args = kEvening;
  args.insert(args.end(), {"--solar", outlook});
  const RunResult solar = Run(args);
  ASSERT_EQ(solar.status, 0) << solar.err;
  EXPECT_EQ(solar.err, "quivora: Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15\n");
  std::vector<std::string> typed = kEvening;
  typed.insert(typed.end(), {"--flux", "135", "--aindex", "10"});
  EXPECT_EQ(nlohmann::json::parse(solar.out), Document(typed));
  EXPECT_NE(nlohmann::json::parse(solar.out), Document(kEvening));  // DEFAULTS.DAT's flux is 150
}

// The screen's picture: a PNG of the EGA screen, to a file or standard output.
TEST_F(MapCli, PngIsTheScreensPicture) {
  const RunResult piped = Run({"map", "--band", "20", "--at", "2026-12-21T23:00Z", "-f", "png", "-o", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  ASSERT_GT(piped.out.size(), 24u);
  EXPECT_EQ(piped.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto big = [&](std::size_t at) {
    return (static_cast<unsigned char>(piped.out[at]) << 24) | (static_cast<unsigned char>(piped.out[at + 1]) << 16) |
           (static_cast<unsigned char>(piped.out[at + 2]) << 8) | static_cast<unsigned char>(piped.out[at + 3]);
  };
  EXPECT_EQ(piped.out.substr(12, 4), "IHDR");
  EXPECT_EQ(big(16), 640u);
  EXPECT_EQ(big(20), 350u);
  const RunResult written =
      Run({"map", "--band", "20", "--at", "2026-12-21T23:00Z", "-f", "png", "-o", (Work() / "map.png").string()});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadWhole(Work() / "map.png"), piped.out);
}

TEST_F(MapCli, MistakesAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"map"}, "--band is required"},
      {{"map", "--band", "21"}, "--band takes 160, 80, 60, 40, 30, 20, 17, 15, 12, 10 or 6, not \"21\""},
      {{"map", "--band", "20", "--at", "2026-12-21T24:00Z"}, "--at takes a UTC time"},
      {{"map", "--band", "20", "--at", "18"}, "--at takes a UTC time"},
      {{"map", "--band", "20", "-f", "json"}, "--format takes geojson, csv or png, not \"json\""},
      {{"map", "--band", "20", "-f", "png"}, "--format png needs --out FILE"},
      {{"map", "--band", "20", "--out", "x.png"}, "--out goes with --format png"},
      {{"map", "--band", "20", "--at", "2026-12-21T23:00Z", "--date", "12-21"}, "--date goes with --at HHMM"},
      {{"map", "--band", "20", "--flux", "10"}, "--flux takes a number from 65"},
  };
  for (const auto& c : cases) {
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace quivora
