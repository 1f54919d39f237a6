// The ESC/P bit-image copy of the graph screen: the job's framing, the
// shading of each colour by phase, and the quarter turn from screen to paper.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/backends/headless/headless_backend.h"
#include "console/console.h"
#include "console/printer.h"
#include "forecast/graph_print.h"
#include "forecast/graph_screen.h"
#include "tests/graph/graph_support.h"

namespace quivora::graph_test {
namespace {

// A printed job read back: dot rows down the page (eight per printed line,
// pin 1 at the top) by dot columns across it.
struct Paper {
  int rows = 0;
  int cols = 0;
  std::vector<bool> dots;
  bool At(int row, int col) const { return dots[static_cast<std::size_t>(row * cols + col)]; }
};

// Undoes the strip layout; nothing when the framing is not ESC 3 24 and
// CR LF ESC K n-lo n-hi lines of one width.
std::optional<Paper> Decode(const std::vector<std::uint8_t>& job) {
  if (job.size() < 3 || job[0] != 0x1B || job[1] != 0x33 || job[2] != 0x18) return std::nullopt;
  Paper paper;
  std::size_t at = 3;
  while (at < job.size()) {
    if (job.size() - at < 6 || job[at] != 0x0D || job[at + 1] != 0x0A || job[at + 2] != 0x1B ||
        job[at + 3] != 0x4B) {
      return std::nullopt;
    }
    const int n = job[at + 4] | (job[at + 5] << 8);
    at += 6;
    if (paper.cols == 0) paper.cols = n;
    if (n != paper.cols || job.size() - at < static_cast<std::size_t>(n)) return std::nullopt;
    paper.dots.resize(paper.dots.size() + static_cast<std::size_t>(8 * n));
    for (int col = 0; col < n; ++col, ++at) {
      for (int pin = 0; pin < 8; ++pin) {
        const auto row = static_cast<std::size_t>(paper.rows + pin);
        paper.dots[row * static_cast<std::size_t>(n) + static_cast<std::size_t>(col)] = (job[at] & (0x80 >> pin)) != 0;
      }
    }
    paper.rows += 8;
  }
  return paper;
}

class GraphPrint : public ::testing::Test {
 protected:
  GraphPrint() : console_(backend_) {}
  Console& con() { return console_; }
  const std::vector<std::uint8_t>& Printed() {
    return static_cast<MemoryPrinter&>(console_.printer()).bytes();
  }

  HeadlessBackend backend_;
  Console console_;
};

TEST_F(GraphPrint, EmptyScreensGiveTheWholeFrame) {
  struct Case {
    ScreenMode mode;
    std::size_t bytes;
    int strips;
    int columns;
  };
  const Case cases[] = {
      {ScreenMode::Graphics9, 28483, 80, 350},
      {ScreenMode::Graphics9Tall, 28483, 80, 350},
      {ScreenMode::Graphics2, 32483, 80, 400},
      {ScreenMode::Graphics1, 8243, 40, 200},
  };
  for (const Case& c : cases) {
    HeadlessBackend backend;
    Console console(backend);
    console.SetMode(c.mode);
    EXPECT_TRUE(PrintGraphScreen(console));
    const auto& job = static_cast<MemoryPrinter&>(console.printer()).bytes();
    ASSERT_EQ(job.size(), c.bytes);
    const std::optional<Paper> paper = Decode(job);
    ASSERT_TRUE(paper.has_value());
    EXPECT_EQ(paper->rows, 8 * c.strips);
    EXPECT_EQ(paper->cols, c.columns);
    for (bool dot : paper->dots) ASSERT_FALSE(dot);
  }
}

// Phases run 12, 8, 4, 0 from the bottom row up; the first four data bytes of
// strip 0 are those of the bottom four rows.
TEST_F(GraphPrint, ColoursPrintAsThePhasesShadingMasks) {
  struct Case {
    ScreenMode mode;
    int colour;
    std::array<std::uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {ScreenMode::Graphics9, 1, {0x40, 0x04, 0x10, 0x01}},   // blue: plane 0
      {ScreenMode::Graphics9, 2, {0x8A, 0x15, 0x2A, 0x54}},   // green: plane 1
      {ScreenMode::Graphics9, 4, {0x77, 0xBB, 0xDD, 0xEE}},   // red: plane 2
      {ScreenMode::Graphics9, 8, {0x00, 0x40, 0x00, 0x00}},   // intensity: phase 8 only
      {ScreenMode::Graphics9, 12, {0x77, 0xFB, 0xDD, 0xEE}},  // light red
      {ScreenMode::Graphics9, 15, {0xFF, 0xFF, 0xFF, 0xFF}},  // white
      {ScreenMode::Graphics9, 7, {0xFF, 0xBF, 0xFF, 0xFF}},   // light grey
      {ScreenMode::Graphics9, 0, {0x00, 0x00, 0x00, 0x00}},
      {ScreenMode::Graphics1, 1, {0x40, 0x04, 0x10, 0x01}},   // adjacent rows differ
      {ScreenMode::Graphics1, 2, {0x8A, 0x15, 0x2A, 0x54}},
      {ScreenMode::Graphics1, 3, {0xFF, 0xFF, 0xFF, 0xFF}},
      {ScreenMode::Graphics2, 1, {0xFF, 0xFF, 0xFF, 0xFF}},   // each row twice
  };
  for (const Case& c : cases) {
    HeadlessBackend backend;
    Console console(backend);
    console.SetMode(c.mode);
    for (int y = 0; y < console.Info().pixelHeight; ++y) {
      for (int x = 0; x < 8; ++x) console.PSet(x, y, c.colour);
    }
    ASSERT_TRUE(PrintGraphScreen(console));
    const auto& job = static_cast<MemoryPrinter&>(console.printer()).bytes();
    std::array<std::uint8_t, 4> got{};
    for (std::size_t i = 0; i < 4; ++i) got[i] = job[9 + i];
    EXPECT_EQ(got, c.bytes) << "colour " << c.colour << " mode " << static_cast<int>(c.mode);
    EXPECT_EQ(job[9 + 4], c.bytes[0]) << "every strip row four phases on";
    const int height = console.Info().pixelHeight;
    const std::size_t strip1 = 9 + static_cast<std::size_t>(height * (c.mode == ScreenMode::Graphics2 ? 2 : 1)) + 6;
    EXPECT_EQ(job[strip1], 0x00) << "strip 1 is empty";
  }
}

TEST_F(GraphPrint, TopLeftPixelIsTheTopPinOfTheFirstLinesLastColumn) {
  con().SetMode(ScreenMode::Graphics9);
  con().PSet(0, 0, 15);
  ASSERT_TRUE(PrintGraphScreen(con()));
  const auto& job = Printed();
  EXPECT_EQ(job[3 + 6 + 349], 0x80);
  const std::optional<Paper> paper = Decode(job);
  ASSERT_TRUE(paper.has_value());
  int dots = 0;
  for (bool dot : paper->dots) dots += dot ? 1 : 0;
  EXPECT_EQ(dots, 1);
  EXPECT_TRUE(paper->At(0, 349));
}

// In the one-bit modes the paper is the screen turned a quarter turn
// clockwise: screen column x is dot row x, and the bottom screen row is the
// first dot column (two of them in CGA HiRes).
TEST_F(GraphPrint, PaperIsTheScreenTurnedAQuarterTurn) {
  for (GraphMonitor monitor : {GraphMonitor::CgaHiRes, GraphMonitor::CgaLoRes}) {
    HeadlessBackend backend;
    Console console(backend);
    Forecast forecast = SampleForecast();
    for (int slot = 0; slot <= 96; slot += 16) {
      forecast.hpf[static_cast<std::size_t>(slot)] = 10.0f + static_cast<float>(slot) / 8.0f;
    }
    GraphColours colours;
    DrawGraph(console, forecast, MadeGraphLayout(monitor, colours, "EST", -5.0f, 0));
    ASSERT_TRUE(PrintGraphScreen(console));
    const std::optional<Paper> paper = Decode(static_cast<MemoryPrinter&>(console.printer()).bytes());
    ASSERT_TRUE(paper.has_value());
    const int width = console.Info().pixelWidth;
    const int height = console.Info().pixelHeight;
    const int copies = monitor == GraphMonitor::CgaHiRes ? 2 : 1;
    ASSERT_EQ(paper->rows, width);
    ASSERT_EQ(paper->cols, height * copies);
    int lit = 0;
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        const int pixel = console.Point(x, y);
        // The LoRes shades of colours 1 and 2 are covered by the mask table.
        if (monitor == GraphMonitor::CgaLoRes && (pixel == 1 || pixel == 2)) continue;
        lit += pixel != 0 ? 1 : 0;
        for (int copy = 0; copy < copies; ++copy) {
          ASSERT_EQ(paper->At(x, (height - 1 - y) * copies + copy), pixel != 0) << x << "," << y;
        }
      }
    }
    EXPECT_GT(lit, 1000);  // header, axes and curves were printed
  }
}

TEST_F(GraphPrint, StopsAtTheFirstByteThePrinterRefuses) {
  con().SetMode(ScreenMode::Graphics9);
  auto printer = std::make_unique<FailingPrinter>(10);
  FailingPrinter& failing = *printer;
  con().SetPrinter(std::move(printer));
  EXPECT_FALSE(PrintGraphScreen(con()));
  EXPECT_EQ(failing.sent.size(), 10u);
  EXPECT_EQ(failing.sent[9], 0x00);  // the tenth byte (the first data byte) was sent
}

TEST_F(GraphPrint, ATextScreenHasNothingToPrint) {
  EXPECT_FALSE(PrintGraphScreen(con()));
  EXPECT_TRUE(Printed().empty());
}

}  // namespace
}  // namespace quivora::graph_test
