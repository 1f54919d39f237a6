#include "data/shipped_data.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace quivora {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Writes a new file and never replaces one. The bytes go to a hidden
// temporary file first, which is then linked in under the name (a link fails
// on a name that exists, so a file that appears between the listing and the
// write is kept); an interrupted copy never leaves a part-written file under
// the name. Returns errno, or 0.
int WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%ld.tmp", static_cast<long>(::getpid()));
  std::string tempName = path.filename().native();
  tempName.insert(tempName.begin(), '.');
  tempName.append(suffix);
  const std::filesystem::path temp = path.parent_path() / tempName;
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);  // one left by an interrupted run of the same id
  std::FILE* file = std::fopen(temp.c_str(), "wbx");
  if (file == nullptr) {
    return errno;
  }
  const bool written = (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) &&
                       std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  int error = written ? 0 : errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (!written && error == 0) error = EIO;
  if (error == 0 && ::link(temp.c_str(), path.c_str()) != 0) error = errno;
  std::filesystem::remove(temp, ignored);
  return error;
}

}  // namespace

std::string InitWorkingFolder(const std::string& dir, std::vector<std::string>& copied,
                              std::vector<std::string>& skipped) {
  namespace fs = std::filesystem;
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    return "cannot create the folder " + folder.string() + ": " + ec.message();
  }
  if (!fs::is_directory(folder, ec)) {
    return folder.string() + " is not a folder";
  }

  // What is there, by lower-case name: whether it is a file the program can
  // use, or something else (a folder) in the way of one.
  std::map<std::string, fs::path> present;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    present.emplace(Lower(it->path().filename().string()), it->path());
  }
  if (ec) {
    return "cannot read the folder " + folder.string() + ": " + ec.message();
  }

  for (const ShippedFile& file : ShippedFiles()) {
    const std::string name(file.name);
    if (const auto found = present.find(Lower(name)); found != present.end()) {
      std::error_code typeError;
      if (!fs::is_regular_file(found->second, typeError)) {
        return found->second.string() + " is in the way: it is not a file";
      }
      skipped.push_back(name);
      continue;
    }
    const int error = WriteNewFile(folder / name, file.bytes);
    if (error == EEXIST) {
      skipped.push_back(name);
    } else if (error != 0) {
      return "cannot write " + (folder / name).string() + ": " + std::strerror(error);
    } else {
      copied.push_back(name);
    }
  }
  return "";
}

}  // namespace quivora
