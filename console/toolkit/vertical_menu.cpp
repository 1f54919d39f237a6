#include "console/toolkit/list_box.h"
#include "console/toolkit/toolkit.h"

namespace quivora {

struct VerticalMenu::Impl {
  toolkit::ListBox box;
};

namespace {

// Handles one event; true when the menu ended (key is then Enter or Esc).
bool PollMenu(Console& con, toolkit::ListBox& box, std::string& key) {
  con.SetAsk(box.Ask(con));
  const toolkit::UiEvent ev = toolkit::PollEvent(con, box.Mouse());
  key = ev.kind == toolkit::UiEvent::Kind::Key ? ev.key.raw : std::string();
  switch (box.Handle(con, ev)) {
    case toolkit::ListBox::Outcome::Chosen: key.assign(1, '\r'); return true;
    case toolkit::ListBox::Outcome::Escaped: key.assign(1, '\x1b'); return true;
    default: return false;
  }
}

}  // namespace

void VerticalMenu::Call(Console& con, const std::vector<std::string>& items, int& choice,
                        int itemWidth, int bottomRow, std::string& key, int& action,
                        const DisplayConfig& cfg) {
  if (!impl_) impl_ = std::make_shared<Impl>();
  toolkit::ListBox& box = impl_->box;
  switch (action) {
    case kActionRun:
      box.Open(con, items, choice, itemWidth, bottomRow, cfg);
      while (!PollMenu(con, box, key)) {
      }
      choice = box.Choice();
      box.Close(con);
      action = kActionDone;
      return;
    case kActionSetUp:
      // Opening again first puts back what the earlier opening covered.
      box.Open(con, items, choice, itemWidth, bottomRow, cfg);
      action = kActionPoll;
      break;
    case kActionRedraw:
      if (box.IsOpen()) {
        box.Redraw(con, items);
      } else {
        box.Open(con, items, choice, itemWidth, bottomRow, cfg);
      }
      action = kActionPoll;
      break;
    case kActionClose:
      box.Close(con);
      action = kActionRun;
      return;
    default:
      if (!box.IsOpen()) box.Open(con, items, choice, itemWidth, bottomRow, cfg);
      action = PollMenu(con, box, key) ? kActionDone : kActionPoll;
      break;
  }
  choice = box.Choice();
}

std::string RunVerticalMenu(Console& con, const std::vector<std::string>& items, int& choice,
                            int itemWidth, int bottomRow, const DisplayConfig& cfg) {
  VerticalMenu menu;
  std::string key;
  int action = kActionSetUp;
  do {
    menu.Call(con, items, choice, itemWidth, bottomRow, key, action, cfg);
  } while (action != kActionDone);
  return key;
}

}  // namespace quivora
