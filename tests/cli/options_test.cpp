// Parsing of positions, dates, steps and the program's own options.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"

namespace quivora {
namespace {

struct PositionCase {
  const char* text;
  bool ok;
  float latitude;
  float longitude;
};

TEST(ParsePosition, SignedNumbersAndHemisphereLetters) {
  const PositionCase cases[] = {
      {"42.5,85.3", true, 42.5f, 85.3f},
      {"42.5N,85.3W", true, 42.5f, 85.3f},
      {"42.5n,85.3w", true, 42.5f, 85.3f},
      {" 42.5 N , 85.3 W ", true, 42.5f, 85.3f},
      {"33S,151E", true, -33.0f, -151.0f},
      {"-33,-151", true, -33.0f, -151.0f},
      {"151E,33S", true, -33.0f, -151.0f},  // letters settle the order
      {"+10,0", true, 10.0f, 0.0f},
      {"90,180", true, 90.0f, 180.0f},
      {"-90,-180", true, -90.0f, -180.0f},
      {"0N,0E", true, 0.0f, 0.0f},
      {"-0,-0.0", true, 0.0f, 0.0f},
      {"42", false, 0, 0},
      {"42,85,1", false, 0, 0},
      {",85", false, 0, 0},
      {"42,", false, 0, 0},
      {"90.5,0", false, 0, 0},
      {"0,180.5", false, 0, 0},
      {"-42N,85W", false, 0, 0},  // a letter and a minus sign contradict each other
      {"42N,85N", false, 0, 0},
      {"85W,42", false, 0, 0},  // a longitude letter first, nothing to say the second is a latitude
      {"42,85N", false, 0, 0},
      {"abc,1", false, 0, 0},
      {"nan,1", false, 0, 0},
      {"inf,0", false, 0, 0},
      {"1e400,0", false, 0, 0},
      {"42.5.1,0", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.text);
    PositionParse parsed = ParsePosition(c.text);
    ASSERT_EQ(parsed.position.has_value(), c.ok) << parsed.error;
    if (c.ok) {
      EXPECT_EQ(parsed.position->latitude, c.latitude);
      EXPECT_EQ(parsed.position->longitude, c.longitude);
      EXPECT_EQ(std::signbit(parsed.position->latitude), std::signbit(c.latitude));
      EXPECT_EQ(std::signbit(parsed.position->longitude), std::signbit(c.longitude));
    } else {
      EXPECT_FALSE(parsed.error.empty());
    }
  }
}

TEST(ParseStep, OnlyTheGraphSteps) {
  for (const char* good : {"0.25", ".25", "0.5", "1", "2", "3", "4", "4.0"}) {
    EXPECT_TRUE(ParseStep(good).has_value()) << good;
  }
  for (const char* bad : {"0.3", "5", "0", "-1", "", "1h", "0.125", "nan"}) {
    EXPECT_FALSE(ParseStep(bad).has_value()) << bad;
  }
  EXPECT_EQ(ParseStep(".25"), 0.25f);
}

TEST(ParseMonthDay, FormsAndRealDays) {
  struct Case {
    const char* text;
    std::optional<std::string> date;
  };
  const Case cases[] = {
      {"03-15", "03-15"},
      {"3/5", "03-05"},
      {"3-5", "03-05"},
      {"02-29", "02-29"},
      {"2024-02-29", "02-29"},
      {"2023-02-29", std::nullopt},
      {"2024-12-31", "12-31"},
      {"02-30", std::nullopt},
      {"04-31", std::nullopt},
      {"13-01", std::nullopt},
      {"00-10", std::nullopt},
      {"12-32", std::nullopt},
      {"1205", std::nullopt},
      {"3-5/6", std::nullopt},
      {"03-1x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMonthDay(c.text), c.date) << c.text;
}

TEST(ParseIsoDate, StrictCalendarDates) {
  std::optional<CalendarDate> date = ParseIsoDate("2024-03-15");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2024);
  EXPECT_EQ(date->month, 3);
  EXPECT_EQ(date->day, 15);
  for (const char* bad : {"2024-3-15", "2023-02-29", "1900-02-29", "2024-13-01", "03-15", "2024/03/15"}) {
    EXPECT_FALSE(ParseIsoDate(bad)) << bad;
  }
  EXPECT_TRUE(ParseIsoDate("2000-02-29"));
}

MainParse Parse(std::vector<std::string> args, Environment env = {}) {
  return ParseMainArgs(args, env);
}

// The environment's NO_COLOR, QUIVORA_ADAPTER and QUIVORA_PRINTER; the folder variables unset.
Environment Env(const char* noColor, const char* adapter, const char* printer) {
  Environment env;
  env.noColor = noColor;
  env.adapter = adapter;
  env.printer = printer;
  return env;
}

TEST(ParseMainArgs, MonochromeSwitches) {
  EXPECT_TRUE(Parse({"/B"}).options.monochrome);
  EXPECT_TRUE(Parse({"--dir", "x", "/b"}).options.monochrome);
  EXPECT_TRUE(Parse({"--mono"}).options.monochrome);
  EXPECT_TRUE(Parse({}, Env("1", "", "")).options.monochrome);
  EXPECT_FALSE(Parse({}).options.monochrome);
  // A folder whose name contains "/b" is a folder, not the switch.
  MainParse dir = Parse({"--dir", "/bin/b"});
  EXPECT_FALSE(dir.options.monochrome);
  EXPECT_EQ(dir.options.workDir, "/bin/b");
}

TEST(ParseMainArgs, ModesAndValues) {
  MainParse init = Parse({"--init", "/tmp/q"});
  EXPECT_EQ(init.options.mode, RunMode::Init);
  EXPECT_EQ(init.options.initDir, "/tmp/q");

  MainParse run = Parse({"--adapter=3", "--date", "2024-03-15", "--printer", "|lp -o raw"});
  ASSERT_TRUE(run.error.empty()) << run.error;
  EXPECT_EQ(run.options.mode, RunMode::Interactive);
  EXPECT_EQ(run.options.adapter, 3);
  ASSERT_TRUE(run.options.today);
  EXPECT_EQ(run.options.today->day, 15);
  EXPECT_EQ(run.options.printer, "|lp -o raw");

  EXPECT_EQ(Parse({}, Env("", "5", "out.prn")).options.adapter, 5);
  EXPECT_EQ(Parse({}, Env("", "5", "out.prn")).options.printer, "out.prn");
  EXPECT_EQ(Parse({"--adapter", "9"}, Env("", "5", "")).options.adapter, 9);

  MainParse headless = Parse({"--headless", "--keys", "k.txt", "--dump", "d.txt"});
  EXPECT_EQ(headless.options.mode, RunMode::Headless);
  EXPECT_EQ(headless.options.keysFile, "k.txt");
  EXPECT_EQ(headless.options.dumpFile, "d.txt");

  EXPECT_EQ(Parse({"--version"}).options.mode, RunMode::Version);
  EXPECT_EQ(Parse({"--help"}).options.mode, RunMode::Help);
}

// A queue name that CUPS would not take is a usage error, from the option
// or the environment; the option wins over the environment.
TEST(ParseMainArgs, PrinterQueueNamesAreChecked) {
  EXPECT_EQ(Parse({"--printer", "lp:Office_2"}).options.printer, "lp:Office_2");
  EXPECT_EQ(Parse({"--printer=pdf:prints.pdf"}).options.printer, "pdf:prints.pdf");
  EXPECT_EQ(Parse({"--printer", "lp:two words"}).error, "--printer: \"two words\" is not a print queue name");
  EXPECT_EQ(Parse({}, Env("", "", "lp:")).error,
            "QUIVORA_PRINTER: lp: needs a queue name after the colon (or \"lp\" alone for the default)");
  EXPECT_EQ(Parse({"--printer", "lp"}, Env("", "", "lp:a/b")).error, "");
}

Environment Backend(const char* backend) {
  Environment env;
  env.backend = backend;
  return env;
}

// --window and QUIVORA_BACKEND=window ask for the window; an explicit
// --headless run keeps its script whatever the environment says.
TEST(ParseMainArgs, WindowFromTheOptionOrTheEnvironment) {
  EXPECT_TRUE(Parse({"--window"}).options.window);
  EXPECT_TRUE(Parse({}, Backend("window")).options.window);
  EXPECT_FALSE(Parse({}, Backend("terminal")).options.window);
  EXPECT_FALSE(Parse({}).options.window);
  MainParse headless = Parse({"--headless", "--keys", "k.txt"}, Backend("window"));
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  EXPECT_EQ(headless.options.mode, RunMode::Headless);
}

// The line mode: asked for by --lines, QUIVORA_LINES or QUIVORA_BACKEND=lines,
// and taken by itself on a dumb terminal, where no screen can be drawn; an
// explicit --window still opens the window.
TEST(ParseMainArgs, LinesFromTheOptionTheEnvironmentOrADumbTerminal) {
  const auto env = [](const char* backend, const char* lines, const char* term) {
    Environment e;
    e.backend = backend;
    e.lines = lines;
    e.term = term;
    return e;
  };
  struct Case {
    std::vector<std::string> args;
    Environment env;
    bool lines;
    bool window;
  };
  const Case cases[] = {
      {{"--lines"}, {}, true, false},
      {{}, env("", "1", "xterm"), true, false},
      {{}, env("", "yes", ""), true, false},
      {{}, env("", "0", "xterm"), false, false},
      {{}, env("lines", "", ""), true, false},
      {{}, env("", "", "dumb"), true, false},
      {{}, env("", "", "xterm"), false, false},
      {{}, env("window", "1", ""), true, false},   // asking for lines wins over the window's variable
      {{"--window"}, env("", "1", "dumb"), false, true},
      {{"--lines"}, env("window", "", ""), true, false},
  };
  for (const Case& c : cases) {
    const MainParse parsed = Parse(c.args, c.env);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.lines, c.lines) << c.env.backend << "/" << c.env.lines << "/" << c.env.term;
    EXPECT_EQ(parsed.options.window, c.window) << c.env.backend << "/" << c.env.lines << "/" << c.env.term;
  }
  EXPECT_NE(Parse({"--lines", "--window"}).error.find("--lines excludes --window and --headless"), std::string::npos);
  EXPECT_NE(Parse({"--lines", "--headless", "--keys", "k"}).error.find("--lines excludes"), std::string::npos);
}

TEST(ParseMainArgs, SubcommandTakesTheRest) {
  MainParse parsed = Parse({"--dir", "w", "/B", "forecast", "--to", "W1", "--date", "03-15"});
  ASSERT_TRUE(parsed.error.empty());
  EXPECT_EQ(parsed.options.mode, RunMode::Subcommand);
  EXPECT_EQ(parsed.options.workDir, "w");
  EXPECT_EQ(parsed.options.subcommandArgs,
            (std::vector<std::string>{"forecast", "--to", "W1", "--date", "03-15"}));
  EXPECT_EQ(Parse({"--help", "sun"}).options.subcommandArgs, (std::vector<std::string>{"sun", "--help"}));
}

TEST(ParseMainArgs, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    Environment env;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frobnicate"}, {}, "--frobnicate"},
      {{"stray"}, {}, "stray"},
      {{"--adapter", "10"}, {}, "--adapter"},
      {{"--adapter", "x"}, {}, "--adapter"},
      {{}, Env("", "0", ""), "QUIVORA_ADAPTER"},
      {{"--date", "2024-02-30"}, {}, "--date"},
      {{"--dir"}, {}, "--dir"},
      {{"--init", ""}, {}, "--init"},
      {{"--headless"}, {}, "--keys"},
      {{"--keys", "k.txt"}, {}, "--headless"},
      {{"--mono=yes"}, {}, "--mono"},
      {{"--dir", "a", "--dir", "b"}, {}, "--dir is given more than once"},
      {{"-x"}, {}, "unknown option -x"},
      {{"--headless=1"}, {}, "--headless takes no value"},
      {{"--window", "--headless", "--keys", "k"}, {}, "--window and --headless"},
      {{}, Backend("sdl"), "QUIVORA_BACKEND must be terminal, window or lines, not \"sdl\""},
  };
  for (const Case& c : cases) {
    MainParse parsed = ParseMainArgs(c.args, c.env);
    EXPECT_NE(parsed.error.find(c.mentions), std::string::npos)
        << "error: \"" << parsed.error << "\" should name " << c.mentions;
  }
}

TEST(ParseArguments, LongShortRepeatedAndUnknown) {
  const OptionRule rules[] = {
      {"--to", true, true}, {"--format", true, false, "-f"}, {"--home"}, {"--all", false},
  };
  struct Case {
    std::vector<std::string> args;
    const char* error;  // "" when the arguments are good
  };
  const Case cases[] = {
      {{"--to", "DL", "--to=G", "-f", "csv", "--home", "-33.5,-151", "--all"}, ""},
      {{"-fjson", "W6", "/B", "--mono"}, ""},
      {{"--home", "1,2", "--home", "3,4"}, "option --home is given more than once"},
      {{"-f", "csv", "--format", "json"}, "option --format is given more than once"},
      {{"--all", "--all"}, "option --all is given more than once"},
      {{"--home"}, "option --home needs a value"},
      {{"--all=yes"}, "option --all takes no value"},
      {{"-q"}, "unknown option -q"},
      {{"--quiet=1"}, "unknown option --quiet"},
  };
  for (const Case& c : cases) {
    Arguments parsed = ParseArguments(c.args, rules);
    EXPECT_EQ(parsed.error, c.error) << c.args[0];
  }

  Arguments good = ParseArguments(cases[0].args, rules);
  EXPECT_EQ(good.GetAll("--to"), (std::vector<std::string>{"DL", "G"}));
  EXPECT_EQ(good.Get("--format"), "csv");
  EXPECT_EQ(good.Get("--home"), "-33.5,-151");
  EXPECT_TRUE(good.Has("--all"));
  Arguments other = ParseArguments(cases[1].args, rules);
  EXPECT_EQ(other.Get("--format"), "json");
  EXPECT_EQ(other.positional, std::vector<std::string>{"W6"});
  EXPECT_TRUE(other.mono);
  EXPECT_TRUE(ParseArguments(std::vector<std::string>{"-h"}, rules).help);
}

}  // namespace
}  // namespace quivora
