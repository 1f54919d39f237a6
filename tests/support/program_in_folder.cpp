#include "tests/support/program_in_folder.h"

#include <unistd.h>

#include <cstdlib>

namespace quivora::tmux {

namespace fs = std::filesystem;

void ProgramInFolder::SetUp() {
  const char* binary = std::getenv("QUIVORA_BINARY");
  ASSERT_NE(binary, nullptr) << "QUIVORA_BINARY names the program under test";
  binary_ = binary;
  MakeFolder();
}

void ProgramInFolder::TearDown() {
  if (!dir_.empty()) fs::remove_all(dir_);
}

void ProgramInFolder::MakeFolder() {
  static int folders = 0;
  if (!dir_.empty()) fs::remove_all(dir_);
  dir_ = fs::temp_directory_path() /
         (folderPrefix_ + "-" + std::to_string(::getpid()) + "-" + std::to_string(folders++));
  fs::remove_all(dir_);
  const CommandResult init = RunCommand({binary_, "--init=" + dir_.string()});
  ASSERT_EQ(init.exitCode, 0) << init.output;
}

std::string ProgramInFolder::Command(const std::string& arguments) const {
  return binary_ + " --dir=" + dir_.string() + arguments;
}

::testing::AssertionResult AtMainMenu(TmuxSession& session) {
  if (!session.Started()) return ::testing::AssertionFailure() << "the tmux session did not start";
  if (!session.WaitForText("Propagation")) {
    return ::testing::AssertionFailure() << "no main menu:\n" << session.Capture();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quivora::tmux
