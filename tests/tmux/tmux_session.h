// Runs a command in a detached tmux session of its own (own server socket),
// types into it and reads its screen. Waiting is always polling for expected
// text with a deadline; the destructor ends only this session's server.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quivora::tmux {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output
};

// Runs a program (no shell) and collects its standard output. Commands that
// leave a daemon behind (tmux new-session) must not capture: the daemon keeps
// the pipe open.
CommandResult RunCommand(const std::vector<std::string>& argv, bool captureOutput = true);

class TmuxSession {
 public:
  // Starts `sh -c command` in a new session of cols x rows. Check Started().
  TmuxSession(const std::string& command, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }

  // Key names as tmux send-keys knows them ("Up", "F1", "M-a", "C-Left", "BTab", "Enter").
  void SendKeys(const std::vector<std::string>& keys);
  // Sends text as it stands (also raw escape sequences such as mouse reports).
  void SendText(std::string_view text);

  // The screen as text lines (trailing blanks cut); with colours: escape
  // sequences as tmux reports them (capture-pane -e).
  std::string Capture(bool colours = false);
  std::vector<std::string> Lines();  // without the empty lines at the bottom

  // Polls the screen until it contains text; false when the deadline passes.
  bool WaitForText(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(10));
  bool WaitForGone(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(10));

  // Polls until the condition holds; false when the deadline passes.
  static bool Eventually(const std::function<bool()>& condition,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10));

  // A tmux format of the pane, e.g. "#{cursor_x}", "#{alternate_on}".
  std::string Query(const std::string& format);

  void Resize(int cols, int rows);

 private:
  std::vector<std::string> Tmux(std::vector<std::string> args) const;

  std::string socket_;
  bool started_ = false;
};

}  // namespace quivora::tmux
