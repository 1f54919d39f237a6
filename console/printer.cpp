#include "console/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text_file.h"
#include "console/child_signals.h"
#include "console/page_records.h"

extern char** environ;

namespace quivora {

std::uint8_t MemoryPrinter::Send(std::uint8_t byte) {
  if (Status() != kPrinterReady) return kPrinterNotReady;
  bytes_.push_back(byte);
  return kPrinterReady;
}

std::uint8_t MemoryPrinter::Status() {
  const bool failing = failAtByte_ > 0 && static_cast<long>(bytes_.size()) + 1 >= failAtByte_;
  return failing ? kPrinterNotReady : kPrinterReady;
}

namespace {

using Clock = std::chrono::steady_clock;

// One wait's end: what is left of the timeout, in milliseconds for poll().
class Deadline {
 public:
  explicit Deadline(int timeoutMs) : end_(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}
  int LeftMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

 private:
  Clock::time_point end_;
};

// Waits for fd to be ready for events, up to the deadline. False when time ran
// out, the descriptor failed, or a signal came that asks the program to stop.
bool WaitReady(int fd, short events, const Deadline& deadline, const PrinterSinkOptions& options) {
  for (;;) {
    pollfd pfd{fd, events, 0};
    const int ready = ::poll(&pfd, 1, deadline.LeftMs());
    if (ready > 0) return (pfd.revents & events) != 0;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
    if (options.stopRequested && options.stopRequested()) return false;
  }
}

// Writes all of bytes to a non-blocking descriptor within the deadline.
bool WriteWithin(int fd, std::string_view bytes, const Deadline& deadline, const PrinterSinkOptions& options) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) {
      if (options.stopRequested && options.stopRequested()) return false;
      continue;
    }
    if (errno != EAGAIN || !WaitReady(fd, POLLOUT, deadline, options)) return false;
  }
  return true;
}

// A file the jobs are appended to. The file is opened at the first byte or
// status request, so a run that never prints leaves no file behind. It is
// opened without waiting (a FIFO without a reader is simply not ready) and
// bytes are handed over at each form feed, when many are waiting, and at the
// end of the job, each time within the timeout.
class FilePrinter : public Printer {
 public:
  FilePrinter(std::string path, PrinterSinkOptions options) : path_(std::move(path)), options_(std::move(options)) {}
  ~FilePrinter() override {
    Drain();
    Close();
  }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::uint8_t Send(std::uint8_t byte) override {
    if (!Open()) return kPrinterNotReady;
    pending_.push_back(static_cast<char>(byte));
    // A form feed ends a page: put it on disk now rather than at exit.
    if ((byte == 0x0C || pending_.size() >= kBatchBytes) && !Drain()) return kPrinterNotReady;
    return kPrinterReady;
  }
  std::uint8_t Status() override { return Open() ? kPrinterReady : kPrinterNotReady; }
  bool Finish() override { return Drain(); }

 private:
  static constexpr std::size_t kBatchBytes = 4096;

  bool Open() {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // A sink that failed loses what it did not take; the next job opens it again.
  bool Drain() {
    if (pending_.empty()) return true;
    const bool ok = fd_ >= 0 && WriteWithin(fd_, pending_, Deadline(options_.timeoutMs), options_);
    pending_.clear();
    if (!ok) Close();
    return ok;
  }

  std::string path_;
  PrinterSinkOptions options_;
  int fd_ = -1;
  std::string pending_;
};

// How one run of a print command went: the reason in a line when it failed.
struct JobResult {
  bool ok = false;
  std::string reason;
};

std::string ErrnoText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The last line a command wrote on its error output, as a reason: blanks
// trimmed, control characters dropped, at most a line or two of a box.
std::string LastLineOf(std::string_view text) {
  constexpr std::size_t kLongest = 160;
  std::string_view last;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty()) last = line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  std::string out;
  for (char c : last) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
  }
  if (out.size() > kLongest) out.resize(kLongest);
  return out;
}

// Whatever a descriptor (non-blocking) holds now, up to a limit.
std::string ReadWaiting(int fd) {
  std::string text;
  char buffer[1024];
  while (text.size() < 16384) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  return text;
}

// args[0] (looked up on PATH when searchPath) with the pipe as its input,
// outputFd and errorFd (or /dev/null for either) as its output and error
// output, the default signal actions, no signal blocked, in a process group
// of its own; -1 with spawnError set when it cannot start.
pid_t Spawn(std::vector<std::string>& args, bool searchPath, int input, int outputFd, int errorFd, int& spawnError) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (errorFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_setpgroup(&attributes, 0);
  SpawnWithDefaultSignals(attributes, POSIX_SPAWN_SETPGROUP);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  spawnError = searchPath ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                          : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawnError == 0 ? pid : -1;
}

// The command's wait status once it ended, or nothing when the deadline
// passed (or the program was asked to stop) first.
std::optional<int> WaitExit(pid_t pid, const Deadline& deadline, const PrinterSinkOptions& options) {
  const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    const bool ended = WaitReady(pidFd, POLLIN, deadline, options);
    ::close(pidFd);
    if (!ended) return std::nullopt;
  }
  // Ended (or, on a kernel without process descriptors, about to be waited for).
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
    if (options.stopRequested && options.stopRequested()) return std::nullopt;
  }
  return status;
}

// Feeds the job to input and, when output is wanted, collects what the
// command writes on outputFd, both within the deadline (a command may write
// before it has read everything). False when time ran out, the command
// stopped reading, or the program was asked to stop; both descriptors are
// closed on return.
bool Exchange(int inputFd, std::string_view job, int outputFd, std::string* output, const Deadline& deadline,
              const PrinterSinkOptions& options) {
  bool ok = ::fcntl(inputFd, F_SETFL, O_NONBLOCK) == 0;
  if (outputFd >= 0) ::fcntl(outputFd, F_SETFL, O_NONBLOCK);
  std::size_t done = 0;
  const auto closeInput = [&] {
    if (inputFd >= 0) ::close(inputFd);
    inputFd = -1;
  };
  const auto closeOutput = [&] {
    if (outputFd >= 0) ::close(outputFd);
    outputFd = -1;
  };
  if (!ok || job.empty()) closeInput();
  while (ok && (inputFd >= 0 || outputFd >= 0)) {
    pollfd fds[2] = {{inputFd, POLLOUT, 0}, {outputFd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, deadline.LeftMs());
    if (ready == 0) ok = false;
    if (ready < 0) {
      if (errno != EINTR || (options.stopRequested && options.stopRequested())) ok = false;
      continue;
    }
    if (inputFd >= 0 && fds[0].revents != 0) {
      const ssize_t written = ::write(inputFd, job.data() + done, job.size() - done);
      if (written >= 0) done += static_cast<std::size_t>(written);
      if (written < 0 && errno != EAGAIN && errno != EINTR) ok = false;
      if (done == job.size()) closeInput();
    }
    if (outputFd >= 0 && fds[1].revents != 0) {
      char buffer[65536];
      const ssize_t got = ::read(outputFd, buffer, sizeof buffer);
      if (got > 0) output->append(buffer, static_cast<std::size_t>(got));
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) closeOutput();
    }
  }
  closeInput();
  closeOutput();
  return ok;
}

// Runs a print command with the job on its standard input. One that does not
// take the job and end within the timeout is ended, group and all. With
// keepErrors its error output is read for the reason it gives; with output
// its standard output is collected there.
JobResult RunJob(std::vector<std::string> args, bool searchPath, std::string_view job,
                 const PrinterSinkOptions& options, bool keepErrors, std::string* output = nullptr) {
  JobResult result;
  const std::string name = std::filesystem::path(args.front()).filename().string();
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    result.reason = ErrnoText("cannot run " + name, errno);
    return result;
  }
  int errors[2] = {-1, -1};
  if (keepErrors && ::pipe2(errors, O_CLOEXEC) != 0) errors[0] = errors[1] = -1;
  if (errors[0] >= 0) ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
  int outputs[2] = {-1, -1};
  if (output != nullptr && ::pipe2(outputs, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    if (errors[0] >= 0) ::close(errors[0]);
    if (errors[1] >= 0) ::close(errors[1]);
    result.reason = ErrnoText("cannot run " + name, errno);
    return result;
  }
  int spawnError = 0;
  const pid_t pid = Spawn(args, searchPath, input[0], outputs[1], errors[1], spawnError);
  ::close(input[0]);
  if (errors[1] >= 0) ::close(errors[1]);
  if (outputs[1] >= 0) ::close(outputs[1]);
  const auto closeErrors = [&] {
    if (errors[0] >= 0) ::close(errors[0]);
  };
  if (pid < 0) {
    ::close(input[1]);
    if (outputs[0] >= 0) ::close(outputs[0]);
    closeErrors();
    result.reason = ErrnoText("cannot run " + name, spawnError);
    return result;
  }
  const Deadline deadline(options.timeoutMs);
  // A command that stops reading early must not kill the program with SIGPIPE.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  const bool exchanged = Exchange(input[1], job, outputs[0], output, deadline, options);
  ::sigaction(SIGPIPE, &previous, nullptr);
  const std::optional<int> status = WaitExit(pid, deadline, options);
  if (!status) {
    ::kill(-pid, SIGKILL);
    int ignored = 0;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    closeErrors();
    result.reason = name + " did not finish within " + std::to_string((options.timeoutMs + 999) / 1000) + " s";
    return result;
  }
  const std::string said = errors[0] >= 0 ? LastLineOf(ReadWaiting(errors[0])) : std::string();
  closeErrors();
  result.ok = exchanged && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  if (result.ok) return result;
  if (!said.empty()) {
    result.reason = said;
  } else if (WIFEXITED(*status) && WEXITSTATUS(*status) != 0) {
    result.reason = name + " failed (exit status " + std::to_string(WEXITSTATUS(*status)) + ")";
  } else if (WIFSIGNALED(*status)) {
    result.reason = name + " was ended by signal " + std::to_string(WTERMSIG(*status));
  } else {
    result.reason = name + " did not take the job";
  }
  return result;
}

// A command (such as a raw print queue) that receives the whole job on its
// standard input when the job is finished. The command is the operator's own
// configuration; it runs through /bin/sh, with its output kept off the screen.
class CommandPrinter : public Printer {
 public:
  CommandPrinter(std::string command, PrinterSinkOptions options)
      : command_(std::move(command)), options_(std::move(options)) {}
  // A job never finished is still handed over, not lost.
  ~CommandPrinter() override { Finish(); }
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  std::uint8_t Send(std::uint8_t byte) override {
    job_.push_back(static_cast<char>(byte));
    return kPrinterReady;
  }
  std::uint8_t Status() override { return kPrinterReady; }
  bool Finish() override {
    if (job_.empty()) return true;
    const bool ok = RunJob({"/bin/sh", "-c", command_}, false, job_, options_, false).ok;
    job_.clear();
    return ok;
  }

 private:
  std::string command_;
  PrinterSinkOptions options_;
  std::string job_;
};

// What page printers share: they take no bytes, and lay pages out on the
// paper of the options or, once asked, the system's.
class PagePrinter : public Printer {
 public:
  explicit PagePrinter(PrinterSinkOptions options) : options_(std::move(options)) {}
  std::uint8_t Send(std::uint8_t) override { return kPrinterNotReady; }
  std::uint8_t Status() override { return kPrinterNotReady; }
  bool TakesPages() const override { return true; }
  std::string FailureReason() const override { return reason_; }

 protected:
  PaperSize Paper() {
    if (!options_.paper) options_.paper = SystemPaperSize();
    return *options_.paper;
  }
  // The pages as a PDF document, made by the PDF program; empty with the
  // reason set when it could not be made.
  std::string MakePdf(std::vector<PrintedPage> pages) {
    if (options_.pdfProgram.empty()) {
      reason_ = "the PDF program quivora-pdf is missing";
      return {};
    }
    std::string pdf;
    const std::string records = EncodePageRecords(PageRecords{Paper(), std::move(pages)});
    const JobResult made = RunJob({options_.pdfProgram}, false, records, options_, true, &pdf);
    if (!made.ok || pdf.empty()) {
      reason_ = made.ok ? "quivora-pdf made no PDF" : made.reason;
      return {};
    }
    return pdf;
  }
  bool Fail(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }

  PrinterSinkOptions options_;
  std::string reason_;
};

// pdf:FILE. The document is made again from every page of the run at each
// print and replaces the file whole, so a reader never meets half a page and
// a failed print leaves the file as it was. Pages are kept as screens (not
// as PDF) for the run: cairo writes PDF but cannot read it back. A file left
// by an earlier run is therefore kept as FILE~ at the run's first print
// rather than lost.
class PdfFilePrinter : public PagePrinter {
 public:
  PdfFilePrinter(std::string path, PrinterSinkOptions options)
      : PagePrinter(std::move(options)), path_(std::move(path)) {}

  bool PrintPage(const PrintedPage& page) override {
    reason_.clear();
    if (!written_ && !KeepEarlierFile()) return false;
    std::vector<PrintedPage> pages = pages_;
    pages.push_back(page);
    const std::string pdf = MakePdf(pages);
    if (pdf.empty()) return false;
    if (const std::string error = WriteFileAtomic(path_, pdf); !error.empty()) return Fail(error);
    pages_ = std::move(pages);
    written_ = true;
    return true;
  }

 private:
  // Through a hard link when the file system has them, else as a copy.
  bool KeepEarlierFile() {
    std::error_code ec;
    std::filesystem::path earlier = path_;
    if (std::filesystem::is_symlink(earlier, ec)) earlier = std::filesystem::weakly_canonical(earlier, ec);
    struct stat st {};
    if (::stat(earlier.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || IsReadOnlyFile(earlier.string())) return true;
    const std::string backup = path_ + "~";
    // Hidden, as WriteFileAtomic's temporary files are, so no listing picks it up.
    const std::filesystem::path backupPath(backup);
    std::string hidden = ".";
    hidden += backupPath.filename().string();
    hidden += '.';
    hidden += std::to_string(::getpid());
    hidden += ".tmp";
    const std::string link = (backupPath.parent_path() / hidden).string();
    ::unlink(link.c_str());
    if (::link(earlier.c_str(), link.c_str()) == 0) {
      if (::rename(link.c_str(), backup.c_str()) == 0) return true;
      ::unlink(link.c_str());
    }
    const std::optional<std::string> bytes = ReadFileBytes(earlier.string());
    if (!bytes) return Fail("Cannot keep " + path_ + " as " + backup + ": it cannot be read");
    const std::string error = WriteFileAtomic(backup, *bytes);
    return error.empty() || Fail(error);
  }

  std::string path_;
  std::vector<PrintedPage> pages_;
  bool written_ = false;
};

// lp and lp:QUEUE: each print a one-page PDF job for CUPS, handed to lp on
// its standard input. lp runs without a shell, so the queue and the job's
// title reach it as they are; its error output says why a job was refused
// (no such queue, not accepting jobs, no scheduler).
class LpPrinter : public PagePrinter {
 public:
  LpPrinter(std::string queue, PrinterSinkOptions options)
      : PagePrinter(std::move(options)), queue_(std::move(queue)) {}

  bool PrintPage(const PrintedPage& page) override {
    reason_.clear();
    const std::string pdf = MakePdf({page});
    if (pdf.empty()) return false;
    std::vector<std::string> args = {"lp"};
    if (!queue_.empty()) args.insert(args.end(), {"-d", queue_});
    args.insert(args.end(), {"-t", "Quivora III: " + PageHeading(page.caption)});
    JobResult job = RunJob(std::move(args), true, pdf, options_, true);
    return job.ok || Fail(job.reason);
  }

 private:
  std::string queue_;
};

// A sink whose name is wrong: never ready, and says why.
class RefusingPrinter : public PagePrinter {
 public:
  RefusingPrinter(std::string reason, PrinterSinkOptions options) : PagePrinter(std::move(options)) {
    reason_ = std::move(reason);
  }
  bool PrintPage(const PrintedPage&) override { return false; }
};

std::string QueueNameError(std::string_view queue) {
  constexpr std::size_t kLongest = 127;
  if (queue.empty()) return "lp: needs a queue name after the colon (or \"lp\" alone for the default)";
  bool printable = queue.size() <= kLongest && queue.front() != '-';
  for (char c : queue) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '/' || c == '#') printable = false;
  }
  if (printable) return "";
  std::string error = "\"";
  error += queue;
  error += "\" is not a print queue name";
  return error;
}

}  // namespace

std::string PrinterSinkError(const std::string& sink) {
  if (sink.rfind("lp:", 0) == 0) return QueueNameError(std::string_view(sink).substr(3));
  if (sink == "pdf:") return "pdf: needs a file name after the colon";
  // An empty command reads nothing and succeeds: every print would be lost unsaid.
  if (!sink.empty() && sink[0] == '|' && sink.find_first_not_of(" \t", 1) == std::string::npos) {
    return "| needs a command after it (such as |lp -o raw)";
  }
  return "";
}

std::unique_ptr<Printer> OpenPrinterSink(const std::string& sink, PrinterSinkOptions options) {
  if (const std::string error = PrinterSinkError(sink); !error.empty()) {
    return std::make_unique<RefusingPrinter>(error, std::move(options));
  }
  if (!sink.empty() && sink[0] == '|') return std::make_unique<CommandPrinter>(sink.substr(1), std::move(options));
  if (sink == "lp") return std::make_unique<LpPrinter>("", std::move(options));
  if (sink.rfind("lp:", 0) == 0) return std::make_unique<LpPrinter>(sink.substr(3), std::move(options));
  if (sink.rfind("pdf:", 0) == 0) return std::make_unique<PdfFilePrinter>(sink.substr(4), std::move(options));
  return std::make_unique<FilePrinter>(sink, std::move(options));
}

}  // namespace quivora
