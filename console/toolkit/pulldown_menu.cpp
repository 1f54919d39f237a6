// The main menu: a bar on row 1 with the menu titles and one drop-down menu
// open under the current title.
//
// Bar layout: the whole of row 1 in the bar colour; the first title starts in
// column 3 and each next title two columns after the end of the previous one
// (titles carry their own trailing blank). The open menu's title is shown in
// the selection colour from the column before it to its end. The drop-down's
// frame starts in that column on row 2; its items stand two columns inside
// the frame, and the selection bar covers the whole inside of the row.
//
// F1 is handed back as the key "\0;" with action 3 and the menu left open, so
// the caller can offer help for the highlighted item.
#include <algorithm>
#include <cctype>

#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_input.h"
#include "console/toolkit/toolkit_words.h"

namespace quivora {

namespace {

constexpr int kFirstTitleCol = 3;
constexpr int kTitleGap = 2;

int FirstLetter(std::string_view text) {
  const auto pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  const auto c = static_cast<unsigned char>(text[pos]);
  return c < 128 ? std::toupper(c) : c;
}

}  // namespace

struct PullDownMenu::Impl {
  const MenuText* text = nullptr;
  const MenuState* state = nullptr;
  DisplayConfig cfg;
  bool barUp = false;
  SavedRect underBar;
  bool dropOpen = false;
  SavedRect underDrop;
  int openMenu = -1;
  int dropLeft = 0, dropRight = 0, dropBottom = 0;
  std::array<int, kMenuCount> titleCol{};

  const std::string& Text(int item, int menu) const {
    return (*text)[static_cast<std::size_t>(item)][static_cast<std::size_t>(menu)];
  }
  bool HasTitle(int menu) const { return !Text(0, menu).empty(); }
  int ItemCount(int menu) const {
    int n = 0;
    while (n + 1 < kMenuItems && !Text(n + 1, menu).empty()) ++n;
    return n;
  }
  bool Selectable(int item, int menu) const {
    return item >= 1 && item <= ItemCount(menu) && Text(item, menu) != "-" &&
           (*state)[static_cast<std::size_t>(item)][static_cast<std::size_t>(menu)] == 0;
  }
  // The nearest selectable item from start in direction step (wrapping), or 0.
  int Step(int menu, int start, int step) const {
    const int n = ItemCount(menu);
    for (int i = 0; i < n; ++i) {
      const int item = ((start - 1 + step * i) % n + n) % n + 1;
      if (Selectable(item, menu)) return item;
    }
    return 0;
  }
  int NextMenu(int menu, int step) const {
    for (int i = 1; i <= kMenuCount; ++i) {
      const int m = ((menu + step * i) % kMenuCount + kMenuCount) % kMenuCount;
      if (HasTitle(m)) return m;
    }
    return menu;
  }

  void Layout() {
    int col = kFirstTitleCol;
    for (int m = 0; m < kMenuCount; ++m) {
      titleCol[static_cast<std::size_t>(m)] = HasTitle(m) ? col : 0;
      if (HasTitle(m)) col += static_cast<int>(Text(0, m).size()) + kTitleGap;
    }
  }

  void DrawBar(Console& con) const {
    const auto bar = static_cast<std::uint8_t>(cfg.menuBarColor);
    con.Fill(1, 1, 1, con.Cols(), bar);
    for (int m = 0; m < kMenuCount; ++m) {
      if (!HasTitle(m)) continue;
      const int col = titleCol[static_cast<std::size_t>(m)];
      if (m == openMenu) {
        toolkit::WriteClipped(con, 1, col - 1, " " + Text(0, m),
                              static_cast<std::uint8_t>(cfg.highlightColor));
      } else {
        toolkit::WriteClipped(con, 1, col, Text(0, m), bar);
      }
    }
  }

  void DrawDrop(Console& con, int item) const {
    const int n = ItemCount(openMenu);
    if (!dropOpen) return;
    const auto frame = static_cast<std::uint8_t>(cfg.frameColor);
    con.Box(2, dropLeft, dropBottom, dropRight, 1, frame);
    const int inner = dropRight - dropLeft - 1;
    for (int i = 1; i <= n; ++i) {
      const int row = 2 + i;
      const std::string& t = Text(i, openMenu);
      if (t == "-") {
        toolkit::WriteClipped(
            con, row, dropLeft,
            toolkit::cp437::kTeeRight +
                std::string(static_cast<std::size_t>(inner), toolkit::cp437::kHorizontal) +
                toolkit::cp437::kTeeLeft,
            frame);
        continue;
      }
      std::uint8_t attr = static_cast<std::uint8_t>(cfg.itemColor);
      if (!Selectable(i, openMenu)) attr = static_cast<std::uint8_t>(cfg.disabledItemColor);
      if (i == item) attr = static_cast<std::uint8_t>(cfg.highlightColor);
      toolkit::WriteClipped(con, row, dropLeft + 1, toolkit::InMargins(t, inner - 2), attr);
    }
  }

  void CloseDrop(Console& con) {
    if (dropOpen) con.RestoreRect(underDrop);
    dropOpen = false;
  }

  void OpenDrop(Console& con, int menu, int& item) {
    CloseDrop(con);
    openMenu = menu;
    const int n = ItemCount(menu);
    if (!Selectable(item, menu)) item = Step(menu, 1, 1);
    DrawBar(con);
    if (n == 0) return;
    int widest = 0;
    for (int i = 1; i <= n; ++i) {
      if (Text(i, menu) != "-") widest = std::max(widest, static_cast<int>(Text(i, menu).size()));
    }
    dropLeft = titleCol[static_cast<std::size_t>(menu)] - 1;
    dropRight = dropLeft + widest + 3;
    if (dropRight > con.Cols()) {
      dropLeft = std::max(1, dropLeft - (dropRight - con.Cols()));
      dropRight = std::min(con.Cols(), dropLeft + widest + 3);
    }
    dropBottom = std::min(con.Rows(), 3 + n);
    underDrop = toolkit::SaveClipped(con, 2, dropLeft, dropBottom, dropRight);
    dropOpen = true;
    DrawDrop(con, item);
  }

  void SetUp(Console& con, int& menu, int& item) {
    if (barUp) Close(con);
    Layout();
    if (menu < 0 || menu >= kMenuCount || !HasTitle(menu)) menu = NextMenu(kMenuCount - 1, 1);
    underBar = toolkit::SaveClipped(con, 1, 1, 1, con.Cols());
    barUp = true;
    OpenDrop(con, menu, item);
  }

  void Close(Console& con) {
    CloseDrop(con);
    if (barUp) con.RestoreRect(underBar);
    barUp = false;
    openMenu = -1;
  }

  // The bar in words: each title with its menu's items, each item reached
  // from wherever the menu stands by Alt and the title's letter, Home and
  // Down over the selectable items before it.
  ScreenAsk Ask(int menu, int item) const {
    ScreenAsk ask;
    ask.kind = ScreenAsk::Kind::Menu;
    ask.title = "Main menu";
    ask.value = HasTitle(menu) ? toolkit::SpokenName(Text(0, menu)) : "";
    for (int m = 0; m < kMenuCount; ++m) {
      if (!HasTitle(m)) continue;
      const char letter = static_cast<char>(FirstLetter(Text(0, m)));
      ScreenChoice title;
      title.name = toolkit::SpokenName(Text(0, m));
      title.keys = {ScanKey(ScanCodeOfAltKey(letter), kModAlt)};
      int downs = 0;
      for (int i = 1; i <= ItemCount(m); ++i) {
        if (!Selectable(i, m)) continue;
        std::vector<InputEvent> reach = title.keys;
        reach.push_back(ScanKey(kScanHome));
        const std::vector<InputEvent> steps = toolkit::Repeated(ScanKey(kScanDown), downs++);
        reach.insert(reach.end(), steps.begin(), steps.end());
        ScreenChoice entry;
        entry.name = toolkit::SpokenName(Text(i, m));
        entry.keys = reach;
        entry.keys.push_back(EnterKey());
        entry.helpKeys = reach;
        entry.helpKeys.push_back(ScanKey(kScanF1));
        title.items.push_back(std::move(entry));
      }
      ask.choices.push_back(std::move(title));
    }
    if (dropOpen && item >= 1) {
      ask.focusRow = 2 + item;
      ask.focusCol = dropLeft + 2;
    } else if (HasTitle(menu)) {
      ask.focusRow = 1;
      ask.focusCol = titleCol[static_cast<std::size_t>(menu)];
    }
    return ask;
  }

  // One event; true when a choice was made or Esc pressed.
  bool Poll(Console& con, int& menu, int& item, std::string& key) {
    con.SetAsk(Ask(menu, item));
    const toolkit::UiEvent ev = toolkit::PollEvent(con, cfg.mousePresent != 0);
    key.clear();
    if (ev.kind == toolkit::UiEvent::Kind::Click) return Click(con, ev, menu, item, key);
    if (ev.kind != toolkit::UiEvent::Kind::Key) return false;
    const toolkit::Key& k = ev.key;
    key = k.raw;
    int newMenu = menu;
    int newItem = item;
    // Alt+letter: as the extended key, or as the Latin-1 character a
    // terminal's 8-bit meta sends for it (tmux inside xterm passes that on).
    char altLetter = k.IsChar() ? 0 : ScanLetter(k.scan);
    if (k.IsChar() && k.metaLetter != 0) {
      altLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(k.metaLetter)));
    }
    if (altLetter != 0) {
      for (int m = 0; m < kMenuCount; ++m) {
        if (HasTitle(m) && FirstLetter(Text(0, m)) == altLetter) {
          newMenu = m;
          newItem = 1;
          break;
        }
      }
    } else if (k.IsChar()) {
      if (k.ch == '\r') {
        if (ItemCount(menu) > 0 && !Selectable(item, menu)) return false;
        key.assign(1, '\r');
        return true;
      }
      if (k.ch == 27) {
        key.assign(1, '\x1b');
        return true;
      }
      const int want = k.ch < 128 ? std::toupper(k.ch) : k.ch;
      const int n = ItemCount(menu);
      for (int i = 1; i <= n && want > ' '; ++i) {
        const int cand = (item - 1 + i) % n + 1;
        if (Selectable(cand, menu) && FirstLetter(Text(cand, menu)) == want) {
          newItem = cand;
          break;
        }
      }
    } else if (k.IsScan(kScanLeft)) {
      newMenu = NextMenu(menu, -1);
      newItem = 1;
    } else if (k.IsScan(kScanRight)) {
      newMenu = NextMenu(menu, 1);
      newItem = 1;
    } else if (k.IsScan(kScanUp)) {
      newItem = Step(menu, item - 1, -1);
    } else if (k.IsScan(kScanDown)) {
      newItem = Step(menu, item + 1, 1);
    } else if (k.IsScan(kScanHome)) {
      newItem = Step(menu, 1, 1);
    } else if (k.IsScan(kScanEnd)) {
      newItem = Step(menu, ItemCount(menu), -1);
    }
    Move(con, menu, item, newMenu, newItem);
    return false;
  }

  bool Click(Console& con, const toolkit::UiEvent& ev, int& menu, int& item, std::string& key) {
    if (ev.row == 1) {
      for (int m = 0; m < kMenuCount; ++m) {
        const int col = titleCol[static_cast<std::size_t>(m)];
        if (HasTitle(m) && ev.col >= col - 1 &&
            ev.col < col + static_cast<int>(Text(0, m).size())) {
          Move(con, menu, item, m, m == menu ? item : 1);
          return false;
        }
      }
      return false;
    }
    const int hit = ev.row - 2;
    if (dropOpen && ev.col > dropLeft && ev.col < dropRight && Selectable(hit, menu)) {
      Move(con, menu, item, menu, hit);
      key.assign(1, '\r');
      return true;
    }
    return false;
  }

  void Move(Console& con, int& menu, int& item, int newMenu, int newItem) {
    if (newMenu != menu) {
      menu = newMenu;
      item = newItem;
      OpenDrop(con, menu, item);
    } else if (newItem != item && newItem != 0) {
      item = newItem;
      DrawDrop(con, item);
    }
  }
};

void PullDownMenu::Call(Console& con, const MenuText& text, const MenuState& state, int& menu,
                        int& item, std::string& key, int& action, const DisplayConfig& cfg) {
  if (!impl_) impl_ = std::make_shared<Impl>();
  Impl& m = *impl_;
  m.text = &text;
  m.state = &state;
  m.cfg = cfg;
  switch (action) {
    case kActionRun:
      m.SetUp(con, menu, item);
      while (!m.Poll(con, menu, item, key)) {
      }
      m.Close(con);
      action = kActionDone;
      return;
    case kActionSetUp:
      key.clear();
      m.SetUp(con, menu, item);
      action = kActionPoll;
      return;
    case kActionRedraw:
      key.clear();
      if (!m.barUp) {
        m.SetUp(con, menu, item);
      } else if (menu != m.openMenu || !m.dropOpen) {
        m.OpenDrop(con, menu, item);
      } else {
        if (!m.Selectable(item, menu)) item = m.Step(menu, 1, 1);
        m.DrawBar(con);
        m.DrawDrop(con, item);
      }
      action = kActionPoll;
      return;
    case kActionClose:
      m.Close(con);
      action = kActionRun;
      return;
    default:
      if (!m.barUp) m.SetUp(con, menu, item);
      action = m.Poll(con, menu, item, key) ? kActionDone : kActionPoll;
      return;
  }
}

}  // namespace quivora
