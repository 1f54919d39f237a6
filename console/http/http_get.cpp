#include "console/http/http_get.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "console/child_signals.h"

extern char** environ;

namespace quivora {

namespace {

// quivora-fetch keeps to the timeout itself; this is for a helper that does not.
constexpr int kGraceMs = 5000;
constexpr std::size_t kMaxReasonBytes = 2048;

using Clock = std::chrono::steady_clock;

void CloseBoth(std::array<int, 2>& fds) {
  for (int& fd : fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// Appends what fd has to text (up to limit bytes kept); false at its end.
bool ReadSome(int fd, std::string& text, std::size_t limit, bool& overflow) {
  char buffer[16384];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  const std::size_t room = limit > text.size() ? limit - text.size() : 0;
  if (static_cast<std::size_t>(n) > room) overflow = true;
  text.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  return true;
}

std::string FirstLine(std::string text) {
  if (const std::size_t end = text.find('\n'); end != std::string::npos) text.erase(end);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string FetchProgramPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const std::filesystem::path dir = self.parent_path();
  for (const std::filesystem::path& candidate :
       {dir / "quivora-fetch", dir / QUIVORA_FETCH_FROM_BIN / "quivora-fetch"}) {
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
  }
  return "";
}

HttpGetResult HttpGet(const HttpGetRequest& request) {
  HttpGetResult result;
  const std::string program = request.program.empty() ? FetchProgramPath() : request.program;
  if (program.empty()) {
    result.error = "the download program quivora-fetch is not installed beside quivora";
    return result;
  }
  if (request.stopRequested && request.stopRequested()) {
    result.error = "stopped: the program is ending";
    return result;
  }
  std::array<int, 2> out{-1, -1}, err{-1, -1};
  if (::pipe2(out.data(), O_CLOEXEC) != 0 || ::pipe2(err.data(), O_CLOEXEC) != 0) {
    CloseBoth(out);
    CloseBoth(err);
    result.error = "cannot start the download (no pipe)";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  SpawnWithDefaultSignals(attributes);
  std::string timeout = std::to_string(request.timeoutMs);
  std::string maxBytes = std::to_string(request.maxBytes);
  std::string programArg = program;
  std::string url = request.url;
  char* argv[] = {programArg.data(), url.data(), timeout.data(), maxBytes.data(), nullptr};
  pid_t pid = -1;
  const int spawnError = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  out[1] = err[1] = -1;
  if (spawnError != 0) {
    CloseBoth(out);
    CloseBoth(err);
    result.error = "cannot start " + program;
    return result;
  }

  // Both pipes read to their end, within the deadline.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs + kGraceMs);
  std::string body, reason;
  bool bodyOverflow = false, reasonOverflow = false, gaveUp = false;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    if (request.stopRequested && request.stopRequested()) {
      gaveUp = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      gaveUp = true;
      break;
    }
    std::array<pollfd, 2> fds{pollfd{outOpen ? out[0] : -1, POLLIN, 0}, pollfd{errOpen ? err[0] : -1, POLLIN, 0}};
    // Woken at least every quarter second so that a stop request is seen.
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 250)));
    if (ready < 0 && errno != EINTR) {
      gaveUp = true;
      break;
    }
    if (ready <= 0) continue;
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      outOpen = ReadSome(out[0], body, request.maxBytes, bodyOverflow);
    }
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      errOpen = ReadSome(err[0], reason, kMaxReasonBytes, reasonOverflow);
    }
  }
  CloseBoth(out);
  CloseBoth(err);
  if (gaveUp) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (gaveUp && request.stopRequested && request.stopRequested()) {
    result.error = "stopped: the program is ending";
    return result;
  }
  if (gaveUp) {
    result.error = "no whole answer within " + std::to_string((request.timeoutMs + 999) / 1000) + " s";
    return result;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    reason = FirstLine(reason);
    result.error = reason.empty() ? "the download failed" : reason;
    return result;
  }
  if (bodyOverflow) {
    result.error = "larger than " + std::to_string((request.maxBytes + 1023) / 1024) + " KB, not the product";
    return result;
  }
  result.body = std::move(body);
  return result;
}

}  // namespace quivora
