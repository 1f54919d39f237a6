#include "console/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string_view>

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

// A command (such as a raw print queue) that receives the whole job on its
// standard input when the job is finished. The command is the operator's own
// configuration; it runs through /bin/sh in a process group of its own, with
// its output kept off the screen. One that does not take the job and end
// within the timeout is ended, group and all.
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
    const bool ok = Run();
    job_.clear();
    return ok;
  }

 private:
  bool Run() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = Spawn(fds[0]);
    ::close(fds[0]);
    if (pid < 0) {
      ::close(fds[1]);
      return false;
    }
    const Deadline deadline(options_.timeoutMs);
    // A command that stops reading early must not kill the program with SIGPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    const bool written = ::fcntl(fds[1], F_SETFL, O_NONBLOCK) == 0 && WriteWithin(fds[1], job_, deadline, options_);
    ::close(fds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    const std::optional<int> status = WaitExit(pid, deadline);
    if (!status) {
      ::kill(-pid, SIGKILL);
      int ignored = 0;
      while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    return written && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }

  // /bin/sh -c command with the pipe as its input and /dev/null as its output,
  // the default signal actions and no signal blocked; -1 when it cannot start.
  pid_t Spawn(int input) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char shell[] = "/bin/sh";
    char flag[] = "-c";
    char* argv[] = {shell, flag, command_.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
  }

  // The command's wait status once it ended, or nothing when the deadline
  // passed (or the program was asked to stop) first.
  std::optional<int> WaitExit(pid_t pid, const Deadline& deadline) {
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd >= 0) {
      const bool ended = WaitReady(pidFd, POLLIN, deadline, options_);
      ::close(pidFd);
      if (!ended) return std::nullopt;
    }
    // Ended (or, on a kernel without process descriptors, about to be waited for).
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return std::nullopt;
      if (options_.stopRequested && options_.stopRequested()) return std::nullopt;
    }
    return status;
  }

  std::string command_;
  PrinterSinkOptions options_;
  std::string job_;
};

}  // namespace

std::unique_ptr<Printer> OpenPrinterSink(const std::string& sink, PrinterSinkOptions options) {
  if (!sink.empty() && sink[0] == '|') return std::make_unique<CommandPrinter>(sink.substr(1), std::move(options));
  return std::make_unique<FilePrinter>(sink, std::move(options));
}

}  // namespace quivora
