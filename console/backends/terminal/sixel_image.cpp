#include "console/backends/terminal/sixel_image.h"

#include <algorithm>

#include "console/pc_palette.h"

namespace quivora {

IndexedImage CanvasOfFramebuffer(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height,
                                 const PixelRect& canvas) {
  IndexedImage image;
  image.palette.push_back(0x000000);
  for (std::uint32_t rgb : PaletteOfMode(mode)) image.palette.push_back(rgb);
  if (canvas.Empty() || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(mode.pixelWidth * mode.pixelHeight)) {
    return image;
  }
  image.width = canvas.right - canvas.left;
  image.height = canvas.bottom - canvas.top;
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  const std::uint8_t mask = static_cast<std::uint8_t>(mode.colours - 1);
  const int x0 = std::max(canvas.left, 0);
  const int x1 = std::min(canvas.right, width);
  for (int y = std::max(canvas.top, 0); y < std::min(canvas.bottom, height); ++y) {
    const int sy = y * mode.pixelHeight / height;
    std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y - canvas.top) * static_cast<std::size_t>(image.width);
    for (int x = x0; x < x1; ++x) {
      const int sx = x * mode.pixelWidth / width;
      row[x - canvas.left] =
          static_cast<std::uint8_t>((pixels[static_cast<std::size_t>(sy * mode.pixelWidth + sx)] & mask) + 1);
    }
  }
  return image;
}

namespace {

// [from, to) of one axis widened to whole cells of the terminal, within [0, size).
void WidenToCells(int& from, int& to, int offset, int cell, int size) {
  if (cell <= 0) return;
  from = std::max(0, (offset + from) / cell * cell - offset);
  to = std::min(size, (offset + to + cell - 1) / cell * cell - offset);
}

}  // namespace

PixelRect ChangedPart(const ModeInfo& mode, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width, int height, int imageX, int imageY, int cellWidth, int cellHeight) {
  const PixelRect whole{0, 0, width, height};
  const int pw = mode.pixelWidth;
  const int ph = mode.pixelHeight;
  const std::size_t count = static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph);
  if (before.size() < count || after.size() < count || width <= 0 || height <= 0) return whole;
  int x0 = pw, y0 = ph, x1 = 0, y1 = 0;
  for (int y = 0; y < ph; ++y) {
    const std::uint8_t* a = before.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
    const std::uint8_t* b = after.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
    for (int x = 0; x < pw; ++x) {
      if (a[x] == b[x]) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y + 1);
    }
  }
  if (x1 <= x0) return PixelRect{};
  // Image pixel i shows framebuffer pixel i * pw / width: these are all that show a changed one.
  PixelRect part{x0 * width / pw, y0 * height / ph, std::min(width, (x1 * width + pw - 1) / pw),
                 std::min(height, (y1 * height + ph - 1) / ph)};
  WidenToCells(part.left, part.right, imageX, cellWidth, width);
  WidenToCells(part.top, part.bottom, imageY, cellHeight, height);
  const long area = long{part.right - part.left} * (part.bottom - part.top);
  if (2 * area > long{width} * height) return whole;
  return part;
}

namespace {

void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

// Band by band (six pixel rows), each colour present in the band is one
// pass over the columns, run-length coded, its trailing blank columns left
// out; "$" goes back to the band's start for the next colour, "-" on to the
// next band. The transparent index is never drawn.
std::string EncodeSixel(const IndexedImage& image) {
  std::string out;
  const int colours = static_cast<int>(image.palette.size());
  if (image.width <= 0 || image.height <= 0 || colours == 0 || colours > 256 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return out;
  }
  // P2 = 1: pixels not drawn keep what the terminal showed there (where the
  // terminal can; mlterm paints them white).
  out += image.transparent >= 0 ? "\x1bP0;1;0q" : "\x1bP0;0;0q";
  // Appended piece by piece: GCC 12 warns (-Wrestrict) of a literal added to a temporary string.
  out += "\"1;1;";
  out += std::to_string(image.width);
  out += ';';
  out += std::to_string(image.height);
  for (int c = 0; c < colours; ++c) {
    if (c == image.transparent) continue;
    const std::uint32_t rgb = image.palette[static_cast<std::size_t>(c)];
    const auto percent = [](std::uint32_t v) { return std::to_string((v * 100 + 127) / 255); };
    out += '#';
    out += std::to_string(c);
    out += ";2;";
    out += percent((rgb >> 16) & 0xFF);
    out += ';';
    out += percent((rgb >> 8) & 0xFF);
    out += ';';
    out += percent(rgb & 0xFF);
  }
  const std::size_t width = static_cast<std::size_t>(image.width);
  std::vector<std::uint8_t> bits(width);
  std::vector<bool> present(static_cast<std::size_t>(colours));
  for (int top = 0; top < image.height; top += 6) {
    const int rows = std::min(6, image.height - top);
    std::fill(present.begin(), present.end(), false);
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(top + r) * width;
      for (std::size_t x = 0; x < width; ++x) {
        if (row[x] < colours) present[row[x]] = true;
      }
    }
    bool firstColour = true;
    for (int c = 0; c < colours; ++c) {
      if (!present[static_cast<std::size_t>(c)] || c == image.transparent) continue;
      std::size_t last = 0;  // one past the last column with a pixel of this colour
      for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t b = 0;
        for (int r = 0; r < rows; ++r) {
          if (image.pixels[static_cast<std::size_t>(top + r) * width + x] == c) b |= static_cast<std::uint8_t>(1u << r);
        }
        bits[x] = b;
        if (b != 0) last = x + 1;
      }
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      out += std::to_string(c);
      std::size_t x = 0;
      while (x < last) {
        std::size_t run = 1;
        while (x + run < last && bits[x + run] == bits[x]) ++run;
        AppendRun(out, static_cast<char>(63 + bits[x]), static_cast<int>(run));
        x += run;
      }
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace quivora
