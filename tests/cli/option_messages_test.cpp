// What a script user reads when a number option is out of range: the limits
// as plain numbers, in the message's own spacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli.h"
#include "app/options.h"

namespace quivora {
namespace {

TEST(OptionMessages, RangeMessagesGiveTheLimitsAsPlainNumbers) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"forecast", "--to", "G", "--flux", "64"},
       "quivora forecast: --flux takes a number from 65 to 99999, not \"64\""},
      {{"forecast", "--to", "G", "--aindex", "-5"},
       "quivora forecast: --aindex takes a number from 0 to 99999, not \"-5\""},
      {{"forecast", "--to", "G", "--utc-offset", "30"},
       "quivora forecast: --utc-offset takes a number from -24 to 24, not \"30\""},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args, CliContext{"/nonexistent", CalendarDate{2026, 3, 15}, {}, 0, {}});
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine);
  }
}

TEST(OptionMessages, BadPositionMessagesQuoteTheTypedText) {
  // A text ending in a hemisphere letter is still quoted whole.
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{"nan,0", "\"nan\" is not a number of degrees"},
                        Case{"0,1.5.2w", "\"1.5.2w\" is not a number of degrees"},
                        Case{"4x,5", "\"4x\" is not a number of degrees"}}) {
    const PositionParse parsed = ParsePosition(c.text);
    EXPECT_FALSE(parsed.position) << c.text;
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace quivora
