#include "world/screens/target_selection.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/trim.h"
#include "console/toolkit/toolkit.h"
#include "world/typed_target.h"

namespace quivora {

namespace {

constexpr std::uint8_t kBoxColour = 79;  // bright white on red
// Wider than the DOS version's eight characters, so that a ten-character
// locator, "prefix:" and slashed calls (4S7CGM/AVR) fit; as wide as the
// narrowest box (Given Prefix) leaves room for.
constexpr int kFieldWidth = 16;
constexpr int kListItemWidth = 35;
constexpr int kListBottomRow = 23;
constexpr int kFullListRow = 3;
constexpr int kFullListCol = 38;
constexpr int kNameRow = 14;
constexpr int kNameBaseCol = 35;
constexpr int kNameLength = 23;
constexpr int kScreenWidth = 80;
constexpr double kErrorPauseSeconds = 3.0;
constexpr const char* kEsc = "\x1b";
constexpr std::string_view kNotFound = "ERROR: CAN'T FIND PREFIX";

// Menu items of the labels of entries first..last (index 0 stays empty).
std::vector<std::string> LabelItems(const TargetTable& table, int first, int last) {
  std::vector<std::string> items(1);
  for (int i = first; i <= last; ++i) items.push_back(table.entries[static_cast<std::size_t>(i)].label);
  return items;
}

// The list of several matches: the chosen index, or -1 after Esc. choice is
// the highlighted item on entry and on return.
int ChooseAmongMatches(RunState& state, const TargetSelectionLayout& layout, int first, int last,
                       int& choice) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  con.Locate(layout.matchesRow, layout.matchesCol);
  const std::string key = RunVerticalMenu(con, LabelItems(state.targetTable, first, last), choice,
                                          kListItemWidth, kListBottomRow, state.displayConfig);
  con.RestoreRect(saved);
  if (key == kEsc) return -1;
  return first + choice - 1;
}

// 23 characters of the label from its first "-", beside the typed text, at
// most up to lastCol.
void ShowMatchedName(Console& con, const TargetEntry& entry, int col, int lastCol) {
  const auto dash = entry.label.find('-');
  if (dash == std::string::npos || col > lastCol) return;
  con.Locate(kNameRow, col);
  const int room = std::min(kNameLength, lastCol - col + 1);
  con.WriteColored(entry.label.substr(dash, static_cast<std::size_t>(room)), kBoxColour);
}

}  // namespace

bool RunPrefixBox(RunState& state, const TargetSelectionLayout& layout,
                  const TargetAction& action) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  con.Box(layout.frameTop, layout.frameLeft, layout.frameBottom, layout.frameRight, 1, kBoxColour);
  int matchesChoice = 1;
  for (;;) {
    con.Fill(layout.innerTop, layout.innerLeft, layout.innerBottom, layout.innerRight, kBoxColour);
    con.WriteAt(layout.labelRow, layout.labelCol, "Target:", kBoxColour);
    std::string field(kFieldWidth, ' ');
    int length = 0;
    int exitCode = 0;
    TextField(con, field, length, exitCode,
              {.row = layout.fieldRow, .col = layout.fieldCol, .colourEditing = kBoxColour,
               .colourAfter = kBoxColour, .capitals = true, .words = "Target call, prefix or locator"});
    std::string prefix(Trim(field));
    if (prefix.empty() || exitCode == 27) break;

    // A call the country file lists one by one finds its own line first;
    // otherwise a locator is a position, a portable call is read for its
    // place ("W1AW/KH6" is Hawaii), and a call of a country numbered by
    // call area finds its area's line.
    const std::string typed = prefix;
    const TypedTarget target = ReadTypedTarget(state.targetTable, typed, &state.exactCalls);
    if (const TargetEntry* own = TargetOfItsOwn(target)) {
      if (target.position) {
        // The field shows the locator as it is written: "JO62qm".
        std::string written = target.position->label;
        written.resize(kFieldWidth, ' ');
        con.WriteAt(layout.fieldRow, layout.fieldCol, written, kBoxColour);
      } else if (layout.showName) {
        // An exact call's target of its own: its name after the call.
        ShowMatchedName(con, *own, kNameBaseCol + static_cast<int>(typed.size()), layout.innerRight);
      }
      if (action(*own, TargetSource::PrefixBox) == AfterPick::EndDialog) {
        con.RestoreRect(saved);
        return true;
      }
      continue;
    }
    const CallMatch& match = target.match;
    prefix = match.matched;
    const std::int16_t first = match.first;
    const std::int16_t last = match.last;
    if (!target.refusal.empty() || first == -1) {
      const int room = layout.innerRight - layout.errorCol + 1;
      const std::string message = target.refusal.empty() ? std::string(kNotFound)
                                  : static_cast<int>(target.boxText.size()) <= room ? target.boxText
                                                                                    : target.narrowBoxText;
      con.Beep();
      con.WriteAt(layout.errorRow, layout.errorCol, message, kBoxColour);
      con.Say(target.refusal.empty() ? std::string(kNotFound) : target.boxText);
      con.Pause(kErrorPauseSeconds);
      continue;
    }
    int chosen = first;
    if (first < last) {
      if (!layout.keepMatchesChoice) matchesChoice = 1;
      chosen = ChooseAmongMatches(state, layout, first, last, matchesChoice);
      if (chosen < 0) continue;
    }
    if (layout.showName) {
      // The name follows the matched text; when the place came from elsewhere
      // in the call, it follows the whole typed text so that stays readable.
      // (cut at the box's inner edge).
      const bool inPlace = typed.starts_with(prefix);
      const std::size_t shown = inPlace ? prefix.size() : typed.size();
      ShowMatchedName(con, state.targetTable.entries[static_cast<std::size_t>(chosen)],
                      kNameBaseCol + static_cast<int>(shown), inPlace ? kScreenWidth : layout.innerRight);
    }
    if (action(state.targetTable.entries[static_cast<std::size_t>(chosen)], TargetSource::PrefixBox) ==
        AfterPick::EndDialog) {
      con.RestoreRect(saved);
      return true;
    }
  }
  con.RestoreRect(saved);
  return false;
}

bool RunFullTargetList(RunState& state, const TargetAction& action) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  const int count = state.targetTable.count;
  const std::vector<std::string> items = LabelItems(state.targetTable, 1, count);
  int choice = 1;
  bool ended = false;
  for (;;) {
    con.Locate(kFullListRow, kFullListCol);
    const std::string key =
        RunVerticalMenu(con, items, choice, kListItemWidth, kListBottomRow, state.displayConfig);
    // An empty table has nothing to choose: Enter then leaves like Esc.
    if (key == kEsc || choice < 1 || choice > count) break;
    if (action(state.targetTable.entries[static_cast<std::size_t>(choice)], TargetSource::FullList) ==
        AfterPick::EndDialog) {
      ended = true;
      break;
    }
  }
  con.RestoreRect(saved);
  return ended;
}

bool RunTargetSelection(RunState& state, const TargetSelectionLayout& layout,
                        const TargetAction& action) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  const std::vector<std::string> items = {"", std::string(layout.enterItem),
                                          std::string(layout.listItem)};
  int choice = 1;
  bool ended = false;
  while (!ended) {
    con.Locate(layout.menuRow, layout.menuCol);
    const std::string key = RunVerticalMenu(con, items, choice, layout.menuItemWidth,
                                            layout.menuBottomRow, state.displayConfig);
    if (key == kEsc) break;
    if (choice == 1) {
      ended = RunPrefixBox(state, layout, action);
    } else if (choice == 2) {
      ended = RunFullTargetList(state, action);
    }
  }
  con.RestoreRect(saved);
  return ended;
}

}  // namespace quivora
