// Pure parsing of what the user types on the command line: positions, dates,
// numbers and the program's own options. No I/O here, so every rule can be
// tested directly.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "base/calendar.h"

namespace quivora {

// A position in the program's convention: degrees, north and WEST positive.
struct Position {
  float latitude = 0.0f;
  float longitude = 0.0f;
};

struct PositionParse {
  std::optional<Position> position;
  std::string error;  // what is wrong, when position is empty
};

// "LAT,LON" as signed degrees in the program's convention ("42.5,85.3" is
// 42.5 N 85.3 W), or with hemisphere letters ("42.5N,85.3W", "33S,151E"),
// which may then come in either order. Latitude within +-90, longitude +-180.
PositionParse ParsePosition(std::string_view text);

// A plain decimal number (optional sign, digits, optional point and exponent),
// the whole text and nothing else; never NaN or infinite.
std::optional<float> ParseDecimal(std::string_view text);

// A whole number, the whole text and nothing else.
std::optional<int> ParseInteger(std::string_view text);

// The graph time steps: 0.25, 0.5, 1, 2, 3 or 4 hours.
std::optional<float> ParseStep(std::string_view text);

// YYYY-MM-DD, a real calendar date.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// HH:MM, optionally with a closing "Z": minutes since midnight.
std::optional<int> ParseUtcTimeOfDay(std::string_view text);

// A forecast date: MM-DD (also M-D, MM/DD, or YYYY-MM-DD, whose year only
// decides whether 02-29 exists). The day must exist in its month (02-29
// allowed without a year). Returns the date as the "mm-dd" text the forecast
// record keeps.
std::optional<std::string> ParseMonthDay(std::string_view text);

// What the environment contributes to the start-up options.
struct Environment {
  std::string noColor;   // NO_COLOR
  std::string adapter;   // QUIVORA_ADAPTER
  std::string printer;   // QUIVORA_PRINTER
  std::string dir;       // QUIVORA_DIR
  std::string dataHome;  // XDG_DATA_HOME
  std::string home;      // HOME
  std::string backend;   // QUIVORA_BACKEND: "window" asks for --window, "lines" for --lines
  std::string lines;     // QUIVORA_LINES: "1" asks for --lines
  std::string term;      // TERM: "dumb" can show no screen, so it gets lines
};

enum class RunMode { Interactive, Init, Help, Version, Headless, Subcommand };

struct MainOptions {
  RunMode mode = RunMode::Interactive;
  bool monochrome = false;       // "/B", --mono or NO_COLOR
  bool window = false;           // --window or QUIVORA_BACKEND=window: a desktop window, not the terminal
  bool lines = false;            // --lines, QUIVORA_LINES=1 or TERM=dumb: plain lines for a screen reader
  int adapter = 0;               // emulated display adapter 1..9; 0 detects
  std::string workDir;           // --dir; empty when not given
  std::optional<CalendarDate> today;  // --date fixes today's date
  std::optional<int> utcMinute;  // --date YYYY-MM-DDTHH:MM also fixes the clock: minutes into that UTC day
  std::string printer;           // empty: LPT1.PRN in the working folder
  std::string initDir;
  std::string keysFile;
  std::string dumpFile;          // empty: standard output
  std::string dumpAttrsFile;
  std::vector<std::string> subcommandArgs;  // subcommand name first
};

struct MainParse {
  MainOptions options;
  std::string error;  // a usage error, when not empty
};

// The subcommands that run without the interactive program: the names of
// the table's rows (defined beside the table, app/subcommands.cpp).
bool IsSubcommand(std::string_view word);

// The program's own options, with their help.
std::span<const OptionRule> MainOptionRules();

// Parses the arguments after the program name. Everything from a subcommand
// name on belongs to the subcommand.
MainParse ParseMainArgs(std::span<const std::string> args, const Environment& env);

}  // namespace quivora
