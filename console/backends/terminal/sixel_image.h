// Graphics frames as sixel images: the framebuffer scaled to the terminal
// cells the screen covers (nearest pixel, so every colour stays exact) and
// encoded with the mode's own palette (no quantising). The encoder is this
// program's own: libsixel's drops pixels once a colour is transparent, and
// every image here has a transparent part.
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
  int transparent = -1;               // the index left undrawn, -1 for none
};

// A rectangle of image pixels: x in [left, right), y in [top, bottom).
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelRect&) const = default;
};

// Part of the framebuffer, scaled to width x height (nearest pixel) and
// clipped to part, on a transparent canvas that reaches from the terminal's
// top left corner to the part's far corner, with the image's top left at
// (originX, originY) of the canvas. Index 0 is the transparent one, the
// mode's colours follow from 1: a sixel terminal in sixel display mode draws
// every image from its top left corner, and this is how one lands elsewhere
// and changes only the part.
IndexedImage PlacedImageOfFramebuffer(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height,
                                      int originX, int originY, const PixelRect& part);

// The image as a sixel sequence (DCS ... ST); empty when encoding failed.
std::string EncodeSixel(const IndexedImage& image);

}  // namespace quivora
