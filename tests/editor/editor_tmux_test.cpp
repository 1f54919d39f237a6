// Edit Database in a real terminal, in a working folder made by --init: the
// editor's keys come through the terminal, F2 writes the file and the rebuilt
// table is what Distance & Bearing then finds.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "tests/support/program_in_folder.h"

namespace quivora::tmux {
namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class EditorInTmux : public ProgramInFolder {
 protected:
  EditorInTmux() : ProgramInFolder("quivora-editor-tmux") {}
};

TEST_F(EditorInTmux, OvertypedNameIsSavedAndFoundAfterEsc) {
  const std::string path = ResolveCaseless(dir_.string(), "TARGETS.DAT");
  const std::optional<std::string> bytes = ReadFileBytes(path);
  ASSERT_TRUE(bytes.has_value());
  std::vector<std::string> lines = SplitLines(*bytes);
  ASSERT_GE(lines.size(), 2u);
  ASSERT_GE(lines[0].size(), 20u);
  const std::string key = TrimRight(lines[0].substr(0, 16));
  ASSERT_FALSE(key.empty());
  ASSERT_EQ(key.find(' '), std::string::npos);  // Ctrl+Right then lands on the name

  {
    TmuxSession session(Command());
    ASSERT_TRUE(AtMainMenu(session));
    session.SendKeys({"M-w"});
    ASSERT_TRUE(session.WaitForText("Edit Database...")) << session.Capture();
    session.SendKeys({"Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("F2 - Save Changes")) << session.Capture();
    const std::vector<std::string> screen = session.Lines();
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(screen[24], " ESC - Quit    F1 - Help    F2 - Save Changes");
    EXPECT_TRUE(screen[5].starts_with("\u2551" + lines[0].substr(0, 20))) << session.Capture();

    // The editor starts in overtype, and says so: the name's first three
    // characters are overtyped, then saved.
    ASSERT_TRUE(session.WaitForText("Overtype")) << session.Capture();
    session.SendKeys({"C-Right"});
    session.SendText("Zqx");
    session.SendKeys({"F2"});
    std::string edited = lines[0];
    edited.replace(16, 3, "Zqx");
    ASSERT_TRUE(TmuxSession::Eventually([&] {
      const std::optional<std::string> now = ReadFileBytes(path);
      return now && now->starts_with(edited + "\r\n");
    })) << session.Capture();
    session.SendKeys({"IC"});
    EXPECT_TRUE(session.WaitForText("Insert")) << session.Capture();

    // Esc rebuilds the table from the saved file.
    session.SendKeys({"Escape"});
    ASSERT_TRUE(session.WaitForGone("F2 - Save Changes")) << session.Capture();
    session.SendKeys({"M-p"});
    ASSERT_TRUE(session.WaitForText("Distance & Bearing...")) << session.Capture();
    session.SendKeys({"End", "Up", "Enter"});
    ASSERT_TRUE(session.WaitForText("Enter callsign/prefix")) << session.Capture();
    session.SendKeys({"Enter"});
    session.SendText(key);
    session.SendKeys({"Enter"});
    EXPECT_TRUE(session.WaitForText("Zqx")) << session.Capture();
  }
}

}  // namespace
}  // namespace quivora::tmux
