// The built program (named by QUIVORA_BINARY) and a fresh working folder made
// by its --init, removed after the test: the set-up of the tests that run the
// program in a real terminal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tmux/tmux_session.h"

namespace quivora::tmux {

class ProgramInFolder : public ::testing::Test {
 protected:
  // Folders are named prefix-pid-n under the system's temporary folder.
  explicit ProgramInFolder(std::string folderPrefix = "quivora-tmux") : folderPrefix_(std::move(folderPrefix)) {}

  void SetUp() override;
  void TearDown() override;

  // Replaces the working folder with a fresh one made by --init.
  void MakeFolder();

  // The program on the folder (--dir), with the arguments after it.
  std::string Command(const std::string& arguments = "") const;

  std::string binary_;
  std::filesystem::path dir_;

 private:
  std::string folderPrefix_;
};

// True once the session runs and shows the main menu bar; otherwise the screen.
::testing::AssertionResult AtMainMenu(TmuxSession& session);

}  // namespace quivora::tmux
