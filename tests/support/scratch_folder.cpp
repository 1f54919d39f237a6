#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace quivora::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "-" + std::to_string(::getpid());
  if (info != nullptr) name += std::string("-") + info->test_suite_name() + "-" + info->name();
  path_ = fs::temp_directory_path() / name;
  std::error_code ec;
  fs::remove_all(path_, ec);
  fs::create_directories(path_, ec);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

bool ScratchFolder::CopyShipped(const std::vector<std::string>& names) const {
  const fs::path data = fs::path(QUIVORA_SOURCE_DIR) / "data";
  std::vector<std::string> files = names;
  if (files.empty()) {
    std::ifstream manifest(data / "MANIFEST");
    if (!manifest) return false;
    for (std::string name; std::getline(manifest, name);) {
      if (!name.empty()) files.push_back(name);
    }
  }
  for (const std::string& name : files) {
    std::error_code ec;
    if (!fs::copy_file(data / name, path_ / name, fs::copy_options::overwrite_existing, ec)) return false;
  }
  return true;
}

}  // namespace quivora::test
