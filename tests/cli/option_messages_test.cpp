// What a script user reads when a number option is out of range: the limits
// as plain numbers, in the message's own spacing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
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
    const CliResult r = RunCli(c.args, CliContext{"/nonexistent", CalendarDate{2026, 3, 15}, {}, 0, {}, {}});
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

// The whole shipped database in every format: written through the caller's
// writer a block at a time and in order (not held to the end), the same
// bytes as the run that returns its output whole.
TEST(BatchOutput, TheWholeDatabaseGoesOutInOrderAsItIsMade) {
  for (const char* format : {"csv", "json", "table", "grid"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> args = {"forecast", "--all", "-f", format, "--date", "03-15"};
    CliContext whole{std::string(QUIVORA_SOURCE_DIR) + "/data", CalendarDate{2026, 3, 15}, {}, 0, {}, {}};
    const CliResult held = RunCli(args, whole);
    ASSERT_EQ(held.status, kExitOk) << held.err;
    std::vector<std::string> pieces;
    CliContext streamed = whole;
    streamed.writeOut = [&](std::string_view text) { pieces.emplace_back(text); };
    const CliResult written = RunCli(args, streamed);
    ASSERT_EQ(written.status, kExitOk) << written.err;
    EXPECT_TRUE(written.out.empty());
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    EXPECT_EQ(all, held.out);
    EXPECT_GE(pieces.size(), 2u) << "580 targets are more than one block";
    for (const std::string& piece : pieces) EXPECT_LT(piece.size(), held.out.size() * 9 / 10);
  }
}

}  // namespace
}  // namespace quivora
