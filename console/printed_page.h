// One screen as a page printer takes it: the text cells of a text mode or
// the pixels of a graphics mode, with a caption saying what was printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"

namespace quivora {

struct PageCaption {
  std::string title;  // what the screen shows, such as "Forecast to DL GERMANY"
  std::string date;   // the date it is for, as the screen gives it (mm-dd)
};

struct PrintedPage {
  PageCaption caption;
  std::int64_t printedUtc = 0;  // when it was printed, seconds since 1970 UTC
  bool graphics = false;
  int rows = 0;  // text modes: rows x cols cells, row-major
  int cols = 0;
  std::vector<Cell> cells;
  int width = 0;  // graphics modes: width x height pixel values, row-major
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB of each pixel value
};

}  // namespace quivora
