// A run state over a headless console for the graph screen: home 42 N 85 W on
// EST, flux 150, A-index 10, forecast date 03-15, a one-hour step, driven by
// a key script. A script that ends while the graph waits for its closing key
// leaves the graphics screen in place to be looked at.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer.h"
#include "forecast/graph_screen.h"
#include "tests/support/headless_run.h"

namespace quivora::graph_test {

class GraphTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  void Start(std::string_view script, GraphMonitor monitor = GraphMonitor::Ega25);
  // Sets exactly the monitor flag of the type.
  void SetMonitor(GraphMonitor monitor);
  // ShowGraphForecast for the one target; false when the script ran out inside it.
  bool Show(const TargetEntry& target);

  // Foreground colour of the text cell.
  int Fg(int row, int col) const { return console_->CellAt(row, col).attr & 0x0F; }
};

TargetEntry MakeTarget(std::string_view key, std::string_view name, float latitude, float longitude,
                       int utcOffset);

// A forecast record with a fixed header and every slot at 0.
Forecast SampleForecast();

// A PNG file read back as RGB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const;
};
std::optional<Picture> ReadPng(const std::string& path);

// Takes every byte it is sent; the status fails from the n-th byte on.
class FailingPrinter : public Printer {
 public:
  explicit FailingPrinter(std::size_t failAt) : failAt_(failAt) {}
  std::uint8_t Send(std::uint8_t byte) override {
    sent.push_back(byte);
    return Status();
  }
  std::uint8_t Status() override { return sent.size() >= failAt_ ? kPrinterNotReady : kPrinterReady; }
  std::vector<std::uint8_t> sent;

 private:
  std::size_t failAt_;
};

}  // namespace quivora::graph_test
