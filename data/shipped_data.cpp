#include "data/shipped_data.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace quivora {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Writes a new file; never replaces one (exclusive creation), so a file that
// appears between the listing and the write is kept too. Returns errno, or 0.
int WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) {
    return errno;
  }
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = written ? 0 : errno;
  if (std::fclose(file) != 0 || !written) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return writeError != 0 ? writeError : EIO;
  }
  return 0;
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

  std::set<std::string> present;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    present.insert(Lower(it->path().filename().string()));
  }
  if (ec) {
    return "cannot read the folder " + folder.string() + ": " + ec.message();
  }

  for (const ShippedFile& file : ShippedFiles()) {
    const std::string name(file.name);
    if (present.contains(Lower(name))) {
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
