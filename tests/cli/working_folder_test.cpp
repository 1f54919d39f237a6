// Which working folder the program uses when none is named, and what it does
// when there is none: the order of the places looked at, the built-in data of
// the subcommands, the data-home folder set up on a first interactive run.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/working_folder.h"
#include "tests/cli/run_binary.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

TEST(ChooseWorkingFolder, TheFirstPlaceThatIsThereWins) {
  struct Case {
    FolderInputs in;
    std::set<std::string> withStartUpFile;  // folders holding DEFAULTS.DAT (or another start-up file)
    std::set<std::string> folders;          // folders that exist
    std::string path;
    FolderSource source;
    std::set<std::string> installed = {};   // folders holding the installed-data mark
    bool installedData = false;
  };
  const FolderInputs all{"opt", "env", "/xdg", "/home/op"};
  const std::set<std::string> every{"/xdg/quivora", "/home/op/.local/share/quivora", "/home/op/quivora"};
  const FolderInputs noNames{"", "", "/xdg", "/home/op"};
  const FolderInputs plainHome{"", "", "", "/home/op"};
  const std::string local = "/home/op/.local/share/quivora";
  const Case cases[] = {
      {all, {"."}, every, "opt", FolderSource::DirOption},
      {{"", "env", "/xdg", "/home/op"}, {"."}, every, "env", FolderSource::Environment},
      {noNames, {"."}, every, ".", FolderSource::Current},
      {noNames, {"/xdg/quivora"}, every, "/xdg/quivora", FolderSource::DataHome},
      {plainHome, {local}, every, local, FolderSource::DataHome},
      // A relative XDG_DATA_HOME is not one.
      {{"", "", "rel", "/home/op"}, {local}, every, local, FolderSource::DataHome},
      {noNames, {}, {"/home/op/quivora"}, "/home/op/quivora", FolderSource::HomeFolder},
      {noNames, {}, {}, "/xdg/quivora", FolderSource::None},
      {plainHome, {}, {}, local, FolderSource::None},
      {{"", "", "", ""}, {}, {}, "", FolderSource::None},
      // A data home without a start-up file (new, or the share/quivora of an
      // install into ~/.local) gives way to ~/quivora, or is the one set up.
      {plainHome, {}, every, "/home/op/quivora", FolderSource::HomeFolder},
      {plainHome, {}, {local}, local, FolderSource::None},
      // The installed data is never a folder found by the search: not as the
      // current folder, not as the data home (XDG_DATA_HOME at an install's
      // share/quivora/.., or a mark in it), not as ~/quivora.
      {noNames, {".", "/xdg/quivora"}, every, "/xdg/quivora", FolderSource::DataHome, {"."}},
      {noNames, {"."}, {"/home/op/quivora"}, "/home/op/quivora", FolderSource::HomeFolder, {"."}},
      {noNames, {".", "/xdg/quivora"}, every, "/home/op/quivora", FolderSource::HomeFolder, {".", "/xdg/quivora"}},
      {noNames, {}, every, "/xdg/quivora", FolderSource::None, {"/home/op/quivora"}},
      // Named by the user, it is reported so that the program can refuse it.
      {all, {"opt"}, every, "opt", FolderSource::DirOption, {"opt"}, true},
      {{"", "env", "/xdg", "/home/op"}, {"env"}, every, "env", FolderSource::Environment, {"env"}, true},
  };
  for (const Case& c : cases) {
    FolderProbe probe;
    probe.holdsStartUpFile = [&](const std::string& dir) { return c.withStartUpFile.count(dir) > 0; };
    probe.isFolder = [&](const std::string& dir) { return c.folders.count(dir) > 0 || c.withStartUpFile.count(dir) > 0; };
    probe.isInstalledData = [&](const std::string& dir) { return c.installed.count(dir) > 0; };
    WorkingFolder got = ChooseWorkingFolder(c.in, probe);
    const std::string which = c.path + " (case " + std::to_string(&c - cases) + ")";
    EXPECT_EQ(got.path, c.path) << which;
    EXPECT_EQ(got.source, c.source) << which;
    EXPECT_EQ(got.installedData, c.installedData) << which;
  }
}

}  // namespace

namespace test {
namespace {

namespace fs = std::filesystem;

class WorkingFolderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath().empty()) << "QUIVORA_BINARY is not set";
    fs::create_directories(home() / "elsewhere");
  }
  fs::path home() const { return scratch_.path() / "home"; }
  fs::path elsewhere() const { return home() / "elsewhere"; }
  RunResult Run(const std::vector<std::string>& args, std::vector<std::string> env = {}) const {
    env.push_back("HOME=" + home().string());
    return RunQuivora(args, elsewhere(), env,
                      {"NO_COLOR", "QUIVORA_ADAPTER", "QUIVORA_PRINTER", "QUIVORA_DIR", "XDG_DATA_HOME", "HOME"});
  }
  // A working folder whose DEFAULTS.DAT puts home somewhere recognisable.
  void MakeFolder(const fs::path& dir) const {
    ASSERT_EQ(RunQuivora({"--init", dir.string()}, scratch_.path()).status, 0);
  }

  TempDir scratch_;
};

TEST_F(WorkingFolderRun, SubcommandsFindAFolderOrUseTheBuiltInData) {
  RunResult builtIn = Run({"path", "--to", "JA", "--verbose"});
  EXPECT_EQ(builtIn.status, 0) << builtIn.err;
  EXPECT_NE(builtIn.err.find("built-in data"), std::string::npos) << builtIn.err;
  EXPECT_NE(builtIn.out.find("Short Path:"), std::string::npos) << builtIn.out;
  EXPECT_FALSE(fs::exists(home() / ".local/share/quivora")) << "a subcommand sets nothing up";

  MakeFolder(home() / "quivora");
  RunResult homeFolder = Run({"prefix", "W6", "--verbose"});
  EXPECT_EQ(homeFolder.status, 0) << homeFolder.err;
  EXPECT_NE(homeFolder.err.find((home() / "quivora").string()), std::string::npos) << homeFolder.err;

  MakeFolder(home() / ".local/share/quivora");
  RunResult dataHome = Run({"prefix", "W6", "--verbose"});
  EXPECT_NE(dataHome.err.find(".local/share/quivora"), std::string::npos) << dataHome.err;

  MakeFolder(scratch_.path() / "chosen");
  RunResult fromEnv = Run({"prefix", "W6", "--verbose"}, {"QUIVORA_DIR=" + (scratch_.path() / "chosen").string()});
  EXPECT_NE(fromEnv.err.find("chosen"), std::string::npos) << fromEnv.err;
  RunResult fromOption = Run({"--dir", (scratch_.path() / "chosen").string(), "prefix", "W6", "--verbose"},
                             {"QUIVORA_DIR=" + home().string()});
  EXPECT_NE(fromOption.err.find("chosen"), std::string::npos) << fromOption.err;
  // Without --verbose nothing is said.
  EXPECT_EQ(Run({"prefix", "W6"}).err, "");
}

TEST_F(WorkingFolderRun, TheFirstInteractiveRunSetsUpTheDataHomeOnce) {
  const fs::path script = scratch_.path() / "quit.keys";
  WriteWhole(script, "Alt+E Enter\n");
  RunResult first = Run({"--headless", "--keys", script.string(), "--dump", (scratch_.path() / "s").string()});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(fs::exists(home() / ".local/share/quivora/TARGETS.DAT"));
  EXPECT_NE(first.err.find("set up the working folder"), std::string::npos) << first.err;
  RunResult second = Run({"--headless", "--keys", script.string(), "--dump", (scratch_.path() / "s").string()});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
}

// A HOME that does not exist is a mistake to report, not a folder to make.
TEST_F(WorkingFolderRun, AHomeThatDoesNotExistIsNotMade) {
  const fs::path script = scratch_.path() / "quit.keys";
  WriteWhole(script, "Alt+E Enter\n");
  const fs::path nowhere = scratch_.path() / "no-such-home";
  RunResult r = RunQuivora({"--headless", "--keys", script.string(), "--dump", (scratch_.path() / "s").string()},
                           elsewhere(), {"HOME=" + nowhere.string()},
                           {"QUIVORA_DIR", "XDG_DATA_HOME", "HOME"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("HOME is " + nowhere.string() + ", which does not exist"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(WorkingFolderRun, AMissingFileNamesTheFix) {
  fs::create_directories(scratch_.path() / "empty");
  RunResult missing = Run({"--dir", (scratch_.path() / "empty").string(), "prefix", "W6"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Cannot find"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("quivora --init DIR"), std::string::npos) << missing.err;
  // A current folder with one start-up file is the working folder, and the
  // missing ones are reported rather than looked for elsewhere.
  MakeFolder(home() / "quivora");
  WriteWhole(elsewhere() / "TARGETS.DAT", ReadWhole(home() / "quivora/TARGETS.DAT"));
  RunResult partial = Run({"path", "--to", "JA"});
  EXPECT_EQ(partial.status, 1);
  EXPECT_NE(partial.err.find("DEFAULTS.DAT"), std::string::npos) << partial.err;
  EXPECT_NE(partial.err.find("--dir DIR"), std::string::npos) << partial.err;
}

}  // namespace
}  // namespace test
}  // namespace quivora
