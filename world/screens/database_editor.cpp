#include "world/screens/database_editor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/display_config.h"
#include "base/text_file.h"
#include "console/scan_codes.h"
#include "console/toolkit/toolkit.h"

namespace quivora {
namespace {

constexpr const char* kTargetsFile = "TARGETS.DAT";
constexpr std::string_view kLegendText = " ESC - Quit    F1 - Help    F2 - Save Changes";
constexpr int kLegendRow = 25;
constexpr std::uint8_t kLegendColour = 15;  // bright white on black
constexpr int kWindowRow = 5;
constexpr int kWindowColumn = 1;
constexpr int kMessageRow = 9;
constexpr int kMessageWidth = 50;
const std::string kF2Key("\0<", 2);  // scan code 60
const std::string kEscKey = "\x1b";
const std::string kCtrlCKey = "\x03";

// TARGETS.DAT's fields, as a line is said and a value typed into one is
// placed. Latitude and longitude share column 67 as the file is read; a
// usable line leaves it blank, so it is said with the latitude and a typed
// longitude ends at column 75 and leaves it so.
const std::vector<ScreenColumn> kTargetColumns = {
    {"key", 1, 16},      {"name", 17, 56},        {"mark", 57, 57},
    {"latitude", 58, 67}, {"longitude", 68, 75, true}, {"UTC offset", 76, 80, true},
};

// The editor in words, said once as it opens: the file, its size, its
// columns and the legend's keys.
void SayEditorOpened(Console& con, const DatabaseText& text) {
  if (!con.Speaks()) return;
  int count = 0;
  for (std::size_t i = 1; i < text.lines.size(); ++i) {
    if (!text.lines[i].empty()) count = static_cast<int>(i);
  }
  std::string columns;
  for (const ScreenColumn& column : kTargetColumns) {
    columns += (columns.empty() ? "" : ", ") + column.name + " " + std::to_string(column.first) +
               (column.last > column.first ? " to " + std::to_string(column.last) : "");
  }
  con.Say(std::string(kTargetsFile) + ", " + std::to_string(count) + (count == 1 ? " line" : " lines") +
          " in columns: " + columns + ".");
  con.Say(kLegendText);
  con.Say("Answer help for the words that edit.");
}

void DrawLegend(Console& con) {
  con.WriteAt(kLegendRow, 1, std::string(kLegendText) + std::string(35, ' '), kLegendColour);
}

// Light grey on blue on a colour CGA, EGA or VGA, light grey on black on
// anything else. The adapter itself decides, not the menu colour scheme.
int EditorColour(Console& con) {
  return AdapterHasColour(con.DetectDisplay()) ? 23 : 7;
}

// A message box on the screen as it stands, removed by the next key or click.
void ShowMessage(RunState& state, const std::string& text) {
  Console& con = state.console;
  MessageBox box;
  con.Locate(kMessageRow, 1);
  box.Show(con, text, kMessageWidth, state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", kMessageWidth, state.displayConfig);
}

// The file is replaced through a temporary copy, so a failed write leaves the
// old TARGETS.DAT as it was; the operator is told and can try F2 again. A
// file that changed on disk since it was read (or last saved) is another
// program's save: it is replaced only when the operator says so. The stamp
// follows the file each time it is written.
// True when the text was written.
bool Save(RunState& state, const std::string& path, const DatabaseText& text, FileStamp& stamp) {
  Console& con = state.console;
  if (StampOf(path) != stamp) {
    con.Locate(kMessageRow, 1);
    if (!AskYesNo(con, "TARGETS.DAT was changed by another program since you opened it: overwrite?",
                  kMessageWidth, state.displayConfig)) {
      DrawLegend(con);
      return false;
    }
  }
  const std::string bytes = JoinDatabase(text);
  const std::string error = WriteFileAtomic(path, bytes);
  if (error.empty()) {
    stamp = StampOf(path);
    // The screen shows no sign of a save; in words it is confirmed.
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
    con.Say(std::string(kTargetsFile) + " saved, " + std::to_string(lines) + (lines == 1 ? " line." : " lines."));
  } else {
    const bool sentenceEnded = error.back() == '.';
    ShowMessage(state, error + (sentenceEnded ? " " : ". ") + "TARGETS.DAT was not changed.");
  }
  DrawLegend(con);
  return error.empty();
}

// Ctrl+C leaves the program as Exit does; edits not saved with F2 would be
// lost, so with any the operator is asked first (Y leaves, anything else
// goes on editing).
void LeaveOnCtrlC(RunState& state, const DatabaseText& text, const DatabaseText& saved) {
  if (text.lines != saved.lines) {
    Console& con = state.console;
    con.Locate(kMessageRow, 1);
    if (!AskYesNo(con, "TARGETS.DAT has changes not saved with F2: leave the program without saving them?",
                  kMessageWidth, state.displayConfig)) {
      DrawLegend(con);
      return;
    }
  }
  throw RunEnded{RunEnded::Why::Quit};
}

// Ctrl+C reaches the editor as a key while it is open.
class CtrlCAsKey {
 public:
  explicit CtrlCAsKey(Console& con) : con_(con) { con_.SetCtrlCAsKey(true); }
  ~CtrlCAsKey() { con_.SetCtrlCAsKey(false); }
  CtrlCAsKey(const CtrlCAsKey&) = delete;
  CtrlCAsKey& operator=(const CtrlCAsKey&) = delete;

 private:
  Console& con_;
};

// The table in use is replaced only by one that loaded: a TARGETS.DAT that
// went missing, cannot be read or holds no targets leaves the old table.
void RebuildTargets(RunState& state) {
  TargetsResult rebuilt = LoadTargets(state.workDir);
  ReportSkippedTargets(state.console, rebuilt);
  if (!rebuilt.opened || rebuilt.table.count == 0) {
    ShowMessage(state, rebuilt.error + ". The targets loaded before stay in use.");
    return;
  }
  state.targetTable = std::move(rebuilt.table);
}

}  // namespace

DatabaseText SplitDatabase(std::string_view bytes) {
  DatabaseText text;
  std::vector<std::string> lines = SplitLines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i < static_cast<std::size_t>(kDatabaseLines)) {
      text.lines[i + 1] = std::move(lines[i]);
    } else {
      text.overflow.push_back(std::move(lines[i]));
    }
  }
  return text;
}

std::string JoinDatabase(const DatabaseText& text) {
  std::string bytes;
  const auto add = [&bytes](const std::string& line) {
    if (line.empty()) return;
    bytes += line;
    bytes += "\r\n";
  };
  for (std::size_t i = 1; i < text.lines.size(); ++i) add(text.lines[i]);
  for (const std::string& line : text.overflow) add(line);
  return bytes;
}

void ReportSkippedTargets(Console& con, const TargetsResult& targets) {
  for (const TargetLineError& bad : targets.skipped) {
    const SavedRect under = con.SaveRect(1, 1, 2, con.Cols());
    con.Locate(1, 1);
    con.Print(bad.message);
    con.NewLine();
    con.Print("L$=>" + bad.text + "<");
    con.Say(bad.message + " in line " + std::to_string(bad.lineNumber) + ": L$=>" + bad.text + "<");
    con.WaitKeyOrClick();
    con.RestoreRect(under);
  }
  // Said once, so that a prefix on a line past the cap is not a mystery.
  if (const std::string ignored = IgnoredTargetsText(targets); !ignored.empty()) {
    const SavedRect under = con.SaveRect(1, 1, 1, con.Cols());
    con.Locate(1, 1);
    con.Print(ignored + ".");
    con.Say(ignored + ".");
    con.WaitKeyOrClick();
    con.RestoreRect(under);
  }
}

void EditDatabase(RunState& state) {
  Console& con = state.console;
  const std::string path = ResolveCaseless(state.workDir, kTargetsFile);
  FileStamp stamp = StampOf(path);  // before reading: a change meanwhile is seen at the save
  const FileBytes read = ReadDataFile(path);
  if (!read.bytes) {
    ShowMessage(state, read.tooLarge ? read.error + "." : "Cannot open " + path + " for reading.");
    return;
  }
  DatabaseText text = SplitDatabase(*read.bytes);
  if (!text.overflow.empty()) {
    ShowMessage(state, "TARGETS.DAT has more than 600 lines. Only the first 600 can be edited; "
                       "saving keeps the others after them.");
  }

  const SavedRect screen = con.SaveScreen();
  con.Color(15, 0);
  DrawLegend(con);
  SayEditorOpened(con, text);

  EditorWindow window;
  window.rows = 14;
  window.cols = 80;
  window.wrapMargin = 0;
  window.tabWidth = 4;
  window.colour = EditorColour(con);
  window.frame = -1;
  window.overtype = true;  // fixed columns: typing must not shift a UTC offset along
  window.name = kTargetsFile;
  window.columns = kTargetColumns;
  window.legend.resize(2);
  window.legend[0].name = "Quit";
  window.legend[0].keys = {EscKey()};
  window.legend[1].name = "Save Changes";
  window.legend[1].keys = {ScanKey(kScanF2)};
  con.Locate(kWindowRow, kWindowColumn);

  con.MouseReset();
  con.MouseTextPointer();
  con.MouseShow();

  int action = kActionSetUp;
  std::string key;
  DatabaseText saved = text;  // what TARGETS.DAT holds
  {
    const CtrlCAsKey ctrlC(con);
    while (true) {
      TextEditor(con, text.lines, key, action, window);
      if (key == kF2Key) {
        if (Save(state, path, text, stamp)) saved = text;
      } else if (key == kCtrlCKey) {
        LeaveOnCtrlC(state, text, saved);
      } else if (key == kEscKey) {
        break;
      }
    }
  }
  action = kActionClose;
  TextEditor(con, text.lines, key, action, window);
  con.RestoreRect(screen);
  RebuildTargets(state);
}

}  // namespace quivora
