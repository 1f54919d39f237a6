// Output: ESC 3 24 (line spacing 24/216 inch, so 8-pin lines touch), then per
// strip of eight screen columns, left to right: CR LF ESC K n-lo n-hi and one
// data byte per screen row from the bottom row up. Bit 7 of a data byte is
// the top pin and the strip's leftmost pixel. Rows cycle through four shading
// phases (12, 8, 4, 0, starting again at 12 in every strip), so that a colour
// prints as a dot pattern rather than a solid line.
#include "forecast/graph_print.h"

#include <array>
#include <cstdint>

#include "console/printer.h"

namespace quivora {

namespace {

// Shading masks per phase (index 0 = phase 0 ... 3 = phase 12): one mask for
// each EGA colour plane (blue, green, red, intensity); the first two also
// serve CGA LoRes colours 1 and 2.
constexpr std::array<std::array<std::uint8_t, 4>, 4> kMasks = {{
    {0x01, 0x54, 0xEE, 0x00},  // phase 0
    {0x10, 0x2A, 0xDD, 0x00},  // phase 4
    {0x04, 0x15, 0xBB, 0x40},  // phase 8
    {0x40, 0x8A, 0x77, 0x00},  // phase 12
}};

enum class Layout { Ega, CgaHiRes, CgaLoRes };

// The dots one pixel colour may set in this phase (all eight for "always").
std::uint8_t DotsOf(Layout layout, int pixel, const std::array<std::uint8_t, 4>& masks) {
  switch (layout) {
    case Layout::Ega: {
      std::uint8_t dots = 0;
      for (int plane = 0; plane < 4; ++plane) {
        if (pixel & (1 << plane)) dots |= masks[static_cast<std::size_t>(plane)];
      }
      return dots;
    }
    case Layout::CgaHiRes: return pixel != 0 ? 0xFF : 0x00;
    case Layout::CgaLoRes:
      switch (pixel & 3) {
        case 1: return masks[0];
        case 2: return masks[1];
        case 3: return 0xFF;
        default: return 0x00;
      }
  }
  return 0;
}

}  // namespace

bool PrintGraphScreen(Console& con) {
  const ModeInfo& info = con.Info();
  if (!info.graphics) return false;
  const Layout layout = info.colours == 16 ? Layout::Ega
                        : info.colours == 2 ? Layout::CgaHiRes
                                            : Layout::CgaLoRes;
  const int width = info.pixelWidth;
  const int height = info.pixelHeight;
  const int copies = layout == Layout::CgaHiRes ? 2 : 1;
  const int columns = height * copies;
  const auto& pixels = con.Pixels();
  Printer& printer = con.printer();
  const auto send = [&](std::uint8_t byte) { return PrinterOk(printer.Send(byte)); };

  for (std::uint8_t byte : {0x1B, 0x33, 0x18}) {
    if (!send(byte)) return false;
  }
  for (int strip = 0; strip < width / 8; ++strip) {
    const std::array<std::uint8_t, 6> header = {0x0D, 0x0A, 0x1B, 0x4B,
                                                static_cast<std::uint8_t>(columns & 0xFF),
                                                static_cast<std::uint8_t>(columns >> 8)};
    for (std::uint8_t byte : header) {
      if (!send(byte)) return false;
    }
    for (int y = height - 1, sent = 0; y >= 0; --y, ++sent) {
      const auto& masks = kMasks[static_cast<std::size_t>(3 - sent % 4)];
      const std::size_t rowStart = static_cast<std::size_t>(y * width + strip * 8);
      std::uint8_t byte = 0;
      for (int k = 0; k < 8; ++k) {
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> k);
        if (DotsOf(layout, pixels[rowStart + static_cast<std::size_t>(k)], masks) & bit) byte |= bit;
      }
      for (int copy = 0; copy < copies; ++copy) {
        if (!send(byte)) return false;
      }
    }
  }
  return true;
}

}  // namespace quivora
