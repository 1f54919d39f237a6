#include <filesystem>
#include <fstream>

#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Backdrop;
using testing::Lines;
using testing::Session;

// A reference file in a fresh folder: lower-case name on disk, CR LF line
// ends, a tab line, a control byte and a DOS end-of-file mark.
std::string MakeFile(const std::string& folder) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / folder;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string bytes = "a\tb\tc\r\nbell\x07 here\r\n";
  for (int i = 3; i <= 20; ++i) bytes += "Line " + std::to_string(i) + " of the table\r\n";
  bytes += "last\x1a";
  std::ofstream(dir / "utctable.dat", std::ios::binary) << bytes;
  return (dir / "UTCTABLE.DAT").string();
}

TEST(FileViewer, ShowsTheFileFramedWithTitleAndScrollBar) {
  const std::string path = MakeFile("viewer_show");
  auto s = Session("Down Down");
  Console& con = s->console;
  con.Locate(5, 2);
  int action = kActionRun;
  // Input runs out with the viewer up, two lines down.
  EXPECT_THROW(FileViewer(con, path, 24, 8, 79, action), RunEnded);
  EXPECT_EQ(Lines(con, 5, 2, 12, 25), (std::vector<std::string>{
                                          "╔═══[ UTCTABLE.DAT ]═══╗",
                                          "║Line 3 of the table   ▲",
                                          "║Line 4 of the table   ■",
                                          "║Line 5 of the table   ░",
                                          "║Line 6 of the table   ░",
                                          "║Line 7 of the table   ░",
                                          "║Line 8 of the table   ▼",
                                          "╚══════════════════════╝",
                                      }));
}

TEST(FileViewer, TabsControlBytesAndSidewaysScrolling) {
  const std::string path = MakeFile("viewer_tabs");
  auto s = Session("Right Right End Home Right");
  Console& con = s->console;
  con.Locate(1, 1);
  int action = kActionRun;
  EXPECT_THROW(FileViewer(con, path, 14, 8, 79, action), RunEnded);
  EXPECT_EQ(Lines(con, 2, 2, 3, 13), (std::vector<std::string>{
                                         "       b    ",
                                         "ell• here   ",
                                     }));
}

TEST(FileViewer, EndShowsTheLastWindowAndEscPutsTheScreenBack) {
  const std::string path = MakeFile("viewer_end");
  {
    auto s = Session("End");
    Console& con = s->console;
    con.Locate(5, 2);
    int action = kActionRun;
    EXPECT_THROW(FileViewer(con, path, 24, 8, 79, action), RunEnded);
    EXPECT_EQ(Lines(con, 10, 3, 11, 25), (std::vector<std::string>{
                                             "Line 20 of the table  ■",
                                             "last                  ▼",
                                         }));
  }
  auto s = Session("PgDn Up Esc");
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  con.Locate(5, 2);
  int action = kActionRun;
  FileViewer(con, path, 24, 8, 79, action);
  EXPECT_EQ(action, kActionRun);
  EXPECT_EQ(con.Cells(), before);
}

TEST(FileViewer, MissingFileReturnsAtOnceShowingNothing) {
  auto s = Session("");  // no key is read: running out of input would throw
  Console& con = s->console;
  Backdrop(con);
  const auto before = con.Cells();
  int action = kActionRun;
  FileViewer(con, MakeFile("viewer_missing") + ".NOT", 24, 8, 79, action);
  EXPECT_EQ(action, kActionRun);
  EXPECT_EQ(con.Cells(), before);
}

}  // namespace
}  // namespace quivora
