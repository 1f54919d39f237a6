// Hostile or extreme input to the widgets: what the operator can reach with a
// long line in a file, or with the cursor at the last column it may take.
#include "tests/toolkit/toolkit_test_util.h"

namespace quivora {
namespace {

using testing::Session;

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
