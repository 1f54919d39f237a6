// The window toolkit the dialogs are built from: pull-down menu bar, vertical
// menu, message box, pick list, numeric and text fields, file viewer and
// full-screen text editor. Each saves the screen under what it draws and puts
// it back when it closes; those given a DisplayConfig take colours and the
// mouse flag from it.
//
// Action codes (in/out) of the menus, the viewer and the editor:
//   0 run until done, then close; 1 set up and draw, return with 3;
//   2 draw again where it was, return with 3; 3 handle at most one key or
//   mouse event and return at once; 4 returned when the operator chose an
//   entry (Enter or a click) or pressed Esc; 5 close.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/display_config.h"
#include "console/console.h"

namespace quivora {

enum ToolkitAction : int {
  kActionRun = 0,
  kActionSetUp = 1,
  kActionRedraw = 2,
  kActionPoll = 3,
  kActionDone = 4,
  kActionClose = 5,
};

inline constexpr int kMenuCount = 5;
inline constexpr int kMenuItems = 14;  // item 0 is the title
// menuText[item][menu], menuState[item][menu] (non-zero: disabled).
using MenuText = std::array<std::array<std::string, kMenuCount>, kMenuItems>;
using MenuState = std::array<std::array<int, kMenuCount>, kMenuItems>;

class PullDownMenu {
 public:
  // menu (from 0) and item (from 1) are in/out; key returns the last key ("" none).
  // A choice (Enter or a click on an item) returns action 4 with key "\r", Esc
  // returns 4 with "\x1b"; F1 returns key "\0;" with action 3, the menu open.
  void Call(Console& con, const MenuText& text, const MenuState& state, int& menu, int& item,
            std::string& key, int& action, const DisplayConfig& cfg);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

class VerticalMenu {
 public:
  // A framed list whose top-left frame corner is the cursor position; items
  // from index 1 to the last non-empty one. choice is in/out (0 or out of range
  // starts at 1); key returns Enter ("\r") or Esc ("\x1b") when action comes back 4.
  void Call(Console& con, const std::vector<std::string>& items, int& choice, int itemWidth,
            int bottomRow, std::string& key, int& action, const DisplayConfig& cfg);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Runs a vertical menu at the cursor with action 1, then 3 until it returns 4,
// as the dialogs call it. The menu stays drawn (what follows opens over it, as
// on the DOS version's screens); the caller's own screen restore takes it away. Returns
// the key that ended it ("\r" or "\x1b").
std::string RunVerticalMenu(Console& con, const std::vector<std::string>& items, int& choice,
                            int itemWidth, int bottomRow, const DisplayConfig& cfg);

class MessageBox {
 public:
  // A non-empty text is wrapped at blanks into lines of at most width
  // characters in a double frame whose top row is the cursor row, centred,
  // with a shadow; an empty text removes the box last shown.
  void Show(Console& con, std::string_view text, int width, const DisplayConfig& cfg);

 private:
  SavedRect under_;      // what the box covers
  bool covering_ = false;
};

// A question in a message box at the cursor row (as MessageBox::Show), then
// the answer: Y is yes; any other key or a click is no, so the safe answer
// is the easy one. The box is removed before returning.
bool AskYesNo(Console& con, std::string_view question, int width, const DisplayConfig& cfg);

// A vertical menu at the cursor in which Space toggles a mark (character 251)
// and Enter toggles and ends, Esc ends; at most picks.size() - 1 marks (picks
// is indexed from 1). Returns the count; picks[1..count] are the marked item
// numbers in list order; the marks are taken off the texts.
int PickList(Console& con, std::vector<std::string>& items, std::vector<int>& picks,
             const DisplayConfig& cfg);

// Edits a real number at the cursor through a picture of intDigits "#", ".",
// decDigits "#". exitCode: 0 after Enter, Tab or Down; 1 after Shift+Tab or Up;
// 2 after Esc. The value takes the field's number on every exit.
void NumericField(Console& con, float& value, int intDigits, int decDigits, int& exitCode,
                  std::uint8_t colour);

// Edits text in place at (row, col); the field is as wide as the text passed.
// exitCode: the control character that ended it (13, 27, 9 ...), minus the
// scan code of an unhandled extended key; 0 on entry starts a fresh edit.
// On exit text holds the field's content and length its length without
// trailing blanks.
struct TextFieldOptions {
  int row = 1;
  int col = 1;
  std::uint8_t colourEditing = 7;
  std::uint8_t colourAfter = 7;  // the field's colour once it is left
  bool digitsOnly = false;       // other characters are refused
  bool capitals = false;         // letters are stored as capitals
  std::string_view words = {};   // what the field is called in words; empty: the label left of it
};
void TextField(Console& con, std::string& text, int& length, int& exitCode, const TextFieldOptions& options);

// A framed, scrolling view of a text file at the cursor, height rows by width
// columns. A missing file returns at once, showing nothing. The viewer keeps
// no state between calls: any action but 5 runs it until Esc, puts back the
// screen under it and leaves action 0.
void FileViewer(Console& con, const std::string& path, int width, int height, std::uint8_t colour,
                int& action);

struct EditorWindow {
  int rows = 14;
  int cols = 80;
  int wrapMargin = 0;
  int tabWidth = 4;
  int colour = 7;
  int frame = -1;  // -1 draws a frame
  // Starts in overtype rather than insert (Ins toggles either way): for a
  // file of fixed columns, where inserting shifts the fields after the cursor.
  bool overtype = false;
  // In words (the line mode, screen_words.h): what the text is
  // ("TARGETS.DAT"), its fixed columns, and the keys the caller's legend
  // names that come back to the caller ("Save Changes": F2).
  std::string name;
  std::vector<ScreenColumn> columns;
  std::vector<ScreenChoice> legend;
  // The editor's own state between calls (zero at the first call).
  struct State;
  std::shared_ptr<State> state;
};

// Edits lines (indexed from 1; index 0 unused) in a window at the cursor.
// The table's size is the capacity: no edit pushes a line out of it.
// Returns to the caller with key set for Esc, Ctrl+C and for keys it does not
// handle (function keys other than F1), with action 4; key is "" otherwise.
// action as above.
void TextEditor(Console& con, std::vector<std::string>& lines, std::string& key, int& action,
                EditorWindow& window);

}  // namespace quivora
