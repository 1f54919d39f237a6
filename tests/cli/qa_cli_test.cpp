// What a script user reads when a number option is out of range: the limits
// as plain numbers, in the message's own spacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli.h"

namespace quivora {
namespace {

TEST(QaCli, RangeMessagesGiveTheLimitsAsPlainNumbers) {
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
    const CliResult r = RunCli(c.args, CliContext{"/nonexistent", IsoDate{2026, 3, 15}});
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine);
  }
}

}  // namespace
}  // namespace quivora
