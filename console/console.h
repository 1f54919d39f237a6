// The emulated PC console: text screen, graphics framebuffer, keyboard,
// mouse driver, printer port, clock and the few DOS file services the program
// uses. All drawing happens here, in memory, identically for every back end;
// the back end is only asked to present the result and to deliver input.
//
// Positions are (row, column) from (1, 1) on the current text grid; colours
// are attribute bytes (background x 16 + foreground).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "console/backend.h"
#include "console/display_mode.h"
#include "console/printer.h"
#include "console/screen_words.h"

namespace quivora {

// Thrown out of the polling calls when the run must end at once: the input
// script is exhausted, the terminal went away, a termination signal came, or
// the operator pressed Ctrl+C (Quit, which ends the run as Exit does).
// It unwinds every modal loop; main catches it and restores the terminal.
struct RunEnded {
  enum class Why { EndOfInput, Terminated, Quit } why = Why::EndOfInput;
};

// A saved rectangle of text cells: (character, attribute) pairs, row by row.
struct SavedRect {
  int top = 1, left = 1, bottom = 0, right = 0;
  std::vector<Cell> cells;
};

class Console {
 public:
  explicit Console(Backend& backend);

  Backend& backend() { return backend_; }

  // ---- Screen modes -------------------------------------------------------
  void SetMode(ScreenMode mode);  // clears the screen, homes the cursor
  ScreenMode Mode() const { return mode_; }
  const ModeInfo& Info() const { return *info_; }
  int Rows() const;
  int Cols() const;

  // ---- Text screen ----------------------------------------------------------
  void Cls();  // clear to the current colours, cursor to (1, 1)
  void Locate(int row, int col);
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  void ShowCursor(bool visible);
  // Current print colours. fg 0..15, bg 0..7 (in graphics modes fg is the pixel colour).
  void Color(int fg, int bg);
  void Color(int fg);
  std::uint8_t CurrentAttr() const;
  // Print at the cursor, advancing it; wraps at the right edge and scrolls at the
  // bottom like the PC's teletype output. Text is code page 437 bytes.
  void Print(std::string_view text);
  // Move the cursor to column 1 of the next row (scrolling at the bottom).
  void NewLine();
  // Print values through a number picture such as "##,###" (see number_format.h).
  void PrintUsing(std::string_view picture, std::initializer_list<float> values);

  Cell CellAt(int row, int col) const;
  const std::vector<Cell>& Cells() const { return cells_; }

  // ---- Direct cell operations (no cursor movement) ---------------------------
  SavedRect SaveRect(int top, int left, int bottom, int right) const;
  void RestoreRect(const SavedRect& saved);
  SavedRect SaveScreen() const;  // rows 1..Rows, columns 1..Cols
  // Box frame: style 1 single, 2 double, 3 double horizontal / single vertical,
  // 4 single horizontal / double vertical, any other value: that character all round.
  void Box(int top, int left, int bottom, int right, int style, std::uint8_t attr);
  // Blank a rectangle in a colour; attr 255 blanks the characters and keeps colours.
  void Fill(int top, int left, int bottom, int right, std::uint8_t attr);
  void Recolor(int top, int left, int bottom, int right, std::uint8_t attr);
  // Write text at the cursor position in a colour (255 keeps the colours there),
  // without moving the cursor; clipped at the right edge.
  void WriteColored(std::string_view text, std::uint8_t attr);
  void WriteAt(int row, int col, std::string_view text, std::uint8_t attr);

  // ---- Graphics -------------------------------------------------------------
  void PSet(int x, int y, int colour);
  int Point(int x, int y) const;  // -1 outside the screen
  void Line(int x1, int y1, int x2, int y2, int colour);
  // Circle with horizontal radius r; the vertical radius is r * aspect
  // (aspect < 0 means the mode's own pixel aspect).
  void Circle(int cx, int cy, int r, int colour, double aspect = -1.0);
  // Copy a whole-screen image (the mode's packed video memory layout, see
  // picture.h) into the framebuffer.
  bool LoadPicture(std::span<const std::uint8_t> image);
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  // ---- Keyboard ---------------------------------------------------------------
  // Read one key without waiting: "" when none, one character for an ordinary
  // key, "\0" + scan code for an extended key. Also presents the frame when it
  // changed. Repeated empty polls with nothing drawn in between wait for
  // input, at last without a timeout, so polling loops use no CPU while idle.
  std::string InKey();
  // Shift state (KeyModifier bits) of the key InKey returned last.
  std::uint8_t LastKeyModifiers() const { return lastModifiers_; }
  // The letter the key InKey returned last may be Alt with (InputEvent::metaLetter), or 0.
  char LastKeyMetaLetter() const { return lastMetaLetter_; }
  void KeyFlush();
  bool KeyWaiting();  // true when a key is queued (pumps input without waiting)
  // The same for a loop that waits on something else (a download): reads the
  // input that has come and never waits, however often it is asked.
  bool KeyWaitingNow();
  // Ctrl+C ends the run wherever input is read (RunEnded, Why::Quit). A
  // screen that must ask first (unsaved changes) takes it as the key "\x03"
  // while it sets this.
  void SetCtrlCAsKey(bool asKey) { ctrlCAsKey_ = asKey; }

  // ---- Mouse driver -------------------------------------------------------------
  int MouseReset();  // -1 when a mouse is present, else 0
  bool MousePresent() const { return mousePresent_; }
  void MouseShow();
  void MouseHide();
  void MouseMove(int x, int y);
  // Position and buttons (MouseButton bits) now held.
  void MouseStatus(int& x, int& y, int& buttons);
  // Presses of one button (kButtonLeft, kButtonRight or kButtonMiddle) since
  // the last call; reading clears.
  int MousePressCount(MouseButton button);
  // The same, with the position of the last of those presses (where the
  // pointer was when the button went down, however it has moved since).
  int MousePressCount(MouseButton button, int& x, int& y);
  // Presses of a button counted so far, without reading input; reading clears.
  int TakePressCount(MouseButton button);
  void MouseSpeed(int ratioX, int ratioY);
  void MouseTextPointer();  // reverse-video cell keeping the character under it
  void MouseGraphicsPointer(std::span<const std::uint8_t> shape64, int hotX, int hotY);
  const std::vector<std::uint16_t>& GraphicsPointerMasks() const { return pointerMasks_; }
  int GraphicsPointerHotX() const { return pointerHotX_; }
  int GraphicsPointerHotY() const { return pointerHotY_; }

  // The wait for a key or mouse click used after every result the operator
  // must acknowledge.
  void WaitKeyOrClick();

  // ---- Display detection --------------------------------------------------------
  // 1 mono, 2 Hercules, 3 CGA, 4 EGA mono, 5 EGA colour, 6 VGA mono, 7 VGA colour,
  // 8 MCGA mono, 9 MCGA colour. Computed once; SetAdapterOverride emulates one.
  int DetectDisplay();
  void SetAdapterOverride(int code);

  // ---- Clock --------------------------------------------------------------------
  // Today at home, UTC + utcOffsetHours (Settings.utcOffset), whatever zone
  // the machine is set to: the date every screen works with. A fixed date wins.
  CalendarDate TodayAt(float utcOffsetHours) const;
  void SetToday(const CalendarDate& date);  // tests and scripted runs fix the date
  // The wall clock: seconds since 1970-01-01 00:00 UTC. Home local time is
  // this plus Settings.utcOffset, whatever zone the machine itself is set to.
  std::int64_t UtcNow() const;
  // The same in milliseconds, for screens that keep time within a second.
  std::int64_t UtcNowMs() const;
  // Tests and scripted runs fix the clock: it starts at that time and runs on
  // with the back end's clock (a headless run's moves only while the program
  // waits, so a run that never waits sees it stand still).
  void SetUtcNow(std::int64_t seconds);
  void SetUtcNowMs(std::int64_t ms);
  // The wait for a key or a left or right click, but only until the back
  // end's clock reaches deadlineMs: true when a key or click came (it is
  // taken), false when the time ran out. It presents a changed frame and then
  // sleeps in the back end, so a screen that changes only at set times never
  // wakes in between. Keys typed ahead count.
  bool WaitKeyOrClickUntil(std::int64_t deadlineMs);
  // Pause whole seconds; a key press ends it early (the key stays queued).
  void Pause(double seconds);
  void SleepMs(int ms);
  void Beep();

  // ---- Printer port 1 -----------------------------------------------------------
  Printer& printer() { return *printer_; }
  void SetPrinter(std::unique_ptr<Printer> printer);
  // Print the text screen: each cell's character, CR LF after each row; a
  // page printer takes the screen as a page with the caption instead.
  // Returns false when the printer was not ready.
  bool PrintTextScreen(const PageCaption& caption = {});
  // The screen as it stands (its cells, or a graphics mode's pixels, without
  // the mouse pointer), as a page printer takes it, stamped with the clock.
  PrintedPage ScreenPage(const PageCaption& caption) const;

  // ---- Words (screen_words.h) ---------------------------------------------------
  // A line the screen says beside what it draws (code page 437 text), for a
  // back end that speaks: it reaches the back end with the next frame.
  void Say(std::string_view line);
  // Whether the back end reads those lines: a screen drawn where no one
  // does (a batch of hundreds of forecasts) need not make them.
  bool Speaks() const;
  // The question the program asks at its next input reads. It holds until a
  // key has been read and no read after it set a question again: a screen
  // that reads keys without asking gets the plain "any key" question.
  void SetAsk(ScreenAsk ask);
  // The title the next question takes when its widget has none of its own
  // (the menu item that opened a dialog); empty: none.
  void SetAskTitle(std::string title) { askTitle_ = std::move(title); }
  const std::string& AskTitle() const { return askTitle_; }

  // ---- Presentation ---------------------------------------------------------------
  // Present the frame now if it changed (long computations call this between steps).
  void Flush();
  // Called by back ends' owners when the surface must be redrawn whole.
  void Invalidate();
  Frame CurrentFrame() const;

 private:
  void Touch();
  void DropStaleAsk();
  // One poll of the input: presents a changed frame, then reads events,
  // waiting longer the more polls in a row found nothing and saw nothing drawn.
  void Poll();
  // Reads events (the first waiting up to timeoutMs) until a key or a mouse
  // button event was handled or none is left; true when any was handled.
  bool PumpEvents(int timeoutMs);
  void HandleEvent(const InputEvent& ev);
  void ScrollUp();
  void PutChar(std::uint8_t ch);
  void DrawGlyph(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Writes one cell (and its glyph in graphics modes); no cursor movement.
  void SetCell(int row, int col, Cell cell);
  // Moves the typeahead into the keyboard buffer; true when a key is buffered.
  bool KeysBuffered();

  Backend& backend_;
  ScreenMode mode_ = ScreenMode::Text80x25;
  const ModeInfo* info_ = nullptr;
  std::vector<Cell> cells_;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> textLayer_;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  // Set after a character went into the last column: the next one wraps first.
  bool pendingWrap_ = false;
  bool cursorVisible_ = false;
  int fg_ = 7;
  int bg_ = 0;

  std::vector<std::string> said_;  // said since the last frame presented
  std::optional<ScreenAsk> ask_;
  bool askFresh_ = false;          // set again since the last key was read
  std::string askTitle_;

  struct QueuedKey {
    std::string key;
    std::uint8_t modifiers = 0;
    char metaLetter = 0;
  };
  std::vector<QueuedKey> keys_;
  // Keys read from the back end by a mouse call: still "on their way" to the
  // keyboard buffer, so a flush does not drop them and a script's keys all
  // reach the key reads they were written for.
  std::vector<QueuedKey> typeahead_;
  // Polls that met the end of input while the program still had keys or
  // presses to read; the run ends when it has read them (or stops reading).
  int endPolls_ = 0;
  std::uint8_t lastModifiers_ = 0;
  char lastMetaLetter_ = 0;
  bool ctrlCAsKey_ = false;
  int emptyPolls_ = 0;
  std::uint64_t serial_ = 1;
  std::uint64_t presentedSerial_ = 0;
  std::uint64_t serialAtLastPoll_ = 0;
  struct CursorState {
    int row = 0;
    int col = 0;
    bool visible = false;
    bool operator==(const CursorState&) const = default;
  };
  CursorState presentedCursor_;

  bool mousePresent_ = false;
  int pointerShown_ = 0;  // the driver's show counter: visible when > 0
  bool mouseReported_ = false;  // a mouse event gave a position since the reset
  int mouseX_ = 0;
  int mouseY_ = 0;
  int mouseButtons_ = 0;
  int pressCounts_[3] = {0, 0, 0};
  int pressX_[3] = {0, 0, 0};  // position of each button's last press
  int pressY_[3] = {0, 0, 0};
  std::vector<std::uint16_t> pointerMasks_;
  int pointerHotX_ = 0;
  int pointerHotY_ = 0;

  int adapterOverride_ = 0;
  mutable int detectedAdapter_ = 0;
  std::optional<CalendarDate> fixedToday_;
  struct FixedClock {
    std::int64_t utcMs = 0;
    std::int64_t backendMs = 0;  // the back end's clock when it was set
  };
  std::optional<FixedClock> fixedUtc_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace quivora
