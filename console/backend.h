// The seam between the emulated console and whatever shows it (a real
// terminal, a headless test screen). Back ends only present what the console
// holds and report input; they never draw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/display_mode.h"

namespace quivora {

struct ScreenAsk;

// Shift-state bits as the PC keyboard BIOS keeps them.
enum KeyModifier : std::uint8_t {
  kModNone = 0,
  kModRightShift = 0x01,
  kModLeftShift = 0x02,
  kModShift = 0x03,
  kModCtrl = 0x04,
  kModAlt = 0x08,
};

// Mouse button bits as the mouse driver reports them.
enum MouseButton : std::uint8_t {
  kButtonLeft = 0x01,
  kButtonRight = 0x02,
  kButtonMiddle = 0x04,
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,          // a key: ch != 0 for an ordinary key, else scan is an extended key
    MouseMove,    // pointer moved; buttons = buttons now held
    MousePress,   // button (one bit) went down
    MouseRelease, // button (one bit) went up
    Resize,       // the presenting surface changed size: present everything again
    EndOfInput,   // no more input will ever come (headless script done, terminal gone)
    Terminate,    // the user or the system asked the program to stop (signal)
  };
  Kind kind = Kind::Key;
  std::uint8_t ch = 0;         // character code (code page 437) of an ordinary key
  std::uint8_t scan = 0;       // scan code of an extended key (F1 = 59, Up = 72 ...)
  std::uint8_t modifiers = 0;  // KeyModifier bits
  std::uint8_t button = 0;     // MouseButton bit of a press or release
  std::uint8_t buttons = 0;    // MouseButton bits held after this event
  // Mouse position. A back end that knows only text cells sets row and col
  // (1-based) and the console derives x and y from the current mode's cell
  // geometry; a back end with pixel positions leaves row at 0 and sets x and y
  // in the current mode's mouse coordinates.
  int x = 0;
  int y = 0;
  int row = 0;
  int col = 0;
  // A key that may be Alt with this letter ('a'..'z', 'A'..'Z'): a Latin-1
  // character alone, as a terminal's 8-bit meta sends Alt+W (U+00F7). Menus
  // take it as Alt and the letter; text fields take ch.
  char metaLetter = 0;

  bool operator==(const InputEvent&) const = default;
};

// The key events every back end makes: an ordinary key by its character, an
// extended key by its scan code.
inline InputEvent CharKey(std::uint8_t ch, std::uint8_t modifiers = kModNone) {
  InputEvent ev;
  ev.ch = ch;
  ev.modifiers = modifiers;
  return ev;
}
inline InputEvent ScanKey(std::uint8_t scan, std::uint8_t modifiers = kModNone) {
  InputEvent ev;
  ev.scan = scan;
  ev.modifiers = modifiers;
  return ev;
}

// One text cell: a code page 437 character and its attribute byte.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Everything a back end needs to show one frame.
struct Frame {
  const ModeInfo* mode = nullptr;
  // textRows x textCols, row-major. In graphics modes a cell's attribute
  // holds the pixel colour of its text in the low four bits (mode 1: 3 is
  // white of palette 1), not a text-mode colour.
  std::span<const Cell> cells;
  std::span<const std::uint8_t> pixels; // pixelWidth x pixelHeight colour indices (graphics modes)
  // In graphics modes: which text cells were printed on (the text layer), so a
  // back end without pixels can show that text as real characters.
  std::span<const std::uint8_t> textLayer;  // textRows x textCols, non-zero = printed
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorVisible = false;
  bool pointerVisible = false;  // mouse pointer shown (text: invert the cell under it)
  int pointerX = 0;             // mouse coordinates
  int pointerY = 0;
  // The mouse has reported a position since the driver was reset. Until it
  // does, the pointer is not drawn (the terminal's own pointer serves), so
  // no pointer sits where the mouse never was.
  bool pointerPlaced = true;
  // The graphics pointer as the mouse driver holds it: 16 screen-mask words,
  // then 16 pointer-mask words (bit 15 leftmost); empty when none was set.
  std::span<const std::uint16_t> pointerMasks;
  int pointerHotX = 0;
  int pointerHotY = 0;
  std::uint64_t serial = 0;     // changes whenever anything in the frame changed
  // What the screen means in words (screen_words.h): the lines said since the
  // last frame, and the question the program asks while it waits for input
  // (nullptr: none, any key goes on). A back end that draws ignores both.
  std::span<const std::string> said;
  const ScreenAsk* ask = nullptr;
};

struct BackendCaps {
  bool colour = true;        // can show colours
  bool pixels = false;       // can show graphics pixel-exactly (sixel)
  bool mouse = false;        // reports mouse events
  bool interactive = false;  // a person is at the other end
  bool words = false;        // reads what the screens say (Frame::said): the line mode
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Show the frame. Called by the console when something changed since the
  // last call; must not keep references to the frame's spans after returning.
  virtual void Present(const Frame& frame) { (void)frame; }

  // Wait at most timeoutMs (0 = just look, -1 = until something arrives) for
  // one input event. Returns nothing when the time ran out.
  virtual std::optional<InputEvent> WaitEvent(int timeoutMs) {
    (void)timeoutMs;
    return InputEvent{InputEvent::Kind::EndOfInput};
  }

  virtual void Bell() {}

  virtual BackendCaps Caps() const { return {}; }

  // Milliseconds of a monotonic clock. Headless back ends run a fake clock that
  // jumps forward whenever the program waits.
  virtual std::int64_t NowMs();

  // Let time pass (pauses). A fake clock just advances.
  virtual void SleepMs(int ms);
};

}  // namespace quivora
