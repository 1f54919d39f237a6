// End-to-end checks of the terminal back end in a real terminal (tmux):
// what the screen shows, which keys arrive, and that every way out leaves
// the terminal as it was.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tmux/tmux_session.h"

namespace quivora::tmux {
namespace {

// Runs the demo between two marker lines and reports whether the tty
// settings after it are the ones before it.
std::string DemoCommand() {
  return std::string("printf 'BEFORE\\n'; s=$(stty -g); ") + TERMINAL_DEMO +
         "; printf 'AFTER %s\\n' $?; [ \"$(stty -g)\" = \"$s\" ] && echo TTY-SAME";
}

std::string Line(TmuxSession& session, int row) {
  const std::vector<std::string> lines = session.Lines();
  return row - 1 < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)] : std::string();
}

int PidOnScreen(TmuxSession& session) {
  const std::string text = Line(session, 11);
  const std::size_t at = text.find("PID ");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 4));
}

// After the program: the shell's lines follow on directly below the line
// printed before it, and every mode is back to the terminal's own.
void ExpectTerminalRestored(TmuxSession& session, const std::string& exitLine) {
  ASSERT_TRUE(session.WaitForText("TTY-SAME")) << session.Capture();
  const std::vector<std::string> lines = session.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "BEFORE");
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 5), "AFTER") << session.Capture();
  EXPECT_EQ(lines[lines.size() - 1], "TTY-SAME");
  EXPECT_EQ(session.Capture().find("DEMO SCREEN"), std::string::npos);
  EXPECT_NE(session.Capture().find(exitLine), std::string::npos) << session.Capture();
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
  EXPECT_EQ(session.Query("#{cursor_flag}"), "1");
  EXPECT_EQ(session.Query("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_standard_flag}"), "000");
  EXPECT_EQ(session.Query("#{keypad_cursor_flag}"), "0");
  EXPECT_EQ(session.Query("#{cursor_x}"), "0");
  EXPECT_EQ(session.Query("#{cursor_y}"), std::to_string(lines.size()));
}

TEST(TerminalInTmux, DrawsTheScreenInPcColours) {
  TmuxSession session(DemoCommand());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit")) << session.Capture();
  EXPECT_EQ(Line(session, 1).substr(0, 12), " DEMO SCREEN");
  // Control codes show as their PC glyphs, never as raw bytes.
  EXPECT_EQ(Line(session, 3), "  Smiley \u263A heart \u2665 house \u2302 esc \u2190");
  EXPECT_EQ(Line(session, 5), "  \u2554" + [] {
    std::string bar;
    for (int i = 0; i < 36; ++i) bar += "\u2550";
    return bar;
  }() + "\u2557");
  const std::string coloured = session.Capture(true);
  // Attribute 0x4F: bright white (SGR 97) on red (PC 4 = ANSI 1, SGR 41).
  EXPECT_NE(coloured.find("\x1b[97m\x1b[41m DEMO SCREEN"), std::string::npos) << coloured;
  // Attribute 0x1E: yellow (PC 14 = SGR 93) on blue (PC 1 = ANSI 4, SGR 44).
  EXPECT_NE(coloured.find("\x1b[93mSmiley"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[44m"), std::string::npos) << coloured;
  EXPECT_EQ(session.Query("#{alternate_on}"), "1");
  EXPECT_EQ(session.Query("#{cursor_flag}"), "0");
  session.SendKeys({"q"});
  ExpectTerminalRestored(session, "AFTER 0");
}

TEST(TerminalInTmux, KeysArriveAsThePcSawThem) {
  TmuxSession session(DemoCommand());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit"));
  const struct {
    const char* key;
    const char* shown;
  } cases[] = {
      {"Up", "KEY scan 72 mod 0"},      {"F10", "KEY scan 68 mod 0"},   {"M-r", "KEY scan 19 mod 8"},
      {"C-Right", "KEY scan 116 mod 4"}, {"S-Down", "KEY scan 80 mod 3"}, {"BTab", "KEY scan 15 mod 3"},
      {"Escape", "KEY ch 27 mod 0"},    {"Enter", "KEY ch 13 mod 0"},    {"BSpace", "KEY ch 8 mod 0"},
      {"C-d", "KEY ch 4 mod 4"},        {"x", "KEY ch 120 mod 0"},       {"PageDown", "KEY scan 81 mod 0"},
  };
  for (const auto& c : cases) {
    session.SendKeys({c.key});
    EXPECT_TRUE(session.WaitForText(c.shown, std::chrono::seconds(5))) << c.key << "\n" << session.Capture();
  }
  session.SendKeys({"q"});
  ExpectTerminalRestored(session, "AFTER 0");
}

TEST(TerminalInTmux, MouseClickGivesItsCell) {
  TmuxSession session(DemoCommand());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit"));
  EXPECT_EQ(session.Query("#{mouse_sgr_flag}#{mouse_any_flag}"), "11");
  // Left press and release at column 11, row 5: the driver's x = 80, y = 32.
  session.SendText("\x1b[<0;11;5M\x1b[<0;11;5m");
  EXPECT_TRUE(session.WaitForText("CLICK 80,32")) << session.Capture();
  session.SendKeys({"q"});
  ExpectTerminalRestored(session, "AFTER 0");
}

TEST(TerminalInTmux, GraphicsShowAsBrailleCellsWithRealText) {
  TmuxSession session("QUIVORA_GRAPHICS=cells " + DemoCommand());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit"));
  session.SendKeys({"g"});
  ASSERT_TRUE(session.WaitForText("GRAPHICS SCREEN")) << session.Capture();
  // Text of the graphics screen at its text position; the diagonals' ends in the corners.
  EXPECT_EQ(Line(session, 2).substr(0, 17), "  GRAPHICS SCREEN");
  const std::vector<std::string> lines = session.Lines();
  ASSERT_EQ(lines.size(), 25u);
  const auto isBraille = [](const std::string& line, std::size_t at) {
    // U+2800..U+28FF in UTF-8: E2 A0..A3 xx
    return line.size() >= at + 3 && static_cast<unsigned char>(line[at]) == 0xE2 &&
           (static_cast<unsigned char>(line[at + 1]) & 0xFC) == 0xA0;
  };
  EXPECT_TRUE(isBraille(lines[0], 0)) << lines[0];
  EXPECT_TRUE(isBraille(lines[24], 0)) << lines[24];
  // Yellow (PC 14) dots of the first diagonal.
  EXPECT_NE(session.Capture(true).find("\x1b[93m"), std::string::npos);
  session.SendKeys({"t"});
  EXPECT_TRUE(session.WaitForText("Press q to quit")) << session.Capture();
  EXPECT_EQ(session.Capture().find("GRAPHICS SCREEN"), std::string::npos);
  session.SendKeys({"q"});
  ExpectTerminalRestored(session, "AFTER 0");
}

TEST(TerminalInTmux, SigtermRestoresTheTerminal) {
  TmuxSession session(DemoCommand());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit"));
  const int pid = PidOnScreen(session);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ExpectTerminalRestored(session, "demo ended: terminated");
  EXPECT_NE(session.Capture().find("AFTER 3"), std::string::npos);
  EXPECT_EQ(session.Lines()[1], "demo ended: terminated");
}

TEST(TerminalInTmux, FatalErrorRestoresFirstThenPrints) {
  TmuxSession session(DemoCommand());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit"));
  session.SendKeys({"f"});
  ExpectTerminalRestored(session, "AFTER 4");
  // The message is on the shell's screen, not lost on the program's.
  EXPECT_EQ(session.Lines()[1], "demo: fatal error after restore");
}

TEST(TerminalInTmux, CrashSignalRestoresTheTerminalAndKeepsItsDefaultAction) {
  for (const int sig : {SIGSEGV, SIGABRT}) {
    TmuxSession session(DemoCommand());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitForText("Press q to quit"));
    const int pid = PidOnScreen(session);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    // The shell reports death by the signal: 128 + its number.
    ExpectTerminalRestored(session, "AFTER " + std::to_string(128 + sig));
  }
}

TEST(TerminalInTmux, SuspendRestoresAndContinueRedraws) {
  // A job-control shell: the stopped demo hands the terminal back to it, and
  // "fg" continues the demo in the foreground once the test presses Enter.
  TmuxSession session(std::string("bash -c 'set -m; printf \"BEFORE\\n\"; s=$(stty -g); ") + TERMINAL_DEMO +
                      "; echo SUSPENDED; read x; fg; printf \"AFTER %s\\n\" $?; "
                      "[ \"$(stty -g)\" = \"$s\" ] && echo TTY-SAME'");
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press q to quit")) << session.Capture();
  const int pid = PidOnScreen(session);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(session.WaitForText("SUSPENDED")) << session.Capture();
  EXPECT_EQ(session.Query("#{alternate_on}#{mouse_any_flag}#{cursor_flag}"), "001");
  EXPECT_EQ(session.Capture().find("DEMO SCREEN"), std::string::npos);
  session.SendKeys({"Enter"});
  EXPECT_TRUE(TmuxSession::Eventually([&] { return session.Query("#{alternate_on}#{mouse_any_flag}") == "11"; }));
  EXPECT_TRUE(session.WaitForText("Press q to quit")) << session.Capture();
  session.SendKeys({"x"});
  EXPECT_TRUE(session.WaitForText("KEY ch 120 mod 0")) << session.Capture();
  session.SendKeys({"q"});
  ExpectTerminalRestored(session, "AFTER 0");
}

TEST(TerminalInTmux, SmallTerminalIsToldAndResizeRedraws) {
  TmuxSession session(DemoCommand(), 70, 20);
  ASSERT_TRUE(session.Started());
  EXPECT_TRUE(session.WaitForText("Quivora needs a terminal of at least 80 x 25 characters.")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("This one is 70 x 20")) << session.Capture();
  session.Resize(100, 30);
  EXPECT_TRUE(session.WaitForText("Press q to quit")) << session.Capture();
  EXPECT_EQ(session.Capture().find("Quivora needs"), std::string::npos);
  session.SendKeys({"q"});
  EXPECT_TRUE(session.WaitForText("TTY-SAME")) << session.Capture();
}

TEST(TerminalInTmux, RefusesToStartWithoutATerminal) {
  const CommandResult result = RunCommand({"sh", "-c", std::string(TERMINAL_DEMO) + " </dev/null 2>&1"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find("must be started in a terminal"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace quivora::tmux
