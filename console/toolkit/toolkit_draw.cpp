#include "console/toolkit/toolkit_draw.h"

#include <algorithm>

namespace quivora::toolkit {

std::string Fit(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string InMargins(std::string_view text, int width) {
  std::string out(1, ' ');
  out += Fit(text, width);
  out.push_back(' ');
  return out;
}


SavedRect SaveClipped(const Console& con, int top, int left, int bottom, int right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, con.Rows());
  right = std::min(right, con.Cols());
  if (top > bottom || left > right) return SavedRect{top, left, top - 1, left - 1, {}};
  return con.SaveRect(top, left, bottom, right);
}

void WriteClipped(Console& con, int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > con.Rows()) return;
  if (col < 1) {
    const auto skip = static_cast<std::size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  if (col > con.Cols()) return;
  const auto room = static_cast<std::size_t>(con.Cols() - col + 1);
  con.WriteAt(row, col, text.substr(0, room), attr);
}

int ScrollBar::ThumbRow(int first, int visible, int total) const {
  const int trackTop = top + 1;
  const int trackLen = bottom - top - 1;
  if (trackLen <= 0) return 0;
  const int range = total - visible;
  if (range <= 0) return trackTop;
  const int offset = std::clamp(first - 1, 0, range);
  return trackTop + (offset * (trackLen - 1) + range / 2) / range;
}

void ScrollBar::Draw(Console& con, int first, int visible, int total, std::uint8_t attr) const {
  if (bottom <= top) return;
  con.WriteAt(top, col, std::string(1, cp437::kArrowUp), attr);
  con.WriteAt(bottom, col, std::string(1, cp437::kArrowDown), attr);
  const int thumb = ThumbRow(first, visible, total);
  for (int r = top + 1; r < bottom; ++r) {
    con.WriteAt(r, col, std::string(1, r == thumb ? cp437::kThumb : cp437::kTrack), attr);
  }
}

ScrollBar::Part ScrollBar::Hit(int row, int c, int first, int visible, int total) const {
  if (c != col || row < top || row > bottom || bottom <= top) return Part::None;
  if (row == top) return Part::ArrowUp;
  if (row == bottom) return Part::ArrowDown;
  const int thumb = ThumbRow(first, visible, total);
  if (row < thumb) return Part::TrackAbove;
  if (row > thumb) return Part::TrackBelow;
  return Part::Thumb;
}

int ScrollBar::Scroll(Part part, int visible) {
  switch (part) {
    case Part::ArrowUp: return -1;
    case Part::ArrowDown: return 1;
    case Part::TrackAbove: return -visible;
    case Part::TrackBelow: return visible;
    case Part::None:
    case Part::Thumb: break;
  }
  return 0;
}

}  // namespace quivora::toolkit
