#include "app/options.h"

#include "app/option_table.h"
#include "base/calendar.h"
#include "console/printer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quivora {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

enum class Axis { None, Latitude, Longitude };

struct Coordinate {
  float value = 0.0f;
  Axis axis = Axis::None;  // the axis a hemisphere letter named
};

// One half of a position: a number, then perhaps a hemisphere letter.
std::optional<Coordinate> ParseCoordinate(std::string_view text, std::string& error) {
  text = Trim(text);
  const std::string_view typed = text;  // the message quotes what was typed
  Coordinate out;
  char letter = 0;
  if (!text.empty()) {
    char last = Upper(text.back());
    if (last == 'N' || last == 'S' || last == 'E' || last == 'W') {
      letter = last;
      text = Trim(text.substr(0, text.size() - 1));
    }
  }
  std::optional<float> number = ParseDecimal(text);
  if (!number) {
    error.assign(1, '"').append(typed).append("\" is not a number of degrees");
    return std::nullopt;
  }
  if (letter == 0) {
    out.value = *number;
    return out;
  }
  if (*number < 0.0f || text.front() == '-') {
    error = "a hemisphere letter and a minus sign cannot go together";
    return std::nullopt;
  }
  bool positive = letter == 'N' || letter == 'W';
  out.value = positive ? *number : -*number;
  out.axis = (letter == 'N' || letter == 'S') ? Axis::Latitude : Axis::Longitude;
  return out;
}

std::optional<int> ParseAdapter(std::string_view text) {
  std::optional<int> code = ParseInteger(Trim(text));
  if (!code || *code < 1 || *code > 9) return std::nullopt;
  return code;
}

}  // namespace

std::optional<float> ParseDecimal(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars also reads "inf" and "nan"; only digits, a point, a sign and an exponent pass.
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  float value = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

PositionParse ParsePosition(std::string_view text) {
  PositionParse out;
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
    out.error = "a position is LAT,LON (for example 42.5,85.3 or 42.5N,85.3W)";
    return out;
  }
  std::string error;
  std::optional<Coordinate> first = ParseCoordinate(text.substr(0, comma), error);
  std::optional<Coordinate> second;
  if (first) second = ParseCoordinate(text.substr(comma + 1), error);
  if (!first || !second) {
    out.error = error;
    return out;
  }
  // Hemisphere letters say which is which; without them the latitude comes first.
  if (first->axis == Axis::Longitude || second->axis == Axis::Latitude) {
    if (first->axis == Axis::Latitude || second->axis == Axis::Longitude ||
        (first->axis == Axis::None) != (second->axis == Axis::None)) {
      out.error = "give one latitude (N or S) and one longitude (E or W)";
      return out;
    }
    std::swap(first, second);
  }
  // +0 for -0, so that "0E" and "-0" read and print as plain 0.
  Position position{first->value + 0.0f, second->value + 0.0f};
  if (std::fabs(position.latitude) > 90.0f) {
    out.error = "latitude must lie within 90 degrees of the equator";
    return out;
  }
  if (std::fabs(position.longitude) > 180.0f) {
    out.error = "longitude must lie within 180 degrees of Greenwich";
    return out;
  }
  out.position = position;
  return out;
}

std::optional<float> ParseStep(std::string_view text) {
  std::optional<float> value = ParseDecimal(text);
  if (!value) return std::nullopt;
  for (float step : {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f}) {
    if (*value == step) return step;
  }
  return std::nullopt;
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  text = Trim(text);
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return std::nullopt;
  const CalendarDate date{*ParseInteger(y), *ParseInteger(m), *ParseInteger(d)};
  if (!IsRealDate(date)) return std::nullopt;
  return date;
}

std::optional<int> ParseUtcTimeOfDay(std::string_view text) {
  if (text.ends_with('Z')) text.remove_suffix(1);
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  std::string_view h = text.substr(0, 2), m = text.substr(3, 2);
  if (!AllDigits(h) || !AllDigits(m)) return std::nullopt;
  const int hour = *ParseInteger(h), minute = *ParseInteger(m);
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

std::optional<std::string> ParseMonthDay(std::string_view text) {
  text = Trim(text);
  if (std::optional<CalendarDate> iso = ParseIsoDate(text)) {
    return TwoDigits(iso->month) + "-" + TwoDigits(iso->day);
  }
  std::size_t sep = text.find_first_of("-/");
  if (sep == std::string_view::npos) return std::nullopt;
  std::string_view m = text.substr(0, sep), d = text.substr(sep + 1);
  if (m.size() > 2 || d.size() > 2 || !AllDigits(m) || !AllDigits(d)) return std::nullopt;
  int month = *ParseInteger(m), day = *ParseInteger(d);
  // Without a year 02-29 is a day: the nearest leap year's.
  constexpr int kLeapYear = 2000;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(kLeapYear, month)) {
    return std::nullopt;
  }
  return TwoDigits(month) + "-" + TwoDigits(day);
}

namespace {

// The program's own options, in the order its --help lists them.
constexpr std::array<OptionRule, 12> kMainOptions = {{
    {"--init", true, false, {}, "DIR",
     "create DIR and copy the shipped data files into it (files that already exist are left alone)"},
    {"--dir", true, false, {}, "DIR",
     "working folder; without it, the first of: QUIVORA_DIR, the current folder if it holds DEFAULTS.DAT, "
     "TARGETS.DAT or PIXELS.DAT, $XDG_DATA_HOME/quivora (default ~/.local/share/quivora), ~/quivora. With "
     "none, the program sets up the first of those two, and the subcommands read the built-in data"},
    {"--adapter", true, false, {}, "N",
     "emulate display adapter N (1 mono, 2 Hercules, 3 CGA, 4 EGA mono, 5 EGA colour, 6 VGA mono, 7 VGA "
     "colour, 8 MCGA mono, 9 MCGA colour); also QUIVORA_ADAPTER=N"},
    {"--date", true, false, {}, "YYYY-MM-DD",
     "fix today's date (reproducible runs and bug reports); YYYY-MM-DDTHH:MM fixes the clock as well, in UTC"},
    {"--printer", true, false, {}, "SINK",
     "where printing goes: a file to append printer codes to, \"|command\" for a raw print queue, pdf:FILE "
     "(each print a page of that PDF), lp or lp:QUEUE (a PDF page to CUPS); also QUIVORA_PRINTER (default: "
     "LPT1.PRN in the working folder)"},
    {"--window", false, false, {}, {},
     "run in a desktop window (SDL2) instead of the terminal; also QUIVORA_BACKEND=window"},
    {"--lines", false, false, {}, {},
     "every screen as plain lines, answered a line at a time, for screen readers and braille displays; also "
     "QUIVORA_LINES=1, and chosen by itself when TERM=dumb"},
    {"--headless", false, false, {}, {}, "run on a key script instead of a terminal"},
    {"--keys", true, false, {}, "FILE", "the key script (\"-\" reads standard input)"},
    {"--dump", true, false, {}, "FILE", "receives the final screen as text (default: standard output)"},
    {"--dump-attrs", true, false, {}, "FILE", "receives its colours"},
    {"--version", false, false, "-V", {}, "the version"},
}};

}  // namespace

std::span<const OptionRule> MainOptionRules() { return kMainOptions; }

MainParse ParseMainArgs(std::span<const std::string> words, const Environment& env) {
  MainParse out;
  MainOptions& o = out.options;
  o.monochrome = !env.noColor.empty();
  if (!env.adapter.empty()) {
    std::optional<int> code = ParseAdapter(env.adapter);
    if (!code) {
      out.error = "QUIVORA_ADAPTER must be a display adapter code from 1 to 9, not \"" + env.adapter +
                  "\"";
      return out;
    }
    o.adapter = *code;
  }
  o.printer = env.printer;
  if (env.backend == "window") {
    o.window = true;
  } else if (env.backend == "lines") {
    o.lines = true;
  } else if (!env.backend.empty() && env.backend != "terminal") {
    out.error = "QUIVORA_BACKEND must be terminal, window or lines, not \"" + env.backend + "\"";
    return out;
  }
  // QUIVORA_LINES is a switch: set to anything but 0 or nothing, it is on.
  if (!env.lines.empty() && env.lines != "0") o.lines = true;

  Arguments args = ParseArguments(words, kMainOptions, true);
  if (!args.error.empty()) {
    out.error = args.error;
    return out;
  }
  o.monochrome = o.monochrome || args.mono;
  const bool help = args.help, version = args.Has("--version"), headless = args.Has("--headless");
  const bool init = args.Has("--init");
  if (!args.positional.empty()) {
    if (!IsSubcommand(args.positional[0])) {
      out.error = "unexpected argument \"" + args.positional[0] + "\"";
      return out;
    }
    o.subcommandArgs = args.positional;
  }
  if (init) {
    o.initDir = args.Get("--init");
    if (o.initDir.empty()) {
      out.error = "--init needs a folder name";
      return out;
    }
  }
  if (args.Has("--adapter")) {
    std::optional<int> code = ParseAdapter(args.Get("--adapter"));
    if (!code) {
      out.error = "--adapter takes a display adapter code from 1 to 9, not \"" + args.Get("--adapter") + "\"";
      return out;
    }
    o.adapter = *code;
  }
  if (args.Has("--dir")) {
    o.workDir = args.Get("--dir");
    if (o.workDir.empty()) {
      out.error = "--dir needs a folder name";
      return out;
    }
  }
  if (args.Has("--date")) {
    const std::string& text = args.Get("--date");
    // "THH:MM" after the date (UTC; a closing "Z" allowed) fixes the clock too.
    std::string_view date = text;
    if (text.size() > 10 && text[10] == 'T') {
      date = std::string_view(text).substr(0, 10);
      o.utcMinute = ParseUtcTimeOfDay(std::string_view(text).substr(11));
    }
    o.today = ParseIsoDate(date);
    if (!o.today || (date.size() != text.size() && !o.utcMinute)) {
      out.error = "--date takes a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM (UTC), not \"" + text + "\"";
      return out;
    }
  }
  if (args.Has("--printer")) o.printer = args.Get("--printer");
  if (const std::string sinkError = PrinterSinkError(o.printer); !sinkError.empty()) {
    out.error = std::string(args.Has("--printer") ? "--printer" : "QUIVORA_PRINTER") + ": " + sinkError;
    return out;
  }
  if (args.Has("--window")) {
    if (headless) {
      out.error = "--window and --headless exclude each other";
      return out;
    }
    o.window = true;
    o.lines = false;
  }
  if (args.Has("--lines")) {
    if (headless || args.Has("--window")) {
      out.error = "--lines excludes --window and --headless";
      return out;
    }
    o.lines = true;
    o.window = false;
  }
  // A dumb terminal can show no screen; a window asked for still opens.
  if (env.term == "dumb" && !o.window) o.lines = true;
  if (o.lines && !args.Has("--window")) o.window = false;
  if (args.Has("--keys")) o.keysFile = args.Get("--keys");
  if (args.Has("--dump")) o.dumpFile = args.Get("--dump");
  if (args.Has("--dump-attrs")) o.dumpAttrsFile = args.Get("--dump-attrs");

  if (!o.subcommandArgs.empty()) {
    o.mode = RunMode::Subcommand;
    if (help) o.subcommandArgs.push_back("--help");
    return out;
  }
  if (help) {
    o.mode = RunMode::Help;
  } else if (version) {
    o.mode = RunMode::Version;
  } else if (init) {
    o.mode = RunMode::Init;
  } else if (headless) {
    o.mode = RunMode::Headless;
    if (o.keysFile.empty()) out.error = "--headless needs --keys FILE";
  } else {
    o.mode = RunMode::Interactive;
    if (!o.keysFile.empty() || !o.dumpFile.empty() || !o.dumpAttrsFile.empty()) {
      out.error = "--keys, --dump and --dump-attrs belong to --headless";
    }
  }
  return out;
}

}  // namespace quivora
