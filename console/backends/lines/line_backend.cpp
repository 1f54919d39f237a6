#include "console/backends/lines/line_backend.h"

#include <cerrno>
#include <csignal>
#include <deque>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "base/cp437.h"
#include "console/backends/lines/line_answers.h"
#include "console/screen_words.h"

namespace quivora {

namespace {

// Short polls (a computation checking for Esc between steps) read nothing:
// a typed line answers the question the program waits on, not a busy loop.
constexpr int kShortestReadMs = 50;

}  // namespace

struct LineBackend::Impl {
  LineIo io;
  std::optional<ScreenAsk> ask;   // the question of the last frame
  std::optional<ScreenAsk> said;  // the question last said
  bool sayAgain = true;
  LinePlace place;
  // The menu bar last asked and where in it the operator was, so that back
  // from a dialog the menu goes on in the menu it was left in.
  std::string barTitle;
  int barMenu = -1;
  std::deque<InputEvent> pending;
  bool ended = false;
  int outputError = 0;  // errno of a failed write: the lines are lost, the run ends
  // The program slept since the last look at the input: a screen that
  // animates (a pulsing mark) until a key comes, not a computation, so even
  // its quick looks take a typed line.
  bool slept = false;

  // An answer said back ("No entry X in the list.") holds what was typed:
  // its control characters are shown (^[), so that they cannot act on the terminal.
  void Write(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += ShownControls(line) + "\n";
    errno = 0;
    if (!text.empty() && !io.write(text)) {
      ended = true;
      if (outputError == 0) outputError = errno != 0 ? errno : EIO;
    }
  }

  const ScreenAsk& Current() const {
    static const ScreenAsk kAnyKey{};
    return ask ? *ask : kAnyKey;
  }
};

LineBackend::LineBackend(LineIo io) : impl_(std::make_unique<Impl>()) { impl_->io = std::move(io); }

LineBackend::~LineBackend() = default;

void LineBackend::Present(const Frame& frame) {
  Impl& m = *impl_;
  std::vector<std::string> lines;
  for (const std::string& line : frame.said) {
    std::string spoken = SpokenLine(line);
    if (!spoken.empty()) lines.push_back(std::move(spoken));
  }
  m.Write(lines);
  m.ask = frame.ask != nullptr ? std::optional<ScreenAsk>(*frame.ask) : std::nullopt;
  // A question said before what was said since is asked again after it;
  // "Press Enter." is not repeated under every new line (the beacon clock).
  if (!lines.empty() && m.Current().kind != ScreenAsk::Kind::Key) m.sayAgain = true;
}

std::optional<InputEvent> LineBackend::WaitEvent(int timeoutMs) {
  Impl& m = *impl_;
  if (m.io.interrupted && m.io.interrupted()) return CharKey(3, kModCtrl);
  if (!m.pending.empty()) {
    const InputEvent ev = m.pending.front();
    m.pending.pop_front();
    return ev;
  }
  if (m.ended) return InputEvent{InputEvent::Kind::EndOfInput};
  if (m.Current().kind == ScreenAsk::Kind::Wait && timeoutMs >= 0) {
    // A pause: the time passes, and what is typed meanwhile answers what comes after.
    SleepMs(timeoutMs);
    m.slept = false;
    return std::nullopt;
  }
  const bool slept = std::exchange(m.slept, false);
  if (timeoutMs >= 0 && timeoutMs < kShortestReadMs && !slept) return std::nullopt;
  for (;;) {
    const ScreenAsk& ask = m.Current();
    if (!m.said || *m.said != ask) {
      // A new question starts at its top, a menu bar at the bar unless it is
      // the one asked before.
      m.place = LinePlace{};
      if (ask.kind == ScreenAsk::Kind::Menu && ask.title == m.barTitle) m.place.menu = m.barMenu;
      m.said = ask;
      m.sayAgain = true;
    }
    if (m.sayAgain) {
      m.Write(QuestionLines(ask, m.place));
      m.sayAgain = false;
    }
    if (m.ended) return InputEvent{InputEvent::Kind::EndOfInput};
    const LineRead read = m.io.read(timeoutMs);
    if (m.io.interrupted && m.io.interrupted()) return CharKey(3, kModCtrl);
    if (read.kind == LineRead::Kind::Timeout) return std::nullopt;
    if (read.kind == LineRead::Kind::End) {
      m.ended = true;
      return InputEvent{InputEvent::Kind::EndOfInput};
    }
    LineAnswer answer = AnswerLine(ask, m.place, read.text);
    if (ask.kind == ScreenAsk::Kind::Menu) {
      m.barTitle = ask.title;
      m.barMenu = m.place.menu;
    }
    m.Write(answer.say);
    m.sayAgain = answer.askAgain;
    m.pending.assign(answer.keys.begin(), answer.keys.end());
    if (!m.pending.empty()) {
      // The answer is given: whatever the program says next asks anew.
      m.sayAgain = true;
      const InputEvent ev = m.pending.front();
      m.pending.pop_front();
      return ev;
    }
  }
}

std::int64_t LineBackend::NowMs() { return impl_->io.nowMs ? impl_->io.nowMs() : Backend::NowMs(); }

void LineBackend::SleepMs(int ms) {
  impl_->slept = true;
  if (impl_->io.sleepMs) {
    impl_->io.sleepMs(ms);
  } else {
    Backend::SleepMs(ms);
  }
}

int LineBackend::OutputError() const { return impl_->outputError; }

BackendCaps LineBackend::Caps() const {
  BackendCaps caps;
  caps.colour = true;  // the screens run as on a colour display; no colour is written
  caps.interactive = true;
  caps.words = true;
  return caps;
}

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
int gWakeFd = -1;

void OnInterrupt(int) {
  gInterrupted = 1;
  if (gWakeFd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(gWakeFd, &byte, 1);
  }
}

// The SIGINT handler and its wake pipe, for as long as the line back end reads.
struct InterruptGuard {
  struct sigaction previous {};
  int pipeFds[2] = {-1, -1};

  InterruptGuard() {
    if (pipe(pipeFds) == 0) {
      for (const int fd : pipeFds) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      gWakeFd = pipeFds[1];
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
  }
  ~InterruptGuard() {
    sigaction(SIGINT, &previous, nullptr);
    gWakeFd = -1;
    for (const int fd : pipeFds) {
      if (fd >= 0) close(fd);
    }
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

struct DescriptorReader {
  int fd = 0;
  std::shared_ptr<InterruptGuard> guard;
  std::string buffer;
  bool eof = false;

  // Typed lines are short; a longer one is cut there rather than grown without end.
  static constexpr std::size_t kLongestLine = 4096;

  std::optional<std::string> TakeLine() {
    const auto end = buffer.find('\n');
    if (end == std::string::npos) {
      if (buffer.size() < kLongestLine && !eof) return std::nullopt;
      if (buffer.empty()) return std::nullopt;
      std::string line = buffer.substr(0, std::min(buffer.size(), kLongestLine));
      buffer.erase(0, line.size());
      return line;
    }
    std::string line = buffer.substr(0, end);
    buffer.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  LineRead Read(int timeoutMs) {
    for (;;) {
      if (std::optional<std::string> line = TakeLine()) return {LineRead::Kind::Line, std::move(*line)};
      if (eof) return {LineRead::Kind::End, {}};
      pollfd fds[2] = {{fd, POLLIN, 0}, {guard->pipeFds[0], POLLIN, 0}};
      const int ready = poll(fds, guard->pipeFds[0] >= 0 ? 2 : 1, timeoutMs);
      if (ready < 0 && errno == EINTR) return {LineRead::Kind::Timeout, {}};
      if (ready <= 0) return {LineRead::Kind::Timeout, {}};
      if ((fds[1].revents & POLLIN) != 0) {
        char drain[16];
        while (read(guard->pipeFds[0], drain, sizeof drain) > 0) {
        }
        return {LineRead::Kind::Timeout, {}};
      }
      char chunk[512];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        eof = true;
        continue;
      }
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
};

}  // namespace

LineIo DescriptorLines(int inFd, int outFd) {
  auto guard = std::make_shared<InterruptGuard>();
  auto reader = std::make_shared<DescriptorReader>();
  reader->fd = inFd;
  reader->guard = guard;
  LineIo io;
  io.read = [reader](int timeoutMs) { return reader->Read(timeoutMs); };
  io.write = [outFd](std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = write(outFd, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };
  io.interrupted = [guard, outFd]() {
    if (gInterrupted == 0) return false;
    gInterrupted = 0;
    // A terminal echoed "^C" after the last line: end that line too.
    if (isatty(outFd) != 0) [[maybe_unused]] const ssize_t n = write(outFd, "\n", 1);
    return true;
  };
  return io;
}

}  // namespace quivora
