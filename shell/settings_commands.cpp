#include "shell/settings_commands.h"

#include "console/toolkit/toolkit.h"

namespace quivora {

void SaveDefaultsCommand(RunState& state) {
  const std::string error = SaveSettings(state.settings, state.workDir);
  if (error.empty()) return;
  Console& con = state.console;
  MessageBox box;
  con.Locate(9, 1);
  const bool sentenceEnded = error.back() == '.';
  box.Show(con, error + (sentenceEnded ? " " : ". ") + "The settings stay in memory.", 50,
           state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", 50, state.displayConfig);
}

}  // namespace quivora
