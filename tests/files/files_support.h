// A run state over a headless console with its own working folder, for the
// forecast file commands. A test may look at the folder at the moment a
// frame is presented (the back end's onPresent).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch_folder.h"

namespace quivora::files_test {

class FilesTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  using HeadlessRun::Run;  // not the Test's own

  // A fresh session on the script, on an emptied working folder: home on EST, format TABLE, EGA 25
  // monitor, the standard band frequencies and graph colours, a blue
  // backdrop, the emulated adapter given (7 VGA colour).
  void Start(std::string_view script, int adapter = 7);

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void WriteFile(const std::string& name, std::string_view bytes) const;
  std::optional<std::string> ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void CopyFixture(const std::string& name, const std::string& as = "") const;
  std::vector<std::string> Folder() const;  // names in the working folder, sorted

  test::ScratchFolder folder_{"quivora-files"};
  std::string dir_ = folder_.path().string();
};

// The bytes of a fixture of tests/fixtures/files.
std::string FixtureBytes(const std::string& name);

}  // namespace quivora::files_test
