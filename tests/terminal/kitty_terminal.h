// A kitty graphics terminal played by the tests: it reads the commands the
// back end sends (cursor moves, image transmissions in chunks, deletions),
// decodes the pictures by the protocol's own rules (base64, zlib, 24-bit
// RGB) and keeps the images it holds and where they are placed, so a test
// can ask what the terminal shows at a pixel.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/backend.h"
#include "console/graphics_pointer.h"
#include "console/pc_palette.h"

namespace quivora {

class KittyTerminal {
 public:
  KittyTerminal(int cellWidth, int cellHeight) : cellWidth_(cellWidth), cellHeight_(cellHeight) {}

  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    int x = 0;  // terminal pixels of its top left
    int y = 0;
    int z = 0;
  };

  // Takes the commands in out from offset on (a command not yet complete
  // waits for more); returns how many pictures arrived.
  int Apply(const std::string& out, std::size_t& offset) {
    int pictures = 0;
    while (offset < out.size()) {
      const std::size_t at = offset;
      if (out.compare(at, 2, "\x1b[") == 0) {
        int row = 0;
        int col = 0;
        char final = 0;
        if (std::sscanf(out.c_str() + at, "\x1b[%d;%d%c", &row, &col, &final) == 3 && final == 'H') {
          cursorRow_ = row;
          cursorCol_ = col;
        }
        ++offset;
        continue;
      }
      if (out.compare(at, 3, "\x1b_G") != 0) {
        ++offset;
        continue;
      }
      const std::size_t end = out.find("\x1b\\", at);
      if (end == std::string::npos) break;
      offset = end + 2;
      if (Command(out.substr(at + 3, end - at - 3))) ++pictures;
    }
    return pictures;
  }

  // What the terminal shows over width x height pixels from its top left:
  // the images stacked by z, then id; kNothing where none is.
  static constexpr std::uint32_t kNothing = 0xFF000000;
  std::vector<std::uint32_t> Shown(int width, int height) const {
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kNothing);
    std::vector<std::pair<std::pair<int, int>, const Image*>> stack;
    for (const auto& [id, image] : images_) stack.push_back({{image.z, id}, &image});
    std::sort(stack.begin(), stack.end());
    for (const auto& [order, image] : stack) {
      for (int y = std::max(image->y, 0); y < std::min(image->y + image->height, height); ++y) {
        for (int x = std::max(image->x, 0); x < std::min(image->x + image->width, width); ++x) {
          canvas[static_cast<std::size_t>(y * width + x)] =
              image->rgb[static_cast<std::size_t>((y - image->y) * image->width + x - image->x)];
        }
      }
    }
    return canvas;
  }

  const std::map<int, Image>& Images() const { return images_; }

  // Where the terminal, shownWidth pixels wide, differs from the frame (its
  // pointer drawn in) scaled to width x height with its top left at
  // (imageX, imageY); "" when nowhere.
  std::string Mismatch(const Frame& frame, int shownWidth, int imageX, int imageY, int width, int height) const {
    const ModeInfo& mode = *frame.mode;
    const std::vector<std::uint8_t> pixels = PixelsWithPointer(frame);
    const std::vector<std::uint32_t> shown = Shown(shownWidth, imageY + height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t pixel =
            pixels[static_cast<std::size_t>(y * mode.pixelHeight / height * mode.pixelWidth + x * mode.pixelWidth / width)];
        const std::uint32_t want = RgbOfPc(PcColourOfPixel(mode, pixel));
        const std::uint32_t got = shown[static_cast<std::size_t>((imageY + y) * shownWidth + imageX + x)];
        if (got != want) {
          char text[96];
          std::snprintf(text, sizeof text, "pixel %d,%d: %06x for %06x", x, y, got, want);
          return text;
        }
      }
    }
    return "";
  }

 private:
  static std::vector<unsigned char> FromBase64(const std::string& text) {
    std::vector<unsigned char> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
      int v = -1;
      if (c >= 'A' && c <= 'Z') v = c - 'A';
      if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
      if (c >= '0' && c <= '9') v = c - '0' + 52;
      if (c == '+') v = 62;
      if (c == '/') v = 63;
      if (v < 0) continue;
      bits = bits << 6 | static_cast<std::uint32_t>(v);
      count += 6;
      if (count >= 8) {
        count -= 8;
        out.push_back(static_cast<unsigned char>(bits >> count));
      }
    }
    return out;
  }

  int Key(const char* name) const {
    const auto it = keys_.find(name);
    return it == keys_.end() ? 0 : std::stoi(it->second);
  }

  // One command; true when it completed a picture.
  bool Command(const std::string& body) {
    const std::size_t semicolon = body.find(';');
    const std::string control = body.substr(0, semicolon);
    for (std::size_t k = 0; k < control.size();) {
      const std::size_t comma = std::min(control.find(',', k), control.size());
      const std::string pair = control.substr(k, comma - k);
      const std::size_t eq = pair.find('=');
      if (eq != std::string::npos) keys_[pair.substr(0, eq)] = pair.substr(eq + 1);
      k = comma + 1;
    }
    if (keys_["a"] == "q") {  // the start-up query: nothing kept
      keys_.clear();
      return false;
    }
    if (keys_["a"] == "d") {
      EXPECT_EQ(keys_["d"], "I") << "only deletions by id, data freed";
      images_.erase(Key("i"));
      keys_.clear();
      return false;
    }
    if (semicolon != std::string::npos) data_ += body.substr(semicolon + 1);
    if (keys_["m"] == "1") return false;  // more chunks follow
    EXPECT_EQ(keys_["a"], "T");
    EXPECT_EQ(keys_["o"], "z");
    EXPECT_EQ(keys_["f"], "24");
    EXPECT_EQ(keys_["C"], "1") << "the cursor must stay where it is";
    Image image;
    image.width = Key("s");
    image.height = Key("v");
    image.z = Key("z");
    const int offsetX = Key("X");
    const int offsetY = Key("Y");
    EXPECT_TRUE(offsetX >= 0 && offsetX < cellWidth_ && offsetY >= 0 && offsetY < cellHeight_)
        << "offsets inside the cell: " << offsetX << "," << offsetY;
    image.x = (cursorCol_ - 1) * cellWidth_ + offsetX;
    image.y = (cursorRow_ - 1) * cellHeight_ + offsetY;
    const std::vector<unsigned char> packed = FromBase64(data_);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    uLongf size = static_cast<uLongf>(pixels.size());
    EXPECT_EQ(uncompress(pixels.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    EXPECT_EQ(size, pixels.size());
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
      image.rgb[i] = std::uint32_t{pixels[i * 3]} << 16 | std::uint32_t{pixels[i * 3 + 1]} << 8 | pixels[i * 3 + 2];
    }
    images_[Key("i")] = std::move(image);  // the same id replaces the image
    keys_.clear();
    data_.clear();
    return true;
  }

  int cellWidth_;
  int cellHeight_;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  std::map<std::string, std::string> keys_;  // of the command whose chunks are arriving
  std::string data_;
  std::map<int, Image> images_;
};

}  // namespace quivora
