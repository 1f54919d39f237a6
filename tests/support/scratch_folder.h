// A fresh working folder under the system's temporary folder, named after
// the running test and removed afterwards; on request it holds copies of the
// shipped data files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quivora::test {

class ScratchFolder {
 public:
  // prefix-pid-suite-test; an older folder of that name is emptied first.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Copies the named files of data/, or every file its MANIFEST lists when
  // none are named; false when one of them could not be copied.
  bool CopyShipped(const std::vector<std::string>& names = {}) const;

 private:
  std::filesystem::path path_;
};

}  // namespace quivora::test
