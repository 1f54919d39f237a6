#include "console/backends/terminal/terminal_backend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/backends/terminal/kitty_image.h"
#include "console/backends/terminal/reader_cursor.h"
#include "console/backends/terminal/screen_placement.h"
#include "console/backends/terminal/sixel_image.h"
#include "console/graphics_pointer.h"
#include "console/backends/terminal/terminal_signals.h"
#include "console/backends/terminal/terminfo_lookup.h"

namespace quivora {

GraphicsMethod GraphicsMethodOf(const char* text) {
  if (text == nullptr) return GraphicsMethod::Auto;
  const std::string_view value(text);
  if (value == "kitty") return GraphicsMethod::Kitty;
  if (value == "sixel") return GraphicsMethod::Sixel;
  if (value == "cells") return GraphicsMethod::Cells;
  return GraphicsMethod::Auto;
}

bool UnderMultiplexer(const char* term, const char* tmux, const char* sty) {
  if ((tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0')) return true;
  if (term == nullptr) return false;
  const std::string_view name(term);
  return name.starts_with("screen") || name.starts_with("tmux");
}

Multiplexer MultiplexerOf(const char* tmux, const char* sty) {
  if (tmux != nullptr && *tmux != '\0') return Multiplexer::Tmux;
  if (sty != nullptr && *sty != '\0') return Multiplexer::Screen;
  return Multiplexer::None;
}

PaintShortcuts PaintShortcutsFor(const TerminfoStrings& terminfo, const char* tmux, const char* sty) {
  PaintShortcuts shortcuts;
  if (sty != nullptr && *sty != '\0') return shortcuts;
  shortcuts.erasing = terminfo.erasesInBackground;
  if (terminfo.repeats) {
    shortcuts.repetition = tmux != nullptr && *tmux != '\0' ? Repetition::Ascii : Repetition::All;
  }
  return shortcuts;
}

std::string ThroughMultiplexer(Multiplexer multiplexer, std::string_view request) {
  if (multiplexer == Multiplexer::Screen) return "\x1bP" + std::string(request) + "\x1b\\";
  if (multiplexer != Multiplexer::Tmux) return std::string(request);
  std::string wrapped = "\x1bPtmux;";
  for (const char c : request) {
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  return wrapped + "\x1b\\";
}

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How graphics screens reach the terminal: as pictures by one of two
// protocols, or (None) as cells.
enum class Pictures : std::uint8_t { None, Sixel, Kitty };

// The kitty images: the screen's picture, then the changed parts laid over
// it, each its own image stacked above the last. A part that covers earlier
// ones takes their place; once this many lie there, the two that together
// cover the least are sent again as one (the picture as it is now, so it
// may lie above everything), which keeps every step small: the whole
// picture goes again only when most of it changed.
constexpr int kKittyPictureId = 1;
constexpr int kKittyMaxParts = 32;

// A part laid over the kitty picture: its image id and the image pixels it covers.
struct KittyPart {
  int id = 0;
  PixelRect rect;
};

PixelRect Bounds(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

bool Within(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

long Area(const PixelRect& r) { return long{r.right - r.left} * (r.bottom - r.top); }

// What sending a part of the picture costs, roughly, to choose between
// several small parts and one that covers them: the bytes every image
// takes (its escape sequences and colours) and the terminal pixels a byte
// of picture carries (measured on the map and graph screens).
struct PartCost {
  long bytesPerPart = 0;
  long pixelsPerByte = 1;
  long Of(long pixels) const { return bytesPerPart + pixels / pixelsPerByte; }
  // The unchanged cells (of cellPixels each) worth sending to save an image.
  int BridgeCells(long cellPixels) const {
    return cellPixels > 0 ? static_cast<int>(bytesPerPart * pixelsPerByte / cellPixels) : 0;
  }
};
constexpr PartCost kSixelPartCost{100, 4};
constexpr PartCost kKittyPartCost{120, 8};
// A step sends at most this many kitty parts, so that the next step finds
// room beside them before parts must be merged.
constexpr std::size_t kKittyPartsPerStep = kKittyMaxParts / 4;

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
  // Events decoded but not yet looked at by WaitEvent (read while waiting
  // for the probes' answers).
  std::vector<InputEvent> unsorted;
  std::deque<InputEvent> queued;
  ScreenPainter painter{ColourDepth::Ansi16};
  StoredFrame last;
  bool haveFrame = false;
  int termRows = 24;
  int termCols = 80;
  // The probes go out at start-up and their answers are taken as they come;
  // graphics are decided on the device attributes reply (which comes last),
  // or at the first graphics screen once the wait for it has run out.
  bool probing = false;
  std::int64_t probeDeadlineMs = 0;
  bool graphicsDecided = false;
  Pictures pictures = Pictures::None;
  ImageLimit limit;
  int cellPixelWidth = 0;
  int cellPixelHeight = 0;
  // The image now on the terminal, to send a new one only on change.
  bool imageShown = false;
  const ModeInfo* imageMode = nullptr;
  CellOrigin imageOrigin;
  std::vector<std::uint8_t> imagePixels;
  // The kitty images held by the terminal (ids from kKittyPictureId on),
  // and the pixels of the parts laid over the picture.
  bool kittyPicture = false;
  std::vector<KittyPart> kittyParts;  // oldest first
  int kittyZ = 0;                     // the z of the topmost part
  // Where the terminal last put the mouse over an image (mouse
  // coordinates): the terminal shows its own pointer there.
  int terminalMouseX = -1;
  int terminalMouseY = -1;
  // The terminal cell (1-based, the terminal's own) of the last mouse
  // report, and the mode it was last given to the program in: a new screen
  // gets it again, translated through its own placement.
  bool mouseReported = false;
  int mouseRow = 0;
  int mouseCol = 0;
  std::uint8_t mouseButtons = 0;
  const ModeInfo* mouseMode = nullptr;

  bool CellSizeKnown() const { return cellPixelWidth > 0 && cellPixelHeight > 0; }

  // Where a screen of this many cells goes: centred.
  CellOrigin OriginOf(int rows, int cols) const { return CentredOrigin(rows, cols, termRows, termCols); }

  // The image of a graphics mode on this terminal, where the centred screen
  // puts it (the terminal's last text row may cut it short).
  ImageFit Fit(const ModeInfo& mode) const {
    const ImageFit whole = FitImage(mode, limit, cellPixelWidth, cellPixelHeight, 0);
    if (!whole.shown || !CellSizeKnown() || pictures == Pictures::Kitty) return whole;
    const CellOrigin origin = OriginOf(whole.areaRows, whole.areaCols);
    if (!PlaceSixel(whole, limit, cellPixelWidth, cellPixelHeight, origin, termRows).displayMode) return whole;
    const int areaTop = (origin.row - 1) * cellPixelHeight;
    return FitImage(mode, limit, cellPixelWidth, cellPixelHeight,
                    std::max(SixelRowsShown(termRows, cellPixelHeight) - areaTop, 1));
  }
  // Where the image goes, in pixels from the terminal's top left: a kitty
  // image exactly where the fit puts it (a placement takes any pixel offset
  // inside its cell).
  SixelPlacement Placement(const ModeInfo& mode) const {
    const ImageFit fit = Fit(mode);
    const CellOrigin origin = OriginOfMode(mode);
    if (pictures == Pictures::Kitty) {
      return SixelPlacement{false, (origin.col - 1) * cellPixelWidth + fit.left,
                            (origin.row - 1) * cellPixelHeight + fit.top};
    }
    return PlaceSixel(fit, limit, cellPixelWidth, cellPixelHeight, origin, termRows);
  }
  bool ShowsImage(const ModeInfo& mode) const {
    return pictures != Pictures::None && mode.graphics && Fit(mode).shown;
  }

  // The picture a graphics frame makes and where; fresh when the terminal
  // holds none of this mode there. Nothing when it is what the terminal shows.
  struct NextImage {
    std::vector<std::uint8_t> pixels;
    CellOrigin origin;
    bool fresh = false;
  };
  std::optional<NextImage> ImageOf(const Frame& frame) const {
    // The emulated pointer only where the program moved it: under the
    // terminal's own pointer it would only make every mouse move resend the image.
    Frame shown = frame;
    if (frame.pointerX == terminalMouseX && frame.pointerY == terminalMouseY) shown.pointerVisible = false;
    NextImage next{PixelsWithPointer(shown), OriginOfMode(*frame.mode), false};
    next.fresh = !imageShown || imageMode != frame.mode || imageOrigin.row != next.origin.row ||
                 imageOrigin.col != next.origin.col;
    if (!next.fresh && next.pixels == imagePixels) return std::nullopt;
    return next;
  }
  // The image sent: kept to compare the next frame with. It covers the
  // cells, so text drawn later starts from a cleared screen.
  void Shown(const Frame& frame, NextImage&& next) {
    imageShown = true;
    imageMode = frame.mode;
    imageOrigin = next.origin;
    imagePixels = std::move(next.pixels);
    painter.Invalidate();
  }

  // The terminal cells a mode needs: its text grid, or the PC's screen when
  // an image shows it.
  void NeededCells(const ModeInfo& mode, int& rows, int& cols) const {
    rows = mode.textRows;
    cols = mode.textCols;
    if (ShowsImage(mode)) {
      const ImageFit fit = Fit(mode);
      rows = fit.areaRows;
      cols = fit.areaCols;
    }
  }
  // An image can be placed anywhere but the top left corner only when the
  // cell size is known.
  CellOrigin OriginOfMode(const ModeInfo& mode) const {
    if (ShowsImage(mode) && !CellSizeKnown()) return CellOrigin{};
    int rows = 0;
    int cols = 0;
    NeededCells(mode, rows, cols);
    return OriginOf(rows, cols);
  }

  // A mouse event at a terminal cell as the program's mode sees it: a cell of
  // its screen, or the mode's mouse coordinates under an image.
  void TranslateMouse(const ModeInfo& mode, InputEvent& ev) {
    const CellOrigin origin = OriginOfMode(mode);
    ev.row -= origin.row - 1;
    ev.col -= origin.col - 1;
    if (ShowsImage(mode) && CellSizeKnown()) {
      // The image does not follow the mode's text grid: give the pixel under the cell.
      const ImageFit placed = PlacedFit(Fit(mode), Placement(mode), cellPixelWidth, cellPixelHeight, origin);
      MouseOfCell(mode, placed, cellPixelWidth, cellPixelHeight, ev.row, ev.col, ev.x, ev.y);
      terminalMouseX = ev.x;
      terminalMouseY = ev.y;
      ev.row = 0;
      ev.col = 0;
    } else {
      ev.row = std::clamp(ev.row, 1, mode.textRows);
      ev.col = std::clamp(ev.col, 1, mode.textCols);
    }
    mouseMode = &mode;
  }

  // A frame of a mode the mouse was not yet given in: the last report again,
  // queued for the program, and the pointer of this frame where it puts it
  // (as the console reads the event), so that it never shows where the
  // previous screen's coordinates would put it.
  void ReportMouseAgain(Frame& frame) {
    if (!mouseReported || frame.mode == mouseMode || !options.mouse) return;
    const ModeInfo& mode = *frame.mode;
    InputEvent ev{InputEvent::Kind::MouseMove};
    ev.buttons = mouseButtons;
    ev.row = mouseRow;
    ev.col = mouseCol;
    TranslateMouse(mode, ev);
    queued.push_back(ev);
    PlacePointerAt(mode, ev, frame);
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
  // Answers still on their way would reach the shell as typed text.
  AwaitProbes();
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
    if (PlausibleCellSize(size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row)) {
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
  if (mode.graphics && !impl_->graphicsDecided) AwaitProbes();
  CursorState cursor;
  CellGrid grid;
  int needRows = 0;
  int needCols = 0;
  impl_->NeededCells(mode, needRows, needCols);
  CellOrigin origin = impl_->OriginOfMode(mode);
  if (!TerminalFits(needRows, needCols)) {
    // Too small to show the screen: say so plainly and wait for a resize.
    origin = CellOrigin{};
    grid = ComposeNotice(impl_->termRows, impl_->termCols,
                         {"Quivora needs a terminal of at least " + std::to_string(needCols) + " x " +
                              std::to_string(needRows) + " characters.",
                          "This one is " + std::to_string(impl_->termCols) + " x " +
                              std::to_string(impl_->termRows) + ": please make it larger.",
                          "(Ctrl+C leaves the program.)"});
  } else if (impl_->ShowsImage(mode)) {
    if (impl_->pictures == Pictures::Kitty) {
      PresentKitty(frame);
    } else {
      PresentSixel(frame);
    }
    return;
  } else {
    grid = ComposeFrame(frame);
    cursor = CursorOfFrame(frame);
  }
  impl_->imageShown = false;
  DeleteKittyImages();
  impl_->painter.SetOrigin(origin.row, origin.col);
  Write(impl_->painter.Paint(grid, cursor));
}

void TerminalBackend::PresentSixel(const Frame& frame) {
  Impl& impl = *impl_;
  const ModeInfo& mode = *frame.mode;
  std::optional<Impl::NextImage> next = impl.ImageOf(frame);
  if (!next) return;
  const bool fresh = next->fresh;
  const std::vector<std::uint8_t>& pixels = next->pixels;
  const ImageFit fit = impl.Fit(mode);
  std::string bytes;
  if (fresh) bytes += ClearedArea(fit.areaRows, fit.areaCols);
  const SixelPlacement placement = impl.Placement(mode);
  // After the first image only what changed goes, in whole cells: as one
  // part, or as several where the change is scattered and they cost less.
  std::vector<PixelRect> parts{fresh ? PixelRect{0, 0, fit.width, fit.height}
                                     : ChangedPart(mode, impl.imagePixels, pixels, fit.width, fit.height,
                                                   placement.x, placement.y, impl.cellPixelWidth,
                                                   impl.cellPixelHeight)};
  if (!fresh && !parts.front().Empty() && impl.CellSizeKnown()) {
    const int cw = impl.cellPixelWidth;
    const int ch = impl.cellPixelHeight;
    std::vector<PixelRect> tiles =
        ChangedTiles(mode, impl.imagePixels, pixels, fit.width, fit.height, placement.x, placement.y, cw, ch,
                     kSixelPartCost.BridgeCells(long{cw} * ch));
    // Parts on the last text row go from the terminal's top left (see
    // SixelOfPart), each over everything above it: they go as one.
    PixelRect low;
    std::erase_if(tiles, [&](const PixelRect& t) {
      if (SixelAtCursor(placement, t)) return false;
      low = low.Empty() ? t : Bounds(low, t);
      return true;
    });
    if (!low.Empty()) tiles.push_back(low);
    const auto cost = [&](const std::vector<PixelRect>& set) {
      long estimate = 0;
      for (const PixelRect& p : set) {
        estimate += kSixelPartCost.Of(SixelAtCursor(placement, p)
                                          ? Area(p)
                                          : long{placement.x + p.right} * (placement.y + p.bottom));
      }
      return estimate;
    };
    if (cost(tiles) < cost(parts)) parts = std::move(tiles);
  }
  bytes += "\x1b[?25l";
  for (const PixelRect& part : parts) bytes += SixelOfPart(mode, pixels, fit, placement, part);
  Write(bytes);
  impl.Shown(frame, std::move(*next));
}

// Every image is opaque, so that every sixel terminal shows the same: a part
// goes at the cursor from the start of its first cell (the black border
// fills the cell where the picture starts inside it). A terminal scrolls
// when an image at the cursor reaches its last text row, even with the
// cursor kept beside the image (xterm's mode 8452): a part there, and any
// image without a known cell size, goes in sixel display mode from the
// terminal's top left, on a canvas of the picture as shown, so that nothing
// above and to the left of it changes.
bool TerminalBackend::SixelAtCursor(const SixelPlacement& placement, const PixelRect& part) const {
  return impl_->CellSizeKnown() && (placement.y + part.bottom - 1) / impl_->cellPixelHeight + 1 < impl_->termRows;
}

std::string TerminalBackend::SixelOfPart(const ModeInfo& mode, const std::vector<std::uint8_t>& pixels,
                                         const ImageFit& fit, const SixelPlacement& placement,
                                         const PixelRect& part) const {
  const Impl& impl = *impl_;
  if (part.Empty()) return {};
  const int cw = impl.cellPixelWidth;
  const int ch = impl.cellPixelHeight;
  const bool atCursor = SixelAtCursor(placement, part);
  std::string bytes;
  PixelRect canvas{-placement.x, -placement.y, part.right, part.bottom};
  if (atCursor) {
    const int x = placement.x + part.left;
    const int y = placement.y + part.top;
    canvas.left = part.left - x % cw;
    canvas.top = part.top - y % ch;
    bytes += "\x1b[?80l\x1b[" + std::to_string(y / ch + 1) + ";" + std::to_string(x / cw + 1) + "H";
  } else {
    bytes += "\x1b[?80h";
  }
  bytes += EncodeSixel(CanvasOfFramebuffer(mode, pixels, fit.width, fit.height, canvas));
  return bytes;
}

std::string TerminalBackend::ClearedArea(int areaRows, int areaCols) const {
  // The terminal's own background around the screen, the PC's black
  // border around the image inside it.
  const CellOrigin origin = impl_->OriginOf(areaRows, areaCols);
  std::string bytes = "\x1b[0m\x1b[2J\x1b[40m";
  for (int row = 0; row < areaRows; ++row) {
    bytes += "\x1b[" + std::to_string(origin.row + row) + ";" + std::to_string(origin.col) + "H\x1b[" +
             std::to_string(areaCols) + "X";
  }
  bytes += "\x1b[0m";
  return bytes;
}

void TerminalBackend::PresentKitty(const Frame& frame) {
  Impl& impl = *impl_;
  const ModeInfo& mode = *frame.mode;
  std::optional<Impl::NextImage> next = impl.ImageOf(frame);
  if (!next) return;
  const bool fresh = next->fresh;
  const std::vector<std::uint8_t>& pixels = next->pixels;
  const ImageFit fit = impl.Fit(mode);
  const SixelPlacement placement = impl.Placement(mode);
  const PixelRect whole{0, 0, fit.width, fit.height};
  PixelRect part = whole;
  if (!fresh) {
    // A part lands anywhere (a cell and an offset inside it): no widening to cells.
    part = ChangedPart(mode, impl.imagePixels, pixels, fit.width, fit.height, placement.x, placement.y, 0, 0);
  }
  // Parts are placed by cell: without the cell size only whole pictures go.
  bool afresh = part == whole || !impl.CellSizeKnown() || !impl.kittyPicture;
  std::vector<KittyPart>& parts = impl.kittyParts;
  // A scattered change goes as several parts (in cells) where they cost
  // less than one over all of it, as long as they leave parts room to lie.
  std::vector<PixelRect> tiles;
  const std::size_t room = static_cast<std::size_t>(kKittyMaxParts) - std::min(parts.size(), std::size_t{kKittyMaxParts});
  if (!fresh && !part.Empty() && impl.CellSizeKnown() && impl.kittyPicture && room >= 2) {
    const int cw = impl.cellPixelWidth;
    const int ch = impl.cellPixelHeight;
    tiles = ChangedTiles(mode, impl.imagePixels, pixels, fit.width, fit.height, placement.x, placement.y, cw, ch,
                         kKittyPartCost.BridgeCells(long{cw} * ch));
    JoinParts(tiles, std::min(room, kKittyPartsPerStep));
    long tilesCost = 0;
    for (const PixelRect& t : tiles) tilesCost += kKittyPartCost.Of(Area(t));
    if (tilesCost < kKittyPartCost.Of(Area(part))) {
      afresh = false;
    } else {
      tiles.clear();
    }
  }
  std::string bytes;
  if (fresh) bytes += ClearedArea(fit.areaRows, fit.areaCols);
  bytes += "\x1b[?25l";
  const auto transmit = [&](const PixelRect& rect, int id, int z) {
    const int x = placement.x + rect.left;
    const int y = placement.y + rect.top;
    const int cw = std::max(impl.cellPixelWidth, 1);
    const int ch = std::max(impl.cellPixelHeight, 1);
    bytes += "\x1b[" + std::to_string(y / ch + 1) + ";" + std::to_string(x / cw + 1) + "H";
    bytes += KittyTransmit(mode, pixels, fit.width, fit.height, rect, id, z, impl.CellSizeKnown() ? x % cw : 0,
                           impl.CellSizeKnown() ? y % ch : 0);
  };
  // Parts that lie wholly within rect are hidden by an image of it: they go.
  const auto dropWithin = [&](const PixelRect& rect) {
    std::erase_if(parts, [&](const KittyPart& p) {
      if (!Within(p.rect, rect)) return false;
      bytes += KittyDelete(p.id);
      return true;
    });
  };
  // The lowest id no part holds.
  const auto freeId = [&] {
    int id = kKittyPictureId + 1;
    while (std::any_of(parts.begin(), parts.end(), [&](const KittyPart& p) { return p.id == id; })) ++id;
    return id;
  };
  if (!tiles.empty()) {
    for (const PixelRect& tile : tiles) {
      dropWithin(tile);
      const int id = freeId();
      transmit(tile, id, ++impl.kittyZ);
      parts.push_back(KittyPart{id, tile});
    }
  } else if (afresh) {
    transmit(whole, kKittyPictureId, 0);
    dropWithin(whole);
    impl.kittyPicture = true;
    impl.kittyZ = 0;
  } else if (!part.Empty()) {
    dropWithin(part);
    if (parts.size() >= static_cast<std::size_t>(kKittyMaxParts)) {
      std::size_t best = 0;
      for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        if (Area(Bounds(parts[i].rect, parts[i + 1].rect)) < Area(Bounds(parts[best].rect, parts[best + 1].rect))) {
          best = i;
        }
      }
      const KittyPart merged{parts[best].id, Bounds(parts[best].rect, parts[best + 1].rect)};
      // The older one's id takes the merged image (sending an id again replaces it).
      bytes += KittyDelete(parts[best + 1].id);
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(best), parts.begin() + static_cast<std::ptrdiff_t>(best) + 2);
      dropWithin(merged.rect);
      transmit(merged.rect, merged.id, ++impl.kittyZ);
      parts.push_back(merged);
    }
    const int id = freeId();
    transmit(part, id, ++impl.kittyZ);
    parts.push_back(KittyPart{id, part});
  }
  Write(bytes);
  impl.Shown(frame, std::move(*next));
}

void TerminalBackend::DeleteKittyImages() {
  Impl& impl = *impl_;
  std::string bytes;
  if (impl.kittyPicture) bytes += KittyDelete(kKittyPictureId);
  for (const KittyPart& part : impl.kittyParts) bytes += KittyDelete(part.id);
  impl.kittyPicture = false;
  impl.kittyParts.clear();
  if (!bytes.empty()) Write(bytes);
}

void TerminalBackend::Present(const Frame& frame) {
  if (!impl_->active || frame.mode == nullptr) return;
  impl_->last.Keep(frame);
  impl_->haveFrame = true;
  impl_->ReportMouseAgain(impl_->last.frame);
  Repaint();
}

void TerminalBackend::HandleSignalFlags(std::vector<InputEvent>& out) {
  if (!impl_->ownsSignals) return;
  if (TakeSignalFlag(SignalFlag::Continued)) {
    // Back from a suspend: the shell may have reset the terminal.
    EnterModes();
    ReadSize();
    impl_->imageShown = false;
    Repaint();
    out.push_back(InputEvent{InputEvent::Kind::Resize});
  }
  if (TakeSignalFlag(SignalFlag::Resized)) {
    ReadSize();
    impl_->painter.Invalidate();
    impl_->imageShown = false;
    Repaint();
    out.push_back(InputEvent{InputEvent::Kind::Resize});
  }
  if (TakeSignalFlag(SignalFlag::Terminate)) out.push_back(InputEvent{InputEvent::Kind::Terminate});
}

bool TerminalBackend::SuspendOnCtrlZ(const InputEvent& ev) {
  if (ev.kind != InputEvent::Kind::Key || ev.ch != 26 || (ev.modifiers & kModCtrl) == 0) return false;
  if (!impl_->ownsSignals) return true;
  // Answers still on their way would reach the shell as typed text.
  AwaitProbes();
  SuspendProcess();  // returns after fg; the Continued flag redraws
  return true;
}

bool TerminalBackend::ReadInput(std::vector<InputEvent>& out) {
  char buffer[4096];
  const ssize_t n = read(impl_->options.inFd, buffer, sizeof buffer);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return false;  // the terminal is gone
  if (n > 0) {
    for (const InputEvent& ev : impl_->decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), SteadyMs())) {
      out.push_back(ev);
    }
    TakeReplies();
  }
  return true;
}

void TerminalBackend::TakeReplies() {
  Impl& impl = *impl_;
  const TerminalReplies& replies = impl.decoder.Replies();
  if (replies.cellWidth > 0 && !impl.CellSizeKnown()) {
    impl.cellPixelWidth = replies.cellWidth;
    impl.cellPixelHeight = replies.cellHeight;
  }
  if (impl.probing && replies.deviceAttributes) {
    impl.probing = false;
    DecideGraphics();
  }
}

void TerminalBackend::AwaitProbes() {
  Impl& impl = *impl_;
  while (impl.probing) {
    const std::int64_t left = impl.probeDeadlineMs - SteadyMs();
    if (left <= 0) break;
    pollfd pfd{impl.options.inFd, POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;  // no answer can come: do not spin until the deadline
    if (ready <= 0) continue;
    if (!ReadInput(impl.unsorted)) break;
  }
  impl.probing = false;
  if (!impl.graphicsDecided) DecideGraphics();
}

void TerminalBackend::DecideGraphics() {
  Impl& impl = *impl_;
  impl.graphicsDecided = true;
  const TerminalReplies& replies = impl.decoder.Replies();
  const GraphicsMethod method = impl.options.graphics;
  if (method == GraphicsMethod::Kitty || (method == GraphicsMethod::Auto && replies.kittyGraphics)) {
    // The screen's cells and a size no screen exceeds. Leaving takes every
    // image the program may have left (deleting an unused id does nothing).
    impl.pictures = Pictures::Kitty;
    impl.limit = kKittyLimit;
    std::string leave;
    for (int id = kKittyPictureId; id <= kKittyPictureId + kKittyMaxParts; ++id) leave += KittyDelete(id);
    impl.modes.push_back(ModeChange{"", leave});
    SetTerminalResetBytes(impl.ResetBytes());
    return;
  }
  if (method != GraphicsMethod::Sixel && !(method == GraphicsMethod::Auto && replies.sixel)) return;
  impl.pictures = Pictures::Sixel;
  impl.limit = replies.sixelMaxWidth > 0 ? ImageLimit{replies.sixelMaxWidth, replies.sixelMaxHeight}
                                         : kSixelFallbackLimit;
  // Each image sets the sixel display mode it needs; leaving puts back the
  // terminal's usual sixel scrolling.
  impl.modes.push_back(ModeChange{"", "\x1b[?80l"});
  SetTerminalResetBytes(impl.ResetBytes());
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
    events.swap(impl.unsorted);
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
        if (!ReadInput(events)) return InputEvent{InputEvent::Kind::EndOfInput};
      }
      HandleSignalFlags(events);
    }

    int needRows = 0;
    int needCols = 0;
    if (impl.haveFrame) impl.NeededCells(*impl.last.mode, needRows, needCols);
    const bool fits = TerminalFits(needRows, needCols);
    for (InputEvent ev : events) {
      if (SuspendOnCtrlZ(ev)) continue;
      const bool userInput = ev.kind == InputEvent::Kind::Key || ev.kind == InputEvent::Kind::MouseMove ||
                             ev.kind == InputEvent::Kind::MousePress || ev.kind == InputEvent::Kind::MouseRelease;
      // While the screen cannot be shown, the program must not act on input
      // the user cannot see the effect of; Ctrl+C still leaves it.
      if (!fits && ev.kind == InputEvent::Kind::Key && ev.ch == 3) {
        return InputEvent{InputEvent::Kind::Terminate};
      }
      if (userInput && !fits) continue;
      if (ev.kind != InputEvent::Kind::Key && userInput) {
        impl.mouseReported = true;
        impl.mouseRow = ev.row;
        impl.mouseCol = ev.col;
        impl.mouseButtons = ev.buttons;
        if (impl.haveFrame) impl.TranslateMouse(*impl.last.mode, ev);
      }
      impl.queued.push_back(ev);
    }
    if (!impl.queued.empty()) return pop();
    if (timeoutMs >= 0 && SteadyMs() - start >= timeoutMs) return std::nullopt;
  }
}

void TerminalBackend::SendProbes() {
  Impl& impl = *impl_;
  // The cell size (when the kernel does not know it), the largest sixel
  // image, the kitty graphics query, then the device attributes, which every
  // terminal answers last.
  std::string probes = impl.CellSizeKnown() ? "" : "\x1b[16t";
  probes += "\x1b[?2;1;0S";
  if (impl.options.kittyQuery) probes += KittyQuery();
  probes += "\x1b[c";
  Write(probes);
  impl.probing = true;
  impl.probeDeadlineMs = SteadyMs() + impl.options.probeTimeoutMs;
}

void TerminalBackend::Bell() {
  if (impl_->active) Write("\a");
}

BackendCaps TerminalBackend::Caps() const {
  BackendCaps caps;
  caps.colour = impl_->depth != ColourDepth::None;
  caps.pixels = impl_->pictures != Pictures::None;  // as decided so far: the first graphics screen settles it
  caps.mouse = impl_->options.mouse;
  caps.interactive = true;
  return caps;
}

TerminalStart StartTerminal(const TerminalOptions& options) {
  TerminalStart result;
  if (!isatty(options.inFd) || !isatty(options.outFd)) {
    result.error = "Quivora must be started in a terminal: its input or output is not one. "
                   "quivora --lines writes plain lines instead.";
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
  impl->painter = ScreenPainter(
      impl->depth, GlyphOutput(options.charset, LineDrawing{impl->terminfo.lineDrawingPairs,
                                                            impl->terminfo.enterLineDrawing,
                                                            impl->terminfo.leaveLineDrawing}));
  const PaintShortcuts shortcuts = PaintShortcutsFor(impl->terminfo, std::getenv("TMUX"), std::getenv("STY"));
  impl->painter.SetErasing(shortcuts.erasing);
  impl->painter.SetRepeating(shortcuts.repetition);
  impl->decoder.SetCharset(options.charset);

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
  // Alt and Meta send ESC before the key (xterm's own default sends 8-bit
  // characters instead); the terminal's setting is saved and put back.
  // Inside a multiplexer the request goes on to the terminal around it too.
  const std::string metaEnter = "\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h";
  const std::string metaLeave = "\x1b[?1036;1039r";
  impl->modes.push_back({metaEnter, metaLeave});
  if (options.multiplexer != Multiplexer::None) {
    impl->modes.push_back({ThroughMultiplexer(options.multiplexer, metaEnter),
                           ThroughMultiplexer(options.multiplexer, metaLeave)});
  }
  // Line drawing is made ready (enacs: most VT100 kinds) and is never left on.
  if (options.charset != TerminalCharset::Utf8 && !impl->terminfo.leaveLineDrawing.empty()) {
    impl->modes.push_back({impl->terminfo.enableLineDrawing, impl->terminfo.leaveLineDrawing});
  }

  result.backend.reset(new TerminalBackend(std::move(impl)));
  TerminalBackend& backend = *result.backend;
  backend.impl_->active = true;
  SetTerminalResetBytes(backend.impl_->ResetBytes());
  backend.ReadSize();
  backend.EnterModes();
  if (options.graphics == GraphicsMethod::Cells) {
    backend.impl_->graphicsDecided = true;
  } else {
    backend.SendProbes();
  }
  return result;
}

}  // namespace quivora
