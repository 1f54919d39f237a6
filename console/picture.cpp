/*
 * Converts between one byte per pixel and the interlaced, eight-pixels-per-byte layout of CGA
 * memory behind a 7-byte header. Both directions place rows through RowStart, so they agree on the
 * layout. Decoding refuses data too short for all rows, while encoding leaves absent pixels dark.
 */
#include "console/picture.h"

#include <cstddef>

namespace quivora {

namespace {

constexpr std::size_t kHeaderBytes = 7;
constexpr std::size_t kBytesPerRow = kCgaPictureWidth / 8;
constexpr std::size_t kBankOffset = 0x2000;
constexpr std::size_t kMemoryBytes = 0x4000;
// The last byte any row uses, plus one: row 199 ends at 0x2000 + 99 * 80 + 80.
constexpr std::size_t kNeededBytes = kBankOffset + (kCgaPictureHeight / 2 - 1) * kBytesPerRow + kBytesPerRow;

// Even rows lie in the first bank, odd rows in the second: row 3 starts at 0x2000 + 80 = 8272.
std::size_t RowStart(int y) {
  return static_cast<std::size_t>(y % 2) * kBankOffset + static_cast<std::size_t>(y / 2) * kBytesPerRow;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeCgaPicture(std::span<const std::uint8_t> file) {
  if (file.size() < kHeaderBytes || file[0] != 0xFD) return std::nullopt;
  const std::size_t declared = file[5] | (static_cast<std::size_t>(file[6]) << 8);
  // The size check above keeps this subtraction from wrapping. Declared and actual lengths must
  // both reach 16192 bytes; anything beyond that is ignored.
  if (declared < kNeededBytes || file.size() - kHeaderBytes < kNeededBytes) return std::nullopt;
  const auto memory = file.subspan(kHeaderBytes);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kCgaPictureWidth) * kCgaPictureHeight);
  for (int y = 0; y < kCgaPictureHeight; ++y) {
    const std::size_t start = RowStart(y);
    for (int x = 0; x < kCgaPictureWidth; ++x) {
      // Pixel x = 10 is in byte 1 of its row, at bit 7 - 2 = 5.
      const std::uint8_t byte = memory[start + static_cast<std::size_t>(x / 8)];
      pixels[static_cast<std::size_t>(y) * kCgaPictureWidth + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((byte >> (7 - x % 8)) & 1);
    }
  }
  return pixels;
}

std::vector<std::uint8_t> EncodeCgaPicture(std::span<const std::uint8_t> pixels) {
  // The zero fill matters: the loop only sets bits, and the offset bytes and each bank's unused
  // tail are not written later.
  std::vector<std::uint8_t> file(kHeaderBytes + kMemoryBytes, 0);
  file[0] = 0xFD;
  file[1] = 0x00;  // segment 0xB800
  file[2] = 0xB8;
  file[5] = static_cast<std::uint8_t>(kMemoryBytes & 0xFF);
  file[6] = static_cast<std::uint8_t>(kMemoryBytes >> 8);
  for (int y = 0; y < kCgaPictureHeight; ++y) {
    for (int x = 0; x < kCgaPictureWidth; ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * kCgaPictureWidth + static_cast<std::size_t>(x);
      if (index < pixels.size() && pixels[index] != 0) {
        file[kHeaderBytes + RowStart(y) + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return file;
}

}  // namespace quivora
