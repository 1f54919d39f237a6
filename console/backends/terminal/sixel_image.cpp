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
  // Rounds in terminal pixels, then goes back to image pixels: with offset 5 and cell 8, 6 to 12
  // is 11 to 17 on the terminal, grows to 8 to 24, and returns as 3 to 19. The clamps matter where
  // the image starts or ends inside a cell.
  from = std::max(0, (offset + from) / cell * cell - offset);
  to = std::min(size, (offset + to + cell - 1) / cell * cell - offset);
}

}  // namespace

namespace {

// Calls mark(left, top, right, bottom) with the image pixels that show each
// framebuffer pixel that differs; false when the frames are not the mode's.
template <typename Mark>
bool ForEachChange(const ModeInfo& mode, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                   int width, int height, Mark mark) {
  const int pw = mode.pixelWidth;
  const int ph = mode.pixelHeight;
  const std::size_t count = static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph);
  if (before.size() < count || after.size() < count || width <= 0 || height <= 0) return false;
  for (int y = 0; y < ph; ++y) {
    const std::uint8_t* a = before.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
    const std::uint8_t* b = after.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
    for (int x = 0; x < pw; ++x) {
      if (a[x] == b[x]) continue;
      // Image pixel i shows framebuffer pixel i * pw / width: these are all that show this one.
      mark(x * width / pw, y * height / ph, std::min(width, ((x + 1) * width + pw - 1) / pw),
           std::min(height, ((y + 1) * height + ph - 1) / ph));
    }
  }
  return true;
}

}  // namespace

PixelRect ChangedPart(const ModeInfo& mode, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width, int height, int imageX, int imageY, int cellWidth, int cellHeight) {
  const PixelRect whole{0, 0, width, height};
  PixelRect part{width, height, 0, 0};
  const bool compared = ForEachChange(mode, before, after, width, height, [&](int l, int t, int r, int b) {
    part = PixelRect{std::min(part.left, l), std::min(part.top, t), std::max(part.right, r), std::max(part.bottom, b)};
  });
  if (!compared) return whole;
  if (part.Empty()) return PixelRect{};
  WidenToCells(part.left, part.right, imageX, cellWidth, width);
  WidenToCells(part.top, part.bottom, imageY, cellHeight, height);
  const long area = long{part.right - part.left} * (part.bottom - part.top);
  if (2 * area > long{width} * height) return whole;
  return part;
}

std::vector<PixelRect> ChangedTiles(const ModeInfo& mode, std::span<const std::uint8_t> before,
                                    std::span<const std::uint8_t> after, int width, int height, int imageX,
                                    int imageY, int cellWidth, int cellHeight, int bridgeCells) {
  if (cellWidth <= 0 || cellHeight <= 0 || width <= 0 || height <= 0) return {};
  // The grid of terminal cells the image touches, from the one it starts in.
  const int col0 = imageX / cellWidth;
  const int row0 = imageY / cellHeight;
  const int cols = (imageX + width - 1) / cellWidth - col0 + 1;
  const int rows = (imageY + height - 1) / cellHeight - row0 + 1;
  std::vector<std::uint8_t> changed(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
  const bool compared = ForEachChange(mode, before, after, width, height, [&](int l, int t, int r, int b) {
    for (int row = (imageY + t) / cellHeight - row0; row <= (imageY + b - 1) / cellHeight - row0; ++row) {
      for (int col = (imageX + l) / cellWidth - col0; col <= (imageX + r - 1) / cellWidth - col0; ++col) {
        changed[static_cast<std::size_t>(row * cols + col)] = 1;
      }
    }
  });
  if (!compared) return {PixelRect{0, 0, width, height}};
  // The image pixels of cells [from, to) of a row, cut to the image.
  const auto pixelsOf = [&](int row, int from, int to) {
    return PixelRect{std::max(0, (col0 + from) * cellWidth - imageX), std::max(0, (row0 + row) * cellHeight - imageY),
                     std::min(width, (col0 + to) * cellWidth - imageX),
                     std::min(height, (row0 + row + 1) * cellHeight - imageY)};
  };
  std::vector<PixelRect> tiles;
  std::vector<PixelRect> open;  // the runs of the row above, still growing downwards
  for (int row = 0; row < rows; ++row) {
    std::vector<PixelRect> runs;
    for (int col = 0; col < cols; ++col) {
      if (changed[static_cast<std::size_t>(row * cols + col)] == 0) continue;
      int to = col + 1;
      // A gap of few unchanged cells costs less sent than another image.
      for (int next = to; next < cols && next - to <= bridgeCells; ++next) {
        if (changed[static_cast<std::size_t>(row * cols + next)] != 0) to = next + 1;
      }
      runs.push_back(pixelsOf(row, col, to));
      col = to;
    }
    std::vector<PixelRect> grown;
    for (PixelRect& run : runs) {
      const auto above = std::find_if(open.begin(), open.end(), [&](const PixelRect& r) {
        return r.left == run.left && r.right == run.right;
      });
      if (above != open.end()) {
        run.top = above->top;
        open.erase(above);
      }
      grown.push_back(run);
    }
    tiles.insert(tiles.end(), open.begin(), open.end());
    open = std::move(grown);
  }
  tiles.insert(tiles.end(), open.begin(), open.end());
  return tiles;
}

namespace {

PixelRect Bounding(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

long AreaOf(const PixelRect& r) { return long{r.right - r.left} * (r.bottom - r.top); }

}  // namespace

void JoinParts(std::vector<PixelRect>& parts, std::size_t most) {
  most = std::max<std::size_t>(most, 1);
  while (parts.size() > most) {
    // The two whose joining adds the fewest pixels.
    std::size_t a = 0;
    std::size_t b = 1;
    long best = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const long added = AreaOf(Bounding(parts[i], parts[j])) - AreaOf(parts[i]) - AreaOf(parts[j]);
        if (best < 0 || added < best) {
          best = added;
          a = i;
          b = j;
        }
      }
    }
    parts[a] = Bounding(parts[a], parts[b]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(b));
  }
}

namespace {

// A repeat costs at least three characters, so runs of up to three are written out plainly.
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
  // Only the colours the image uses are defined: a small part of a picture
  // uses a few, and sixteen definitions would cost more than its pixels.
  std::vector<bool> used(static_cast<std::size_t>(colours));
  for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height); ++i) {
    if (image.pixels[i] < colours) used[image.pixels[i]] = true;
  }
  for (int c = 0; c < colours; ++c) {
    if (c == image.transparent || !used[static_cast<std::size_t>(c)]) continue;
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
