// Full-screen text editor over a table of lines indexed from 1.
//
// The window's top-left corner is the cursor position at set-up. With a frame
// (frame flag -1) the text sits inside a double frame whose top line carries
// the cursor position and mode, whose right column is a vertical scroll bar
// and whose bottom line is a horizontal scroll bar; the top-left and
// bottom-right corners can be dragged to resize the window, and the margin
// mark on the top line (shown when a wrap margin is set) can be dragged to
// move the margin.
//
// The table's size is the editor's capacity: a change that would push a line
// out of the last slot is refused with a beep, so no text is ever lost.
//
// Blocks: Shift with a cursor key starts marking; a column block when the
// first move is sideways (Shift+Right or Shift+Left), otherwise whole lines.
// A mouse drag marks a column block. The next key that is not a marking move
// copies the block to the paste buffer and then does its own work, except Del,
// which copies and deletes the block, and Esc, which only drops the mark.
// Shift+Ins pastes: lines above the cursor line, columns at the cursor.
//
// F1 shows the key help until the next key or click. Esc and the function
// keys the editor does not handle come back in key with action 4.
#include <algorithm>
#include <cctype>

#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_input.h"

namespace quivora {

namespace {

constexpr int kMaxColumn = 1024;  // how far right the cursor may go
constexpr int kMinRows = 4;
constexpr int kMinCols = 16;
constexpr char kMarginMark = '\x1F';  // ▼ on the top frame line

const char* const kHelpLines[] = {
    "Home / End           start / end of line",
    "Ctrl+Home / Ctrl+End top / bottom of window",
    "PgUp / PgDn          previous / next page",
    "Ctrl+PgUp / PgDn     first / last page",
    "Ctrl+Left / Right    previous / next word",
    "Ctrl+Y               delete line",
    "Ctrl+N               insert line above",
    "Ins                  insert / overtype",
    "Shift+arrows         mark lines (Shift+Right",
    "                     first: mark columns)",
    "Del                  cut the marked block",
    "Shift+Ins            paste",
    "Esc                  leave the editor",
    "",
    "Press any key to continue",
};

bool IsWordChar(char c) { return c != ' ' && c != '\t'; }

std::uint8_t Inverse(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) | (attr & 0x08));
}

bool IsFunctionKey(int scan) {
  return (scan >= 59 && scan <= 68) || (scan >= 84 && scan <= 113) || (scan >= 133 && scan <= 140);
}

}  // namespace

struct EditorWindow::State {
  enum class Block { None, Lines, Columns };
  enum class Drag { None, Block, TopLeft, BottomRight, Margin };

  bool open = false;
  SavedRect under;
  int top = 1, left = 1;
  int rows = 0, cols = 0;  // current window size (the record's until resized)
  int margin = 0;
  int line = 1;     // cursor line (1-based)
  int col = 0;      // cursor column (0-based)
  int topLine = 1;  // first line shown
  int leftCol = 0;  // first column shown
  int lineCount = 1;
  bool insert = true;
  Block block = Block::None;
  int anchorLine = 1, anchorCol = 0;
  Block pasteKind = Block::None;
  std::vector<std::string> paste;
  Drag drag = Drag::None;
  int dragRow = 0, dragCol = 0;
};

namespace {

using State = EditorWindow::State;

class Editor {
 public:
  Editor(Console& con, std::vector<std::string>& lines, EditorWindow& win)
      : con_(con), lines_(lines), win_(win), s_(*win.state) {}

  void Open() {
    if (s_.open) Close();
    s_ = State{};
    if (lines_.size() < 2) lines_.resize(2);
    s_.top = con_.CursorRow();
    s_.left = con_.CursorCol();
    s_.rows = std::max(win_.rows, Framed() ? kMinRows : 1);
    s_.cols = std::max(win_.cols, Framed() ? kMinCols : 1);
    s_.margin = std::max(win_.wrapMargin, 0);
    s_.insert = !win_.overtype;
    s_.lineCount = 1;
    for (int i = Capacity(); i >= 1; --i) {
      if (!Line(i).empty()) {
        s_.lineCount = i;
        break;
      }
    }
    s_.under = con_.SaveScreen();
    s_.open = true;
    con_.ShowCursor(true);
    Draw();
  }

  void Close() {
    if (!s_.open) return;
    con_.RestoreRect(s_.under);
    con_.ShowCursor(false);
    s_.open = false;
  }

  bool IsOpen() const { return s_.open; }

  void Redraw() {
    if (lines_.size() < 2) lines_.resize(2);
    s_.lineCount = std::clamp(s_.lineCount, 1, Capacity());
    Draw();
  }

  // One event. Returns true with key set when the key is for the caller.
  bool Poll(std::string& key) {
    key.clear();
    if (con_.Speaks()) con_.SetAsk(LineAsk());
    const std::string raw = con_.InKey();
    if (!raw.empty()) {
      const toolkit::Key k = toolkit::NormaliseKey(raw, con_.LastKeyModifiers());
      if (HandleKey(k)) {
        key = raw;
        return true;
      }
      Draw();
      return false;
    }
    if (con_.MousePresent()) PollMouse();
    return false;
  }

 private:
  bool Framed() const { return win_.frame == -1; }
  int Capacity() const { return static_cast<int>(lines_.size()) - 1; }
  std::string& Line(int i) { return lines_[static_cast<std::size_t>(i)]; }
  int TextTop() const { return s_.top + (Framed() ? 1 : 0); }
  int TextLeft() const { return s_.left + (Framed() ? 1 : 0); }
  int TextRows() const {
    const int rows = s_.rows - (Framed() ? 2 : 0);
    return std::max(1, std::min(rows, con_.Rows() - TextTop() + 1));
  }
  int TextCols() const {
    const int cols = s_.cols - (Framed() ? 2 : 0);
    return std::max(1, std::min(cols, con_.Cols() - TextLeft() + 1));
  }
  int Bottom() const { return std::min(s_.top + s_.rows - 1, con_.Rows()); }
  int Right() const { return std::min(s_.left + s_.cols - 1, con_.Cols()); }
  std::uint8_t Colour() const { return static_cast<std::uint8_t>(win_.colour); }
  int Widest() {
    int w = s_.col + 1;
    for (int i = 1; i <= s_.lineCount; ++i) w = std::max(w, static_cast<int>(Line(i).size()));
    return w;
  }
  toolkit::ScrollBar VBar() const { return {Right(), TextTop(), TextTop() + TextRows() - 1}; }

  // ---- words ---------------------------------------------------------------
  // The question in words: the cursor's line among the text's, with the keys
  // a typed answer is made of. Made only where a back end reads it.
  ScreenAsk LineAsk() {
    static const ScreenEditKeys kKeys{
        .up = ScanKey(kScanUp),
        .down = ScanKey(kScanDown),
        .home = ScanKey(kScanHome),
        .right = ScanKey(kScanRight),
        .del = ScanKey(kScanDel),
        .insertOrOvertype = ScanKey(kScanIns),
        .insertLine = CharKey(14),
        .deleteLine = CharKey(25),
        .lastLine = ScanKey(kScanCtrlPgDn),
        .newLine = EnterKey(),
    };
    ScreenAsk ask;
    ask.kind = ScreenAsk::Kind::Edit;
    ask.title = win_.name.empty() ? con_.AskTitle() : win_.name;
    const int count = std::max(s_.lineCount, s_.line);
    ask.lines.assign(lines_.begin() + 1, lines_.begin() + 1 + count);
    ask.line = s_.line;
    ask.value = Line(s_.line);
    ask.most = Capacity();
    ask.inserting = s_.insert;
    ask.columns = win_.columns;
    ask.choices = win_.legend;
    ask.editKeys = kKeys;
    ask.back = {EscKey()};
    ask.focusRow = con_.CursorRow();
    ask.focusCol = con_.CursorCol();
    return ask;
  }

  // ---- drawing ------------------------------------------------------------
  bool InBlock(int line, int col) const {
    const int l1 = std::min(s_.anchorLine, s_.line), l2 = std::max(s_.anchorLine, s_.line);
    if (s_.block == State::Block::None || line < l1 || line > l2) return false;
    if (s_.block == State::Block::Lines) return true;
    const int c1 = std::min(s_.anchorCol, s_.col), c2 = std::max(s_.anchorCol, s_.col);
    return col >= c1 && col < c2;
  }

  void Scroll() {
    s_.topLine = std::clamp(s_.topLine, std::max(1, s_.line - TextRows() + 1), s_.line);
    s_.leftCol = std::clamp(s_.leftCol, std::max(0, s_.col - TextCols() + 1), s_.col);
  }

  void Draw() {
    Scroll();
    const std::uint8_t attr = Colour();
    const int rows = TextRows(), cols = TextCols();
    if (Framed()) DrawFrame();
    for (int r = 0; r < rows; ++r) {
      const int idx = s_.topLine + r;
      const std::string text = idx <= Capacity() ? Line(idx) : std::string();
      std::string shown;
      if (static_cast<std::size_t>(s_.leftCol) < text.size()) {
        shown = text.substr(static_cast<std::size_t>(s_.leftCol));
      }
      shown = toolkit::Fit(shown, cols);
      con_.WriteAt(TextTop() + r, TextLeft(), shown, attr);
      if (s_.block == State::Block::None) continue;
      for (int c = 0; c < cols; ++c) {
        if (InBlock(idx, s_.leftCol + c)) {
          con_.WriteAt(TextTop() + r, TextLeft() + c, shown.substr(static_cast<std::size_t>(c), 1),
                       Inverse(attr));
        }
      }
    }
    con_.Locate(TextTop() + s_.line - s_.topLine, TextLeft() + s_.col - s_.leftCol);
  }

  void DrawFrame() {
    const std::uint8_t attr = Colour();
    const int top = s_.top, left = s_.left, bottom = Bottom(), right = Right();
    con_.Box(top, left, bottom, right, 2, attr);
    const std::string status = " Line " + std::to_string(s_.line) + "  Col " +
                               std::to_string(s_.col + 1) +
                               (s_.insert ? "  Insert " : "  Overtype ");
    if (static_cast<int>(status.size()) <= right - left - 3) {
      con_.WriteAt(top, left + 2, status, attr);
    }
    if (s_.margin > 0) {
      const int mc = TextLeft() + s_.margin - 1 - s_.leftCol;
      if (mc > left && mc < right) con_.WriteAt(top, mc, std::string(1, kMarginMark), attr);
    }
    if (TextRows() >= 2) VBar().Draw(con_, s_.topLine, TextRows(), std::max(s_.lineCount, 1), attr);
    // Horizontal bar along the bottom frame line.
    const int l = TextLeft(), r = TextLeft() + TextCols() - 1;
    if (r - l < 2 || bottom <= top) return;
    con_.WriteAt(bottom, l, std::string(1, toolkit::cp437::kArrowLeft), attr);
    con_.WriteAt(bottom, r, std::string(1, toolkit::cp437::kArrowRight), attr);
    const int track = r - l - 1;
    const int range = std::max(1, Widest() - TextCols() + 1);
    const int thumb = l + 1 + std::min(track - 1, s_.leftCol * (track - 1) / range);
    for (int c = l + 1; c < r; ++c) {
      con_.WriteAt(bottom, c,
                   std::string(1, c == thumb ? toolkit::cp437::kThumb : toolkit::cp437::kTrack),
                   attr);
    }
  }

  void ShowHelp() {
    int widest = 0;
    for (const char* l : kHelpLines)
      widest = std::max(widest, static_cast<int>(std::string_view(l).size()));
    const int n = static_cast<int>(std::size(kHelpLines));
    const int top = std::max(1, (con_.Rows() - n - 2) / 2 + 1);
    const int left = std::max(1, (con_.Cols() - widest - 4) / 2 + 1);
    const int bottom = std::min(con_.Rows(), top + n + 1);
    const int right = std::min(con_.Cols(), left + widest + 3);
    const SavedRect under = toolkit::SaveClipped(con_, top, left, bottom, right);
    const std::uint8_t attr = Inverse(Colour());
    con_.Box(top, left, bottom, right, 1, attr);
    // Said without the closing line: the wait says its own.
    for (int i = 0; i + 1 < n; ++i) {
      if (*kHelpLines[i] != '\0') con_.Say(kHelpLines[i]);
    }
    for (int i = 0; i < n && top + 1 + i < bottom; ++i) {
      toolkit::WriteClipped(con_, top + 1 + i, left + 1, toolkit::InMargins(kHelpLines[i], widest),
                            attr);
    }
    toolkit::WaitEvent(con_, con_.MousePresent());
    con_.RestoreRect(under);
  }

  // ---- editing -------------------------------------------------------------
  bool Full() const { return s_.lineCount >= Capacity(); }

  // A beep alone does not say why a line did not appear: a box does, until
  // a key or click.
  void TellFull() {
    con_.Beep();
    const std::string text =
        "The text is full: it holds " + std::to_string(Capacity()) + " lines at most. Delete one first.";
    const int row = con_.CursorRow();
    const int col = con_.CursorCol();
    // In the window's own colours reversed, as the help box is drawn.
    DisplayConfig colours;
    colours.frameColor = colours.itemColor = Inverse(Colour());
    MessageBox box;
    con_.Locate(std::max(1, s_.top + 3), 1);
    box.Show(con_, text, 44, colours);
    con_.WaitKeyOrClick();
    box.Show(con_, "", 44, colours);
    con_.Locate(row, col);
  }

  bool InsertLine(int at, std::string text) {
    if (Full()) {
      TellFull();
      return false;
    }
    for (int i = s_.lineCount; i >= at; --i) Line(i + 1) = std::move(Line(i));
    Line(at) = std::move(text);
    ++s_.lineCount;
    return true;
  }

  void DeleteLine(int at) {
    for (int i = at; i < s_.lineCount; ++i) Line(i) = std::move(Line(i + 1));
    Line(s_.lineCount).clear();
    s_.lineCount = std::max(1, s_.lineCount - 1);
  }

  void PadTo(std::string& text, int col) {
    if (static_cast<int>(text.size()) < col) text.resize(static_cast<std::size_t>(col), ' ');
  }

  void TypeChar(char c) {
    std::string& text = Line(s_.line);
    PadTo(text, s_.col);
    if (s_.insert || s_.col >= static_cast<int>(text.size())) {
      text.insert(static_cast<std::size_t>(s_.col), 1, c);
    } else {
      text[static_cast<std::size_t>(s_.col)] = c;
    }
    s_.col = std::min(s_.col + 1, kMaxColumn);
    if (s_.margin > 0 && static_cast<int>(text.size()) > s_.margin) Wrap();
  }

  // Moves the word that crossed the margin to a new line below.
  void Wrap() {
    std::string& text = Line(s_.line);
    const auto margin = static_cast<std::size_t>(s_.margin);
    auto cut = text.rfind(' ', margin);
    const bool atBlank = cut != std::string::npos && cut > 0;
    if (!atBlank) cut = margin;
    std::string tail = text.substr(atBlank ? cut + 1 : cut);
    if (Full()) return;
    const std::string head = text.substr(0, cut);
    const int tailStart = static_cast<int>(atBlank ? cut + 1 : cut);
    Line(s_.line) = head;
    InsertLine(s_.line + 1, tail);
    if (s_.col >= tailStart) {
      s_.col -= tailStart;
      ++s_.line;
    }
  }

  void SplitLine() {
    if (!s_.insert) {
      if (s_.line < Capacity()) {
        ++s_.line;
        s_.lineCount = std::max(s_.lineCount, s_.line);
      }
      s_.col = 0;
      return;
    }
    std::string& text = Line(s_.line);
    std::string tail;
    if (static_cast<std::size_t>(s_.col) < text.size()) {
      tail = text.substr(static_cast<std::size_t>(s_.col));
      text.resize(static_cast<std::size_t>(s_.col));
    }
    if (InsertLine(s_.line + 1, tail)) {
      ++s_.line;
      s_.col = 0;
    } else {
      Line(s_.line) += tail;
    }
  }

  void JoinNext() {
    if (s_.line >= s_.lineCount) return;
    std::string& text = Line(s_.line);
    PadTo(text, s_.col);
    text += Line(s_.line + 1);
    DeleteLine(s_.line + 1);
  }

  void Backspace() {
    if (s_.col > 0) {
      --s_.col;
      std::string& text = Line(s_.line);
      if (static_cast<std::size_t>(s_.col) < text.size())
        text.erase(static_cast<std::size_t>(s_.col), 1);
    } else if (s_.line > 1) {
      --s_.line;
      s_.col = static_cast<int>(Line(s_.line).size());
      JoinNext();
    }
  }

  void Delete() {
    std::string& text = Line(s_.line);
    if (static_cast<std::size_t>(s_.col) < text.size()) {
      text.erase(static_cast<std::size_t>(s_.col), 1);
    } else {
      JoinNext();
    }
  }

  void WordLeft() {
    const std::string& text = Line(s_.line);
    int c = std::min(s_.col, static_cast<int>(text.size()));
    if (c == 0) {
      if (s_.line > 1) {
        --s_.line;
        s_.col = static_cast<int>(Line(s_.line).size());
      }
      return;
    }
    while (c > 0 && !IsWordChar(text[static_cast<std::size_t>(c - 1)])) --c;
    while (c > 0 && IsWordChar(text[static_cast<std::size_t>(c - 1)])) --c;
    s_.col = c;
  }

  void WordRight() {
    const std::string& text = Line(s_.line);
    const int n = static_cast<int>(text.size());
    int c = s_.col;
    if (c >= n) {
      if (s_.line < s_.lineCount) {
        ++s_.line;
        s_.col = 0;
        const std::string& next = Line(s_.line);
        while (s_.col < static_cast<int>(next.size()) &&
               !IsWordChar(next[static_cast<std::size_t>(s_.col)]))
          ++s_.col;
      }
      return;
    }
    while (c < n && IsWordChar(text[static_cast<std::size_t>(c)])) ++c;
    while (c < n && !IsWordChar(text[static_cast<std::size_t>(c)])) ++c;
    s_.col = c;
  }

  // ---- blocks ----------------------------------------------------------------
  void CopyBlock() {
    const int l1 = std::min(s_.anchorLine, s_.line), l2 = std::max(s_.anchorLine, s_.line);
    s_.paste.clear();
    s_.pasteKind = s_.block;
    if (s_.block == State::Block::Lines) {
      for (int i = l1; i <= l2; ++i) s_.paste.push_back(Line(i));
      return;
    }
    const int c1 = std::min(s_.anchorCol, s_.col), c2 = std::max(s_.anchorCol, s_.col);
    for (int i = l1; i <= l2; ++i) {
      const std::string& text = Line(i);
      std::string part = static_cast<std::size_t>(c1) < text.size()
                             ? text.substr(static_cast<std::size_t>(c1))
                             : "";
      s_.paste.push_back(toolkit::Fit(part, c2 - c1));
    }
  }

  void DeleteBlock() {
    const int l1 = std::min(s_.anchorLine, s_.line), l2 = std::max(s_.anchorLine, s_.line);
    const int c1 = std::min(s_.anchorCol, s_.col), c2 = std::max(s_.anchorCol, s_.col);
    if (s_.block == State::Block::Lines) {
      for (int i = l1; i <= l2; ++i) DeleteLine(l1);
      s_.line = std::min(l1, s_.lineCount);
      s_.col = 0;
    } else {
      for (int i = l1; i <= l2; ++i) {
        std::string& text = Line(i);
        if (static_cast<std::size_t>(c1) < text.size()) {
          text.erase(static_cast<std::size_t>(c1), static_cast<std::size_t>(c2 - c1));
        }
      }
      s_.line = l1;
      s_.col = c1;
    }
  }

  void Paste() {
    const int n = static_cast<int>(s_.paste.size());
    if (n == 0) return;
    if (s_.pasteKind == State::Block::Lines) {
      if (s_.lineCount + n > Capacity()) {
        TellFull();
        return;
      }
      for (int i = n - 1; i >= 0; --i) InsertLine(s_.line, s_.paste[static_cast<std::size_t>(i)]);
      return;
    }
    if (s_.line + n - 1 > Capacity()) {
      TellFull();
      return;
    }
    for (int i = 0; i < n; ++i) {
      std::string& text = Line(s_.line + i);
      PadTo(text, s_.col);
      text.insert(static_cast<std::size_t>(s_.col), s_.paste[static_cast<std::size_t>(i)]);
    }
    s_.lineCount = std::max(s_.lineCount, s_.line + n - 1);
  }

  static bool IsMove(const toolkit::Key& k) {
    switch (k.scan) {
      case kScanUp:
      case kScanDown:
      case kScanLeft:
      case kScanRight:
      case kScanHome:
      case kScanEnd:
      case kScanPgUp:
      case kScanPgDn:
      case kScanCtrlLeft:
      case kScanCtrlRight:
      case kScanCtrlHome:
      case kScanCtrlEnd:
      case kScanCtrlPgUp:
      case kScanCtrlPgDn: return !k.IsChar();
      default: return false;
    }
  }

  void Move(const toolkit::Key& k) {
    const int page = TextRows();
    switch (k.scan) {
      case kScanUp: s_.line = std::max(1, s_.line - 1); break;
      case kScanDown: s_.line = std::min(s_.lineCount, s_.line + 1); break;
      case kScanLeft: s_.col = std::max(0, s_.col - 1); break;
      case kScanRight: s_.col = std::min(kMaxColumn, s_.col + 1); break;
      case kScanHome: s_.col = 0; break;
      case kScanEnd: s_.col = static_cast<int>(Line(s_.line).size()); break;
      case kScanPgUp:
        s_.line = std::max(1, s_.line - page);
        s_.topLine = std::max(1, s_.topLine - page);
        break;
      case kScanPgDn:
        s_.line = std::min(s_.lineCount, s_.line + page);
        s_.topLine = std::max(1, std::min(s_.lineCount - page + 1, s_.topLine + page));
        break;
      case kScanCtrlHome: s_.line = s_.topLine; break;
      case kScanCtrlEnd: s_.line = std::min(s_.lineCount, s_.topLine + page - 1); break;
      case kScanCtrlPgUp:
        s_.line = 1;
        s_.col = 0;
        s_.topLine = 1;
        break;
      case kScanCtrlPgDn:
        s_.line = s_.lineCount;
        s_.col = static_cast<int>(Line(s_.line).size());
        s_.topLine = std::max(1, s_.lineCount - page + 1);
        break;
      case kScanCtrlLeft: WordLeft(); break;
      case kScanCtrlRight: WordRight(); break;
      default: break;
    }
  }

  // True when the key goes back to the caller.
  bool HandleKey(const toolkit::Key& k) {
    if (IsMove(k) && k.Shift()) {
      if (s_.block == State::Block::None) {
        const bool sideways = k.IsScan(kScanRight) || k.IsScan(kScanLeft);
        s_.block = sideways ? State::Block::Columns : State::Block::Lines;
        s_.anchorLine = s_.line;
        s_.anchorCol = s_.col;
      }
      Move(k);
      return false;
    }
    if (s_.block != State::Block::None) {
      const bool esc = k.IsChar() && k.ch == 27;
      if (!esc) CopyBlock();
      const bool del = k.IsScan(kScanDel);
      if (del) DeleteBlock();
      s_.block = State::Block::None;
      if (esc || del) return false;
    }
    if (k.IsChar()) {
      switch (k.ch) {
        case 27: return true;
        case 3: return true;  // Ctrl+C, when the console hands it over: the caller's to answer
        case '\r': SplitLine(); return false;
        case 8: Backspace(); return false;
        case '\t': {
          const int tab = std::max(1, win_.tabWidth);
          // Counted, not run until the cursor reaches the stop: the cursor
          // stops at the last column, and a wrap moves it to the next line.
          const int target = std::min((s_.col / tab + 1) * tab, kMaxColumn);
          if (s_.insert) {
            for (int spaces = target - s_.col; spaces > 0; --spaces) TypeChar(' ');
          } else {
            s_.col = std::max(s_.col, target);
          }
          return false;
        }
        case 25:
          DeleteLine(s_.line);
          s_.line = std::min(s_.line, s_.lineCount);
          s_.col = 0;
          return false;
        case 14:
          if (InsertLine(s_.line, "")) s_.col = 0;
          return false;
        default:
          if (k.ch >= 32) TypeChar(static_cast<char>(k.ch));
          return false;
      }
    }
    if (IsMove(k)) {
      Move(k);
      return false;
    }
    if (k.IsScan(kScanIns)) {
      if (k.Shift()) {
        Paste();
      } else {
        s_.insert = !s_.insert;
      }
      return false;
    }
    if (k.IsScan(kScanDel)) {
      Delete();
      return false;
    }
    if (k.IsScan(kScanF1)) {
      ShowHelp();
      return false;
    }
    return IsFunctionKey(k.scan);
  }

  // ---- mouse -----------------------------------------------------------------
  // A press is taken where the button went down; the pointer as it stands
  // after the reads is where the drag is now.
  void PollMouse() {
    int pressX = 0, pressY = 0;
    const int presses = con_.MousePressCount(kButtonLeft, pressX, pressY);
    int x = 0, y = 0, buttons = 0;
    con_.MouseStatus(x, y, buttons);
    int row = 0, col = 0;
    toolkit::CellOfMouse(con_, x, y, row, col);
    if (presses > 0) {
      int pressRow = 0, pressCol = 0;
      toolkit::CellOfMouse(con_, pressX, pressY, pressRow, pressCol);
      Press(pressRow, pressCol);
      if (s_.drag != State::Drag::None && (row != pressRow || col != pressCol)) DragTo(row, col);
      if ((buttons & kButtonLeft) == 0) s_.drag = State::Drag::None;
    } else if (s_.drag == State::Drag::None) {
      return;
    } else if (row != s_.dragRow || col != s_.dragCol) {
      // A release may arrive together with the last move: the drag ends there.
      DragTo(row, col);
      if ((buttons & kButtonLeft) == 0) s_.drag = State::Drag::None;
    } else {
      if ((buttons & kButtonLeft) == 0) s_.drag = State::Drag::None;
      return;
    }
    Draw();
  }

  bool InText(int row, int col) const {
    return row >= TextTop() && row < TextTop() + TextRows() && col >= TextLeft() &&
           col < TextLeft() + TextCols();
  }

  void CursorToCell(int row, int col) {
    s_.line = std::clamp(s_.topLine + row - TextTop(), 1, s_.lineCount);
    s_.col = std::clamp(s_.leftCol + col - TextLeft(), 0, kMaxColumn);
  }

  void Press(int row, int col) {
    s_.dragRow = row;
    s_.dragCol = col;
    if (InText(row, col)) {
      if (s_.block != State::Block::None) {
        CopyBlock();
        s_.block = State::Block::None;
      }
      CursorToCell(row, col);
      s_.drag = State::Drag::Block;
      s_.anchorLine = s_.line;
      s_.anchorCol = s_.col;
      return;
    }
    s_.drag = State::Drag::None;
    if (!Framed()) return;
    const int bottom = Bottom(), right = Right();
    if (row == s_.top && col == s_.left) {
      s_.drag = State::Drag::TopLeft;
    } else if (row == bottom && col == right) {
      s_.drag = State::Drag::BottomRight;
    } else if (row == s_.top && s_.margin > 0 && col == TextLeft() + s_.margin - 1 - s_.leftCol) {
      s_.drag = State::Drag::Margin;
    } else if (col == right) {
      const int page = TextRows();
      const int lastTop = std::max(1, s_.lineCount - page + 1);
      const toolkit::ScrollBar::Part part =
          VBar().Hit(row, col, s_.topLine, page, std::max(s_.lineCount, 1));
      const int topLine = std::clamp(s_.topLine + toolkit::ScrollBar::Scroll(part, page), 1, lastTop);
      s_.line = std::clamp(s_.line + topLine - s_.topLine, topLine, topLine + page - 1);
      s_.line = std::min(s_.line, s_.lineCount);
      s_.topLine = topLine;
    } else if (row == bottom) {
      const int l = TextLeft(), r = TextLeft() + TextCols() - 1;
      int leftCol = s_.leftCol;
      if (col == l)
        leftCol -= 1;
      else if (col == r)
        leftCol += 1;
      else if (col > l && col < r)
        leftCol += (col - l < (r - l) / 2) ? -TextCols() : TextCols();
      leftCol = std::clamp(leftCol, 0, kMaxColumn);
      s_.col = std::clamp(s_.col + leftCol - s_.leftCol, leftCol, leftCol + TextCols() - 1);
      s_.leftCol = leftCol;
    }
  }

  void DragTo(int row, int col) {
    s_.dragRow = row;
    s_.dragCol = col;
    switch (s_.drag) {
      case State::Drag::Block:
        CursorToCell(std::clamp(row, TextTop(), TextTop() + TextRows() - 1),
                     std::clamp(col, TextLeft(), TextLeft() + TextCols()));
        s_.block = (s_.line != s_.anchorLine || s_.col != s_.anchorCol) ? State::Block::Columns
                                                                        : State::Block::None;
        break;
      case State::Drag::BottomRight:
        con_.RestoreRect(s_.under);
        s_.rows = std::clamp(row - s_.top + 1, kMinRows, con_.Rows() - s_.top + 1);
        s_.cols = std::clamp(col - s_.left + 1, kMinCols, con_.Cols() - s_.left + 1);
        break;
      case State::Drag::TopLeft: {
        con_.RestoreRect(s_.under);
        const int bottom = s_.top + s_.rows - 1, right = s_.left + s_.cols - 1;
        s_.top = std::clamp(row, 1, bottom - kMinRows + 1);
        s_.left = std::clamp(col, 1, right - kMinCols + 1);
        s_.rows = bottom - s_.top + 1;
        s_.cols = right - s_.left + 1;
        break;
      }
      case State::Drag::Margin:
        s_.margin = std::clamp(s_.leftCol + col - TextLeft() + 1, 1, kMaxColumn);
        break;
      case State::Drag::None: break;
    }
  }

  Console& con_;
  std::vector<std::string>& lines_;
  EditorWindow& win_;
  State& s_;
};

}  // namespace

void TextEditor(Console& con, std::vector<std::string>& lines, std::string& key, int& action,
                EditorWindow& window) {
  if (!window.state) window.state = std::make_shared<EditorWindow::State>();
  Editor ed(con, lines, window);
  key.clear();
  switch (action) {
    case kActionRun:
      ed.Open();
      while (!ed.Poll(key)) {
      }
      ed.Close();
      action = kActionDone;
      return;
    case kActionSetUp:
      ed.Open();
      action = kActionPoll;
      return;
    case kActionRedraw:
      if (ed.IsOpen()) {
        ed.Redraw();
      } else {
        ed.Open();
      }
      action = kActionPoll;
      return;
    case kActionClose:
      ed.Close();
      action = kActionRun;
      return;
    default:
      if (!ed.IsOpen()) ed.Open();
      action = ed.Poll(key) ? kActionDone : kActionPoll;
      return;
  }
}

}  // namespace quivora
