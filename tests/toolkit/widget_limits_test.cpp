// Hostile or extreme input to the widgets: what the operator can reach with a
// long line in a file, or with the cursor at the last column it may take.
#include <filesystem>
#include <fstream>

#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Lines;
using testing::Session;

// Clicks on the viewer's scroll bar: the arrows scroll a line, the track a
// window of six lines.
TEST(ScrollBarClicks, FileViewerScrollsByLinesAndPages) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "viewer_scroll_bar";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string bytes;
  for (int i = 1; i <= 30; ++i) {
    bytes += 'L';
    bytes += std::to_string(i);
    bytes += "\r\n";
  }
  std::ofstream(dir / "BAR.TXT", std::ios::binary) << bytes;

  // Down arrow (row 7): lines 2..7; track below the thumb (row 6): 8..13;
  // up arrow (row 2): 7..12.
  auto s = Session("Click 7,20 Click 6,20 Click 2,20", true);
  Console& con = s->console;
  con.Locate(1, 1);
  int action = kActionRun;
  EXPECT_THROW(FileViewer(con, (dir / "BAR.TXT").string(), 20, 8, 79, action), RunEnded);
  EXPECT_EQ(Lines(con, 2, 2, 7, 4), (std::vector<std::string>{"L7 ", "L8 ", "L9 ", "L10", "L11", "L12"}));
}

// A Tab past the editor's last cursor column used to type blanks for ever:
// the cursor stops there, so it never reached the tab stop.
TEST(EditorLimits, TabBeyondTheLastColumnTypesNothing) {
  const std::string longLine(1500, 'A');
  for (const char* script : {"End Tab \"x\" Esc", "Ins End Tab \"x\" Esc"}) {
    SCOPED_TRACE(script);
    auto s = Session(script, true);
    Console& con = s->console;
    std::vector<std::string> lines(4);
    lines[1] = longLine;
    EditorWindow window;
    window.rows = 8;
    window.cols = 40;
    std::string key;
    int action = kActionSetUp;
    con.Locate(5, 1);
    TextEditor(con, lines, key, action, window);
    while (action != kActionDone) TextEditor(con, lines, key, action, window);
    EXPECT_EQ(key, "\x1b");
    // Insert mode appends the x after the line; overtype writes it there too,
    // as the cursor stands at the end of the line.
    EXPECT_EQ(lines[1], longLine + "x");
    EXPECT_EQ(lines[2], "");
  }
}

}  // namespace
}  // namespace quivora
