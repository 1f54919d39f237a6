// The graph picture written where the operator already keeps a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "forecast/graph_png.h"
#include "tests/graph/graph_support.h"

namespace quivora::graph_test {
namespace {

namespace fs = std::filesystem;

// Replacing a picture keeps what the operator set on the old one: a link
// stays a link to the file it named, and the file keeps its permissions.
TEST(GraphPngReplace, KeepsTheLinkAndTheModeOfTheOldFile) {
  const fs::path dir = fs::temp_directory_path() / ("quivora-png-replace-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path real = dir / "real.png";
  const fs::path link = dir / "graph.png";
  std::ofstream(real) << "old";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, link);

  const GraphLayout layout = MadeGraphLayout(GraphMonitor::Ega25, GraphColours{}, "EST", -5.0f, 0);
  ASSERT_EQ(WriteGraphPng(SampleForecast(), layout, link.string()), "");

  EXPECT_TRUE(fs::is_symlink(link));
  ASSERT_TRUE(ReadPng(real.string()).has_value());
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quivora::graph_test
