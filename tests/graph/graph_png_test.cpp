// The graph as a PNG file, read back with libpng.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "forecast/graph_png.h"
#include "forecast/graph_screen.h"
#include "tests/graph/graph_support.h"
#include "tests/support/scratch_folder.h"

namespace quivora::graph_test {
namespace {

class GraphPng : public ::testing::Test {
 protected:
  test::ScratchFolder folder_{"quivora-graph-png"};
  std::filesystem::path dir_ = folder_.path();
};

TEST_F(GraphPng, EachMonitorTypeGivesItsModesPictureInItsColours) {
  struct Case {
    GraphMonitor monitor;
    int width, height;
    std::uint32_t grid;   // the axis colour as shown
    std::uint32_t curve;  // the HPF curve
  };
  const Case cases[] = {
      {GraphMonitor::Ega43, 640, 350, 0xAAAAAA, 0xFF5555},
      {GraphMonitor::Ega25, 640, 350, 0xAAAAAA, 0xFF5555},
      {GraphMonitor::CgaHiRes, 640, 200, 0xFFFFFF, 0xFFFFFF},
      {GraphMonitor::CgaLoRes, 320, 200, 0xFFFFFF, 0x55FFFF},
  };
  Forecast forecast = SampleForecast();
  for (int slot = 0; slot <= 96; slot += 16) forecast.hpf[static_cast<std::size_t>(slot)] = 40.0f;
  for (const Case& c : cases) {
    GraphColours colours;
    if (c.monitor == GraphMonitor::CgaLoRes) ReduceGraphColours(colours);
    const GraphLayout layout = MadeGraphLayout(c.monitor, colours, "EST", -5.0f, 0);
    const std::string path = (dir_ / "graph.png").string();
    ASSERT_EQ(WriteGraphPng(forecast, layout, path), "");
    const std::optional<Picture> picture = ReadPng(path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    const int x = GraphX(c.monitor, 6.0f);
    EXPECT_EQ(picture->At(x, GraphY(c.monitor, 14.2f)), c.grid);
    EXPECT_EQ(picture->At(x, GraphY(c.monitor, 40.0f)), c.curve);
    EXPECT_EQ(picture->At(x, GraphY(c.monitor, 12.0f)), 0x000000u);
  }
  // The file was replaced in place, with nothing left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST(GraphPngNames, MonitorNames) {
  EXPECT_EQ(GraphMonitorNamed("ega43"), GraphMonitor::Ega43);
  EXPECT_EQ(GraphMonitorNamed("ega25"), GraphMonitor::Ega25);
  EXPECT_EQ(GraphMonitorNamed("cgahi"), GraphMonitor::CgaHiRes);
  EXPECT_EQ(GraphMonitorNamed("cgalo"), GraphMonitor::CgaLoRes);
  EXPECT_EQ(GraphMonitorNamed("EGA43"), std::nullopt);
  EXPECT_EQ(GraphMonitorNamed(""), std::nullopt);
}

TEST_F(GraphPng, AFolderThatIsNotThereIsReportedWithTheFileName) {
  const std::string path = (dir_ / "missing" / "graph.png").string();
  const std::string error = WriteGraphPng(SampleForecast(), GraphLayout{}, path);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace quivora::graph_test
