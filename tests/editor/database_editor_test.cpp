// World > Edit Database... driven through the headless console on a copy of a
// small TARGETS.DAT in a scratch folder.
#include "world/screens/database_editor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "base/display_config.h"
#include "console/backends/headless/headless_backend.h"
#include "console/screen_dump.h"
#include "shell/main_menu.h"
#include "tests/core/core_test_support.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const std::string kLegend =
    " ESC - Quit    F1 - Help    F2 - Save Changes                                   ";

std::string FixtureBytes() { return ReadBytes(std::string(QUIVORA_FIXTURES) + "/editor/TARGETS.DAT"); }

// The fixture's lines without their line ends.
std::vector<std::string> FixtureLines() {
  std::vector<std::string> lines;
  const std::string bytes = FixtureBytes();
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A headless back end that runs a hook just before the script's first event
// is read, that is once the editor has loaded the file and is waiting for keys.
class HookedBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override {
    if (beforeFirstEvent) std::exchange(beforeFirstEvent, nullptr)();
    return HeadlessBackend::WaitEvent(timeoutMs);
  }
  std::function<void()> beforeFirstEvent;
};

class DatabaseEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(Targets(), FixtureBytes()); }

  std::string Targets() const { return dir_.file("TARGETS.DAT"); }

  // A fresh session on the script with a one-entry target table ("OLD"), so
  // that a rebuild shows; the backdrop has a marker on row 1.
  void Start(std::string_view script, int adapter = 7) {
    const ParsedKeyScript parsed = ParseKeyScript(script);
    ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
    backend_ = std::make_unique<HookedBackend>(parsed.steps);
    console_ = std::make_unique<Console>(*backend_);
    console_->SetAdapterOverride(adapter);
    state_ = std::make_unique<RunState>(*console_);
    state_->workDir = dir_.path();
    state_->displayConfig = MakeDisplayConfig(adapter, false, console_->MouseReset());
    state_->targetTable.count = 1;
    state_->targetTable.entries[1].label = "OLD";
    console_->Color(14, 1);
    console_->Cls();
    console_->WriteAt(1, 1, "backdrop", 30);
    before_ = ScreenText(*console_);
  }

  // Runs the editor; false when the script ran out inside it.
  bool Run(std::string_view script, int adapter = 7) {
    Start(script, adapter);
    return RunFeature(EditDatabase);
  }

  bool RunFeature(const std::function<void(RunState&)>& feature) {
    try {
      feature(*state_);
    } catch (const RunEnded&) {
      return false;
    }
    return true;
  }

  std::string Cut(int row, int left, int right) const {
    return ScreenLines(*console_, row, left, row, right)[0];
  }

  // The text inside the message box (50 wide, so columns 13 to 66) whose top
  // frame is on row 9, its lines joined by blanks.
  std::string BoxText() const {
    std::string text;
    for (int row = 10; row < 25 && Cut(row, 13, 13) == "║"; ++row) {
      std::string inner = Cut(row, 15, 64);
      while (!inner.empty() && inner.back() == ' ') inner.pop_back();
      text += (text.empty() ? "" : " ") + inner;
    }
    return text;
  }

  void ExpectTableFromFile() const {
    const TargetsResult loaded = LoadTargets(dir_.path());
    ASSERT_TRUE(loaded.opened);
    ASSERT_EQ(state_->targetTable.count, loaded.table.count);
    for (int i = 1; i <= loaded.table.count; ++i) {
      EXPECT_EQ(state_->targetTable.entries[static_cast<std::size_t>(i)].label,
                loaded.table.entries[static_cast<std::size_t>(i)].label);
    }
  }

  void ExpectOldTable() const {
    EXPECT_EQ(state_->targetTable.count, 1);
    EXPECT_EQ(state_->targetTable.entries[1].label, "OLD");
  }

  test::ScratchDir dir_;
  std::unique_ptr<HookedBackend> backend_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<RunState> state_;
  std::string before_;
};

// The legend fills row 25 in bright white on black; the framed window covers
// rows 5 to 18 in the adapter's colour, the file's first line on row 6.
TEST_F(DatabaseEditorTest, LegendWindowAndColourByAdapter) {
  const std::map<int, std::uint8_t> colourOf = {{1, 7}, {2, 7}, {3, 23}, {4, 7}, {5, 23},
                                                {6, 7}, {7, 23}, {8, 7}, {9, 7}};
  for (const auto& [adapter, colour] : colourOf) {
    SCOPED_TRACE(adapter);
    EXPECT_FALSE(Run("", adapter));
    EXPECT_EQ(Cut(25, 1, 80), kLegend);
    EXPECT_EQ(AttrRows(*console_, 25, 1, 25, 80, {{15, 'W'}}), std::vector<std::string>{std::string(80, 'W')});
    EXPECT_EQ(Cut(5, 1, 1), "╔");
    EXPECT_EQ(Cut(18, 80, 80), "╝");
    EXPECT_EQ(Cut(6, 2, 79), FixtureLines()[0].substr(0, 78));
    EXPECT_EQ(Cut(10, 2, 79), FixtureLines()[4].substr(0, 78));
    EXPECT_EQ(AttrRows(*console_, 5, 1, 18, 80, {{colour, 'E'}}),
              std::vector<std::string>(14, std::string(80, 'E')));
    EXPECT_EQ(Cut(1, 1, 8), "backdrop");
    EXPECT_EQ(Cut(19, 1, 80), std::string(80, ' '));
    EXPECT_EQ(console_->CursorRow(), 6);
    EXPECT_EQ(console_->CursorCol(), 2);
  }
}

// The menu colour scheme does not decide: "/B" on a VGA still gets blue.
TEST_F(DatabaseEditorTest, MonochromeMenusStillGiveTheColourWindow) {
  Start("");
  state_->displayConfig = MakeDisplayConfig(7, true, -1);
  EXPECT_FALSE(RunFeature(EditDatabase));
  EXPECT_EQ(AttrRows(*console_, 6, 2, 6, 2, {{23, 'E'}}), std::vector<std::string>{"E"});
}

// Below Shown Point and Band Map.
TEST_F(DatabaseEditorTest, WorldMenuItemFourOpensTheEditor) {
  Start("");
  EXPECT_FALSE(RunFeature([](RunState& state) { DispatchMenuChoice(state, 2, 4); }));
  EXPECT_EQ(Cut(25, 1, 80), kLegend);
  EXPECT_EQ(Cut(6, 2, 79), FixtureLines()[0].substr(0, 78));
}

// Each F2 writes the text as it stands and the edit goes on with the same text.
TEST_F(DatabaseEditorTest, EverySaveWritesTheCurrentText) {
  const std::vector<std::string> fixture = FixtureLines();
  const std::vector<std::string> rest(fixture.begin() + 1, fixture.end());
  // The editor starts in overtype (the file's columns stay where they are);
  // Ins turns to insert.
  std::vector<std::string> withX = fixture;
  withX[0] = "X" + fixture[0].substr(1);
  std::vector<std::string> withY = fixture;
  withY[0] = "Y" + fixture[0].substr(1);
  std::vector<std::string> withInsertedX = fixture;
  withInsertedX[0] = "X" + fixture[0];
  const std::pair<const char*, std::string> cases[] = {
      {"\"X\" F2", Join(withX)},
      {"\"X\" F2 Home \"Y\" F2", Join(withY)},
      {"\"X\" F2 Home \"Y\" F2 Ctrl+Y F2", Join(rest)},
      {"Ins \"X\" F2", Join(withInsertedX)},
  };
  for (const auto& [script, saved] : cases) {
    SCOPED_TRACE(script);
    WriteBytes(Targets(), FixtureBytes());
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(ReadBytes(Targets()), saved);
    EXPECT_EQ(Cut(25, 1, 80), kLegend);
    ExpectOldTable();  // the table waits for Esc
  }
}

// A line emptied in the editor and a blank line of the file are both left out.
TEST_F(DatabaseEditorTest, EmptyLinesAreLeftOut) {
  std::vector<std::string> lines = FixtureLines();
  lines.insert(lines.begin() + 1, "");
  WriteBytes(Targets(), Join(lines));
  // Line 3 (DL) emptied by cutting a column block from its start to its end.
  EXPECT_FALSE(Run("Down Down Shift+Right Shift+End Del F2"));
  EXPECT_EQ(Cut(8, 2, 79), std::string(78, ' '));
  std::vector<std::string> expected = FixtureLines();
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(ReadBytes(Targets()), Join(expected));
}

// Whatever a line holds is loaded, shown and saved as it is; only the line
// ends become CR LF.
TEST_F(DatabaseEditorTest, LinesAreKeptByteForByte) {
  const std::vector<std::string> fixture = FixtureLines();
  const std::string odd = "  ,, odd line, with commas\tand a tab \x82\xE9   ";
  struct Case {
    std::string bytes;
    std::string saved;
  };
  const Case cases[] = {
      {FixtureBytes(), FixtureBytes()},
      {odd + "\r\n" + fixture[1] + "\n" + fixture[2], Join({odd, fixture[1], fixture[2]})},
      {fixture[0] + "\r\n\x1A", Join({fixture[0]})},
  };
  for (const Case& c : cases) {
    WriteBytes(Targets(), c.bytes);
    EXPECT_FALSE(Run("F2"));
    EXPECT_EQ(ReadBytes(Targets()), c.saved);
  }
  // The odd line as the second case showed it (tab and code page 437 as they are).
  WriteBytes(Targets(), odd + "\r\n");
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(console_->CellAt(6, 2).ch, ' ');
  EXPECT_EQ(console_->CellAt(6, 4).ch, ',');
  EXPECT_EQ(console_->CellAt(6, 2 + static_cast<int>(odd.find('\t'))).ch, '\t');
  EXPECT_EQ(console_->CellAt(6, 2 + static_cast<int>(odd.find('\x82'))).ch, 0x82);
}

// Esc without F2: the file stays as it is, the table is rebuilt from it and
// the screen comes back.
TEST_F(DatabaseEditorTest, EscWithoutSaveRebuildsTheTableFromTheFile) {
  EXPECT_TRUE(Run("\"XYZ\" Ctrl+Y Down Ctrl+Y Esc"));
  EXPECT_EQ(ReadBytes(Targets()), FixtureBytes());
  ExpectTableFromFile();
  EXPECT_EQ(state_->targetTable.count, 5);
  EXPECT_EQ(TargetKey(state_->targetTable, 1), "  W1");
  EXPECT_EQ(ScreenText(*console_), before_);

  // With F2 first the rebuilt table is the saved text.
  EXPECT_TRUE(Run("Down Ctrl+Y F2 Esc"));
  ExpectTableFromFile();
  EXPECT_EQ(state_->targetTable.count, 4);
  EXPECT_EQ(TargetKey(state_->targetTable, 2), "G");
}

TEST_F(DatabaseEditorTest, NameMatchedWithoutRegardToCase) {
  fs::rename(Targets(), dir_.file("targets.dat"));
  EXPECT_TRUE(Run("\"X\" F2 Esc"));
  EXPECT_FALSE(fs::exists(Targets()));
  EXPECT_EQ(ReadBytes(dir_.file("targets.dat")).rfind("X W1", 0), 0u);
  EXPECT_EQ(TargetKey(state_->targetTable, 1), "X W1");
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "K%03d", i);
    std::string line = std::string(key) + std::string(12, ' ') + "Place";
    line.resize(57, ' ');
    line += "10d00m N  20d00m W    0";
    lines.push_back(line);
  }
  return lines;
}

TEST_F(DatabaseEditorTest, SixHundredLinesLoadAndSave) {
  const std::string bytes = Join(NumberedLines(600));
  WriteBytes(Targets(), bytes);
  EXPECT_FALSE(Run("Ctrl+PgDn Home"));
  EXPECT_EQ(Cut(17, 2, 5), "K600");
  EXPECT_EQ(Cut(6, 2, 5), "K589");
  EXPECT_EQ(Cut(5, 3, 19), " Line 600  Col 1 ");

  EXPECT_TRUE(Run("Ctrl+PgDn F2 Esc"));
  EXPECT_EQ(ReadBytes(Targets()), bytes);
  EXPECT_EQ(state_->targetTable.count, 600);
}

// Lines past the 600th cannot be edited (the table holds 600) but a save
// keeps them, after the edited ones; the operator is told at the start.
TEST_F(DatabaseEditorTest, LinesPastTheCapacityAreKept) {
  const std::vector<std::string> lines = NumberedLines(603);
  std::vector<std::string> file = lines;
  file.insert(file.begin() + 601, "");
  WriteBytes(Targets(), Join(file));
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(BoxText(),
            "TARGETS.DAT has more than 600 lines. Only the first 600 can be edited; saving keeps "
            "the others after them.");

  // The table rebuilt from the saved file leaves two lines out, and says so.
  EXPECT_FALSE(Run("Enter Ctrl+Y F2 Esc"));
  EXPECT_EQ(Cut(1, 1, 52), "TARGETS.DAT: 2 lines past the 600th are ignored.    ");
  WriteBytes(Targets(), Join(file));
  EXPECT_TRUE(Run("Enter Ctrl+Y F2 Esc Enter"));
  std::vector<std::string> expected(lines.begin() + 1, lines.end());
  EXPECT_EQ(ReadBytes(Targets()), Join(expected));
  EXPECT_EQ(state_->targetTable.count, 600);
  EXPECT_EQ(TargetKey(state_->targetTable, 600), "K601");
}

// A file that cannot be written: a message box, the old file untouched, the
// edit going on (a later F2 can succeed).
TEST_F(DatabaseEditorTest, FailedWriteKeepsTheOldFile) {
  {
    test::FileSizeLimit limit(16);
    EXPECT_FALSE(Run("\"X\" F2"));
  }
  EXPECT_EQ(BoxText().rfind("Cannot write " + Targets() + ": File too large", 0), 0u) << BoxText();
  EXPECT_NE(BoxText().find(". TARGETS.DAT was not changed."), std::string::npos) << BoxText();
  EXPECT_EQ(ReadBytes(Targets()), FixtureBytes());
  EXPECT_EQ(test::FileNames(dir_.path()), std::vector<std::string>{"TARGETS.DAT"});

  {
    test::FileSizeLimit limit(16);
    EXPECT_FALSE(Run("\"X\" F2 Enter"));
  }
  EXPECT_EQ(Cut(25, 1, 80), kLegend);
  EXPECT_EQ(Cut(6, 2, 79), ("X" + FixtureLines()[0].substr(1)).substr(0, 78));
  EXPECT_EQ(Cut(10, 2, 79), FixtureLines()[4].substr(0, 78));
  EXPECT_EQ(ReadBytes(Targets()), FixtureBytes());
}

// A read-only TARGETS.DAT is not replaced on F2: the box says why, and the
// edit goes on with the changed text.
TEST_F(DatabaseEditorTest, ReadOnlyFileIsNotReplaced) {
  ASSERT_EQ(chmod(Targets().c_str(), 0444), 0);
  EXPECT_FALSE(Run("\"X\" F2"));
  EXPECT_EQ(BoxText().rfind(Targets() + " is read-only. TARGETS.DAT was not changed.", 0), 0u) << BoxText();
  EXPECT_EQ(ReadBytes(Targets()), FixtureBytes());
  EXPECT_FALSE(Run("\"X\" F2 Enter"));
  EXPECT_EQ(Cut(6, 2, 79), ("X" + FixtureLines()[0].substr(1)).substr(0, 78));
}

// Another program saved TARGETS.DAT while the editor was open: F2 asks
// first. Any answer but Y keeps the other save; Y replaces it, and the next
// F2 (the file now the editor's own) asks nothing.
TEST_F(DatabaseEditorTest, AFileChangedOnDiskIsReplacedOnlyWhenTheOperatorSaysSo) {
  const std::vector<std::string> lines = FixtureLines();
  const std::string other = Join(std::vector<std::string>(lines.begin() + 1, lines.end()));
  std::vector<std::string> withX = lines;
  withX[0] = "X" + withX[0].substr(1);
  const std::string question = "TARGETS.DAT was changed by another program since you opened it: overwrite?";
  struct Case {
    const char* script;
    std::string box;    // at the end of the script
    std::string saved;  // the file afterwards
  };
  const Case cases[] = {
      {"\"X\" F2", question, other},
      {"\"X\" F2 n", "", other},
      {"\"X\" F2 Esc", "", other},
      {"\"X\" F2 y", "", Join(withX)},
      {"\"X\" F2 Y Home \"Z\" F2", "", "Z" + Join(withX).substr(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    WriteBytes(Targets(), FixtureBytes());
    Start(c.script);
    backend_->beforeFirstEvent = [&] { WriteBytes(Targets(), other); };
    EXPECT_FALSE(RunFeature(EditDatabase));
    EXPECT_EQ(BoxText(), c.box);
    EXPECT_EQ(ReadBytes(Targets()), c.saved);
  }
}

// No TARGETS.DAT to read: a message box and no editor; the table stays.
TEST_F(DatabaseEditorTest, UnreadableFileShowsAMessageAndNoEditor) {
  fs::remove(Targets());
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(BoxText(), "Cannot open " + Targets() + " for reading.");
  EXPECT_NE(Cut(25, 1, 80), kLegend);

  EXPECT_TRUE(Run("Enter"));
  EXPECT_EQ(ScreenText(*console_), before_);
  ExpectOldTable();
  EXPECT_FALSE(fs::exists(Targets()));
}

// TARGETS.DAT changes on disk while the editor is open. A file that is gone
// or holds no targets leaves the old table (with a message); lines that
// cannot be loaded are reported on rows 1 and 2 and skipped.
TEST_F(DatabaseEditorTest, RebuildAfterTheFileChangedOnDisk) {
  const std::vector<std::string> fixture = FixtureLines();
  const std::string noLatitude = fixture[1].substr(0, 56);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    std::string message;  // box text; empty when the table is replaced
    int skipped;
  };
  const Case cases[] = {
      {"removed", [](const std::string& path) { fs::remove(path); },
       "Cannot find " + Targets() + ". The targets loaded before stay in use.", 0},
      {"emptied", [](const std::string& path) { WriteBytes(path, ""); },
       "TARGETS.DAT holds no targets. The targets loaded before stay in use.", 0},
      {"no latitude only", [&](const std::string& path) { WriteBytes(path, Join({noLatitude})); },
       "TARGETS.DAT holds no targets. The targets loaded before stay in use.", 1},
      {"one bad line", [&](const std::string& path) { WriteBytes(path, Join({fixture[0], noLatitude, fixture[2]})); },
       "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Targets(), FixtureBytes());
    Start("Esc");
    backend_->beforeFirstEvent = [&] { c.change(Targets()); };
    EXPECT_FALSE(RunFeature(EditDatabase));
    if (c.skipped > 0) {
      EXPECT_EQ(Cut(1, 1, 20), "error in ConverLat  ");
      EXPECT_EQ(Cut(2, 1, 8), "L$=><   ");
    } else {
      EXPECT_EQ(BoxText(), c.message);
    }
    ExpectOldTable();

    // Every report taken off with a key: the screen as it was before.
    WriteBytes(Targets(), FixtureBytes());
    std::string script = "Esc";
    for (int i = 0; i < c.skipped; ++i) script += " Wait 10 Enter";
    if (!c.message.empty()) script += " Wait 10 Enter";
    Start(script);
    backend_->beforeFirstEvent = [&] { c.change(Targets()); };
    EXPECT_TRUE(RunFeature(EditDatabase));
    EXPECT_EQ(ScreenText(*console_), before_);
    if (c.message.empty()) {
      ExpectTableFromFile();
      EXPECT_EQ(state_->targetTable.count, 2);
    } else {
      ExpectOldTable();
    }
  }
}

// Ctrl+C in the editor leaves the program at once when everything is saved,
// and asks first when there are edits F2 has not saved; nothing unsaved is
// ever written.
TEST_F(DatabaseEditorTest, CtrlCAsksFirstOnlyWhenThereAreUnsavedChanges) {
  const struct {
    const char* script;
    bool quits;   // else the script runs out in the editor
    bool savedX;  // the file holds the typed x
  } cases[] = {
      {"Ctrl+C", true, false},
      {"x F2 Ctrl+C", true, true},  // saved: no question
      {"x Ctrl+C y", true, false},
      {"x Ctrl+C n Esc", false, false},
      {"x Ctrl+C n Ctrl+C Y", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    WriteBytes(Targets(), FixtureBytes());
    Start(c.script);
    std::optional<RunEnded::Why> why;
    try {
      EditDatabase(*state_);
    } catch (const RunEnded& ended) {
      why = ended.why;
    }
    EXPECT_EQ(why == RunEnded::Why::Quit, c.quits);
    std::string expected = FixtureBytes();
    if (c.savedX) expected[0] = 'x';
    EXPECT_EQ(ReadBytes(Targets()), expected);
  }
  // The question, in the message box on row 9.
  EXPECT_FALSE(Run("x Ctrl+C"));
  EXPECT_EQ(BoxText(), "TARGETS.DAT has changes not saved with F2: leave the program without saving them?");
}

TEST(DatabaseText, SlotsAndSaving) {
  const DatabaseText text = SplitDatabase("A\r\n\r\nB\nC");
  ASSERT_EQ(text.lines.size(), 601u);
  EXPECT_EQ(text.lines[0], "");
  EXPECT_EQ(text.lines[1], "A");
  EXPECT_EQ(text.lines[2], "");
  EXPECT_EQ(text.lines[3], "B");
  EXPECT_EQ(text.lines[4], "C");
  EXPECT_EQ(text.lines[5], "");
  EXPECT_TRUE(text.overflow.empty());
  EXPECT_EQ(JoinDatabase(text), "A\r\nB\r\nC\r\n");
  EXPECT_EQ(JoinDatabase(SplitDatabase("")), "");
}

}  // namespace
}  // namespace quivora
