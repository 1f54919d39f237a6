// What a terminal may report that no real terminal would.
#include <gtest/gtest.h>

#include "console/backends/terminal/sixel_image.h"

namespace quivora {
namespace {

// A cell size from a garbled or hostile "CSI 6 ; h ; w t" reply overflowed
// the image size; it now counts as unknown, as a missing reply does.
TEST(SixelPlacement, AnImplausibleCellSizeCountsAsUnknown) {
  const ModeInfo& mode = InfoOf(ScreenMode::Graphics9);
  for (const auto& [w, h] : {std::pair{2000000000, 20}, std::pair{10, 2000000000}, std::pair{257, 257}}) {
    const SixelPlacement placement = PlaceSixel(mode, 25, w, h);
    EXPECT_EQ(placement.width, 640) << w << "x" << h;
    EXPECT_EQ(placement.height, 350) << w << "x" << h;
    EXPECT_EQ(placement.needRows, 25);
    EXPECT_EQ(placement.needCols, 80);
  }
  const SixelPlacement largest = PlaceSixel(mode, 25, 256, 256);
  EXPECT_EQ(largest.width, 80 * 256);
}

}  // namespace
}  // namespace quivora
