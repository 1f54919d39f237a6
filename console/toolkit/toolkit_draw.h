// Drawing pieces shared by the widgets: the code page 437 characters they use,
// fitting a text to a field, saving a rectangle clipped to the screen, and the
// vertical scroll bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace quivora::toolkit {

namespace cp437 {
inline constexpr char kHorizontal = '\xC4';  // ─
inline constexpr char kTeeRight = '\xC3';    // ├
inline constexpr char kTeeLeft = '\xB4';     // ┤
inline constexpr char kArrowUp = '\x1E';     // ▲
inline constexpr char kArrowDown = '\x1F';   // ▼
inline constexpr char kArrowLeft = '\x11';   // ◄
inline constexpr char kArrowRight = '\x10';  // ►
inline constexpr char kTrack = '\xB0';       // ░
inline constexpr char kThumb = '\xFE';       // ■
inline constexpr char kCheck = '\xFB';       // √
}  // namespace cp437

// text cut to width, or filled with blanks up to it.
std::string Fit(std::string_view text, int width);

// A blank, text fitted to width, a blank: an item in its field with margins.
std::string InMargins(std::string_view text, int width);

// Cells of the rectangle clipped to the screen (an empty save when nothing is left).
SavedRect SaveClipped(const Console& con, int top, int left, int bottom, int right);

// Writes text at (row, col) clipped to the screen on both sides.
void WriteClipped(Console& con, int row, int col, std::string_view text, std::uint8_t attr);

// Geometry of a vertical scroll bar in one screen column from row top to row
// bottom: an arrow at each end and a track with a thumb between.
struct ScrollBar {
  int col = 0;
  int top = 0;
  int bottom = 0;

  enum class Part { None, ArrowUp, ArrowDown, TrackAbove, TrackBelow, Thumb };
  // The thumb row for showing first..first+visible-1 of total lines.
  int ThumbRow(int first, int visible, int total) const;
  void Draw(Console& con, int first, int visible, int total, std::uint8_t attr) const;
  Part Hit(int row, int col, int first, int visible, int total) const;
  // How far a click on part scrolls: a line at the arrows, a page of
  // visible lines on the track, nothing on the thumb.
  static int Scroll(Part part, int visible);
};

}  // namespace quivora::toolkit
