#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Attrs;
using testing::Backdrop;
using testing::Colours;
using testing::Lines;
using testing::Session;

TEST(MessageBox, WrapsCentresShadowsAndIsRemovedByAnEmptyText) {
  auto s = Session("");
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  MessageBox box;
  con.Locate(5, 1);
  box.Show(con, "No forecasts to delete from the current directory.", 20, Colours());
  // left = 40 - (20 + 4) / 2 = 28, frame 24 wide, top on the cursor row.
  // The shadow keeps the backdrop's letters.
  EXPECT_EQ(Lines(con, 5, 27, 10, 54), (std::vector<std::string>{
                                           "g╔══════════════════════╗fgh",
                                           "h║ No forecasts to      ║ghi",
                                           "i║ delete from the      ║hij",
                                           "j║ current directory.   ║ijk",
                                           "k╚══════════════════════╝jkl",
                                           "lmnopqrstuvwxyzabcdefghijklm",
                                       }));
  EXPECT_EQ(Attrs(con, 5, 27, 10, 54), (std::vector<std::string>{
                                           "DFFFFFFFFFFFFFFFFFFFFFFFFDDD",
                                           "DFIIIIIIIIIIIIIIIIIIIIIIFSSD",
                                           "DFIIIIIIIIIIIIIIIIIIIIIIFSSD",
                                           "DFIIIIIIIIIIIIIIIIIIIIIIFSSD",
                                           "DFFFFFFFFFFFFFFFFFFFFFFFFSSD",
                                           "DDDSSSSSSSSSSSSSSSSSSSSSSSSD",
                                       }));
  box.Show(con, "", 20, Colours());
  EXPECT_EQ(con.Cells(), before);
}

TEST(MessageBox, LongWordIsCutAtTheWidthAndANewBoxReplacesTheOld) {
  auto s = Session("");
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  MessageBox box;
  con.Locate(3, 1);
  box.Show(con, "There is no forecast to save.", 43, Colours());
  con.Locate(9, 1);
  box.Show(con, "ABCDEFGHIJKL xy", 5, Colours());
  // left = 40 - 9 / 2 = 36
  EXPECT_EQ(Lines(con, 10, 37, 12, 43), (std::vector<std::string>{
                                           " ABCDE ",
                                           " FGHIJ ",
                                           " KL xy ",
                                       }));
  EXPECT_EQ(Lines(con, 3, 17, 3, 17), (std::vector<std::string>{"u"}));  // the first box is gone
  box.Show(con, "", 5, Colours());
  EXPECT_EQ(con.Cells(), before);
}

}  // namespace
}  // namespace quivora
