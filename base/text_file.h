// Reading and writing the program's plain text files the way DOS programs
// expect them, safely on today's systems.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

// Splits file bytes into lines: CR LF or LF ends, a trailing end-of-file mark
// (0x1A) ignored, a last line without a line end counts. Bytes are kept as they are.
std::vector<std::string> SplitLines(std::string_view bytes);
// The same lines as views into bytes, for a reader that copies only what it keeps.
std::vector<std::string_view> SplitLineViews(std::string_view bytes);

// The path of name in dir, matched without regard to letter case when no file
// of exactly that name exists. Returns dir/name when nothing matches.
std::string ResolveCaseless(const std::string& dir, const std::string& name);

// The largest text data file read: far beyond any of the program's formats
// (600 targets are under 50 KB), and small enough to refuse a wrong file at once.
inline constexpr std::uintmax_t kMaxTextFileBytes = 16u << 20;

struct FileBytes {
  std::optional<std::string> bytes;
  bool missing = false;  // no file of that name (rather than one that cannot be read)
  // When bytes is empty: "Cannot find PATH", "Cannot read PATH: " and the
  // reason, or "PATH is too large (...)"; reason alone is what follows the
  // path ("it is a folder", "permission denied", "too large (...)").
  std::string error;
  std::string reason;
  bool tooLarge = false;
};

// Whole plain file of at most maxBytes, for files the program finds by
// itself: a larger one is refused from its size before anything is read,
// and anything but a regular file is refused without waiting.
FileBytes ReadDataFile(const std::string& path, std::uintmax_t maxBytes = kMaxTextFileBytes);

// A plain file mapped read-only instead of read, for a large file of which a
// run looks at a few lines (a binary search): only those pages come from the
// disk and nothing is copied. Its bytes stay as mapped while the file is
// replaced by renaming, as this program writes its files.
class MappedFile {
 public:
  MappedFile(const void* address, std::size_t size) : address_(address), size_(size) {}
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view Bytes() const { return {static_cast<const char*>(address_), size_}; }

 private:
  const void* address_;  // null for an empty file
  std::size_t size_;
};

struct MappedBytes {
  std::shared_ptr<const MappedFile> file;  // null when refused, as refused says
  FileBytes refused;                       // missing, error, reason, tooLarge; no bytes
};

// ReadDataFile's file, on ReadDataFile's rules, mapped.
MappedBytes MapDataFile(const std::string& path, std::uintmax_t maxBytes = kMaxTextFileBytes);

// A file the user named (on the command line): a regular file, or a pipe or
// device read as it comes, up to maxBytes. "-" is standard input.
FileBytes ReadNamedFile(const std::string& path, std::uintmax_t maxBytes = kMaxTextFileBytes);

// Whole file, or nothing when it cannot be opened or read or is larger than
// kMaxTextFileBytes.
std::optional<std::string> ReadFileBytes(const std::string& path);

// True when path is an existing file its owner protected from writing: the
// user may not write it, or no one may (mode 0444, which the superuser would
// otherwise replace too). Replacing through a rename needs only the folder, so
// every writer asks this first.
bool IsReadOnlyFile(const std::string& path);

// The refusal for a read-only file, naming it as given.
std::string ReadOnlyError(const std::string& name);

// What tells a file's contents apart cheaply: a replacement (another inode),
// a write (size, modification time in nanoseconds), removal (exists).
struct FileStamp {
  bool exists = false;
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  std::uintmax_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

// Writes bytes to path through a temporary file in the same folder (keeping the
// old file's permissions), flushed to disk and renamed over the old one. Returns
// an error message naming the file, empty on success; on failure the old file
// stays. A read-only file is not replaced (ReadOnlyError).
std::string WriteFileAtomic(const std::string& path, std::string_view bytes);

// The same in two steps, for replacing several files so that a failure
// leaves every one as it was: each new file is first written beside the one
// it replaces (every check and the disk's room met), then all are put in
// place.
struct PendingFile {
  std::string path;    // as named
  std::string target;  // the file replaced (a link's target)
  std::string temp;    // the new file beside it; empty when nothing is pending
};
// Writes bytes beside path; the error text, or "" with pending set. The new
// file keeps the permissions of the one it replaces, or, when modeOf names
// a file, takes that file's (a backup those of the file it keeps).
std::string PrepareFile(const std::string& path, std::string_view bytes, PendingFile& pending,
                        const std::string& modeOf = "");
// Puts a prepared file in its place; the error text or "".
std::string CommitFile(PendingFile& pending);
// Removes a prepared file that will not be used.
void DiscardFile(PendingFile& pending);

// Names in dir matching a DOS wildcard (* and ?), without regard to case, in
// directory order.
std::vector<std::string> ListMatching(const std::string& dir, std::string_view pattern);

// Deletes name in dir (matched without regard to case). Returns an error
// message naming the file, empty on success or when the file is already gone.
// A read-only file is not deleted.
std::string DeleteFileCaseless(const std::string& dir, const std::string& name);

// A name built from data (a prefix such as 3D2/R) made safe for the file
// system: no path separators, no control characters, no leading dot.
std::string SafeFileName(std::string_view name);

}  // namespace quivora
