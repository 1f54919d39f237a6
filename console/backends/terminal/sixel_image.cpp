#include "console/backends/terminal/sixel_image.h"

#include <sixel.h>

#include <algorithm>

#include "console/pc_palette.h"

namespace quivora {

IndexedImage ImageOfFramebuffer(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height) {
  IndexedImage image;
  image.palette = PaletteOfMode(mode);
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(mode.pixelWidth * mode.pixelHeight)) {
    return image;
  }
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width * height));
  const std::uint8_t mask = static_cast<std::uint8_t>(mode.colours - 1);
  for (int y = 0; y < height; ++y) {
    const int sy = y * mode.pixelHeight / height;
    for (int x = 0; x < width; ++x) {
      const int sx = x * mode.pixelWidth / width;
      image.pixels[static_cast<std::size_t>(y * width + x)] =
          pixels[static_cast<std::size_t>(sy * mode.pixelWidth + sx)] & mask;
    }
  }
  return image;
}

SixelPlacement PlaceSixel(const ModeInfo& mode, int termRows, int cellPixelWidth, int cellPixelHeight) {
  SixelPlacement placement;
  // The cell size comes from the terminal's reply or the kernel: a size no
  // font has would make an image too large to hold, so it counts as unknown.
  constexpr int kMaxCellPixels = 256;
  if (cellPixelWidth <= 0 || cellPixelHeight <= 0 || cellPixelWidth > kMaxCellPixels ||
      cellPixelHeight > kMaxCellPixels) {
    placement.width = mode.pixelWidth;
    placement.height = mode.pixelHeight;
    placement.needRows = mode.textRows;
    placement.needCols = mode.textCols;
    return placement;
  }
  constexpr int kScreenRows = 25;
  constexpr int kScreenCols = 80;
  constexpr int kBand = 6;  // pixel rows of one sixel band
  placement.needRows = kScreenRows;
  placement.needCols = kScreenCols;
  placement.width = kScreenCols * cellPixelWidth;
  const int lastRowTop = (std::max(termRows, 1) - 1) * cellPixelHeight;
  placement.height = std::min(kScreenRows * cellPixelHeight, lastRowTop / kBand * kBand + kBand);
  return placement;
}

void MouseOfCell(const ModeInfo& mode, const SixelPlacement& placement, int cellPixelWidth, int cellPixelHeight,
                 int row, int col, int& x, int& y) {
  const long px = static_cast<long>(col - 1) * cellPixelWidth;
  const long py = static_cast<long>(row - 1) * cellPixelHeight;
  x = static_cast<int>(std::clamp(px * (mode.mouseMaxX + 1) / std::max(placement.width, 1), 0L, long{mode.mouseMaxX}));
  y = static_cast<int>(std::clamp(py * (mode.mouseMaxY + 1) / std::max(placement.height, 1), 0L, long{mode.mouseMaxY}));
}

namespace {

int AppendToString(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image) {
  std::string out;
  if (image.width <= 0 || image.height <= 0 || image.palette.empty()) return out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, AppendToString, &out, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, static_cast<int>(image.palette.size()), nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  std::vector<unsigned char> palette;
  for (std::uint32_t rgb : image.palette) {
    palette.push_back(static_cast<unsigned char>(rgb >> 16));
    palette.push_back(static_cast<unsigned char>(rgb >> 8));
    palette.push_back(static_cast<unsigned char>(rgb));
  }
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  std::vector<unsigned char> pixels(image.pixels.begin(), image.pixels.end());
  const SIXELSTATUS status = sixel_encode(pixels.data(), image.width, image.height, 8, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return out;
}

}  // namespace quivora
