// The framed, scrolling list behind the vertical menu and the pick list.
//
// Layout, with the top-left frame corner at (top, left) and item width w:
// single frame from column left to left + w + 3; item i of the visible window
// on row top + i, its text from column left + 2 in a field of w characters;
// the selection bar covers the whole inside of the row (the field and the
// blank on each side of it). The frame ends at the bottom row given, or
// earlier when the items run out; when items are hidden the right frame
// column carries the scroll bar.
#pragma once

#include <string>
#include <vector>

#include "base/display_config.h"
#include "console/console.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_input.h"

namespace quivora::toolkit {

class ListBox {
 public:
  enum class Outcome { None, Moved, Chosen, Escaped, Unhandled };

  // A text shown in the middle of the bottom frame line (the keys a caller
  // adds to the list's own), when the frame is wide enough for it.
  void SetFooter(std::string text) { footer_ = std::move(text); }
  // Saves the cells under the list and draws it at the cursor position.
  void Open(Console& con, const std::vector<std::string>& items, int choice, int itemWidth,
            int bottomRow, const DisplayConfig& cfg);
  // Draws it again over what it saved, with the texts given.
  void Redraw(Console& con, const std::vector<std::string>& items);
  // Puts back what was under it.
  void Close(Console& con);
  // One key or click. Moves redraw the list; Unhandled keys are left to the caller.
  Outcome Handle(Console& con, const UiEvent& ev);

  // The list in words: its entries, each chosen by Home, PgDn, Down and
  // Enter; named by the console's ask title.
  ScreenAsk Ask(const Console& con) const;

  bool IsOpen() const { return open_; }
  int Choice() const { return choice_; }
  bool Mouse() const { return cfg_.mousePresent != 0; }

 private:
  void Draw(Console& con) const;
  void Show(int choice);
  int FindByLetter(int ch) const;

  std::vector<std::string> items_;
  std::string footer_;
  DisplayConfig cfg_;
  SavedRect under_;
  bool open_ = false;
  int top_ = 1;
  int left_ = 1;
  int right_ = 1;
  int bottom_ = 1;
  int itemWidth_ = 1;
  int count_ = 0;    // last non-empty item
  int visible_ = 1;  // rows of items shown
  int first_ = 1;    // item on the first visible row
  int choice_ = 1;
};

}  // namespace quivora::toolkit
