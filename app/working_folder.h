// Which folder the program works in when none is named: the places a Unix
// tool's data is looked for, in a fixed order, so that `quivora forecast`
// works from any folder once the program has a home for its files. The
// shipped data as installed (share/quivora/shipped) is never one of them.
#pragma once

#include <functional>
#include <string>

namespace quivora {

enum class FolderSource {
  DirOption,    // --dir
  Environment,  // QUIVORA_DIR
  Current,      // the current folder, holding a start-up file
  DataHome,     // $XDG_DATA_HOME/quivora (default ~/.local/share/quivora), holding a start-up file
  HomeFolder,   // ~/quivora, where `make run` sets one up
  None,         // nowhere: path is the data-home folder one may create
};

struct FolderInputs {
  std::string dirOption;    // --dir, empty when not given
  std::string envDir;       // QUIVORA_DIR
  std::string xdgDataHome;  // XDG_DATA_HOME
  std::string home;         // HOME
};

struct WorkingFolder {
  std::string path;
  FolderSource source = FolderSource::None;
  // --dir or QUIVORA_DIR names the installed data: the program refuses it
  // (InstalledDataError) rather than write settings and forecasts there.
  bool installedData = false;
};

// What the chooser may ask of the file system (injected, so the order is
// tested without touching one).
struct FolderProbe {
  std::function<bool(const std::string& dir)> holdsStartUpFile;  // DEFAULTS.DAT, TARGETS.DAT or PIXELS.DAT
  std::function<bool(const std::string& dir)> isFolder;
  std::function<bool(const std::string& dir)> isInstalledData;  // holds kInstalledDataMark
};

// The file an install puts beside the shipped data it installs. A folder
// holding it is the installed data, whatever the prefix it went to.
inline constexpr const char* kInstalledDataMark = "quivora-shipped.txt";

// In order: --dir, QUIVORA_DIR, the current folder if it holds any start-up
// file (one with some of them missing still fails with today's clear
// message), the data-home folder if it holds one, ~/quivora. A data home
// without any (a new one, or the share/quivora an install into ~/.local
// made) gives way to an existing ~/quivora. The installed data is skipped
// wherever the search meets it.
WorkingFolder ChooseWorkingFolder(const FolderInputs& inputs, const FolderProbe& probe);

// The probe of the real file system (start-up files found without regard to
// letter case, as the loaders find them).
FolderProbe FileSystemProbe();

// The fix a "cannot find" message names.
inline constexpr const char* kFolderHint =
    "set up a working folder with 'quivora --init DIR' and run there, or name one with --dir DIR";

// Why a folder that holds the installed data is not taken as a working
// folder (--dir, QUIVORA_DIR, --init).
std::string InstalledDataError(const std::string& dir);

// A loader's message with the fix added when a file is missing.
std::string WithFolderHint(const std::string& error);

}  // namespace quivora
