// The built program in line mode, as a screen reader's user starts it:
// answers on standard input, lines on standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/cli/run_binary.h"
#include "tests/tmux/tmux_session.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

class LineBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(test::BinaryPath().empty()) << "QUIVORA_BINARY is not set";
    ASSERT_EQ(Shell("'" + test::BinaryPath() + "' --init q > /dev/null"), 0);
  }

  // Runs a shell command in the scratch folder; its exit status.
  int Shell(const std::string& command) {
    const std::string line = "cd '" + dir_.path().string() + "' && " + command;
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The program with the arguments, in a terminal of type term, with the environment settings given.
  std::string Quivora(const std::string& arguments, const std::string& term = "xterm",
                      const std::string& env = "") const {
    return "env -u QUIVORA_LINES -u QUIVORA_BACKEND TERM=" + term + " " + env + " '" + test::BinaryPath() +
           "' --dir q --date 2026-03-15T12:00 " + arguments;
  }
  std::string Read(const std::string& name) const { return test::ReadWhole(dir_.path() / name); }

  test::TempDir dir_;
};

constexpr const char* kAnswers = "printf '1\\nmake\\n1\\nDL1ABC\\n\\n'";

TEST_F(LineBinaryTest, EndOfInputLeavesAsExitDoesWithOnlyPlainLines) {
  EXPECT_EQ(Shell(std::string(kAnswers) + " | " + Quivora("--lines") + " > out 2> err"), 0);
  const std::string out = Read("out");
  EXPECT_TRUE(out.starts_with("Quivora III 1.10, HF propagation for radio amateurs.\nMain menu: 1 Propagation,")) << out;
  EXPECT_NE(out.find("\nTO: DL - Fed. Rep. of Germany\n"), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
  for (const char c : out) {
    const auto code = static_cast<unsigned char>(c);
    ASSERT_TRUE(code >= 32 || c == '\n') << "byte " << int{code};
  }
  EXPECT_EQ(Read("err"), "");
}

// Lines that cannot be written (a full disk, a closed output) fail the run
// and say so; a closed input is the end of the answers, not a wait for ever.
TEST_F(LineBinaryTest, ClosedOrFullStandardStreams) {
  struct Case {
    std::string redirections;
    int status;
    std::string err;  // what standard error begins with
  };
  const Case cases[] = {
      {"> /dev/full", 1, "quivora: cannot write to standard output: No space left on device\n"},
      {">&-", 1, "quivora: cannot write to standard output: Bad file descriptor\n"},
      {"<&- > out", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string input = c.redirections.starts_with("<&-") ? "" : std::string(kAnswers) + " | ";
    EXPECT_EQ(Shell(input + "timeout 20 " + Quivora("--lines") + " " + c.redirections + " 2> err"), c.status)
        << c.redirections;
    EXPECT_TRUE(Read("err").starts_with(c.err)) << c.redirections << ": " << Read("err");
  }
  EXPECT_TRUE(Read("out").starts_with("Quivora III 1.10, HF propagation for radio amateurs.\n")) << Read("out");
}

// An answer said back shows its control characters, never sends them.
TEST_F(LineBinaryTest, AnswersSaidBackShowTheirControlCharacters) {
  EXPECT_EQ(Shell("printf '1\\n\\033[2J\\007\\n' | " + Quivora("--lines") + " > out"), 0);
  const std::string out = Read("out");
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
  EXPECT_NE(out.find("^[[2J^G"), std::string::npos) << out;
}

TEST_F(LineBinaryTest, ChosenByTheEnvironmentAndByADumbTerminal) {
  EXPECT_EQ(Shell("printf '5\\n1\\n' | " + Quivora("", "xterm", "QUIVORA_LINES=1") + " > out1"), 0);
  EXPECT_NE(Read("out1").find("\nMain menu:"), std::string::npos);
  EXPECT_EQ(Shell("printf '5\\n1\\n' | " + Quivora("", "dumb") + " > out2"), 0);
  EXPECT_NE(Read("out2").find("\nMain menu:"), std::string::npos);
  EXPECT_EQ(Read("out2"), Read("out1"));
}

TEST_F(LineBinaryTest, WithoutATerminalTheMessageNamesLines) {
  EXPECT_EQ(Shell(Quivora("") + " < /dev/null > out 2> err"), 1);
  EXPECT_NE(Read("err").find("quivora --lines"), std::string::npos) << Read("err");
}

// In a terminal, answers typed and echoed; Ctrl+C leaves as Exit does, the
// line it was pressed on ended.
TEST_F(LineBinaryTest, CtrlCInATerminalLeavesAsExitDoes) {
  tmux::TmuxSession session("cd '" + dir_.path().string() + "' && trap : INT; " + Quivora("--lines") +
                            "; echo EXIT STATUS $?; sleep 30");
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Main menu: 1 Propagation")) << session.Capture();
  session.SendText("def\n");
  ASSERT_TRUE(session.WaitForText("Defaults menu: 1 Call")) << session.Capture();
  session.SendKeys({"C-c"});
  ASSERT_TRUE(session.WaitForText("EXIT STATUS")) << session.Capture();
  const std::vector<std::string> lines = session.Lines();
  EXPECT_EQ(lines.back(), "EXIT STATUS 0") << session.Capture();
  EXPECT_EQ(lines[2], "def");  // the terminal's own echo of the answer
}

// The database editor in a dumb terminal, answers typed as a person types
// them: a column typed over, saved, and the file holding it.
TEST_F(LineBinaryTest, EditDatabaseInADumbTerminal) {
  tmux::TmuxSession session("cd '" + dir_.path().string() + "' && " + Quivora("", "dumb") +
                                "; echo EXIT STATUS $?; sleep 30",
                            200, 50);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Main menu: 1 Propagation")) << session.Capture();
  session.SendText("3\nedit\n");
  ASSERT_TRUE(session.WaitForText("Answer help for the words that edit.")) << session.Capture();
  session.SendText("find dl\n");
  ASSERT_TRUE(session.WaitForText("Line 151 of 580 [key DL,")) << session.Capture();
  session.SendText("UTC offset 2\n");
  ASSERT_TRUE(session.WaitForText("longitude 10d00m E, UTC offset 2]:")) << session.Capture();
  session.SendText("save\n");
  ASSERT_TRUE(session.WaitForText("TARGETS.DAT saved, 580 lines.")) << session.Capture();
  session.SendText("quit\nback\nexit\n1\n");
  ASSERT_TRUE(session.WaitForText("EXIT STATUS")) << session.Capture();
  EXPECT_EQ(session.Lines().back(), "EXIT STATUS 0") << session.Capture();
  EXPECT_NE(Read("q/TARGETS.DAT").find("\r\nDL              Fed. Rep. of Germany                    *51d00m N  10d00m E    2\r\n"),
            std::string::npos);
}

// A page made by the PDF program is a job that takes a while: said as it
// starts and as it went through, the page then in the file.
TEST_F(LineBinaryTest, APrintToAPdfSaysItsStartAndItsEnd) {
  EXPECT_EQ(Shell("printf '1\\nmake\\n1\\nDL1ABC\\np\\n' | " + Quivora("--lines --printer pdf:out.pdf") +
                  " > out 2> err"),
            0);
  const std::string out = Read("out");
  EXPECT_NE(out.find("\nPress Enter to go on, or p and Enter to print.\nPrinting ...\nPrinted.\nPropagation menu:"),
            std::string::npos)
      << out;
  EXPECT_TRUE(Read("out.pdf").starts_with("%PDF-"));
  EXPECT_EQ(Read("err"), "");
}

// The transcript read aloud by Debian's espeak-ng, as a screen reader would.
TEST_F(LineBinaryTest, EspeakNgReadsTheTranscript) {
  ASSERT_EQ(Shell("command -v espeak-ng > /dev/null"), 0) << "espeak-ng is missing: tools/install-deps.sh installs it";
  EXPECT_EQ(Shell(std::string(kAnswers) + " | " + Quivora("--lines") +
                  " | espeak-ng --stdout > spoken.wav 2> err"),
            0);
  EXPECT_EQ(Read("err"), "");
  EXPECT_GT(fs::file_size(dir_.path() / "spoken.wav"), 100000u);
}

}  // namespace
}  // namespace quivora
