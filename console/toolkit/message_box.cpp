#include <algorithm>

#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_words.h"

namespace quivora {

namespace {

// Greedy wrap at blanks; a word longer than the width is cut at the width so
// that no text is lost outside the box.
std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end;
    while (!word.empty()) {
      const std::size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (need <= static_cast<std::size_t>(width)) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
      } else {
        line = std::string(word.substr(0, static_cast<std::size_t>(width)));
        word.remove_prefix(static_cast<std::size_t>(width));
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

// One box at a time: showing a new box first removes the one still shown, so
// that removing the last box always leaves the screen as it was.
void MessageBox::Show(Console& con, std::string_view text, int width, const DisplayConfig& cfg) {
  if (covering_) {
    con.RestoreRect(under_);
    covering_ = false;
  }
  if (text.empty()) return;
  con.Say(toolkit::OneLine(text));
  // The widest box that still fits an 80-column screen.
  width = std::clamp(width, 1, 74);
  std::vector<std::string> lines = WrapText(text, width);
  const int top = con.CursorRow();
  const int room = std::max(1, con.Rows() - top - 1);
  if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<std::size_t>(room));
  const int left = 40 - (width + 4) / 2;
  const int right = left + width + 3;
  const int bottom = top + static_cast<int>(lines.size()) + 1;
  under_ = toolkit::SaveClipped(con, top, left, bottom + 1, right + 2);
  covering_ = true;

  const auto item = static_cast<std::uint8_t>(cfg.itemColor);
  con.Box(top, left, bottom, right, 2, static_cast<std::uint8_t>(cfg.frameColor));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    toolkit::WriteClipped(con, top + 1 + static_cast<int>(i), left + 1,
                          toolkit::InMargins(lines[i], width), item);
  }
  // The shadow keeps the characters under it and greys them.
  const auto clip = [&](int t, int l, int b, int r) {
    t = std::max(t, 1);
    l = std::max(l, 1);
    b = std::min(b, con.Rows());
    r = std::min(r, con.Cols());
    if (t <= b && l <= r) con.Recolor(t, l, b, r, 8);
  };
  clip(top + 1, right + 1, bottom + 1, right + 2);
  clip(bottom + 1, left + 2, bottom + 1, right);
}

bool AskYesNo(Console& con, std::string_view question, int width, const DisplayConfig& cfg) {
  MessageBox box;
  box.Show(con, question, width, cfg);
  // Only what is typed after the question answers it.
  con.KeyFlush();
  con.MousePressCount(kButtonLeft);
  con.MousePressCount(kButtonRight);
  bool yes = false;
  ScreenAsk ask;
  ask.kind = ScreenAsk::Kind::YesNo;
  for (;;) {
    con.SetAsk(ask);
    const std::string key = con.InKey();
    if (!key.empty()) {
      yes = key == "Y" || key == "y";
      break;
    }
    if (con.MousePressCount(kButtonLeft) + con.MousePressCount(kButtonRight) > 0) break;
  }
  box.Show(con, "", width, cfg);
  return yes;
}

}  // namespace quivora
