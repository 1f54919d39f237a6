// The command line's table and text output against the screens themselves:
// the same forecast drawn on the headless console must read the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/forecast_output.h"
#include "console/screen_dump.h"
#include "engine/table_format.h"
#include "engine/text_format.h"

namespace quivora {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ScreenRows(const Console& console, int lastRow) {
  std::vector<std::string> rows = ScreenLines(console, 1, 1, lastRow, 80);
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

struct Case {
  const char* name;
  ForecastInputs inputs;
  TargetEntry target;
};

std::vector<Case> Cases() {
  TargetEntry england{"G      - England                      ", 53.0f, 1.0f, 0};
  TargetEntry australia{"-33,-151", -33.0f, -151.0f, 10};
  return {
      {"W1 to England", {41.7f, 72.7f, -5.0f, "EST", "03-15", 150.0f, 10.0f, 1.0f}, england},
      {"unknown A-index, low flux", {42.0f, 85.0f, -5.0f, "EDT", "07-04", 65.0f, 100.0f, 1.0f}, australia},
      {"half-hour zone", {7.0f, -173.2f, 10.5f, "UTC", "12-31", 206.8f, 0.0f, 1.0f}, australia},
  };
}

TEST(ScreenMatch, TableOutputIsTheTableScreen) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ForecastReport report = ComputeForecast(c.inputs, c.target, std::nullopt);
    HeadlessSession session;
    DrawTableHeader(session.console, report.forecast, report.forecast.zoneLabel);
    for (int hour = 0; hour <= 24; ++hour) DrawTableRow(session.console, report.forecast, hour);
    EXPECT_EQ(Lines(ForecastTableText(report.forecast)), ScreenRows(session.console, 23));
  }
}

TEST(ScreenMatch, TextOutputIsTheTextScreen) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ForecastReport report = ComputeForecast(c.inputs, c.target, std::nullopt);
    HeadlessSession session;
    DrawTextHeader(session.console, report.forecast);
    DrawTextSummary(session.console, report.forecast, report.forecast.zoneLabel);
    EXPECT_EQ(Lines(ForecastTextText(report.forecast)), ScreenRows(session.console, 24));
  }
}

}  // namespace
}  // namespace quivora
