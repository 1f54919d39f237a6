#include "base/display_config.h"

#include <gtest/gtest.h>

namespace quivora {
namespace {

TEST(MakeDisplayConfig, ColourOnlyForCgaEgaColourAndVgaColour) {
  for (int code = 1; code <= 9; ++code) {
    for (const bool mono : {false, true}) {
      const DisplayConfig c = MakeDisplayConfig(code, mono, -1);
      const bool colour = !mono && (code == 3 || code == 5 || code == 7);
      SCOPED_TRACE(testing::Message() << "code " << code << " mono " << mono);
      EXPECT_EQ(c.displayCode, mono ? 2 : code);
      EXPECT_EQ(c.mousePresent, -1);
      EXPECT_EQ(c.menuBarColor, colour ? 48 : 112);
      EXPECT_EQ(c.frameColor, colour ? 49 : 112);
      EXPECT_EQ(c.itemColor, colour ? 48 : 112);
      EXPECT_EQ(c.disabledItemColor, colour ? 52 : 112);
      EXPECT_EQ(c.highlightColor, colour ? 31 : 15);
      EXPECT_EQ(c.desktopColor, colour ? 30 : 7);
    }
  }
  EXPECT_EQ(MakeDisplayConfig(7, false, 0).mousePresent, 0);
}

}  // namespace
}  // namespace quivora
