// The command line's today without --date: the home zone's date (UTC plus
// DEFAULTS.DAT's offset), not the machine's, on a clock set across midnight.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/cli.h"

namespace quivora {
namespace {

std::string DataDir() { return std::string(QUIVORA_SOURCE_DIR) + "/data"; }

// The shipped DEFAULTS.DAT keeps W1AW's clock, UTC-5.
CliContext At(std::int64_t utcNow, CalendarDate machineToday, bool todayAtHome) {
  CliContext context{DataDir(), machineToday, {}, utcNow, {}, {}};
  context.todayAtHome = todayAtHome;
  return context;
}

nlohmann::json Json(const std::vector<std::string>& args, const CliContext& context) {
  const CliResult r = RunCli(args, context);
  EXPECT_TRUE(r.status == kExitOk || args[0] == "solar") << r.err;
  return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(HomeToday, TheDefaultDateIsTheHomeZonesDate) {
  const struct {
    std::int64_t utc;
    CalendarDate machine;  // the machine's own date (set to UTC)
    bool atHome;
    const char* date;
  } cases[] = {
      {1773626400, {2026, 3, 16}, true, "2026-03-15"},   // 02:00 UTC on the 16th: 21:00 on the 15th at home
      {1773617400, {2026, 3, 15}, true, "2026-03-15"},   // 23:30 UTC, 18:30 at home: the same day
      {1773644400, {2026, 3, 16}, true, "2026-03-16"},   // 07:00 UTC: past midnight at home too
      {1773626400, {2026, 3, 16}, false, "2026-03-16"},  // a date fixed for the run wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utc);
    const CliContext context = At(c.utc, c.machine, c.atHome);
    EXPECT_EQ(Json({"sun", "--at", "W1AW", "-f", "json"}, context)["date"], c.date);
    const nlohmann::json forecast = Json({"forecast", "--to", "G", "-f", "json", "--flux", "150", "--aindex", "5"}, context);
    EXPECT_EQ(forecast["forecasts"][0]["date"], c.date);
  }
}

// A forecast's home clock given on the command line is the home zone:
// --utc-offset, or the offset of --home's longitude.
TEST(HomeToday, AForecastsOwnHomeClockGivesItsDate) {
  const CliContext context = At(1773626400, {2026, 3, 16}, true);  // 02:00 UTC on the 16th
  const std::vector<std::string> forecast = {"forecast", "--to", "G", "-f", "json", "--flux", "150", "--aindex", "5"};
  std::vector<std::string> args = forecast;
  args.insert(args.end(), {"--utc-offset", "1"});
  EXPECT_EQ(Json(args, context)["forecasts"][0]["date"], "2026-03-16");
  args = forecast;
  args.insert(args.end(), {"--home", "35.7N,139.7E"});  // Tokyo, UTC+9
  EXPECT_EQ(Json(args, context)["forecasts"][0]["date"], "2026-03-16");
  args = forecast;
  args.insert(args.end(), {"--home", "34N,118W"});  // Los Angeles, UTC-8
  EXPECT_EQ(Json(args, context)["forecasts"][0]["date"], "2026-03-15");
}

// New Year's Eve at home while the machine is already in January: the
// forecast day, and the space-weather day, is the old year's last.
TEST(HomeToday, TheYearIsTheHomeZonesToo) {
  const CliContext context = At(1798768800, {2027, 1, 1}, true);  // 2027-01-01 02:00 UTC
  EXPECT_EQ(Json({"solar", "-f", "json"}, context)["date"], "2026-12-31");
  // The nearest 07-02 to the 31st is July gone; to 1 January, July to come.
  EXPECT_EQ(Json({"solar", "-f", "json", "--date", "07-02"}, context)["date"], "2026-07-02");
}

}  // namespace
}  // namespace quivora
