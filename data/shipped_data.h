// The data files that come with the program, embedded at build time, and the
// setting up of a working folder with them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

struct ShippedFile {
  std::string_view name;  // the file name in the working folder, e.g. "TARGETS.DAT"
  std::span<const std::uint8_t> bytes;
};

// Every shipped file, in the order of data/MANIFEST.
std::span<const ShippedFile> ShippedFiles();

// Creates dir (and its parents) if needed and copies every shipped file into
// it. A file that is already there (its name compared without regard to
// letter case) is left alone and listed in skipped; the files written are
// listed in copied. Returns an error message naming the path, "" on success.
std::string InitWorkingFolder(const std::string& dir, std::vector<std::string>& copied,
                              std::vector<std::string>& skipped);

}  // namespace quivora
