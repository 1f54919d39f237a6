#include "app/working_folder.h"

#include <filesystem>

#include "base/text_file.h"

namespace quivora {

WorkingFolder ChooseWorkingFolder(const FolderInputs& in, const FolderProbe& probe) {
  if (!in.dirOption.empty()) return {in.dirOption, FolderSource::DirOption, probe.isInstalledData(in.dirOption)};
  if (!in.envDir.empty()) return {in.envDir, FolderSource::Environment, probe.isInstalledData(in.envDir)};
  // A folder the search may take: one of the user's, never the installed data.
  const auto usable = [&](const std::string& dir) { return !probe.isInstalledData(dir); };
  if (probe.holdsStartUpFile(".") && usable(".")) return {".", FolderSource::Current};
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  std::string dataHome;
  if (!in.xdgDataHome.empty() && in.xdgDataHome.front() == '/') {
    dataHome = in.xdgDataHome + "/quivora";
  } else if (!in.home.empty()) {
    dataHome = in.home + "/.local/share/quivora";
  }
  if (!dataHome.empty() && probe.holdsStartUpFile(dataHome) && usable(dataHome)) {
    return {dataHome, FolderSource::DataHome};
  }
  if (!in.home.empty() && probe.isFolder(in.home + "/quivora") && usable(in.home + "/quivora")) {
    return {in.home + "/quivora", FolderSource::HomeFolder};
  }
  return {dataHome, FolderSource::None};
}

std::string InstalledDataError(const std::string& dir) {
  return dir + " holds the program's installed data (" + kInstalledDataMark +
         "), which is not a working folder; " + kFolderHint;
}

std::string WithFolderHint(const std::string& error) {
  return error.starts_with("Cannot find ") ? error + "; " + kFolderHint : error;
}

FolderProbe FileSystemProbe() {
  FolderProbe probe;
  probe.holdsStartUpFile = [](const std::string& dir) {
    std::error_code ec;
    for (const char* name : {"DEFAULTS.DAT", "TARGETS.DAT", "PIXELS.DAT"}) {
      if (std::filesystem::is_regular_file(ResolveCaseless(dir, name), ec)) return true;
    }
    return false;
  };
  probe.isFolder = [](const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
  };
  probe.isInstalledData = [](const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(dir) / kInstalledDataMark, ec);
  };
  return probe;
}

}  // namespace quivora
