#include "shell/settings_commands.h"

#include "console/toolkit/toolkit.h"

namespace quivora {

// Another program's DEFAULTS.DAT (a second instance saved its defaults) is
// replaced only when the operator says so.
void SaveDefaultsCommand(RunState& state) {
  Console& con = state.console;
  const std::string path = SettingsPath(state.workDir);
  if (StampOf(path) != state.settingsStamp) {
    con.Locate(9, 1);
    if (!AskYesNo(con, "DEFAULTS.DAT was changed by another program since it was read: overwrite?", 50,
                  state.displayConfig)) {
      return;
    }
  }
  const std::string error = SaveSettings(state.settings, state.workDir);
  if (error.empty()) {
    state.settingsStamp = StampOf(path);
    return;
  }
  MessageBox box;
  con.Locate(9, 1);
  const bool sentenceEnded = error.back() == '.';
  box.Show(con, error + (sentenceEnded ? " " : ". ") + "The settings stay in memory.", 50,
           state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", 50, state.displayConfig);
}

}  // namespace quivora
