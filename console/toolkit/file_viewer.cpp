// File viewer: a double frame of height rows by width columns at the cursor,
// the file's upper-cased name centred in the top frame line, the text inside
// the frame and a scroll bar on the right frame column when the file is longer
// than the window. Up/Down scroll a line, PgUp/PgDn a window, Home goes to the
// top (and the first column), End to the last window, Left/Right scroll one
// column sideways; the mouse scrolls with the bar's arrows and track.
//
// The viewer keeps no state between calls: every call but a close runs it
// until Esc and puts back the screen under it, leaving action 0.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/text_file.h"
#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_draw.h"
#include "console/toolkit/toolkit_input.h"

namespace quivora {

namespace {

constexpr int kTabStop = 8;

std::string ExpandTabs(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\x1a') continue;  // DOS end-of-file marks are not text
    if (c == '\t') {
      out.append(static_cast<std::size_t>(kTabStop - static_cast<int>(out.size()) % kTabStop), ' ');
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> LoadLines(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string resolved = ResolveCaseless(dir, name);
  // Only plain files are read: opening a pipe would block, and a device
  // such as /dev/zero never ends. Anything else counts as missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(resolved, ec)) return std::nullopt;
  const auto bytes = ReadFileBytes(resolved);
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(*bytes)) lines.push_back(ExpandTabs(line));
  return lines;
}

}  // namespace

void FileViewer(Console& con, const std::string& path, int width, int height, std::uint8_t colour,
                int& action) {
  if (action == kActionClose) {
    action = kActionRun;
    return;
  }
  action = kActionRun;
  const auto loaded = LoadLines(path);
  if (!loaded) return;
  const std::vector<std::string>& lines = *loaded;
  // In words the whole text, once: a reader scrolls back instead.
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') != std::string::npos) con.Say(line);
  }

  const int top = con.CursorRow();
  const int left = con.CursorCol();
  const int bottom = std::min(top + std::max(height, 3) - 1, con.Rows());
  const int right = std::min(left + std::max(width, 3) - 1, con.Cols());
  const int rows = bottom - top - 1;
  const int cols = right - left - 1;
  if (rows < 1 || cols < 1) return;
  const int total = static_cast<int>(lines.size());
  const int lastFirst = std::max(1, total - rows + 1);
  std::size_t widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.size());
  const int lastShift = std::max(0, static_cast<int>(widest) - cols);

  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string title = "[ " + name + " ]";
  if (static_cast<int>(title.size()) > cols) title.resize(static_cast<std::size_t>(cols));
  const toolkit::ScrollBar bar{right, top + 1, bottom - 1};

  const SavedRect under = toolkit::SaveClipped(con, top, left, bottom, right);
  int first = 1;
  int shift = 0;
  const auto draw = [&] {
    con.Box(top, left, bottom, right, 2, colour);
    toolkit::WriteClipped(con, top, left + 1 + (cols - static_cast<int>(title.size())) / 2, title,
                          colour);
    for (int i = 0; i < rows; ++i) {
      const int idx = first - 1 + i;
      std::string_view text;
      if (idx < total) {
        text = lines[static_cast<std::size_t>(idx)];
        text = static_cast<std::size_t>(shift) < text.size()
                   ? text.substr(static_cast<std::size_t>(shift))
                   : std::string_view{};
      }
      toolkit::WriteClipped(con, top + 1 + i, left + 1, toolkit::Fit(text, cols), colour);
    }
    if (total > rows) bar.Draw(con, first, rows, total, colour);
  };

  draw();
  const bool mouse = con.MousePresent();
  for (;;) {
    ScreenAsk ask;
    ask.title = "Press Enter to go back.";
    ask.enter = {EscKey()};  // the viewer ends by Esc alone
    con.SetAsk(ask);
    const toolkit::UiEvent ev = toolkit::WaitEvent(con, mouse);
    const int oldFirst = first;
    const int oldShift = shift;
    if (ev.kind == toolkit::UiEvent::Kind::Key) {
      const toolkit::Key& k = ev.key;
      if (k.IsChar() && k.ch == 27) break;
      if (k.IsScan(kScanUp)) first -= 1;
      if (k.IsScan(kScanDown)) first += 1;
      if (k.IsScan(kScanPgUp)) first -= rows;
      if (k.IsScan(kScanPgDn)) first += rows;
      if (k.IsScan(kScanHome)) {
        first = 1;
        shift = 0;
      }
      if (k.IsScan(kScanEnd)) first = lastFirst;
      if (k.IsScan(kScanLeft)) shift -= 1;
      if (k.IsScan(kScanRight)) shift += 1;
    } else if (ev.kind == toolkit::UiEvent::Kind::Click && total > rows) {
      first += toolkit::ScrollBar::Scroll(bar.Hit(ev.row, ev.col, first, rows, total), rows);
    }
    first = std::clamp(first, 1, lastFirst);
    shift = std::clamp(shift, 0, lastShift);
    if (first != oldFirst || shift != oldShift) draw();
  }
  con.RestoreRect(under);
}

}  // namespace quivora
