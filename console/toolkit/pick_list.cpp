// Pick list: the texts are shown with their trailing blanks taken off, each
// followed by a blank and its mark cell (√ when marked). The list may reach
// down to the last screen row.
//
// When every pick is used, marking another item moves the mark there if only
// one pick is allowed (a plain choice of one), and is refused with a beep
// otherwise. Esc leaves without a choice, whatever was marked. The texts of
// the chosen items come back without their trailing blanks.
#include <algorithm>

#include "base/trim.h"
#include "console/toolkit/list_box.h"
#include "console/toolkit/toolkit.h"

namespace quivora {

int PickList(Console& con, std::vector<std::string>& items, std::vector<int>& picks,
             const DisplayConfig& cfg) {
  const int maxPicks = std::max(0, static_cast<int>(picks.size()) - 1);
  std::vector<char> marked(items.size(), 0);
  int widest = 0;
  for (std::size_t i = 1; i < items.size(); ++i) {
    widest = std::max(widest, static_cast<int>(TrimRight(items[i]).size()));
  }
  const auto shown = [&] {
    std::vector<std::string> out(items.size());
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (items[i].empty()) continue;
      out[i] = toolkit::Fit(TrimRight(items[i]), widest) + ' ' +
               (marked[i] ? toolkit::cp437::kCheck : ' ');
    }
    return out;
  };
  const auto toggle = [&](int idx) {
    if (idx < 1) return;
    auto& m = marked[static_cast<std::size_t>(idx)];
    const int used = static_cast<int>(std::count(marked.begin(), marked.end(), 1));
    if (m) {
      m = 0;
    } else if (used < maxPicks) {
      m = 1;
    } else if (maxPicks == 1) {
      std::fill(marked.begin(), marked.end(), 0);
      marked[static_cast<std::size_t>(idx)] = 1;
    } else {
      con.Beep();
    }
  };

  toolkit::ListBox box;
  box.Open(con, shown(), 1, widest + 2, con.Rows(), cfg);
  bool chosen = false;
  for (;;) {
    con.SetAsk(box.Ask(con));
    const toolkit::UiEvent ev = toolkit::WaitEvent(con, box.Mouse());
    const auto outcome = box.Handle(con, ev);
    if (outcome == toolkit::ListBox::Outcome::Escaped) break;
    if (outcome == toolkit::ListBox::Outcome::Chosen) {
      toggle(box.Choice());
      chosen = true;
      break;
    }
    if (outcome == toolkit::ListBox::Outcome::Unhandled && ev.key.IsChar() && ev.key.ch == ' ') {
      toggle(box.Choice());
      box.Redraw(con, shown());
    }
  }
  box.Close(con);

  int count = 0;
  std::fill(picks.begin(), picks.end(), 0);
  for (std::size_t i = 1; chosen && i < items.size(); ++i) {
    if (!marked[i]) continue;
    items[i] = std::string(TrimRight(items[i]));
    picks[static_cast<std::size_t>(++count)] = static_cast<int>(i);
  }
  return count;
}

}  // namespace quivora
