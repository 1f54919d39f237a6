#include "tests/graph/graph_support.h"

#include <png.h>

#include "base/display_config.h"
#include "base/settings.h"

namespace quivora::graph_test {

void GraphTest::Start(std::string_view script, GraphMonitor monitor) {
  ASSERT_TRUE(Open(script));
  RunState& s = *state_;
  s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
  test::UseEasternHome(s, "GRAPH");
  for (std::size_t i = 0; i < kGraphBandFrequencies.size(); ++i) s.bandFrequencies[i] = kGraphBandFrequencies[i];
  SetMonitor(monitor);
}

void GraphTest::SetMonitor(GraphMonitor monitor) {
  Settings& settings = state_->settings;
  settings.monitorEga43 = monitor == GraphMonitor::Ega43 ? kTrue : kFalse;
  settings.monitorEga25 = monitor == GraphMonitor::Ega25 ? kTrue : kFalse;
  settings.monitorCgaHiResBw = monitor == GraphMonitor::CgaHiRes ? kTrue : kFalse;
  settings.monitorCgaLoResColor = monitor == GraphMonitor::CgaLoRes ? kTrue : kFalse;
}

bool GraphTest::Show(const TargetEntry& target) {
  ForecastTargets targets;
  targets.entries[1] = target;
  targets.count = 1;
  return HeadlessRun::Run([&](RunState& state) { ShowGraphForecast(state, ForecastInputsFor(state), targets); });
}

TargetEntry MakeTarget(std::string_view key, std::string_view name, float latitude, float longitude,
                       int utcOffset) {
  std::string label(key);
  label.resize(6, ' ');
  label += " - ";
  label += name;
  label.resize(37, ' ');
  return TargetEntry{label, latitude, longitude, static_cast<std::int16_t>(utcOffset), false};
}

Forecast SampleForecast() {
  Forecast forecast;
  forecast.targetLabel = MakeTarget("TEST", "Somewhere", 0, 0, 0).label;
  forecast.bearing = 45.0f;
  forecast.distance = 1234.0f;
  forecast.date = "03-15";
  forecast.flux = 150.0f;
  forecast.aIndex = 10.0f;
  forecast.targetHourOffset = 6.0f;
  forecast.zoneLabel = "EST";
  forecast.timeIncrement = 4.0f;
  return forecast;
}

std::uint32_t Picture::At(int x, int y) const {
  const auto i = static_cast<std::size_t>((y * width + x) * 3);
  return (static_cast<std::uint32_t>(rgb[i]) << 16) | (static_cast<std::uint32_t>(rgb[i + 1]) << 8) | rgb[i + 2];
}

std::optional<Picture> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace quivora::graph_test
