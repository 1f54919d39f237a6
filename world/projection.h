// The world map's projection: a latitude per pixel row (PIXELS.DAT) and a
// linear longitude rule, 1.7 pixels per degree, 0 degrees at x = 316.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quivora {

inline constexpr int kMapRows = 200;
using PixelLatitudes = std::array<std::int16_t, kMapRows>;

struct PixelsResult {
  std::optional<PixelLatitudes> rows;
  std::string error;
};

PixelsResult ParsePixels(std::string_view bytes);
PixelsResult LoadPixels(const std::string& dir = ".");

std::int16_t RowToLat(const PixelLatitudes& table, int y);
int LatToRow(const PixelLatitudes& table, float latitude);
std::int16_t ColToLong(int x);
std::int16_t LongToCol(float longitude);

}  // namespace quivora
