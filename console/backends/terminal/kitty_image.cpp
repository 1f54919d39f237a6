#include "console/backends/terminal/kitty_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quivora {

namespace {

constexpr std::size_t kChunk = 4096;  // base64 characters per escape sequence, as the protocol allows

std::string Base64(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = std::uint32_t{bytes[i]} << 16 | (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// The image as compressed RGB; empty when it is empty or zlib failed.
std::vector<unsigned char> CompressedRgb(const IndexedImage& image) {
  std::vector<unsigned char> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (std::uint8_t index : image.pixels) {
    const std::uint32_t colour = index < image.palette.size() ? image.palette[index] : 0;
    rgb.push_back(static_cast<unsigned char>(colour >> 16));
    rgb.push_back(static_cast<unsigned char>(colour >> 8));
    rgb.push_back(static_cast<unsigned char>(colour));
  }
  uLongf size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> packed(size);
  if (rgb.empty() || compress2(packed.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), 6) != Z_OK) return {};
  packed.resize(size);
  return packed;
}

// The command with the image data, split into chunks (m=1 on all but the last).
std::string Chunked(const std::string& keys, const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  const std::vector<unsigned char> packed = CompressedRgb(image);
  if (packed.empty()) return {};
  const std::string data = Base64(packed);
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const bool more = at + kChunk < data.size();
    out += "\x1b_G";
    if (at == 0) {
      out += keys;
      out += ",f=24,o=z,s=";
      out += std::to_string(image.width);
      out += ",v=";
      out += std::to_string(image.height);
      out += ",q=2,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, std::min(kChunk, data.size() - at));
    out += "\x1b\\";
  }
  return out;
}

}  // namespace

std::string KittyQuery() {
  std::string out = "\x1b_Gi=";
  out += std::to_string(kKittyQueryId);
  out += ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  return out;
}

std::string KittyTransmit(const IndexedImage& image, int id, int z, int cellX, int cellY) {
  std::string keys = "a=T,i=";
  keys += std::to_string(id);
  keys += ",C=1,z=";
  keys += std::to_string(z);
  keys += ",X=";
  keys += std::to_string(cellX);
  keys += ",Y=";
  keys += std::to_string(cellY);
  return Chunked(keys, image);
}

std::string KittyDelete(int id) {
  std::string out = "\x1b_Ga=d,d=I,i=";
  out += std::to_string(id);
  out += ",q=2\x1b\\";
  return out;
}

}  // namespace quivora
