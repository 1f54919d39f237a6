// The forecast command's options read into its request record, in-process:
// the values each option gives, the defaults DEFAULTS.DAT fills in, and the
// usage errors of options a format does not take.
#include "app/forecast_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quivora {
namespace {

// The shipped DEFAULTS.DAT: W1AW at 41.7 N 72.7 W, EST (-5), flux 150, A 10, licence class 3.
CliContext ShippedData() {
  CliContext context;
  context.workDir = std::string(QUIVORA_SOURCE_DIR) + "/data";
  context.today = {2027, 1, 3};
  return context;
}

ForecastRequestRead Read(const std::vector<std::string>& args) { return ReadForecastRequest(args, ShippedData()); }

TEST(ForecastRequest, OptionsAndDefaultsFillTheRecord) {
  struct Case {
    std::vector<std::string> args;
    std::string format;
    float homeLongitude;
    float utcOffset;
    std::string zone;
    float flux;
    std::string date;
    int year;
    std::optional<float> step;
    bool kilometres;
    int licenceClass;
    std::vector<std::string> keys;  // each target's matched key, or its label for a position
  };
  const Case cases[] = {
      // Everything else from DEFAULTS.DAT and today's date.
      {{"--to", "DL"}, "table", 72.7f, -5.0f, "EST", 150.0f, "01-03", 2027, {}, false, 0, {"DL"}},
      // A home of its own keeps its own clock, named by its offset.
      {{"--to", "52,0", "--home", "42,85"}, "table", 85.0f, -6.0f, "UTC-6", 150.0f, "01-03", 2027, {}, false, 0,
       {"52,0"}},
      {{"--to", "DL", "--home", "42,85", "--utc-offset", "-5", "--zone", "CDT", "--flux", "180"},
       "table", 85.0f, -5.0f, "CDT", 180.0f, "01-03", 2027, {}, false, 0, {"DL"}},
      // A date without a year is the nearest such day; with one, that year.
      {{"--to", "DL", "--date", "12-31", "-f", "json", "--units", "km"}, "json", 72.7f, -5.0f, "EST", 150.0f,
       "12-31", 2026, {}, true, 3, {"DL"}},
      {{"--to", "DL", "--date", "2028-02-29", "-f", "csv", "--step", "0.5"}, "csv", 72.7f, -5.0f, "EST", 150.0f,
       "02-29", 2028, 0.5f, false, 0, {"DL"}},
      // The grid and --now read the licence class; several targets in order.
      {{"--to", "JA", "--to", "33S,151E", "-f", "grid"}, "grid", 72.7f, -5.0f, "EST", 150.0f, "01-03", 2027, {},
       false, 3, {"JA", "-33,-151"}},
      {{"--to", "JA", "-f", "text", "--now"}, "text", 72.7f, -5.0f, "EST", 150.0f, "01-03", 2027, {}, false, 3,
       {"JA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ForecastRequestRead read = Read(c.args);
    ASSERT_FALSE(read.stop) << read.stop->err;
    const ForecastRequest& r = *read.request;
    EXPECT_EQ(r.format->name, c.format);
    EXPECT_EQ(r.inputs.homeLongitude, c.homeLongitude);
    EXPECT_EQ(r.inputs.utcOffset, c.utcOffset);
    EXPECT_EQ(r.inputs.timeZoneName, c.zone);
    EXPECT_EQ(r.inputs.flux, c.flux);
    EXPECT_EQ(r.inputs.aIndex, 10.0f);
    EXPECT_EQ(r.inputs.date, c.date);
    EXPECT_EQ(r.year, c.year);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.kilometres, c.kilometres);
    EXPECT_EQ(r.licenceClass, c.licenceClass);
    std::vector<std::string> keys;
    for (const TargetChoice& t : r.targets) keys.push_back(t.fromPosition ? t.entry->label : t.matched);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(ForecastRequest, TheTargetsOffsetAndTheFormatsOwnOptions) {
  const ForecastRequestRead offset = Read({"--to", "DL", "--to", "JA", "--target-utc-offset", "3"});
  ASSERT_FALSE(offset.stop);
  for (const TargetChoice& t : offset.request->targets) EXPECT_EQ(t.entry->utcOffset, 3);
  const ForecastRequestRead png = Read({"--to", "DL", "-f", "png", "-o", "dl.png", "--monitor", "cgahi"});
  ASSERT_FALSE(png.stop);
  EXPECT_EQ(png.request->formatOptions, (FormatOptions{{"--monitor", "cgahi"}, {"--out", "dl.png"}}));
}

TEST(ForecastRequest, WhatAFormatDoesNotTakeStopsTheRunAsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // the start of standard error
  };
  const Case cases[] = {
      {{}, kExitUsage, "quivora forecast: --to is required (or --targets FILE, or --all)\n"},
      {{"--to", "DL", "--step", "1"}, kExitUsage, "quivora forecast: --step goes with --format csv, json or png\n"},
      {{"--to", "DL", "--now"}, kExitUsage,
       "quivora forecast: --now goes with --format text (grid and json always say what is open now)\n"},
      {{"--to", "DL", "--units", "km", "-f", "csv"}, kExitUsage,
       "quivora forecast: --units km goes with --format table, text, grid or json (csv gives no distance)\n"},
      {{"--to", "DL", "--to", "G", "-f", "png", "-o", "x.png"}, kExitUsage,
       "quivora forecast: --format png draws one target; give one --to\n"},
      {{"--to", "DL", "--out", "x.png"}, kExitUsage, "quivora forecast: --out does not go with --format table\n"},
      {{"--to", "DL", "-f", "xml"}, kExitUsage,
       "quivora forecast: --format takes table, text, grid, csv, json, png, not \"xml\"\n"},
      {{"--to", "DL", "--flux", "12"}, kExitUsage, "quivora forecast: --flux takes a number from 65 to 99999"},
      {{"--to", "QQ9QQQ"}, kExitFailure, "quivora: can't find prefix \"QQ9QQQ\" in TARGETS.DAT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ForecastRequestRead read = Read(c.args);
    ASSERT_TRUE(read.stop);
    EXPECT_FALSE(read.request);
    EXPECT_EQ(read.stop->status, c.status);
    EXPECT_TRUE(read.stop->err.starts_with(c.message)) << read.stop->err;
  }
  const ForecastRequestRead help = Read({"--help", "--to", "DL"});
  EXPECT_TRUE(help.help);
  EXPECT_FALSE(help.request);
  EXPECT_FALSE(help.stop);
}

}  // namespace
}  // namespace quivora
