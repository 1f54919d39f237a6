// The emulated console. Text cells are the screen memory in every mode; in
// graphics modes text is also drawn as glyphs into the framebuffer, and the
// text layer records which cells carry text so a back end without pixels can
// still show it. Every change bumps the serial; a frame is presented only
// when the serial moved since the last presentation.
#include "console/console.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <ctime>
#include <cstdlib>

#include "base/number_format.h"
#include "console/font.h"
#include "console/pc_palette.h"
#include "console/picture.h"

namespace quivora {

namespace {

// Polls in a row that may find nothing before the console starts waiting:
// enough for a step loop that redraws a percentage only every few steps.
constexpr int kBusyPolls = 8;
// Then waits of 1, 2, 4 ... 128 ms, and after those a wait without a timeout:
// nothing on an idle screen can change without an event, so it never wakes.
constexpr int kBackoffSteps = 8;
constexpr int kPauseSliceMs = 100;
// How many polls may meet the end of input before the run ends even though
// keys or presses are still unread (a loop that never reads them).
constexpr int kEndPatience = 64;

int DefaultForeground(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Graphics1: return 3;  // white of CGA palette 1
    case ScreenMode::Graphics2: return 1;
    case ScreenMode::Graphics9:
    case ScreenMode::Graphics9Tall: return 15;
    default: return 7;
  }
}

// The mode's pixel aspect as a ratio: a circle of horizontal radius r is
// r * num / den pixels high, which looks round on a 4:3 display.
struct Ratio {
  int num;
  int den;
};

Ratio DefaultAspect(const ModeInfo& info) {
  if (info.pixelWidth == 320) return {5, 6};
  if (info.pixelHeight == 200) return {5, 12};
  return {35, 48};
}

int ButtonIndex(std::uint8_t button) {
  switch (button) {
    case kButtonLeft: return 0;
    case kButtonRight: return 1;
    case kButtonMiddle: return 2;
    default: return -1;
  }
}

}  // namespace

Console::Console(Backend& backend) : backend_(backend), printer_(std::make_unique<MemoryPrinter>()) {
  SetMode(ScreenMode::Text80x25);
}

// ---- Modes ------------------------------------------------------------------

void Console::SetMode(ScreenMode mode) {
  mode_ = mode;
  info_ = &InfoOf(mode);
  fg_ = DefaultForeground(mode);
  bg_ = 0;
  const auto cellCount = static_cast<std::size_t>(info_->textRows * info_->textCols);
  cells_.assign(cellCount, Cell{' ', CurrentAttr()});
  if (info_->graphics) {
    pixels_.assign(static_cast<std::size_t>(info_->pixelWidth * info_->pixelHeight), 0);
    textLayer_.assign(cellCount, 0);
  } else {
    pixels_.clear();
    textLayer_.clear();
  }
  cursorRow_ = 1;
  cursorCol_ = 1;
  pendingWrap_ = false;
  if (mousePresent_) {
    mouseX_ = std::min(mouseX_, info_->mouseMaxX);
    mouseY_ = std::min(mouseY_, info_->mouseMaxY);
  }
  Touch();
}

int Console::Rows() const { return info_->textRows; }
int Console::Cols() const { return info_->textCols; }

void Console::Touch() { ++serial_; }

// ---- Text screen ------------------------------------------------------------

void Console::Cls() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', CurrentAttr()});
  std::fill(pixels_.begin(), pixels_.end(), 0);
  std::fill(textLayer_.begin(), textLayer_.end(), 0);
  cursorRow_ = 1;
  cursorCol_ = 1;
  pendingWrap_ = false;
  Touch();
}

void Console::Locate(int row, int col) {
  cursorRow_ = std::clamp(row, 1, Rows());
  cursorCol_ = std::clamp(col, 1, Cols());
  pendingWrap_ = false;
}

void Console::ShowCursor(bool visible) {
  cursorVisible_ = visible;
}

void Console::Color(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
}

void Console::Color(int fg) { fg_ = fg; }

std::uint8_t Console::CurrentAttr() const {
  // Foreground 16..31 is the blinking form of 0..15 (attribute bit 7).
  return static_cast<std::uint8_t>((fg_ & 15) | ((bg_ & 7) << 4) | ((fg_ & 16) << 3));
}

void Console::Print(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Console::PutChar(std::uint8_t ch) {
  if (pendingWrap_) NewLine();
  SetCell(cursorRow_, cursorCol_, Cell{ch, CurrentAttr()});
  if (cursorCol_ < Cols()) {
    ++cursorCol_;
  } else {
    pendingWrap_ = true;
  }
}

void Console::NewLine() {
  pendingWrap_ = false;
  if (cursorRow_ < Rows()) {
    ++cursorRow_;
  } else {
    ScrollUp();
  }
  cursorCol_ = 1;
}

void Console::ScrollUp() {
  const auto cols = static_cast<std::size_t>(Cols());
  std::move(cells_.begin() + static_cast<std::ptrdiff_t>(cols), cells_.end(), cells_.begin());
  std::fill(cells_.end() - static_cast<std::ptrdiff_t>(cols), cells_.end(), Cell{' ', CurrentAttr()});
  if (info_->graphics) {
    std::move(textLayer_.begin() + static_cast<std::ptrdiff_t>(cols), textLayer_.end(), textLayer_.begin());
    std::fill(textLayer_.end() - static_cast<std::ptrdiff_t>(cols), textLayer_.end(), 0);
    // Only the pixel rows under the text grid scroll.
    const auto width = static_cast<std::ptrdiff_t>(info_->pixelWidth);
    const auto band = width * info_->cellHeight;
    const auto textHeight = width * info_->cellHeight * info_->textRows;
    std::move(pixels_.begin() + band, pixels_.begin() + textHeight, pixels_.begin());
    std::fill(pixels_.begin() + textHeight - band, pixels_.begin() + textHeight, 0);
  }
  Touch();
}

void Console::PrintUsing(std::string_view picture, std::initializer_list<float> values) {
  Print(FormatUsing(picture, values));
}

Cell Console::CellAt(int row, int col) const {
  if (row < 1 || row > Rows() || col < 1 || col > Cols()) return Cell{};
  return cells_[static_cast<std::size_t>((row - 1) * Cols() + (col - 1))];
}

void Console::SetCell(int row, int col, Cell cell) {
  if (row < 1 || row > Rows() || col < 1 || col > Cols()) return;
  const auto index = static_cast<std::size_t>((row - 1) * Cols() + (col - 1));
  if (!info_->graphics && cells_[index] == cell) return;
  cells_[index] = cell;
  if (info_->graphics) {
    textLayer_[index] = 1;
    DrawGlyph(row, col, cell.ch, cell.attr);
  }
  Touch();
}

void Console::DrawGlyph(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  const Font& font = info_->cellHeight == 14 ? Font8x14() : Font8x8();
  const auto glyph = font.glyph(ch);
  const int colour = (attr & 15) & (info_->colours - 1);
  const int x0 = (col - 1) * info_->cellWidth;
  const int y0 = (row - 1) * info_->cellHeight;
  for (int dy = 0; dy < info_->cellHeight && dy < font.height; ++dy) {
    const int y = y0 + dy;
    if (y >= info_->pixelHeight) break;
    const std::uint8_t bits = glyph[static_cast<std::size_t>(dy)];
    auto* line = &pixels_[static_cast<std::size_t>(y * info_->pixelWidth + x0)];
    for (int dx = 0; dx < info_->cellWidth; ++dx) {
      line[dx] = static_cast<std::uint8_t>((bits & (0x80 >> dx)) ? colour : 0);
    }
  }
}

// ---- Direct cell operations ------------------------------------------------

namespace {

struct Rect {
  int top, left, bottom, right;
};

Rect ClampRect(int top, int left, int bottom, int right, int rows, int cols) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, rows), std::min(right, cols)};
}

}  // namespace

SavedRect Console::SaveRect(int top, int left, int bottom, int right) const {
  const Rect r = ClampRect(top, left, bottom, right, Rows(), Cols());
  SavedRect saved{r.top, r.left, r.bottom, r.right, {}};
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) saved.cells.push_back(CellAt(row, col));
  }
  return saved;
}

void Console::RestoreRect(const SavedRect& saved) {
  const int width = saved.right - saved.left + 1;
  if (width <= 0) return;
  std::size_t index = 0;
  for (int row = saved.top; row <= saved.bottom; ++row) {
    for (int col = saved.left; col <= saved.right; ++col, ++index) {
      if (index >= saved.cells.size()) return;
      SetCell(row, col, saved.cells[index]);
    }
  }
}

SavedRect Console::SaveScreen() const { return SaveRect(1, 1, Rows(), Cols()); }

void Console::Box(int top, int left, int bottom, int right, int style, std::uint8_t attr) {
  // Corners top-left, top-right, bottom-left, bottom-right, then horizontal, vertical.
  struct Frame6 {
    std::uint8_t tl, tr, bl, br, h, v;
  };
  Frame6 f{};
  switch (style) {
    case 1: f = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}; break;
    case 2: f = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}; break;
    case 3: f = {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3}; break;
    case 4: f = {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA}; break;
    default: {
      const auto ch = static_cast<std::uint8_t>(style);
      f = {ch, ch, ch, ch, ch, ch};
    }
  }
  if (bottom < top || right < left) return;
  for (int col = left + 1; col < right; ++col) {
    SetCell(top, col, Cell{f.h, attr});
    SetCell(bottom, col, Cell{f.h, attr});
  }
  for (int row = top + 1; row < bottom; ++row) {
    SetCell(row, left, Cell{f.v, attr});
    SetCell(row, right, Cell{f.v, attr});
  }
  SetCell(top, left, Cell{f.tl, attr});
  SetCell(top, right, Cell{f.tr, attr});
  SetCell(bottom, left, Cell{f.bl, attr});
  SetCell(bottom, right, Cell{f.br, attr});
}

void Console::Fill(int top, int left, int bottom, int right, std::uint8_t attr) {
  const Rect r = ClampRect(top, left, bottom, right, Rows(), Cols());
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      SetCell(row, col, Cell{' ', attr == 255 ? CellAt(row, col).attr : attr});
    }
  }
}

void Console::Recolor(int top, int left, int bottom, int right, std::uint8_t attr) {
  const Rect r = ClampRect(top, left, bottom, right, Rows(), Cols());
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      const auto index = static_cast<std::size_t>((row - 1) * Cols() + (col - 1));
      if (cells_[index].attr == attr) continue;
      cells_[index].attr = attr;
      if (info_->graphics && textLayer_[index] != 0) DrawGlyph(row, col, cells_[index].ch, attr);
      Touch();
    }
  }
}

void Console::WriteColored(std::string_view text, std::uint8_t attr) {
  WriteAt(cursorRow_, cursorCol_, text, attr);
}

void Console::WriteAt(int row, int col, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    if (col > Cols()) break;
    const auto ch = static_cast<std::uint8_t>(c);
    SetCell(row, col, Cell{ch, attr == 255 ? CellAt(row, col).attr : attr});
    ++col;
  }
}

// ---- Graphics ----------------------------------------------------------------

void Console::PSet(int x, int y, int colour) {
  if (!info_->graphics || x < 0 || y < 0 || x >= info_->pixelWidth || y >= info_->pixelHeight) return;
  auto& pixel = pixels_[static_cast<std::size_t>(y * info_->pixelWidth + x)];
  const auto value = static_cast<std::uint8_t>(colour & (info_->colours - 1));
  if (pixel == value) return;
  pixel = value;
  Touch();
}

int Console::Point(int x, int y) const {
  if (!info_->graphics || x < 0 || y < 0 || x >= info_->pixelWidth || y >= info_->pixelHeight) return -1;
  return pixels_[static_cast<std::size_t>(y * info_->pixelWidth + x)];
}

// Bresenham along the major axis from the first point, the error starting at
// half the major length (the way the PC's LINE steps): for a tie the step
// across comes after the midpoint.
void Console::Line(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int sx = x1 <= x2 ? 1 : -1;
  const int sy = y1 <= y2 ? 1 : -1;
  int x = x1;
  int y = y1;
  if (dx >= dy) {
    int err = dx / 2;
    for (int i = 0; i <= dx; ++i) {
      PSet(x, y, colour);
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
      x += sx;
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i <= dy; ++i) {
      PSet(x, y, colour);
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
      y += sy;
    }
  }
}

// Midpoint ellipse with integer radii. The default vertical radius is
// r * num / den of the mode's aspect, rounded to nearest with halves up, so
// that drawing the same circle again in colour 0 erases exactly its pixels.
void Console::Circle(int cx, int cy, int r, int colour, double aspect) {
  if (r < 0) return;
  long rx = r;
  long ry = r;
  if (aspect < 0) {
    const Ratio ratio = DefaultAspect(*info_);
    ry = (2L * r * ratio.num + ratio.den) / (2L * ratio.den);
  } else if (aspect <= 1.0) {
    ry = std::lround(r * aspect);
  } else {
    rx = std::lround(r / aspect);
  }
  auto plot4 = [&](long x, long y) {
    PSet(static_cast<int>(cx + x), static_cast<int>(cy + y), colour);
    PSet(static_cast<int>(cx - x), static_cast<int>(cy + y), colour);
    PSet(static_cast<int>(cx + x), static_cast<int>(cy - y), colour);
    PSet(static_cast<int>(cx - x), static_cast<int>(cy - y), colour);
  };
  if (rx == 0 || ry == 0) {
    for (long x = -rx; x <= rx; ++x) PSet(static_cast<int>(cx + x), cy, colour);
    for (long y = -ry; y <= ry; ++y) PSet(cx, static_cast<int>(cy + y), colour);
    return;
  }
  // Kennedy's integer midpoint ellipse: first the part where y steps every
  // pixel (from the rightmost point up), then the part where x does (from the top).
  const long long twoA2 = 2LL * rx * rx;
  const long long twoB2 = 2LL * ry * ry;
  long x = rx;
  long y = 0;
  long long xChange = static_cast<long long>(ry) * ry * (1 - 2LL * rx);
  long long yChange = static_cast<long long>(rx) * rx;
  long long error = 0;
  long long stopX = twoB2 * rx;
  long long stopY = 0;
  while (stopX >= stopY) {
    plot4(x, y);
    ++y;
    stopY += twoA2;
    error += yChange;
    yChange += twoA2;
    if (2 * error + xChange > 0) {
      --x;
      stopX -= twoB2;
      error += xChange;
      xChange += twoB2;
    }
  }
  x = 0;
  y = ry;
  xChange = static_cast<long long>(ry) * ry;
  yChange = static_cast<long long>(rx) * rx * (1 - 2LL * ry);
  error = 0;
  stopX = 0;
  stopY = twoA2 * ry;
  while (stopX <= stopY) {
    plot4(x, y);
    ++x;
    stopX += twoB2;
    error += xChange;
    xChange += twoB2;
    if (2 * error + yChange > 0) {
      --y;
      stopY -= twoA2;
      error += yChange;
      yChange += twoA2;
    }
  }
}

bool Console::LoadPicture(std::span<const std::uint8_t> image) {
  if (mode_ != ScreenMode::Graphics2) return false;
  auto decoded = DecodeCgaPicture(image);
  if (!decoded) return false;
  pixels_ = std::move(*decoded);
  // The picture replaces video memory whole, text included.
  std::fill(cells_.begin(), cells_.end(), Cell{' ', CurrentAttr()});
  std::fill(textLayer_.begin(), textLayer_.end(), 0);
  Touch();
  return true;
}

// ---- Input -------------------------------------------------------------------

void Console::Poll() {
  Flush();
  int timeoutMs = 0;
  if (serial_ == serialAtLastPoll_) {
    ++emptyPolls_;
    if (emptyPolls_ > kBusyPolls) {
      const int step = emptyPolls_ - kBusyPolls - 1;
      timeoutMs = step < kBackoffSteps ? 1 << step : -1;
    }
  } else {
    emptyPolls_ = 0;
  }
  if (PumpEvents(timeoutMs)) emptyPolls_ = 0;
  serialAtLastPoll_ = serial_;
}

bool Console::PumpEvents(int timeoutMs) {
  // Input read by a mouse call or a pause answers the screen of now.
  DropStaleAsk();
  bool handled = false;
  int wait = timeoutMs;
  while (auto ev = backend_.WaitEvent(wait)) {
    wait = 0;
    if (ev->kind == InputEvent::Kind::EndOfInput) {
      const bool unread = !keys_.empty() || !typeahead_.empty() || pressCounts_[0] > 0 ||
                          pressCounts_[1] > 0 || pressCounts_[2] > 0;
      if (unread && ++endPolls_ <= kEndPatience) break;
    }
    handled = true;
    HandleEvent(*ev);
    if (ev->kind == InputEvent::Kind::Key || ev->kind == InputEvent::Kind::MousePress ||
        ev->kind == InputEvent::Kind::MouseRelease) {
      break;
    }
  }
  return handled;
}

void Console::HandleEvent(const InputEvent& ev) {
  using Kind = InputEvent::Kind;
  switch (ev.kind) {
    case Kind::Key: {
      // Ctrl+C, not a typed character 3 (a heart).
      if (ev.ch == 3 && (ev.modifiers & kModCtrl) != 0 && !ctrlCAsKey_) throw RunEnded{RunEnded::Why::Quit};
      QueuedKey key;
      if (ev.ch != 0) {
        key.key = std::string(1, static_cast<char>(ev.ch));
      } else {
        key.key = std::string{'\0', static_cast<char>(ev.scan)};
      }
      key.modifiers = ev.modifiers;
      key.metaLetter = ev.metaLetter;
      typeahead_.push_back(std::move(key));
      return;
    }
    case Kind::MouseMove:
    case Kind::MousePress:
    case Kind::MouseRelease: {
      if (!mousePresent_) return;
      int x = ev.x;
      int y = ev.y;
      if (ev.row > 0) {
        // A cell position: the top-left pixel of the cell in mouse coordinates.
        // Cells far past the screen end at its edge all the same; capping them
        // keeps the products within an int.
        constexpr int kFarCell = 1000;
        const int row = std::min(ev.row, kFarCell);
        const int col = std::clamp(ev.col, 1, kFarCell);
        if (info_->graphics) {
          x = (col - 1) * info_->cellWidth * (640 / info_->pixelWidth);
          y = (row - 1) * info_->cellHeight;
        } else {
          x = (col - 1) * (640 / Cols());
          y = (row - 1) * 8;
        }
      }
      mouseX_ = std::clamp(x, 0, info_->mouseMaxX);
      mouseY_ = std::clamp(y, 0, info_->mouseMaxY);
      if (!mouseReported_) Touch();
      mouseReported_ = true;
      if (ev.kind == Kind::MouseMove) {
        mouseButtons_ = ev.buttons;
      } else {
        const int index = ButtonIndex(ev.button);
        if (ev.kind == Kind::MousePress) {
          mouseButtons_ |= ev.button;
          if (index >= 0) {
            ++pressCounts_[index];
            pressX_[index] = mouseX_;
            pressY_[index] = mouseY_;
          }
        } else {
          mouseButtons_ &= ~ev.button;
        }
      }
      if (pointerShown_ > 0) Touch();
      return;
    }
    case Kind::Resize: Invalidate(); return;
    case Kind::EndOfInput: throw RunEnded{RunEnded::Why::EndOfInput};
    case Kind::Terminate: throw RunEnded{RunEnded::Why::Terminated};
  }
}

bool Console::KeysBuffered() {
  keys_.insert(keys_.end(), std::make_move_iterator(typeahead_.begin()),
               std::make_move_iterator(typeahead_.end()));
  typeahead_.clear();
  return !keys_.empty();
}

std::string Console::InKey() {
  DropStaleAsk();
  Flush();
  if (!KeysBuffered()) {
    Poll();
    if (!KeysBuffered()) return "";
  }
  askFresh_ = false;
  QueuedKey key = std::move(keys_.front());
  keys_.erase(keys_.begin());
  lastModifiers_ = key.modifiers;
  lastMetaLetter_ = key.metaLetter;
  return key.key;
}

void Console::KeyFlush() { keys_.clear(); }

bool Console::KeyWaiting() {
  if (KeysBuffered()) return true;
  Poll();
  return KeysBuffered();
}

bool Console::KeyWaitingNow() {
  if (KeysBuffered()) return true;
  Flush();
  PumpEvents(0);
  return KeysBuffered();
}

// ---- Mouse driver ----------------------------------------------------------------

int Console::MouseReset() {
  mousePresent_ = backend_.Caps().mouse;
  if (!mousePresent_) return 0;
  // The driver starts hidden, centred, with no presses counted.
  pointerShown_ = 0;
  mouseReported_ = false;
  mouseX_ = (info_->mouseMaxX + 1) / 2;
  mouseY_ = (info_->mouseMaxY + 1) / 2;
  mouseButtons_ = 0;
  std::fill(std::begin(pressCounts_), std::end(pressCounts_), 0);
  std::fill(std::begin(pressX_), std::end(pressX_), 0);
  std::fill(std::begin(pressY_), std::end(pressY_), 0);
  Touch();
  return -1;
}

void Console::MouseShow() {
  if (!mousePresent_ || pointerShown_ >= 1) return;
  ++pointerShown_;
  Touch();
}

void Console::MouseHide() {
  if (!mousePresent_) return;
  --pointerShown_;
  Touch();
}

void Console::MouseMove(int x, int y) {
  if (!mousePresent_) return;
  mouseX_ = std::clamp(x, 0, info_->mouseMaxX);
  mouseY_ = std::clamp(y, 0, info_->mouseMaxY);
  Touch();
}

void Console::MouseStatus(int& x, int& y, int& buttons) {
  Poll();
  if (!mousePresent_) {
    x = y = buttons = 0;
    return;
  }
  x = mouseX_;
  y = mouseY_;
  buttons = mouseButtons_;
}

int Console::MousePressCount(MouseButton button) {
  Poll();
  return TakePressCount(button);
}

int Console::TakePressCount(MouseButton button) {
  const int index = ButtonIndex(button);
  if (!mousePresent_ || index < 0) return 0;
  const int count = pressCounts_[index];
  pressCounts_[index] = 0;
  return count;
}

int Console::MousePressCount(MouseButton button, int& x, int& y) {
  const int count = MousePressCount(button);
  const int index = ButtonIndex(button);
  const bool known = mousePresent_ && index >= 0;
  x = known ? pressX_[index] : 0;
  y = known ? pressY_[index] : 0;
  return count;
}

// Back ends report the pointer's cell or pixel itself, not motion to be
// scaled, so the ratio has nothing to act on.
void Console::MouseSpeed(int, int) {}

// The text pointer is always the reverse-video cell; the back end draws it
// where the Frame says, so nothing is kept here.
void Console::MouseTextPointer() {}

void Console::MouseGraphicsPointer(std::span<const std::uint8_t> shape64, int hotX, int hotY) {
  if (!mousePresent_ || shape64.size() < 64) return;
  pointerMasks_.assign(32, 0);
  for (std::size_t i = 0; i < 32; ++i) {
    pointerMasks_[i] = static_cast<std::uint16_t>(shape64[2 * i] | (shape64[2 * i + 1] << 8));
  }
  pointerHotX_ = hotX;
  pointerHotY_ = hotY;
  Touch();
}

void Console::WaitKeyOrClick() {
  KeyFlush();
  MousePressCount(kButtonLeft);
  MousePressCount(kButtonRight);
  KeyFlush();
  MouseSpeed(5, 5);
  for (;;) {
    if (!InKey().empty()) return;
    const int left = MousePressCount(kButtonLeft);
    const int right = MousePressCount(kButtonRight);
    if (left + right > 0) return;
  }
}

// ---- Display detection -----------------------------------------------------------

int Console::DetectDisplay() {
  if (adapterOverride_ != 0) return adapterOverride_;
  if (detectedAdapter_ == 0) detectedAdapter_ = backend_.Caps().colour ? 7 : 6;
  return detectedAdapter_;
}

void Console::SetAdapterOverride(int code) {
  adapterOverride_ = (code >= 1 && code <= 9) ? code : 0;
}

// ---- Clock -------------------------------------------------------------------------

CalendarDate Console::TodayAt(float utcOffsetHours) const {
  if (fixedToday_) return *fixedToday_;
  return HomeDateAt(UtcNow(), utcOffsetHours);
}

void Console::SetToday(const CalendarDate& date) { fixedToday_ = date; }

std::int64_t Console::UtcNow() const {
  const std::int64_t ms = UtcNowMs();
  return ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
}

std::int64_t Console::UtcNowMs() const {
  if (fixedUtc_) return fixedUtc_->utcMs + (backend_.NowMs() - fixedUtc_->backendMs);
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Console::SetUtcNow(std::int64_t seconds) { SetUtcNowMs(seconds * 1000); }

void Console::SetUtcNowMs(std::int64_t ms) { fixedUtc_ = FixedClock{ms, backend_.NowMs()}; }

bool Console::WaitKeyOrClickUntil(std::int64_t deadlineMs) {
  DropStaleAsk();
  Flush();
  for (;;) {
    if (KeysBuffered()) {
      keys_.erase(keys_.begin());
      askFresh_ = false;
      return true;
    }
    if (pressCounts_[0] + pressCounts_[1] > 0) {
      pressCounts_[0] = pressCounts_[1] = 0;
      return true;
    }
    const std::int64_t left = deadlineMs - backend_.NowMs();
    if (left <= 0) return false;
    const auto timeoutMs = static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max()));
    if (const std::optional<InputEvent> ev = backend_.WaitEvent(timeoutMs)) {
      HandleEvent(*ev);
      Flush();
    }
  }
}

void Console::Pause(double seconds) {
  Flush();
  if (!(seconds > 0)) return;  // no wait-for-ever form: a zero pause is no pause
  // A pause asks nothing: the question before it holds again after it.
  struct AskDuringPause {
    Console& con;
    std::optional<ScreenAsk> before = con.ask_;
    bool freshBefore = con.askFresh_;
    explicit AskDuringPause(Console& c) : con(c) {
      ScreenAsk wait;
      wait.kind = ScreenAsk::Kind::Wait;
      con.ask_ = wait;
      con.Touch();
      con.Flush();
    }
    ~AskDuringPause() {
      con.ask_ = std::move(before);
      con.askFresh_ = freshBefore;
      con.Touch();
    }
  } askDuringPause(*this);
  const std::int64_t deadline = backend_.NowMs() + std::llround(seconds * 1000.0);
  while (!KeysBuffered()) {
    const std::int64_t left = deadline - backend_.NowMs();
    if (left <= 0) return;
    auto ev = backend_.WaitEvent(static_cast<int>(std::min<std::int64_t>(left, kPauseSliceMs)));
    if (!ev) continue;
    if (ev->kind == InputEvent::Kind::EndOfInput) {
      // No more input can end the pause early: let the rest of it pass.
      const std::int64_t rest = deadline - backend_.NowMs();
      if (rest > 0) backend_.SleepMs(static_cast<int>(rest));
      return;
    }
    HandleEvent(*ev);
    Flush();
  }
}

void Console::SleepMs(int ms) {
  Flush();
  backend_.SleepMs(ms);
}

void Console::Beep() { backend_.Bell(); }

// ---- Printer -----------------------------------------------------------------------

void Console::SetPrinter(std::unique_ptr<Printer> printer) {
  if (printer) printer_ = std::move(printer);
}

// Stops at the first byte the printer did not take: the rest would be lost anyway.
bool Console::PrintTextScreen(const PageCaption& caption) {
  if (printer_->TakesPages()) return printer_->PrintPage(ScreenPage(caption));
  auto send = [&](std::uint8_t byte) { return PrinterOk(printer_->Send(byte)); };
  for (int row = 1; row <= Rows(); ++row) {
    for (int col = 1; col <= Cols(); ++col) {
      if (!send(CellAt(row, col).ch)) return false;
    }
    if (!send('\r') || !send('\n')) return false;
  }
  return true;
}

PrintedPage Console::ScreenPage(const PageCaption& caption) const {
  PrintedPage page;
  page.caption = caption;
  page.printedUtc = UtcNow();
  page.graphics = info_->graphics;
  if (page.graphics) {
    page.width = info_->pixelWidth;
    page.height = info_->pixelHeight;
    page.pixels = pixels_;
    page.palette = PaletteOfMode(*info_);
  } else {
    page.rows = Rows();
    page.cols = Cols();
    page.cells = cells_;
  }
  return page;
}

// ---- Presentation --------------------------------------------------------------------

// Cursor moves are not counted as they happen (a loop that redraws the same
// text moves the cursor back and forth); the cursor as it stands is compared
// with the one last presented instead.
void Console::Flush() {
  const CursorState cursor{cursorRow_, cursorCol_, cursorVisible_};
  if (cursor != presentedCursor_) Touch();
  if (serial_ == presentedSerial_) return;
  backend_.Present(CurrentFrame());
  said_.clear();
  presentedSerial_ = serial_;
  presentedCursor_ = cursor;
}

void Console::Invalidate() { Touch(); }

bool Console::Speaks() const { return backend_.Caps().words; }

void Console::Say(std::string_view line) {
  said_.emplace_back(line);
  Touch();
}

// A question not asked again since the last key belongs to a screen left.
void Console::DropStaleAsk() {
  if (askFresh_ || !ask_) return;
  ask_.reset();
  Touch();
  Flush();
}

void Console::SetAsk(ScreenAsk ask) {
  askFresh_ = true;
  if (ask_ && *ask_ == ask) return;
  ask_ = std::move(ask);
  Touch();
}

Frame Console::CurrentFrame() const {
  Frame frame;
  frame.mode = info_;
  frame.cells = cells_;
  frame.pixels = pixels_;
  frame.textLayer = textLayer_;
  frame.cursorRow = cursorRow_;
  frame.cursorCol = cursorCol_;
  frame.cursorVisible = cursorVisible_;
  frame.pointerVisible = mousePresent_ && pointerShown_ > 0;
  frame.pointerX = mouseX_;
  frame.pointerY = mouseY_;
  frame.pointerPlaced = mouseReported_;
  frame.pointerMasks = pointerMasks_;
  frame.pointerHotX = pointerHotX_;
  frame.pointerHotY = pointerHotY_;
  frame.serial = serial_;
  frame.said = said_;
  frame.ask = ask_ ? &*ask_ : nullptr;
  return frame;
}

}  // namespace quivora
