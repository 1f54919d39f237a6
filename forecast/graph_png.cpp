#include "forecast/graph_png.h"

#include <png.h>

#include <string_view>

#include "base/text_file.h"
#include "console/backends/headless/headless_backend.h"
#include "console/pc_palette.h"

namespace quivora {

std::optional<GraphMonitor> GraphMonitorNamed(std::string_view name) {
  if (name == "ega43") return GraphMonitor::Ega43;
  if (name == "ega25") return GraphMonitor::Ega25;
  if (name == "cgahi") return GraphMonitor::CgaHiRes;
  if (name == "cgalo") return GraphMonitor::CgaLoRes;
  return std::nullopt;
}

std::vector<std::uint8_t> EncodeScreenPng(const Console& con) {
  const std::vector<std::uint32_t> palette = PaletteOfMode(con.Info());
  if (palette.empty()) return {};
  std::vector<png_byte> colourMap;
  for (std::uint32_t rgb : palette) {
    colourMap.push_back(static_cast<png_byte>(rgb >> 16));
    colourMap.push_back(static_cast<png_byte>(rgb >> 8));
    colourMap.push_back(static_cast<png_byte>(rgb));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(con.Info().pixelWidth);
  image.height = static_cast<png_uint_32>(con.Info().pixelHeight);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  const std::vector<std::uint8_t>& pixels = con.Pixels();

  // Compressed once, into room for the largest result the image can give.
  std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = bytes.size();
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colourMap.data())) {
    png_image_free(&image);
    return {};
  }
  bytes.resize(size);
  return bytes;
}

std::vector<std::uint8_t> GraphPng(const Forecast& forecast, const GraphLayout& layout) {
  HeadlessBackend backend;
  Console con(backend);
  DrawGraph(con, forecast, layout);
  return EncodeScreenPng(con);
}

std::string WriteGraphPng(const Forecast& forecast, const GraphLayout& layout, const std::string& path) {
  const std::vector<std::uint8_t> bytes = GraphPng(forecast, layout);
  if (bytes.empty()) return "cannot encode the picture for " + path;
  return WriteFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace quivora
