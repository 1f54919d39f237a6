// What a terminal may report that no real terminal would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backends/terminal/input_decoder.h"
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

// An escape sequence that never ends (a garbled paste, line noise) arriving
// in pieces faster than the Esc timeout used to be kept whole, growing without
// limit, and its final byte then made a key of it. Past any real sequence's
// length it is thrown away up to its final byte; what follows is typed.
TEST(InputDecoderLimits, AnEndlessSequenceIsDroppedUpToItsFinalByte) {
  for (const std::string lead : {"\x1b[", "\x1bO"}) {
    SCOPED_TRACE(lead == "\x1b[" ? "CSI" : "SS3");
    InputDecoder decoder;
    std::vector<InputEvent> events = decoder.Feed(lead, 1000);
    for (int i = 0; i < 200; ++i) {
      for (const InputEvent& ev : decoder.Feed("1234567890", 1000 + i)) events.push_back(ev);
      ASSERT_TRUE(events.empty()) << "chunk " << i;
    }
    for (const InputEvent& ev : decoder.Feed("Ax\x1b[B", 1200)) events.push_back(ev);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(events[0].ch, 'x');
    EXPECT_EQ(events[1].scan, 80);  // Down: decoding goes on as before
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
}

}  // namespace
}  // namespace quivora
