#include "base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core_test_support.h"

namespace quivora {
namespace {

using test::FileNames;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;
namespace fs = std::filesystem;

TEST(SplitLines, LineEndsAndEndOfFileMark) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n\x1A", {"a", "b"}},
      {"a\r\nb\x1A\x1A", {"a", "b"}},
      {"\x1A", {}},
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\rb\n", {"a\rb"}},
      {"a\x1A b\n", {"a\x1A b"}},
      {"last\r", {"last"}},
      {std::string("n\0ul\r\n", 6), {std::string("n\0ul", 4)}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines);
}

TEST(ResolveCaseless, PrefersTheExactNameThenAnyCase) {
  ScratchDir dir;
  EXPECT_EQ(ResolveCaseless(dir.path(), "DEFAULTS.DAT"), dir.file("DEFAULTS.DAT"));
  WriteBytes(dir.file("defaults.dat"), "x");
  EXPECT_EQ(ResolveCaseless(dir.path(), "DEFAULTS.DAT"), dir.file("defaults.dat"));
  WriteBytes(dir.file("DEFAULTS.DAT"), "y");
  EXPECT_EQ(ResolveCaseless(dir.path(), "DEFAULTS.DAT"), dir.file("DEFAULTS.DAT"));
  EXPECT_EQ(ResolveCaseless(dir.path() + "/missing-folder", "A.DAT"), dir.path() + "/missing-folder/A.DAT");
}

TEST(ReadFileBytes, WholeFileOrNothing) {
  ScratchDir dir;
  const std::string bytes("a\r\n\0\x1A\xFF", 6);
  WriteBytes(dir.file("f"), bytes);
  EXPECT_EQ(ReadFileBytes(dir.file("f")), bytes);
  EXPECT_EQ(ReadFileBytes(dir.file("missing")), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir.path()), std::nullopt);
  // A pipe or a device is not a file: reading it would block or never end.
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("pipe")), std::nullopt);
  std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
  EXPECT_EQ(ReadFileBytes(dir.file("zero")), std::nullopt);
  std::filesystem::create_symlink(dir.file("f"), dir.file("link"));
  EXPECT_EQ(ReadFileBytes(dir.file("link")), bytes);
}

// A file larger than the limit is refused from its size, naming the file,
// however large it is; one at the limit is read whole.
TEST(ReadDataFile, RefusesAFileLargerThanTheLimit) {
  ScratchDir dir;
  const std::string path = dir.file("TARGETS.DAT");
  WriteBytes(path, "0123456789");
  const FileBytes whole = ReadDataFile(path, 10);
  EXPECT_EQ(whole.bytes, "0123456789");
  EXPECT_FALSE(whole.tooLarge);
  const FileBytes over = ReadDataFile(path, 9);
  EXPECT_FALSE(over.bytes);
  EXPECT_TRUE(over.tooLarge);
  EXPECT_EQ(over.error, path + " is too large (10 bytes; at most 9 are read)");

  fs::resize_file(path, std::uintmax_t{1} << 40);  // a hole: no disk used
  EXPECT_TRUE(ReadDataFile(path).tooLarge);
  EXPECT_FALSE(ReadFileBytes(path));
  EXPECT_EQ(ReadDataFile(dir.file("MISSING.DAT")).error, "Cannot find " + dir.file("MISSING.DAT"));
  EXPECT_EQ(ReadDataFile(dir.path()).error, "Cannot read " + dir.path() + ": it is a folder");
}

// Every refusal says why: the reason follows the path.
TEST(ReadDataFile, EveryRefusalSaysWhy) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  WriteBytes(dir.file("big"), "0123456789");
  const struct {
    std::string path;
    std::uintmax_t limit;
    std::string reason;
  } cases[] = {
      {dir.file("none"), 10, "no such file"},
      {dir.path(), 10, "it is a folder"},
      {dir.file("pipe"), 10, "not a regular file"},
      {"/dev/zero", 10, "not a regular file"},
      {dir.file("big"), 9, "too large (10 bytes; at most 9 are read)"},
  };
  for (const auto& c : cases) {
    const FileBytes read = ReadDataFile(c.path, c.limit);
    EXPECT_FALSE(read.bytes) << c.path;
    EXPECT_EQ(read.reason, c.reason) << c.path;
  }
}

// A file the user names may be a pipe or a device: read as it comes, up to
// the limit; a folder is still refused, and so is too much.
TEST(ReadNamedFile, PipesAndDevicesAreReadAsTheyCome) {
  ScratchDir dir;
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    [[maybe_unused]] const ssize_t n = ::write(fd, "DL\nG\n", 5);
    ::close(fd);
  });
  const FileBytes fromPipe = ReadNamedFile(pipe);
  writer.join();
  EXPECT_EQ(fromPipe.bytes, "DL\nG\n");
  const FileBytes zeros = ReadNamedFile("/dev/zero", 100);
  EXPECT_FALSE(zeros.bytes);
  EXPECT_EQ(zeros.reason, "too large (over 100 bytes; at most 100 are read)");
  EXPECT_EQ(ReadNamedFile(dir.path()).reason, "it is a folder");
  WriteBytes(dir.file("f"), "abc");
  EXPECT_EQ(ReadNamedFile(dir.file("f")).bytes, "abc");
  EXPECT_EQ(ReadNamedFile(dir.file("f"), 2).reason, "too large (3 bytes; at most 2 are read)");
}

// A kernel file says it is empty whatever it holds (and some would block or
// never end): the limit holds for what is read, not for the size it gives.
TEST(ReadDataFile, StopsAtTheLimitWhateverTheSizeSays) {
  const std::string path = "/proc/self/status";
  const FileBytes whole = ReadDataFile(path);
  ASSERT_TRUE(whole.bytes);
  ASSERT_GT(whole.bytes->size(), 64u);
  EXPECT_NE(whole.bytes->find("Name:"), std::string::npos);
  const FileBytes over = ReadDataFile(path, 64);
  EXPECT_FALSE(over.bytes);
  EXPECT_TRUE(over.tooLarge);
  EXPECT_EQ(over.error, path + " is too large (over 64 bytes; at most 64 are read)");
}

TEST(DeleteFileCaseless, DeletesWhateverTheCaseAndToleratesAGoneFile) {
  ScratchDir dir;
  WriteBytes(dir.file("ab__0628.fcg"), "x");
  EXPECT_EQ(DeleteFileCaseless(dir.path(), "AB__0628.FCG"), "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("ab__0628.fcg")));
  EXPECT_EQ(DeleteFileCaseless(dir.path(), "AB__0628.FCG"), "");
  std::filesystem::create_directories(dir.file("FULL.FCT") + "/inside");
  EXPECT_NE(DeleteFileCaseless(dir.path(), "FULL.FCT").find("FULL.FCT"), std::string::npos);
}

TEST(WriteFileAtomic, CreatesAndReplacesKeepingPermissions) {
  ScratchDir dir;
  const std::string path = dir.file("DEFAULTS.DAT");
  EXPECT_EQ(WriteFileAtomic(path, "first\r\n"), "");
  EXPECT_EQ(ReadBytes(path), "first\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(WriteFileAtomic(path, "second\r\n"), "");
  EXPECT_EQ(ReadBytes(path), "second\r\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"DEFAULTS.DAT"});
}

TEST(WriteFileAtomic, WritesThroughALink) {
  ScratchDir dir;
  WriteBytes(dir.file("real.dat"), "old");
  fs::create_symlink("real.dat", dir.file("LINK.DAT"));
  EXPECT_EQ(WriteFileAtomic(dir.file("LINK.DAT"), "new"), "");
  EXPECT_TRUE(fs::is_symlink(dir.file("LINK.DAT")));
  EXPECT_EQ(ReadBytes(dir.file("real.dat")), "new");
}

TEST(WriteFileAtomic, FailuresNameTheFileAndKeepTheOldOne) {
  ScratchDir dir;
  // The parent is a regular file: nothing can be created there.
  WriteBytes(dir.file("plain"), "");
  const std::string underFile = dir.file("plain") + "/DEFAULTS.DAT";
  const std::string error = WriteFileAtomic(underFile, "x");
  EXPECT_NE(error.find(underFile), std::string::npos) << error;

  // A folder where the file should be is left alone.
  fs::create_directory(dir.file("FOLDER.DAT"));
  EXPECT_NE(WriteFileAtomic(dir.file("FOLDER.DAT"), "x"), "");
  EXPECT_TRUE(fs::is_directory(dir.file("FOLDER.DAT")));

  // The disk fills up while writing: the old file stays and no temporary is left.
  const std::string path = dir.file("KEEP.DAT");
  WriteBytes(path, "old contents");
  {
    test::FileSizeLimit limit(16);
    EXPECT_NE(WriteFileAtomic(path, std::string(1000, 'n')), "");
  }
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{"FOLDER.DAT", "KEEP.DAT", "plain"}));
}

// A file its owner made read-only is neither replaced nor deleted, though
// the folder would allow both; a writable one beside it still is.
TEST(WriteFileAtomic, ReadOnlyFilesAreRefused) {
  ScratchDir dir;
  const std::string path = dir.file("TARGETS.DAT");
  WriteBytes(path, "kept");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_TRUE(IsReadOnlyFile(path));
  EXPECT_EQ(WriteFileAtomic(path, "new"), path + " is read-only.");
  EXPECT_EQ(DeleteFileCaseless(dir.path(), "targets.dat"), "targets.dat is read-only. It is not deleted.");
  EXPECT_EQ(ReadBytes(path), "kept");
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"TARGETS.DAT"});

  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_FALSE(IsReadOnlyFile(path));
  EXPECT_FALSE(IsReadOnlyFile(dir.file("MISSING.DAT")));
  EXPECT_EQ(WriteFileAtomic(path, "new"), "");
  EXPECT_EQ(ReadBytes(path), "new");
}

TEST(ListMatching, DosWildcardsWithoutRegardToCase) {
  ScratchDir dir;
  for (const char* name : {"AB__0628.FCG", "ab1c0701.fcg", "W1AW0101.FCT", "README", ".hidden.FCG"}) {
    WriteBytes(dir.file(name), "");
  }
  fs::create_directory(dir.file("SUB.FCG"));
  const auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(ListMatching(dir.path(), "*.FCG")), (std::vector<std::string>{"AB__0628.FCG", "ab1c0701.fcg"}));
  EXPECT_EQ(sorted(ListMatching(dir.path(), "*.fc?")),
            (std::vector<std::string>{"AB__0628.FCG", "W1AW0101.FCT", "ab1c0701.fcg"}));
  EXPECT_EQ(sorted(ListMatching(dir.path(), "AB__*.*")), std::vector<std::string>{"AB__0628.FCG"});
  EXPECT_EQ(ListMatching(dir.path(), "*.*").size(), 4u);
  EXPECT_EQ(ListMatching(dir.path(), "??.FCG"), std::vector<std::string>{});
  EXPECT_EQ(ListMatching(dir.file("missing"), "*.*"), std::vector<std::string>{});
}

TEST(SafeFileName, NoSeparatorsControlsOrLeadingDot) {
  struct Case {
    std::string name;
    std::string safe;
  };
  const Case cases[] = {
      {"AB__0628.FCG", "AB__0628.FCG"}, {"3D2/R", "3D2_R"}, {"..", "_."},    {"a\\b", "a_b"},
      {"A\x01" "B\x7F", "A_B_"},        {"", "_"},          {".FCG", "_FCG"}, {"\xE9t\xE9", "\xE9t\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace quivora
