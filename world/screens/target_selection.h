// The dialog by which Target Sunrise/Sunset, Distance & Bearing, Given
// Prefix and Make Forecast choose one entry of the target database: a
// two-item menu, the prefix box (a typed call sign resolved with
// MatchPrefix, with the list of several matches when a key is shared, or
// a Maidenhead locator, which names its square as an entry of its own) and
// the full list of entries. Each feature gives its screen positions in a
// layout record and its own action for the chosen entry.
#pragma once

#include <functional>
#include <string_view>

#include "shell/run_state.h"

namespace quivora {

struct TargetSelectionLayout {
  int menuRow = 10;  // top-left frame corner of the two-item menu
  int menuCol = 20;
  int menuItemWidth = 21;
  int menuBottomRow = 20;
  std::string_view enterItem = "Enter callsign/prefix";
  std::string_view listItem = "Select from list";
  // The prefix box: its frame and the area cleared before each prompt.
  int frameTop = 13, frameLeft = 24, frameBottom = 17, frameRight = 65;
  int innerTop = 14, innerLeft = 25, innerBottom = 16, innerRight = 64;
  int labelRow = 14, labelCol = 26;  // "Target:"
  int fieldRow = 14, fieldCol = 34;
  int errorRow = 15, errorCol = 26;
  int matchesRow = 15, matchesCol = 38;  // list of several matches
  bool showName = true;                  // the entry's name beside the typed text
  bool keepMatchesChoice = false;        // lists of several matches reopen on the last item
};

// The defaults above are those of Distance & Bearing.
inline constexpr TargetSelectionLayout kDistanceBearingLayout{};
inline constexpr TargetSelectionLayout kTargetSunLayout{
    .menuItemWidth = 23,
    .listItem = "Select target from list",
    .frameBottom = 16, .frameRight = 63,
    .innerBottom = 15, .innerRight = 62};
inline constexpr TargetSelectionLayout kGivenPrefixLayout{
    .menuRow = 5,
    .frameTop = 8, .frameLeft = 17, .frameBottom = 11, .frameRight = 43,
    .innerTop = 9, .innerLeft = 18, .innerBottom = 10, .innerRight = 42,
    .labelRow = 9, .labelCol = 19,
    .fieldRow = 9, .fieldCol = 27,
    .errorRow = 10, .errorCol = 19,
    .matchesRow = 3, .matchesCol = 38,
    .showName = false,
    .keepMatchesChoice = true};
inline constexpr TargetSelectionLayout kMakeForecastLayout{
    .frameBottom = 16, .frameRight = 62,
    .innerBottom = 15, .innerRight = 61,
    .showName = false};

enum class TargetSource { PrefixBox, FullList };

// What the dialog does after a feature's action.
enum class AfterPick { Continue, EndDialog };

// A feature's action for the chosen entry: one of the TargetTable's, or a
// locator's square typed in the prefix box.
using TargetAction = std::function<AfterPick(const TargetEntry& entry, TargetSource source)>;

// The whole dialog: the two-item menu until Esc (or until the action ends the
// dialog), the screen restored as it was before. Returns true when the
// action ended the dialog.
bool RunTargetSelection(RunState& state, const TargetSelectionLayout& layout,
                        const TargetAction& action);

// The prefix box: prompts until an empty text or Esc, running the action for
// every entry chosen. Returns true when the action ended the dialog.
bool RunPrefixBox(RunState& state, const TargetSelectionLayout& layout,
                  const TargetAction& action);

// The full list of entries at row 3, column 38, until Esc. Returns true when
// the action ended the dialog.
bool RunFullTargetList(RunState& state, const TargetAction& action);

}  // namespace quivora
