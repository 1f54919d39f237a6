// `quivora forecast --format png`: the graph screen of a monitor type as a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/cli.h"
#include "forecast/graph_screen.h"
#include "tests/graph/graph_support.h"
#include "tests/support/scratch_folder.h"

namespace quivora::graph_test {
namespace {

class GraphCli : public ::testing::Test {
 protected:
  // A forecast to 52 N 0 from 42 N 85 W on EST, needing no data files.
  CliResult Forecast(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"forecast", "--to", "52,0", "--target-utc-offset", "0",
                                     "--home", "42,85", "--utc-offset", "-5", "--zone", "EST",
                                     "--date", "03-15", "--flux", "150", "--aindex", "10"};
    args.insert(args.end(), more.begin(), more.end());
    CliContext context;
    context.workDir = dir_.string();
    return RunCli(args, context);
  }
  std::string Out() const { return (dir_ / "graph.png").string(); }

  test::ScratchFolder folder_{"quivora-graph-cli"};
  std::filesystem::path dir_ = folder_.path();
};

TEST_F(GraphCli, WritesTheGraphScreenOfTheMonitorType) {
  struct Case {
    const char* monitor;  // nullptr: the default
    int width, height;
    int gridY;  // the 14.2 MHz grid line
    std::uint32_t grid;
  };
  const Case cases[] = {
      {nullptr, 640, 350, GraphY(GraphMonitor::Ega25, 14.2f), 0xAAAAAA},
      {"ega43", 640, 350, GraphY(GraphMonitor::Ega43, 14.2f), 0xAAAAAA},
      {"cgahi", 640, 200, GraphY(GraphMonitor::CgaHiRes, 14.2f), 0xFFFFFF},
      {"cgalo", 320, 200, GraphY(GraphMonitor::CgaLoRes, 14.2f), 0xFFFFFF},
  };
  for (const Case& c : cases) {
    std::vector<std::string> more = {"--format", "png", "--out", Out()};
    if (c.monitor != nullptr) more.insert(more.end(), {"--monitor", c.monitor});
    const CliResult result = Forecast(more);
    ASSERT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(result.out, "");
    const std::optional<Picture> picture = ReadPng(Out());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(picture->At(c.width / 2 - 40, c.gridY), c.grid);
  }
}

// The hourly default and a quarter-hour step give different curves.
TEST_F(GraphCli, TheStepSetsTheGraphsTimeSteps) {
  ASSERT_EQ(Forecast({"--format", "png", "--out", Out()}).status, kExitOk);
  const std::optional<Picture> hourly = ReadPng(Out());
  ASSERT_EQ(Forecast({"--format", "png", "--out", Out(), "--step", "4"}).status, kExitOk);
  const std::optional<Picture> coarse = ReadPng(Out());
  ASSERT_TRUE(hourly && coarse);
  EXPECT_NE(hourly->rgb, coarse->rgb);
}

TEST_F(GraphCli, WrongOrMissingOptionsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--format", "png"},
      {"--format", "png", "--out", ""},
      {"--format", "png", "--out", "x.png", "--monitor", "vga"},
      {"--format", "table", "--out", "x.png"},
      {"--format", "csv", "--monitor", "ega25"},
  };
  for (const auto& more : cases) {
    const CliResult result = Forecast(more);
    EXPECT_EQ(result.status, kExitUsage) << more.back() << ": " << result.err;
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(GraphCli, AFileThatCannotBeWrittenIsARunTimeFailure) {
  const std::string path = (dir_ / "no-such-folder" / "graph.png").string();
  const CliResult result = Forecast({"--format", "png", "--out", path});
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quivora::graph_test
