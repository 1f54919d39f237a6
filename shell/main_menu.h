// The pull-down main menu: its texts, its dispatch table and its loop.
#pragma once

#include <span>
#include <string_view>

#include "console/toolkit/toolkit.h"
#include "shell/run_state.h"

namespace quivora {

// The 65 menu texts, read row by row: the five titles, then item 1 of each
// menu, then item 2, and so on.
MenuText BuildMenuText();

// The help of one menu item: the item as the menu shows it, and what F1
// shows for it.
struct MenuHelp {
  std::string_view item;
  std::string_view text;
};

// Every item's help, in menu order.
std::span<const MenuHelp> MenuHelpTable();

// The help text of an item by its menu text; empty for titles, separators and
// texts that are no item.
std::string_view MenuHelpText(std::string_view itemText);

// F1 at the menu: the item's help in a message box from row 9, removed by the
// next key or click. Nothing for an item without help.
void ShowMenuHelp(RunState& state, std::string_view itemText);

// One dispatchable menu choice. Wrapped operations run inside a save and
// restore of the whole text screen done by the menu loop.
struct MenuCommand {
  int menu = 0;
  int item = 0;
  bool wrapped = false;
  void (*run)(RunState&) = nullptr;
};

// Runs the choice of (menu, item); combinations without a command do nothing.
// Returns false when the choice was Exit.
bool DispatchMenuChoice(RunState& state, int menu, int item);

// The main loop: polls the pull-down menu until a choice is made, dispatches
// it, and repeats until Exit.
void RunMainMenu(RunState& state);

}  // namespace quivora
