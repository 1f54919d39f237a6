// The back end that shows the console on a real terminal (xterm-compatible,
// described by terminfo): code page 437 as Unicode, PC colours, keys and SGR
// mouse reports, graphics as kitty graphics protocol images, sixel images or
// braille cells.
//
// Every mode it changes (raw input, alternate screen, keypad, cursor, mouse
// reporting) is undone on every way out: destruction or Restore(), a fatal
// start-up error (ExitWithMessage), termination signals (which end the run
// through a Terminate event), crash signals, and around a suspend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/backends/terminal/frame_cells.h"
#include "console/backends/terminal/input_decoder.h"
#include "console/backends/terminal/screen_painter.h"
#include "console/backends/terminal/screen_placement.h"
#include "console/backends/terminal/sixel_image.h"
#include "console/backends/terminal/terminfo_lookup.h"

namespace quivora {

enum class GraphicsMethod : std::uint8_t {
  Auto,   // kitty graphics when the terminal answers its query, else sixel
          // when the device attributes offer it, else cells
  Kitty,
  Sixel,
  Cells,
};

// QUIVORA_GRAPHICS=kitty|sixel|cells|auto; anything else (or unset) is Auto.
GraphicsMethod GraphicsMethodOf(const char* text);

// True inside tmux or GNU screen (from TERM, TMUX and STY, any of them null):
// they take an application program command for a title or a status line and
// pass none on, so the kitty graphics query would only leave its text there.
bool UnderMultiplexer(const char* term, const char* tmux, const char* sty);

// The multiplexer the program runs in (from TMUX and STY), whose outer
// terminal a request reaches only wrapped in the multiplexer's passthrough.
enum class Multiplexer : std::uint8_t { None, Tmux, Screen };
Multiplexer MultiplexerOf(const char* tmux, const char* sty);

// The shortcuts the painter may take (repeating a character, erasing blanks
// in the current background) by what terminfo says of TERM and the
// multiplexers the program runs in (TMUX and STY set, any of them null;
// one may run inside the other, so each holds). Inside one whose TERM names
// the outer terminal (xterm-256color, as many set it), the multiplexer is
// the terminal that reads them: tmux before 3.5 repeats ASCII characters
// alone, and GNU screen takes no REP and, its bce being off unless set,
// erases in its own background. A later tmux is held to ASCII too: its
// version is not asked, and the cost is a few bytes, not a wrong screen.
struct PaintShortcuts {
  Repetition repetition = Repetition::None;
  bool erasing = false;
};
PaintShortcuts PaintShortcutsFor(const TerminfoStrings& terminfo, const char* tmux, const char* sty);

// A request to the outer terminal, wrapped to pass through the multiplexer:
// tmux takes it in DCS tmux; ... ST with every Esc doubled (when its
// allow-passthrough is on, and drops it otherwise), GNU screen in DCS ... ST.
std::string ThroughMultiplexer(Multiplexer multiplexer, std::string_view request);

struct TerminalOptions {
  int inFd = 0;   // the terminal's input (must be a tty)
  int outFd = 1;  // where output goes (a tty; benchmarks use a pty)
  GraphicsMethod graphics = GraphicsMethod::Auto;
  bool mouse = true;
  // Signal handlers restore the terminal on termination, crash and suspend.
  // Only one terminal back end may own them at a time.
  bool handleSignals = true;
  // How long the first graphics screen waits for the terminal's answers to
  // the start-up probes (counted from start-up; nothing else waits for them).
  int probeTimeoutMs = 200;
  // The kitty graphics query goes out with the other probes (not where
  // UnderMultiplexer says it would end up as a title).
  bool kittyQuery = true;
  // The locale's character set, in which characters go out and come in.
  TerminalCharset charset = TerminalCharset::Utf8;
  // Inside one, the request for Alt as Esc also goes to the outer terminal.
  Multiplexer multiplexer = Multiplexer::None;
};

class TerminalBackend;

struct TerminalStart {
  std::unique_ptr<TerminalBackend> backend;  // null when the terminal cannot be used
  std::string error;                          // why, for the user
};

// Takes over the terminal, or says plainly why it cannot.
TerminalStart StartTerminal(const TerminalOptions& options);

class TerminalBackend final : public Backend {
 public:
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Present(const Frame& frame) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  void Bell() override;
  BackendCaps Caps() const override;

  // Put the terminal back as it was (idempotent). Nothing is shown after it.
  void Restore();

  // Restore the terminal, then print the message on stderr and exit.
  [[noreturn]] void ExitWithMessage(std::string_view message, int exitCode);

  // Bytes written to the terminal so far (for measurements).
  std::uint64_t BytesWritten() const { return bytesWritten_; }

  struct Impl;

 private:
  friend TerminalStart StartTerminal(const TerminalOptions& options);
  explicit TerminalBackend(std::unique_ptr<Impl> impl);

  void Write(std::string_view bytes);
  void EnterModes();
  void LeaveModes();
  void Repaint();
  void PresentSixel(const Frame& frame);
  // The sixel image of part of the picture (image pixels), with what places it.
  std::string SixelOfPart(const ModeInfo& mode, const std::vector<std::uint8_t>& pixels, const ImageFit& fit,
                          const SixelPlacement& placement, const PixelRect& part) const;
  // Whether a sixel part goes at the cursor (not on the last text row, where
  // the terminal would scroll).
  bool SixelAtCursor(const SixelPlacement& placement, const PixelRect& part) const;
  void PresentKitty(const Frame& frame);
  // What a fresh graphics screen starts with: the screen cleared, the PC's
  // black over the screen's area.
  std::string ClearedArea(int areaRows, int areaCols) const;
  // Removes every kitty image this program has on the terminal.
  void DeleteKittyImages();
  void SendProbes();
  // Reads what the terminal sent: keys to out, replies taken; false when the
  // terminal is gone.
  bool ReadInput(std::vector<InputEvent>& out);
  void TakeReplies();
  // Waits (at most until the probes' deadline) for the probes' answers.
  void AwaitProbes();
  void DecideGraphics();
  bool TerminalFits(int rows, int cols) const;
  void ReadSize();
  void HandleSignalFlags(std::vector<InputEvent>& out);
  // Ctrl+Z: the terminal back as it was and the program stopped, for the
  // shell's job control; fg brings the modes and the whole screen back.
  // True when the event was that key (it goes no further).
  bool SuspendOnCtrlZ(const InputEvent& ev);

  std::unique_ptr<Impl> impl_;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace quivora
