#include "console/toolkit/list_box.h"

#include <algorithm>
#include <cctype>

#include "console/toolkit/toolkit_words.h"

namespace quivora::toolkit {

namespace {

int LastNonEmpty(const std::vector<std::string>& items) {
  for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i) {
    if (!items[static_cast<std::size_t>(i)].empty()) return i;
  }
  return 0;
}

int FoldCase(int ch) { return ch < 128 ? std::toupper(ch) : ch; }

}  // namespace

void ListBox::Open(Console& con, const std::vector<std::string>& items, int choice, int itemWidth,
                   int bottomRow, const DisplayConfig& cfg) {
  if (open_) Close(con);
  items_ = items;
  cfg_ = cfg;
  top_ = con.CursorRow();
  left_ = con.CursorCol();
  itemWidth_ = std::max(itemWidth, 1);
  right_ = left_ + itemWidth_ + 3;
  count_ = LastNonEmpty(items_);
  const int room = std::min(bottomRow, con.Rows()) - top_ - 1;
  visible_ = std::max(1, std::min(std::max(count_, 1), room));
  bottom_ = top_ + visible_ + 1;
  choice_ = (choice < 1 || choice > count_) ? std::min(1, count_) : choice;
  first_ = 1;
  Show(choice_);
  under_ = SaveClipped(con, top_, left_, bottom_, right_);
  open_ = true;
  Draw(con);
}

void ListBox::Redraw(Console& con, const std::vector<std::string>& items) {
  items_ = items;
  items_.resize(std::max(items_.size(), static_cast<std::size_t>(count_ + 1)));
  Draw(con);
}

void ListBox::Close(Console& con) {
  if (!open_) return;
  con.RestoreRect(under_);
  open_ = false;
}

void ListBox::Show(int choice) {
  choice_ = choice;
  if (choice_ < 1) return;
  if (choice_ < first_) first_ = choice_;
  if (choice_ > first_ + visible_ - 1) first_ = choice_ - visible_ + 1;
}

void ListBox::Draw(Console& con) const {
  const auto frame = static_cast<std::uint8_t>(cfg_.frameColor);
  const auto item = static_cast<std::uint8_t>(cfg_.itemColor);
  const auto bar = static_cast<std::uint8_t>(cfg_.highlightColor);
  con.Box(top_, left_, bottom_, right_, 1, frame);
  for (int i = 0; i < visible_; ++i) {
    const int idx = first_ + i;
    const bool shown = idx <= count_;
    const std::string text =
        InMargins(shown ? std::string_view(items_[static_cast<std::size_t>(idx)]) : "", itemWidth_);
    WriteClipped(con, top_ + 1 + i, left_ + 1, text, shown && idx == choice_ ? bar : item);
  }
  if (count_ > visible_) {
    ScrollBar{right_, top_ + 1, bottom_ - 1}.Draw(con, first_, visible_, count_, frame);
  }
  const int inside = right_ - left_ - 1;
  const int length = static_cast<int>(footer_.size());
  if (length > 0 && length <= inside) {
    WriteClipped(con, bottom_, left_ + 1 + (inside - length) / 2, footer_, frame);
  }
}

int ListBox::FindByLetter(int ch) const {
  const int want = FoldCase(ch);
  for (int step = 1; step <= count_; ++step) {
    const int idx = (choice_ - 1 + step) % count_ + 1;
    const std::string& text = items_[static_cast<std::size_t>(idx)];
    const auto pos = text.find_first_not_of(' ');
    if (pos != std::string::npos && FoldCase(static_cast<unsigned char>(text[pos])) == want) {
      return idx;
    }
  }
  return 0;
}

ScreenAsk ListBox::Ask(const Console& con) const {
  ScreenAsk ask;
  ask.kind = ScreenAsk::Kind::List;
  ask.title = con.AskTitle();
  // The keys the caller adds work on the highlighted entry ("keys F").
  if (!footer_.empty()) ask.title += (ask.title.empty() ? "keys: " : ", keys: ") + OneLine(footer_);
  if (choice_ >= 1 && choice_ <= count_) ask.value = OneLine(items_[static_cast<std::size_t>(choice_)]);
  for (int i = 1; i <= count_; ++i) {
    ScreenChoice entry;
    entry.name = OneLine(items_[static_cast<std::size_t>(i)]);
    // A rule between groups of entries says nothing.
    if (entry.name.find_first_not_of(cp437::kHorizontal) == std::string::npos) continue;
    // From the top a page at a time, then a line at a time: few keys even
    // deep in a long list (PgDn moves the choice by exactly a page here).
    entry.keys = {ScanKey(kScanHome)};
    const std::vector<InputEvent> pages = Repeated(ScanKey(kScanPgDn), (i - 1) / visible_);
    const std::vector<InputEvent> steps = Repeated(ScanKey(kScanDown), (i - 1) % visible_);
    entry.keys.insert(entry.keys.end(), pages.begin(), pages.end());
    entry.keys.insert(entry.keys.end(), steps.begin(), steps.end());
    entry.keys.push_back(EnterKey());
    ask.choices.push_back(std::move(entry));
  }
  ask.back = {EscKey()};
  if (choice_ >= first_ && choice_ < first_ + visible_) {
    ask.focusRow = top_ + 1 + choice_ - first_;
    ask.focusCol = left_ + 2;
  }
  return ask;
}

ListBox::Outcome ListBox::Handle(Console& con, const UiEvent& ev) {
  if (!open_) return Outcome::None;
  const int before = choice_;
  const int firstBefore = first_;
  if (ev.kind == UiEvent::Kind::Key) {
    const Key& k = ev.key;
    if (k.IsChar()) {
      if (k.ch == '\r') return Outcome::Chosen;
      if (k.ch == 27) return Outcome::Escaped;
      if (k.ch <= ' ' || count_ == 0) return Outcome::Unhandled;
      const int found = FindByLetter(k.ch);
      if (found == 0) return Outcome::Unhandled;
      Show(found);
    } else if (count_ == 0) {
      return Outcome::Unhandled;
    } else if (k.IsScan(kScanUp)) {
      Show(choice_ > 1 ? choice_ - 1 : count_);
    } else if (k.IsScan(kScanDown)) {
      Show(choice_ < count_ ? choice_ + 1 : 1);
    } else if (k.IsScan(kScanPgUp)) {
      first_ = std::max(1, first_ - visible_);
      Show(std::max(1, choice_ - visible_));
    } else if (k.IsScan(kScanPgDn)) {
      first_ = std::max(1, std::min(count_ - visible_ + 1, first_ + visible_));
      Show(std::min(count_, choice_ + visible_));
    } else if (k.IsScan(kScanHome)) {
      Show(1);
    } else if (k.IsScan(kScanEnd)) {
      Show(count_);
    } else {
      return Outcome::Unhandled;
    }
  } else if (ev.kind == UiEvent::Kind::Click) {
    const ScrollBar bar{right_, top_ + 1, bottom_ - 1};
    const int lastFirst = std::max(1, count_ - visible_ + 1);
    const ScrollBar::Part part =
        count_ > visible_ ? bar.Hit(ev.row, ev.col, first_, visible_, count_) : ScrollBar::Part::None;
    if (part == ScrollBar::Part::Thumb) return Outcome::None;
    if (part == ScrollBar::Part::None) {
      const int idx = first_ + ev.row - top_ - 1;
      if (ev.row > top_ && ev.row < bottom_ && ev.col > left_ && ev.col < right_ && idx >= 1 &&
          idx <= count_) {
        Show(idx);
        Draw(con);
        return Outcome::Chosen;
      }
      return Outcome::None;
    }
    first_ = std::clamp(first_ + ScrollBar::Scroll(part, visible_), 1, lastFirst);
    // Scrolling by the bar keeps the selection on the visible rows.
    choice_ = std::clamp(choice_, first_, first_ + visible_ - 1);
  } else {
    return Outcome::None;
  }
  if (choice_ == before && first_ == firstBefore) return Outcome::None;
  Draw(con);
  return Outcome::Moved;
}

}  // namespace quivora::toolkit
