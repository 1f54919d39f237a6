// Plain text files the DOS way (CR LF lines, a possible end-of-file mark),
// with replacement that never loses the old file.
#include "base/text_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

namespace quivora {
namespace {

namespace fs = std::filesystem;

// Only A to Z change; other bytes, those above 0x7F included, pass through, so the result does not
// depend on the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualCaseless(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// DOS wildcard match, without regard to case: "*" any run, "?" one character.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Going back to the latest star is enough, since whatever an earlier star could take, the
      // later one can take as well.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so what is left of the pattern may only be stars, which match an
  // empty run; a remaining "?" or letter means no match.
  return p == pattern.size();
}

// An empty dir gives the bare name, relative to the current folder, rather than "/name" at the
// root.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The error number is passed in rather than read from errno here, so callers can save it before
// cleanup calls overwrite it.
std::string ErrorText(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// write may accept only part of the bytes, so the loop goes on from what was taken. On false,
// errno still holds the cause for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// Only "\n" separates lines; one "\r" before it is dropped and a "\r" elsewhere stays in the line.
// "A\r\n\r\nB" gives "A", "" and "B", while a final line end adds no empty line after it. The
// views point into the caller's buffer and must not outlive it.
std::vector<std::string_view> SplitLineViews(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A last line cut off after its CR still ends there.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Each line is copied, so the result stays valid after the bytes are gone.
std::vector<std::string> SplitLines(std::string_view bytes) {
  const std::vector<std::string_view> views = SplitLineViews(bytes);
  return std::vector<std::string>(views.begin(), views.end());
}

std::string ResolveCaseless(const std::string& dir, const std::string& name) {
  const std::string exact = JoinPath(dir, name);
  std::error_code ec;
  // The exact spelling wins over any variant. With ec passed, a failed check does not throw but
  // counts as not found, and the folder search follows.
  if (fs::exists(exact, ec)) return exact;
  fs::directory_iterator it(dir.empty() ? "." : dir, ec);
  if (ec) return exact;
  for (const fs::directory_entry& entry : it) {
    const std::string candidate = entry.path().filename().string();
    // The path returned has the spelling found on disk. If several names differ only in case, the
    // first in directory order is taken.
    if (EqualCaseless(candidate, name)) return JoinPath(dir, candidate);
  }
  // Returning the exact path when nothing matches lets a writer create the file under the
  // requested name.
  return exact;
}

namespace {

// The reason is moved into the result first, so the message must be built from result.reason; the
// parameter no longer holds the text.
void Refuse(FileBytes& result, const std::string& path, std::string reason) {
  result.reason = std::move(reason);
  result.error = "Cannot read " + path + ": " + result.reason;
}

// Why a file could not be opened.
void RefuseOpen(FileBytes& result, const std::string& path, int error) {
  // ENOTDIR means that a part of the path before the name is not a folder, so no such file can
  // exist and it counts as missing too.
  if (error == ENOENT || error == ENOTDIR) {
    result.missing = true;
    result.reason = "no such file";
    result.error = "Cannot find " + path;
    return;
  }
  if (error == EACCES || error == EPERM) return Refuse(result, path, "permission denied");
  if (error == EISDIR) return Refuse(result, path, "it is a folder");
  std::string reason = std::strerror(error);
  // The system's text starts with a capital, but here it continues a sentence after "Cannot read
  // PATH: ".
  if (!reason.empty()) reason[0] = LowerAscii(reason[0]);
  Refuse(result, path, std::move(reason));
}

// howLarge is empty when the file's size is known, and "over " when reading stopped at the limit,
// so that size is only a lower bound.
void RefuseSize(FileBytes& result, const std::string& path, std::string_view howLarge, std::uintmax_t size,
                std::uintmax_t maxBytes) {
  result.tooLarge = true;
  result.reason = "too large (";
  result.reason += howLarge;
  result.reason += std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + " are read)";
  result.error = path + " is " + result.reason;
}

// Reads fd to its end (or one byte past maxBytes), starting with room for
// size bytes; closes it.
void ReadAll(int fd, const std::string& path, std::uintmax_t size, std::uintmax_t maxBytes, FileBytes& result) {
  // In one block of the file's size (and one byte more, to meet its end),
  // not a character at a time: every command-line run reads TARGETS.DAT.
  // A file that grew since is read on, up to the limit.
  std::string bytes(static_cast<std::size_t>(std::min(size, maxBytes)) + 1, '\0');
  std::size_t got = 0;
  int failed = 0;
  while (true) {
    // A full buffer means the end has not been met yet. A 100-byte file gets 101 bytes of room:
    // the first read can bring 100 and the next returns 0. With size 0 the buffer starts at 1
    // byte, grows to 4096 and then doubles, but never past maxBytes + 1. Filling that last byte
    // proves the file is too large.
    if (got == bytes.size()) {
      if (got > maxBytes) break;
      bytes.resize(std::min<std::uintmax_t>(std::max<std::size_t>(2 * got, 4096), maxBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      failed = n < 0 ? errno : 0;
      break;
    }
  }
  // Standard input was not opened here, so it is left open; any other descriptor is closed on
  // every way out of the loop.
  if (fd != STDIN_FILENO) ::close(fd);
  // A descriptor in non-blocking mode reports this when no data is ready; it is refused instead of
  // tried again.
  if (failed == EAGAIN || failed == EWOULDBLOCK) return Refuse(result, path, "nothing to read without waiting");
  if (failed != 0) return RefuseOpen(result, path, failed);
  if (got > maxBytes) return RefuseSize(result, path, "over ", maxBytes, maxBytes);
  bytes.resize(got);
  result.bytes = std::move(bytes);
}

}  // namespace

FileBytes ReadDataFile(const std::string& path, std::uintmax_t maxBytes) {
  FileBytes result;
  // Opened without waiting and judged by what was opened, not by the name:
  // a pipe put in a file's place would block for ever, a device never ends,
  // and a kernel file that says it is empty (/proc/kmsg) may block or run
  // on, so the reading stops one byte past the limit and never waits.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    RefuseOpen(result, path, errno);
    return result;
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  // info may be used only if fstat succeeded, hence known is tested first; a failed fstat is
  // refused as not a regular file.
  if (!known || !S_ISREG(info.st_mode)) {
    ::close(fd);
    Refuse(result, path, known && S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file");
    return result;
  }
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  // A file of exactly maxBytes is still accepted. ReadAll checks the limit again, because the size
  // may be wrong or grow after this point.
  if (size > maxBytes) {
    ::close(fd);
    RefuseSize(result, path, "", size, maxBytes);
    return result;
  }
  ReadAll(fd, path, size, maxBytes, result);
  return result;
}

MappedFile::~MappedFile() {
  // An empty file has no mapping, so there is nothing to release.
  if (address_ != nullptr) ::munmap(const_cast<void*>(address_), size_);
}

MappedBytes MapDataFile(const std::string& path, std::uintmax_t maxBytes) {
  MappedBytes result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    RefuseOpen(result.refused, path, errno);
    return result;
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    ::close(fd);
    Refuse(result.refused, path, known && S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file");
    return result;
  }
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > maxBytes) {
    ::close(fd);
    RefuseSize(result.refused, path, "", size, maxBytes);
    return result;
  }
  // mmap refuses a length of zero, so an empty file gets a MappedFile with a null address. Callers
  // thus see a non-null file with no bytes, which differs from a refusal.
  if (size == 0) {
    ::close(fd);
    result.file = std::make_shared<const MappedFile>(nullptr, 0);
    return result;
  }
  void* address = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  // errno is saved before close can change it. The mapping itself stays valid once the descriptor
  // is closed.
  const int error = errno;
  ::close(fd);
  if (address == MAP_FAILED) {
    RefuseOpen(result.refused, path, error);
    return result;
  }
  // The last shared_ptr to go unmaps the file, so views taken from Bytes() must not outlive it.
  result.file = std::make_shared<const MappedFile>(address, static_cast<std::size_t>(size));
  return result;
}

FileBytes ReadNamedFile(const std::string& path, std::uintmax_t maxBytes) {
  FileBytes result;
  const std::string shown = path == "-" ? "standard input" : path;
  // Unlike ReadDataFile, this opens without O_NONBLOCK, so a named pipe is waited for until its
  // writer comes.
  const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    RefuseOpen(result, shown, errno);
    return result;
  }
  struct stat info {};
  // Stays 0 for pipes and devices, which have no useful size; ReadAll then grows its buffer as
  // data arrives.
  std::uintmax_t size = 0;
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      if (fd != STDIN_FILENO) ::close(fd);
      Refuse(result, shown, "it is a folder");
      return result;
    }
    if (S_ISREG(info.st_mode)) {
      size = static_cast<std::uintmax_t>(info.st_size);
      if (size > maxBytes) {
        if (fd != STDIN_FILENO) ::close(fd);
        RefuseSize(result, shown, "", size, maxBytes);
        return result;
      }
    }
  }
  ReadAll(fd, shown, size, maxBytes, result);
  return result;
}

std::optional<std::string> ReadFileBytes(const std::string& path) { return ReadDataFile(path).bytes; }

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The mode bits are checked before access, which would let the superuser write even when no
  // write bit is set.
  if ((info.st_mode & 0222) == 0) return true;
  // Only a denied permission or a read-only file system counts as protected; after another failure
  // the answer is false, and the later write reports its own error.
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  // All files that cannot be examined share the default stamp, so two such stamps compare equal.
  if (::stat(path.c_str(), &info) != 0) return {};
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uintmax_t>(info.st_dev);
  stamp.inode = static_cast<std::uintmax_t>(info.st_ino);
  stamp.size = static_cast<std::uintmax_t>(info.st_size);
  stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

std::string ReadOnlyError(const std::string& name) { return name + " is read-only."; }

std::string DeleteFileCaseless(const std::string& dir, const std::string& name) {
  const std::string path = ResolveCaseless(dir, name);
  // Removing a file needs write permission on the folder, not on the file, so the system would not
  // stop this by itself.
  if (IsReadOnlyFile(path)) return ReadOnlyError(name) + " It is not deleted.";
  std::error_code ec;
  fs::remove(path, ec);
  // remove sets no error for a file that does not exist, so one already gone counts as success.
  if (!ec) return "";
  return "Cannot delete " + name + ": " + ec.message() + ".";
}

std::string PrepareFile(const std::string& path, std::string_view bytes, PendingFile& pending,
                        const std::string& modeOf) {
  // temp stays empty until everything has succeeded, so CommitFile or DiscardFile after a failed
  // call does nothing. The old content of pending is overwritten; a file prepared in it earlier
  // must be committed or discarded first.
  pending = PendingFile{path, path, ""};
  // Write through a link to the file it names, so the link survives.
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) pending.target = resolved.string();
  }
  const fs::path targetPath(pending.target);
  // The new file goes into the target's own folder, because rename cannot move a file between file
  // systems.
  const std::string dir = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
  const std::string base = targetPath.filename().string();

  struct stat old {};
  const bool hadOld = ::stat(pending.target.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) return "Cannot write " + path + ": not a regular file";
  if (hadOld && IsReadOnlyFile(pending.target)) return ReadOnlyError(path);

  // The temporary name starts with a dot and ends in ".tmp", so no listing of
  // the program's files picks it up.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = JoinPath(dir, "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp");
    // O_EXCL makes open fail if the name is taken, even by a link, so no existing file is
    // overwritten. The first try for DEFAULTS.DAT in process 1234 is ".DEFAULTS.DAT.1234.0.tmp".
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another attempt; other errors would come back with the next
    // number as well.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return ErrorText("Cannot write", path, errno);

  // The error comes in by value, so close and unlink cannot change what is reported.
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return ErrorText("Cannot write", path, error);
  };
  struct stat model {};
  const bool hasModel = modeOf.empty() ? hadOld : ::stat(modeOf.c_str(), &model) == 0;
  // The mask keeps the permission bits and drops the file type. fchmod is not subject to the
  // umask, so the mode is copied exactly; with no model file, the mode open gave stays.
  if (hasModel && ::fchmod(fd, (modeOf.empty() ? old.st_mode : model.st_mode) & 07777) != 0) return fail(errno);
  if (!WriteAll(fd, bytes)) return fail(errno);
  // The contents must reach the disk before the rename; otherwise a crash could leave the final
  // name on an incomplete file.
  if (::fsync(fd) != 0) return fail(errno);
  // close can still report a failed write. The fail helper is not used here, as it would close the
  // descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return ErrorText("Cannot write", path, error);
  }
  pending.temp = temp;
  return "";
}

std::string CommitFile(PendingFile& pending) {
  if (pending.temp.empty()) return "";
  // Clearing temp first means a second CommitFile or a later DiscardFile does not touch the file
  // again.
  const std::string temp = std::exchange(pending.temp, "");
  // rename swaps the name in one step, so a reader opening the target finds either the old file or
  // the new one, never a partial one.
  if (::rename(temp.c_str(), pending.target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return ErrorText("Cannot replace", pending.path, error);
  }
  // Make the rename itself durable; file systems that cannot sync a folder
  // (EINVAL) have nothing more to do.
  const fs::path targetPath(pending.target);
  const std::string dir = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return ErrorText("Cannot sync the folder of", pending.path, errno);
  const int syncResult = ::fsync(dirFd);
  const int syncError = errno;
  ::close(dirFd);
  if (syncResult != 0 && syncError != EINVAL) return ErrorText("Cannot sync the folder of", pending.path, syncError);
  return "";
}

void DiscardFile(PendingFile& pending) {
  if (!pending.temp.empty()) ::unlink(pending.temp.c_str());
  pending.temp.clear();
}

std::string WriteFileAtomic(const std::string& path, std::string_view bytes) {
  PendingFile pending;
  const std::string error = PrepareFile(path, bytes, pending);
  if (!error.empty()) return error;
  return CommitFile(pending);
}

std::vector<std::string> ListMatching(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? "." : dir, ec);
  if (ec) return names;
  // "*.*" is every file in DOS, also one without an extension. Hidden files
  // (a leading dot, such as a replacement being written) are not listed.
  const bool everything = pattern == "*.*" || pattern == "*";
  for (const fs::directory_entry& entry : it) {
    std::error_code typeError;
    // With an error code given, an entry that cannot be examined is skipped instead of ending the
    // listing with an exception. Links to regular files are listed too.
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') continue;
    if (everything || WildcardMatch(pattern, name)) names.push_back(name);
  }
  return names;
}

std::string SafeFileName(std::string_view name) {
  std::string safe;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // as unsigned values they are kept, so UTF-8 names survive.
    const auto code = static_cast<unsigned char>(c);
    const bool unsafe = c == '/' || c == '\\' || code < 0x20 || code == 0x7F;
    safe.push_back(unsafe ? '_' : c);
  }
  // The result is never empty: "" becomes "_", "3D2/R" becomes "3D2_R" and ".." becomes "_.".
  // Different names can give the same result.
  if (safe.empty()) return "_";
  if (safe.front() == '.') safe.front() = '_';
  return safe;
}

}  // namespace quivora
