#include "console/backends/terminal/terminal_backend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/backends/terminal/sixel_image.h"
#include "console/graphics_pointer.h"
#include "console/backends/terminal/terminal_signals.h"
#include "console/backends/terminal/terminfo_lookup.h"

namespace quivora {

GraphicsMethod GraphicsMethodOf(const char* text) {
  if (text == nullptr) return GraphicsMethod::Auto;
  const std::string_view value(text);
  if (value == "sixel") return GraphicsMethod::Sixel;
  if (value == "cells") return GraphicsMethod::Cells;
  return GraphicsMethod::Auto;
}

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One change of terminal mode and the bytes that undo it.
struct ModeChange {
  std::string enter;
  std::string leave;
};

// The last frame, kept so the back end can draw it again by itself after a
// resize or a return from suspend.
struct StoredFrame {
  const ModeInfo* mode = nullptr;
  std::vector<Cell> cells;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> textLayer;
  std::vector<std::uint16_t> pointerMasks;
  Frame frame;

  void Keep(const Frame& f) {
    mode = f.mode;
    cells.assign(f.cells.begin(), f.cells.end());
    pixels.assign(f.pixels.begin(), f.pixels.end());
    textLayer.assign(f.textLayer.begin(), f.textLayer.end());
    pointerMasks.assign(f.pointerMasks.begin(), f.pointerMasks.end());
    frame = f;
    frame.cells = cells;
    frame.pixels = pixels;
    frame.textLayer = textLayer;
    frame.pointerMasks = pointerMasks;
  }
};

}  // namespace

struct TerminalBackend::Impl {
  TerminalOptions options;
  termios saved{};
  termios raw{};
  TerminfoStrings terminfo;
  ColourDepth depth = ColourDepth::Ansi16;
  bool active = false;
  bool ownsSignals = false;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::vector<ModeChange> modes;  // the undo stack, in the order entered
  InputDecoder decoder;
  std::deque<InputEvent> queued;
  ScreenPainter painter{ColourDepth::Ansi16};
  StoredFrame last;
  bool haveFrame = false;
  int termRows = 24;
  int termCols = 80;
  bool sixel = false;
  int cellPixelWidth = 0;
  int cellPixelHeight = 0;
  // The sixel image now on the terminal, to send a new one only on change.
  bool sixelShown = false;
  const ModeInfo* sixelMode = nullptr;
  std::vector<std::uint8_t> sixelPixels;
  // Where the terminal last put the mouse over a sixel image (mouse
  // coordinates): the terminal shows its own pointer there.
  int terminalMouseX = -1;
  int terminalMouseY = -1;

  SixelPlacement Placement(const ModeInfo& mode) const {
    return PlaceSixel(mode, termRows, cellPixelWidth, cellPixelHeight);
  }
  bool ShowsSixel(const ModeInfo& mode) const { return sixel && mode.graphics; }

  // The terminal cells a mode needs: its text grid, or the PC's screen when
  // a sixel image shows it.
  void NeededCells(const ModeInfo& mode, int& rows, int& cols) const {
    rows = mode.textRows;
    cols = mode.textCols;
    if (ShowsSixel(mode)) {
      const SixelPlacement placement = Placement(mode);
      rows = placement.needRows;
      cols = placement.needCols;
    }
  }

  std::string ResetBytes() const {
    std::string bytes;
    for (auto it = modes.rbegin(); it != modes.rend(); ++it) bytes += it->leave;
    return bytes;
  }
};

TerminalBackend::TerminalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalBackend::~TerminalBackend() {
  Restore();
  if (impl_->wakeRead >= 0) close(impl_->wakeRead);
  if (impl_->wakeWrite >= 0) close(impl_->wakeWrite);
}

void TerminalBackend::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(impl_->options.outFd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A terminal that takes nothing must not hold up the end of the program.
      if (errno == EINTR && TerminationPending()) return;
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{impl_->options.outFd, POLLOUT, 0};
        poll(&pfd, 1, 100);
        continue;
      }
      return;  // the terminal went away; input will report it
    }
    done += static_cast<std::size_t>(n);
  }
  bytesWritten_ += done;
}

void TerminalBackend::EnterModes() {
  tcsetattr(impl_->options.inFd, TCSADRAIN, &impl_->raw);
  std::string bytes;
  for (const ModeChange& mode : impl_->modes) bytes += mode.enter;
  Write(bytes);
  impl_->painter.Invalidate();
}

void TerminalBackend::LeaveModes() {
  Write(impl_->ResetBytes());
  tcsetattr(impl_->options.inFd, TCSADRAIN, &impl_->saved);
}

void TerminalBackend::Restore() {
  if (!impl_->active) return;
  LeaveModes();
  impl_->active = false;
  if (impl_->ownsSignals) {
    RemoveTerminalSignals();
    impl_->ownsSignals = false;
  }
}

void TerminalBackend::ExitWithMessage(std::string_view message, int exitCode) {
  Restore();
  std::string line(message);
  line += '\n';
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line.data(), line.size());
  std::exit(exitCode);
}

void TerminalBackend::ReadSize() {
  winsize size{};
  if (ioctl(impl_->options.outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    impl_->termRows = size.ws_row;
    impl_->termCols = size.ws_col;
    if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
      impl_->cellPixelWidth = size.ws_xpixel / size.ws_col;
      impl_->cellPixelHeight = size.ws_ypixel / size.ws_row;
    }
  }
}

bool TerminalBackend::TerminalFits(int rows, int cols) const {
  return impl_->termRows >= rows && impl_->termCols >= cols;
}

void TerminalBackend::Repaint() {
  if (!impl_->active || !impl_->haveFrame) return;
  const Frame& frame = impl_->last.frame;
  const ModeInfo& mode = *frame.mode;
  CursorState cursor;
  CellGrid grid;
  int needRows = 0;
  int needCols = 0;
  impl_->NeededCells(mode, needRows, needCols);
  if (!TerminalFits(needRows, needCols)) {
    // Too small to show the screen: say so plainly and wait for a resize.
    grid = ComposeNotice(impl_->termRows, impl_->termCols,
                         {"Quivora needs a terminal of at least " + std::to_string(needCols) + " x " +
                              std::to_string(needRows) + " characters.",
                          "This one is " + std::to_string(impl_->termCols) + " x " +
                              std::to_string(impl_->termRows) + ": please make it larger.",
                          "(Ctrl+C leaves the program.)"});
  } else if (impl_->ShowsSixel(mode)) {
    PresentSixel(frame);
    return;
  } else {
    grid = ComposeFrame(frame);
    cursor.visible = frame.cursorVisible && !mode.graphics;
    cursor.row = std::clamp(frame.cursorRow, 1, mode.textRows);
    cursor.col = std::clamp(frame.cursorCol, 1, mode.textCols);
  }
  impl_->sixelShown = false;
  Write(impl_->painter.Paint(grid, cursor));
}

void TerminalBackend::PresentSixel(const Frame& frame) {
  Impl& impl = *impl_;
  const ModeInfo& mode = *frame.mode;
  // The emulated pointer only where the program moved it: under the
  // terminal's own pointer it would only make every mouse move resend the image.
  Frame shown = frame;
  if (frame.pointerX == impl.terminalMouseX && frame.pointerY == impl.terminalMouseY) shown.pointerVisible = false;
  std::vector<std::uint8_t> pixels = PixelsWithPointer(shown);
  if (impl.sixelShown && impl.sixelMode == frame.mode && pixels == impl.sixelPixels) return;
  const SixelPlacement placement = impl.Placement(mode);
  std::string bytes;
  // Black around the image, as the PC's border was.
  if (!impl.sixelShown || impl.sixelMode != frame.mode) bytes += "\x1b[0;40m\x1b[2J";
  bytes += "\x1b[?25l\x1b[H";
  bytes += EncodeSixel(ImageOfFramebuffer(mode, pixels, placement.width, placement.height));
  Write(bytes);
  impl.sixelShown = true;
  impl.sixelMode = frame.mode;
  impl.sixelPixels = std::move(pixels);
  // The image covers the cells: text drawn later starts from a cleared screen.
  impl.painter.Invalidate();
}

void TerminalBackend::Present(const Frame& frame) {
  if (!impl_->active || frame.mode == nullptr) return;
  impl_->last.Keep(frame);
  impl_->haveFrame = true;
  Repaint();
}

void TerminalBackend::HandleSignalFlags(std::vector<InputEvent>& out) {
  if (!impl_->ownsSignals) return;
  if (TakeSignalFlag(SignalFlag::Continued)) {
    // Back from a suspend: the shell may have reset the terminal.
    EnterModes();
    ReadSize();
    impl_->sixelShown = false;
    Repaint();
    out.push_back(InputEvent{InputEvent::Kind::Resize});
  }
  if (TakeSignalFlag(SignalFlag::Resized)) {
    ReadSize();
    impl_->painter.Invalidate();
    impl_->sixelShown = false;
    Repaint();
    out.push_back(InputEvent{InputEvent::Kind::Resize});
  }
  if (TakeSignalFlag(SignalFlag::Terminate)) out.push_back(InputEvent{InputEvent::Kind::Terminate});
}

std::optional<InputEvent> TerminalBackend::WaitEvent(int timeoutMs) {
  Impl& impl = *impl_;
  const auto pop = [&]() {
    InputEvent ev = impl.queued.front();
    impl.queued.pop_front();
    return ev;
  };
  if (!impl.queued.empty()) return pop();
  if (!impl.active) return InputEvent{InputEvent::Kind::EndOfInput};

  const std::int64_t start = SteadyMs();
  while (true) {
    std::vector<InputEvent> events;
    HandleSignalFlags(events);
    const std::int64_t now = SteadyMs();
    for (const InputEvent& ev : impl.decoder.Expire(now)) events.push_back(ev);

    if (events.empty()) {
      int waitMs = -1;
      if (timeoutMs >= 0) waitMs = static_cast<int>(std::max<std::int64_t>(0, start + timeoutMs - now));
      if (const auto deadline = impl.decoder.Deadline()) {
        const int untilDeadline = static_cast<int>(std::max<std::int64_t>(0, *deadline - now));
        waitMs = waitMs < 0 ? untilDeadline : std::min(waitMs, untilDeadline);
      }
      pollfd fds[2] = {{impl.options.inFd, POLLIN, 0}, {impl.wakeRead, POLLIN, 0}};
      const int ready = poll(fds, impl.wakeRead >= 0 ? 2 : 1, waitMs);
      if (ready < 0 && errno != EINTR) return InputEvent{InputEvent::Kind::EndOfInput};
      if (ready > 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (read(impl.wakeRead, drain, sizeof drain) > 0) {
        }
      }
      if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        const ssize_t n = read(impl.options.inFd, buffer, sizeof buffer);
        if (n <= 0 && (n == 0 || errno != EINTR)) {
          return InputEvent{InputEvent::Kind::EndOfInput};  // the terminal is gone
        }
        if (n > 0) {
          for (const InputEvent& ev : impl.decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), SteadyMs())) {
            events.push_back(ev);
          }
        }
      }
      HandleSignalFlags(events);
    }

    int needRows = 0;
    int needCols = 0;
    if (impl.haveFrame) impl.NeededCells(*impl.last.mode, needRows, needCols);
    const bool fits = TerminalFits(needRows, needCols);
    for (InputEvent ev : events) {
      const bool userInput = ev.kind == InputEvent::Kind::Key || ev.kind == InputEvent::Kind::MouseMove ||
                             ev.kind == InputEvent::Kind::MousePress || ev.kind == InputEvent::Kind::MouseRelease;
      // While the screen cannot be shown, the program must not act on input
      // the user cannot see the effect of; Ctrl+C still leaves it.
      if (!fits && ev.kind == InputEvent::Kind::Key && ev.ch == 3) {
        return InputEvent{InputEvent::Kind::Terminate};
      }
      if (userInput && !fits) continue;
      if (ev.kind != InputEvent::Kind::Key && userInput && impl.haveFrame) {
        const ModeInfo& mode = *impl.last.mode;
        if (impl.ShowsSixel(mode) && impl.cellPixelWidth > 0 && impl.cellPixelHeight > 0) {
          // The image does not follow the mode's text grid: give the pixel under the cell.
          MouseOfCell(mode, impl.Placement(mode), impl.cellPixelWidth, impl.cellPixelHeight, ev.row, ev.col, ev.x, ev.y);
          impl.terminalMouseX = ev.x;
          impl.terminalMouseY = ev.y;
          ev.row = 0;
          ev.col = 0;
        } else {
          ev.row = std::clamp(ev.row, 1, mode.textRows);
          ev.col = std::clamp(ev.col, 1, mode.textCols);
        }
      }
      impl.queued.push_back(ev);
    }
    if (!impl.queued.empty()) return pop();
    if (timeoutMs >= 0 && SteadyMs() - start >= timeoutMs) return std::nullopt;
  }
}

void TerminalBackend::ProbeGraphics() {
  Impl& impl = *impl_;
  // Ask for the cell size (when the kernel does not know it) and the device
  // attributes; terminals answer in order, so the attributes reply ends it.
  Write(impl.cellPixelWidth > 0 ? "\x1b[c" : "\x1b[16t\x1b[c");
  std::string received;
  const std::int64_t deadline = SteadyMs() + impl.options.probeTimeoutMs;
  TerminalReplies replies;
  while (!replies.deviceAttributes) {
    const std::int64_t left = deadline - SteadyMs();
    if (left <= 0) break;
    pollfd pfd{impl.options.inFd, POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;  // no answer can come: do not spin until the deadline
    if (ready <= 0) continue;
    char buffer[512];
    const ssize_t n = read(impl.options.inFd, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
    replies = ParseTerminalReplies(received);
  }
  if (replies.cellWidth > 0 && impl.cellPixelWidth == 0) {
    impl.cellPixelWidth = replies.cellWidth;
    impl.cellPixelHeight = replies.cellHeight;
  }
  impl.sixel = impl.options.graphics == GraphicsMethod::Sixel || replies.sixel;
  // Keys typed meanwhile are kept; the replies themselves decode to nothing.
  for (const InputEvent& ev : impl.decoder.Feed(received, SteadyMs())) impl.queued.push_back(ev);
  if (impl.sixel) {
    // Sixel display mode: images start at the top left and never scroll.
    const ModeChange displayMode{"\x1b[?80h", "\x1b[?80l"};
    impl.modes.push_back(displayMode);
    SetTerminalResetBytes(impl.ResetBytes());
    Write(displayMode.enter);
  }
}

void TerminalBackend::Bell() {
  if (impl_->active) Write("\a");
}

BackendCaps TerminalBackend::Caps() const {
  BackendCaps caps;
  caps.colour = true;
  caps.pixels = impl_->sixel;
  caps.mouse = impl_->options.mouse;
  caps.interactive = true;
  return caps;
}

TerminalStart StartTerminal(const TerminalOptions& options) {
  TerminalStart result;
  if (!isatty(options.inFd) || !isatty(options.outFd)) {
    result.error = "Quivora must be started in a terminal: its input or output is not one.";
    return result;
  }
  const TerminfoLookup terminfo = LookUpTerminfo(options.outFd);
  if (!terminfo.ok) {
    result.error = terminfo.error;
    return result;
  }
  auto impl = std::make_unique<TerminalBackend::Impl>();
  impl->options = options;
  impl->terminfo = terminfo.strings;
  if (tcgetattr(options.inFd, &impl->saved) != 0) {
    result.error = "The terminal's settings cannot be read.";
    return result;
  }
  impl->depth = ColourDepthOf(std::getenv("COLORTERM"), impl->terminfo.colours);
  impl->painter = ScreenPainter(impl->depth);

  impl->raw = impl->saved;
  // Raw input: every key (Ctrl+C and Ctrl+Z too) reaches the program, as on the PC.
  cfmakeraw(&impl->raw);
  impl->raw.c_cc[VMIN] = 0;
  impl->raw.c_cc[VTIME] = 0;

  int pipeFds[2] = {-1, -1};
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    result.error = "No pipe for signal wake-ups could be made.";
    return result;
  }
  impl->wakeRead = pipeFds[0];
  impl->wakeWrite = pipeFds[1];
  if (options.handleSignals) {
    if (!InstallTerminalSignals(options.inFd, options.outFd, impl->saved, impl->wakeWrite)) {
      close(pipeFds[0]);
      close(pipeFds[1]);
      result.error = "Another terminal back end is already running.";
      return result;
    }
    impl->ownsSignals = true;
  }

  // The undo stack, in the order the modes are entered.
  const std::string altEnter = impl->terminfo.enterAltScreen.empty() ? "\x1b[?1049h" : impl->terminfo.enterAltScreen;
  const std::string altLeave = impl->terminfo.leaveAltScreen.empty() ? "\x1b[?1049l" : impl->terminfo.leaveAltScreen;
  impl->modes.push_back({altEnter, altLeave});
  impl->modes.push_back({"", "\x1b[0m"});  // colours back to the terminal's own
  if (!impl->terminfo.enterKeypad.empty()) impl->modes.push_back({impl->terminfo.enterKeypad, impl->terminfo.leaveKeypad});
  impl->modes.push_back({"\x1b[?25l", "\x1b[?25h"});
  if (options.mouse) impl->modes.push_back({"\x1b[?1000h\x1b[?1003h\x1b[?1006h", "\x1b[?1006l\x1b[?1003l\x1b[?1000l"});

  result.backend.reset(new TerminalBackend(std::move(impl)));
  TerminalBackend& backend = *result.backend;
  backend.impl_->active = true;
  SetTerminalResetBytes(backend.impl_->ResetBytes());
  backend.ReadSize();
  backend.EnterModes();
  if (options.graphics != GraphicsMethod::Cells) backend.ProbeGraphics();
  return result;
}

}  // namespace quivora
