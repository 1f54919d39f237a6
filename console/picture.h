// Whole-screen pictures of the 640 x 200 two-colour mode, as the PC saved
// them: a BSAVE file of the CGA video memory.
//
//   byte 0      0xFD
//   bytes 1-2   segment (little endian; 0xB800 when written here)
//   bytes 3-4   offset (little endian; 0)
//   bytes 5-6   length of the memory image that follows (little endian)
//   bytes 7...  the video memory: pixel row y starts at (y % 2) * 0x2000 +
//               (y / 2) * 80, 80 bytes a row, most significant bit leftmost,
//               a set bit is colour 1
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quivora {

inline constexpr int kCgaPictureWidth = 640;
inline constexpr int kCgaPictureHeight = 200;

// Pixels (640 x 200 colour indices 0/1, row-major) of a picture file, or
// nothing when the header is wrong or the file too short to hold every row.
// The largest picture file there can be: the header and the most its 16-bit
// length can declare, with an end-of-file mark.
inline constexpr std::size_t kMaxPictureFileBytes = 7 + 0xFFFF + 1;

std::optional<std::vector<std::uint8_t>> DecodeCgaPicture(std::span<const std::uint8_t> file);

// The picture file of 640 x 200 pixels (any non-zero pixel is lit).
std::vector<std::uint8_t> EncodeCgaPicture(std::span<const std::uint8_t> pixels);

}  // namespace quivora
