// World > Edit Database...: TARGETS.DAT edited as text in the full-screen
// editor, written back on F2, and the target table rebuilt from the file on
// disk when the editor is left with Esc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/run_state.h"

namespace quivora {

inline constexpr int kDatabaseLines = 600;

// TARGETS.DAT as the editor holds it.
struct DatabaseText {
  // 601 slots: lines 1..600 of the file, whole and without line ends; slot 0
  // and the slots after the last line are empty.
  std::vector<std::string> lines = std::vector<std::string>(kDatabaseLines + 1);
  // Lines after the 600th: not edited (and never loaded as targets), but
  // written back after the others so that a save loses none of them.
  std::vector<std::string> overflow;
};

DatabaseText SplitDatabase(std::string_view bytes);
// The file to save: every non-empty line, edited slots first, then the
// overflow, each followed by CR LF.
std::string JoinDatabase(const DatabaseText& text);

void EditDatabase(RunState& state);

// Each line of TARGETS.DAT that could not be loaded, reported where the DOS
// version reported it (rows 1 and 2) until a key or click; then the screen
// under the report comes back; lines past the 600th get one notice of their
// own on row 1. Start-up and the editor's reload share it.
void ReportSkippedTargets(Console& con, const TargetsResult& targets);

}  // namespace quivora
