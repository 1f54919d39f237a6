#include "console/backends/terminal/kitty_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/pc_palette.h"

namespace quivora {

namespace {

constexpr std::size_t kChunk = 4096;  // base64 characters per escape sequence, as the protocol allows

std::string Base64(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t n = std::uint32_t{bytes[i]} << 16 | (i + 1 < size ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < size ? std::uint32_t{bytes[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

// One escape sequence of the transmission: the keys on the first, m=1 on
// all but the last.
void AppendChunk(std::string& out, const std::string& keys, bool first, bool more, const std::string& data) {
  out += "\x1b_G";
  if (first) out += keys;
  out += more ? "m=1;" : "m=0;";
  out += data;
  out += "\x1b\\";
}

}  // namespace

std::string KittyTransmit(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height,
                          const PixelRect& rect, int id, int z, int cellX, int cellY) {
  if (rect.Empty() || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(mode.pixelWidth) * static_cast<std::size_t>(mode.pixelHeight)) {
    return {};
  }
  std::string keys = "a=T,i=";
  keys += std::to_string(id);
  keys += ",C=1,z=";
  keys += std::to_string(z);
  keys += ",X=";
  keys += std::to_string(cellX);
  keys += ",Y=";
  keys += std::to_string(cellY);
  keys += ",f=24,o=z,s=";
  keys += std::to_string(rect.right - rect.left);
  keys += ",v=";
  keys += std::to_string(rect.bottom - rect.top);
  keys += ",q=2,";

  const std::vector<std::uint32_t> palette = PaletteOfMode(mode);
  const std::uint8_t mask = static_cast<std::uint8_t>(mode.colours - 1);
  z_stream zs{};
  if (deflateInit(&zs, 6) != Z_OK) return {};
  // A chunk's 4096 base64 characters are 3072 bytes of the compressed stream.
  std::vector<unsigned char> packed(kChunk / 4 * 3);
  std::vector<unsigned char> row(static_cast<std::size_t>(rect.right - rect.left) * 3);
  std::string out;
  std::string pending;  // the last chunk made, sent once it is known whether more follow
  bool first = true;
  bool failed = false;
  const auto emit = [&](std::size_t used) {
    if (used == 0) return;
    if (!pending.empty()) {
      AppendChunk(out, keys, first, true, pending);
      first = false;
    }
    pending = Base64(packed.data(), used);
  };
  // Deflates what is given; a full buffer becomes a chunk.
  const auto drain = [&](int flush) {
    for (;;) {
      const int status = deflate(&zs, flush);
      if (status == Z_STREAM_ERROR) {
        failed = true;
        return;
      }
      if (zs.avail_out == 0) {
        emit(packed.size());
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        continue;
      }
      if (flush != Z_FINISH) return;  // all the input taken
      if (status == Z_STREAM_END) {
        emit(packed.size() - zs.avail_out);
        return;
      }
    }
  };
  zs.next_out = packed.data();
  zs.avail_out = static_cast<uInt>(packed.size());
  for (int y = rect.top; y < rect.bottom && !failed; ++y) {
    const bool rowInside = y >= 0 && y < height;
    const int sy = rowInside ? y * mode.pixelHeight / height : 0;
    for (int x = rect.left; x < rect.right; ++x) {
      std::uint32_t colour = 0;
      if (rowInside && x >= 0 && x < width) {
        const int sx = x * mode.pixelWidth / width;
        colour = palette[(pixels[static_cast<std::size_t>(sy * mode.pixelWidth + sx)] & mask) % palette.size()];
      }
      unsigned char* rgb = row.data() + static_cast<std::size_t>(x - rect.left) * 3;
      rgb[0] = static_cast<unsigned char>(colour >> 16);
      rgb[1] = static_cast<unsigned char>(colour >> 8);
      rgb[2] = static_cast<unsigned char>(colour);
    }
    zs.next_in = row.data();
    zs.avail_in = static_cast<uInt>(row.size());
    drain(Z_NO_FLUSH);
  }
  if (!failed) drain(Z_FINISH);
  deflateEnd(&zs);
  if (failed || pending.empty()) return {};
  AppendChunk(out, keys, first, false, pending);
  return out;
}

std::string KittyQuery() {
  std::string out = "\x1b_Gi=";
  out += std::to_string(kKittyQueryId);
  out += ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  return out;
}

std::string KittyDelete(int id) {
  std::string out = "\x1b_Ga=d,d=I,i=";
  out += std::to_string(id);
  out += ",q=2\x1b\\";
  return out;
}

}  // namespace quivora
