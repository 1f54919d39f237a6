/*
 * Each session is a tmux server on its own socket, with one pane running the wrapped command.
 * Typing, capturing, querying and resizing each start a short-lived tmux client through
 * RunCommand, and Tmux splits that client's output into lines. Only the socket name and the
 * started flag are kept between calls, so each look at the screen is a fresh capture, and waiting
 * repeats it until it fits or time runs out.
 */
#include "tests/tmux/tmux_session.h"

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quivora::tmux {

// argv must hold at least the program name, since its first entry is what gets spawned. The exit
// code is -1 when the pipe or the spawn fails, and also when a signal ends the program.
CommandResult RunCommand(const std::vector<std::string>& argv, bool captureOutput) {
  CommandResult result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (captureOutput) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before the read loop, which would otherwise never see
  // end of file. Without capture the child has no copy of the pipe, so the loop ends at once and
  // waitpid does the waiting. Reading before waitpid lets a child with more output than the pipe
  // holds finish.
  close(out[1]);
  if (rc == 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out[0]);
  return result;
}

namespace {
// Tells the sessions of one process apart; the process id in the socket name separates test
// programs running side by side.
std::atomic<int> sessionCounter{0};
}

TmuxSession::TmuxSession(const std::string& command, int cols, int rows)
    : socket_("quivora-test-" + std::to_string(getpid()) + "-" + std::to_string(sessionCounter++)) {
  // Colours are checked as the 16 ANSI colours, so the program must pick
  // neither truecolour nor the 256-colour palette (tmux's own terminal type
  // has 256 colours; "screen" has 8). The pane outlives the command so its
  // last screen can be read; the sleep ends with the session's server.
  const std::string wrapped = "unset COLORTERM TMUX; TERM=screen; export TERM; " + command + "; exec sleep 3600";
  // The empty configuration keeps the user's tmux settings out of the results. With -d the client
  // returns once the session exists, so success says nothing about how the command fares.
  const CommandResult r = RunCommand({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
                                      std::to_string(cols), "-y", std::to_string(rows), "-s", "test", "sh", "-c",
                                      wrapped},
                                     false);
  started_ = r.exitCode == 0;
}

TmuxSession::~TmuxSession() {
  if (started_) RunCommand({"tmux", "-L", socket_, "kill-server"}, false);
}

// The exit code is dropped, so a client that fails without output gives an empty list. Empty lines
// in between are kept, so index 4 is still screen row 5.
std::vector<std::string> TmuxSession::Tmux(std::vector<std::string> args) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  const CommandResult r = RunCommand(argv);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < r.output.size()) {
    std::size_t end = r.output.find('\n', start);
    if (end == std::string::npos) end = r.output.size();
    lines.push_back(r.output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "test"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxSession::SendText(std::string_view text) { Tmux({"send-keys", "-t", "test", "-l", std::string(text)}); }

std::string TmuxSession::Capture(bool colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "test"};
  if (colours) args.push_back("-e");
  std::string screen;
  for (const std::string& line : Tmux(args)) screen += line + "\n";
  return screen;
}

std::vector<std::string> TmuxSession::Lines() {
  std::vector<std::string> lines = Tmux({"capture-pane", "-p", "-t", "test"});
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The condition is tested before the clock, so it runs at least once even with a zero deadline.
bool TmuxSession::Eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds deadline) {
  return Eventually([&] { return Capture().find(text) != std::string::npos; }, deadline);
}

bool TmuxSession::WaitForGone(std::string_view text, std::chrono::milliseconds deadline) {
  return Eventually([&] { return Capture().find(text) == std::string::npos; }, deadline);
}

std::string TmuxSession::Query(const std::string& format) {
  const std::vector<std::string> lines = Tmux({"display-message", "-p", "-t", "test", format});
  return lines.empty() ? std::string() : lines.front();
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "test", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

}  // namespace quivora::tmux
