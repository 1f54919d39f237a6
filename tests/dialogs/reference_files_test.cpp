// The reference screens given a data file name that is not a plain file.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "reference/reference_viewers.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/scratch_folder.h"

namespace quivora::dialogs_test {
namespace {

namespace fs = std::filesystem;

class ReferenceFiles : public DialogTest {
 protected:
  test::ScratchFolder folder_{"quivora-reference-files"};
  fs::path dir_ = folder_.path();
};

// A reference name that is not a plain file is shown as a missing one: a pipe
// would block the program on opening it, and a device such as /dev/zero would
// be read without end.
TEST_F(ReferenceFiles, ANameThatIsNotAPlainFileShowsNothing) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } cases[] = {
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "UTCTABLE.DAT";
    fs::remove(file);
    c.make(file);
    Start("");
    state().workDir = dir_.string();
    ASSERT_TRUE(Run(UtcConversion));  // returned at once, reading no key
    EXPECT_EQ(con().Cells(), backdrop_);
  }
}

}  // namespace
}  // namespace quivora::dialogs_test
