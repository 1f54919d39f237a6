// Graphics frames as sixel images: the framebuffer scaled to the terminal
// cells the text grid covers (nearest pixel, so every colour stays exact),
// encoded with libsixel using the mode's own palette (no quantising).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/display_mode.h"

namespace quivora {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;   // width x height palette indices
  std::vector<std::uint32_t> palette; // 0xRRGGBB per index
};

// The framebuffer of a graphics mode, scaled to width x height (nearest
// pixel), with the mode's colours as palette.
IndexedImage ImageOfFramebuffer(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height);

// The image as a sixel sequence (DCS ... ST); empty when encoding failed.
std::string EncodeSixel(const IndexedImage& image);

}  // namespace quivora
