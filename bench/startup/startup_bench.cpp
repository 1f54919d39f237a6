// Start-up to the main menu with the shipped data, and what the terminal
// sends when the operator moves about the real main menu.
//
// A start-up run is the interactive program on a headless console with no
// keys: it loads DEFAULTS.DAT, PIXELS.DAT and TARGETS.DAT, draws the about
// screen and the menu, presents that first frame and ends at its first wait
// for input.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/cp437.h"
#include "base/text_file.h"
#include "console/backends/terminal/frame_cells.h"
#include "console/backends/terminal/screen_painter.h"
#include "console/picture.h"
#include "console/screen_dump.h"
#include "data/shipped_data.h"
#include "shell/startup.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

// A working folder with the shipped files, made once for the whole run.
class WorkingFolder {
 public:
  WorkingFolder() : path_(fs::temp_directory_path() / ("quivora-bench-startup-" + std::to_string(::getpid()))) {
    std::vector<std::string> copied, skipped;
    error_ = InitWorkingFolder(path_.string(), copied, skipped);
  }
  ~WorkingFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const fs::path& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  fs::path path_;
  std::string error_;
};

const WorkingFolder& Folder() {
  static const WorkingFolder folder;
  return folder;
}

// Runs the program on the key script until the script is used up; false
// when start-up failed (the message in error).
bool RunUntilScriptEnds(HeadlessSession& session, std::string& error) {
  StartOptions options;
  options.workDir = Folder().path().string();
  try {
    return RunInteractive(session.console, options, error) == 0;
  } catch (const RunEnded&) {
    return true;
  }
}

void BM_StartUpToMainMenu(benchmark::State& state) {
  if (!Folder().error().empty()) {
    state.SkipWithError(Folder().error().c_str());
    return;
  }
  for (auto _ : state) {
    HeadlessSession session;
    std::string error;
    if (!RunUntilScriptEnds(session, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (session.backend.presentCount() == 0) {
      state.SkipWithError("the main menu was never presented");
      return;
    }
    benchmark::DoNotOptimize(session.console.CurrentFrame().cells.data());
  }
}
BENCHMARK(BM_StartUpToMainMenu)->Unit(benchmark::kMillisecond);

// The screen cells after the program has read the keys of a script.
std::vector<Cell> ScreenAfter(std::string_view script, std::string& error) {
  std::unique_ptr<HeadlessSession> session = MakeHeadlessSession(script);
  if (!session) {
    error = "bad key script";
    return {};
  }
  if (!RunUntilScriptEnds(*session, error)) return {};
  const Frame frame = session->console.CurrentFrame();
  return std::vector<Cell>(frame.cells.begin(), frame.cells.end());
}

CellGrid GridOf(const std::vector<Cell>& cells) {
  Frame frame;
  frame.mode = &InfoOf(ScreenMode::Text80x25);
  frame.cells = cells;
  return ComposeFrame(frame);
}

// The screens after two key scripts, as the terminal gets them; false (the
// benchmark skipped, saying why) when either cannot be made.
bool TwoScreens(benchmark::State& state, std::string_view before, std::string_view after, CellGrid& gridA,
                CellGrid& gridB) {
  std::string error;
  const std::vector<Cell> a = ScreenAfter(before, error);
  const std::vector<Cell> b = ScreenAfter(after, error);
  if (a.empty() || b.empty()) {
    state.SkipWithError(error.c_str());
    return false;
  }
  gridA = GridOf(a);
  gridB = GridOf(b);
  return true;
}

// Bytes (the "bytes" counter) and time of one update of the real main menu,
// going back and forth between the screens before and after the move.
void BM_PaintMainMenuMove(benchmark::State& state, std::string_view before, std::string_view after) {
  CellGrid gridA, gridB;
  if (!TwoScreens(state, before, after, gridA, gridB)) return;
  ScreenPainter painter(ColourDepth::Ansi16);
  painter.Paint(gridA, {});
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    const std::string out = painter.Paint(flip ? gridA : gridB, {});
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
    flip = !flip;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
// The selection bar one entry down in the Propagation menu.
BENCHMARK_CAPTURE(BM_PaintMainMenuMove, SelectionDown, "", "Down");
// Propagation's drop-down replaced by Reference's (Right arrow).
BENCHMARK_CAPTURE(BM_PaintMainMenuMove, NextMenu, "", "Right");
// The long Defaults drop-down opened from the short Exit one.
BENCHMARK_CAPTURE(BM_PaintMainMenuMove, ExitToDefaults, "Alt+E", "Alt+D");

// A full redraw of the real main menu (a fresh terminal), at 16 colours and
// in truecolour; the budgets 2 KB and 2.5 KB. With repeating (rep) too.
void BM_PaintMainMenuFresh(benchmark::State& state, ColourDepth depth, bool repeating) {
  std::string error;
  const std::vector<Cell> cells = ScreenAfter("", error);
  if (cells.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const CellGrid grid = GridOf(cells);
  ScreenPainter painter(depth);
  painter.SetRepeating(repeating ? Repetition::All : Repetition::None);
  std::size_t bytes = 0;
  for (auto _ : state) {
    painter.Invalidate();
    const std::string out = painter.Paint(grid, {});
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_PaintMainMenuFresh, Ansi16, ColourDepth::Ansi16, false);
BENCHMARK_CAPTURE(BM_PaintMainMenuFresh, TrueColour, ColourDepth::TrueColour, false);
BENCHMARK_CAPTURE(BM_PaintMainMenuFresh, Ansi16Rep, ColourDepth::Ansi16, true);
BENCHMARK_CAPTURE(BM_PaintMainMenuFresh, TrueColourRep, ColourDepth::TrueColour, true);

// A dialog opening over the main menu against its own box text: the bytes
// of the update, the UTF-8 bytes of the cells that changed, and the ratio
// (budget 1.2), on a terminal that repeats a character (rep: xterm, kitty,
// mlterm, VTE) and on one that cannot (a VT220, GNU screen, tmux).
void BM_PaintDialogOpening(benchmark::State& state, std::string_view before, std::string_view after,
                           bool repeating) {
  CellGrid gridA, gridB;
  if (!TwoScreens(state, before, after, gridA, gridB)) return;
  std::string boxText;
  for (int row = 1; row <= gridB.rows; ++row) {
    for (int col = 1; col <= gridB.cols; ++col) {
      if (!(gridA.At(row, col) == gridB.At(row, col))) AppendUtf8(boxText, gridB.At(row, col).glyph);
    }
  }
  ScreenPainter painter(ColourDepth::Ansi16);
  painter.SetRepeating(repeating ? Repetition::All : Repetition::None);
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    painter.Invalidate();
    painter.Paint(gridA, {});
    state.ResumeTiming();
    const std::string out = painter.Paint(gridB, {});
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  const double perUpdate = static_cast<double>(bytes) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["bytes"] = perUpdate;
  state.counters["box_text_bytes"] = static_cast<double>(boxText.size());
  state.counters["per_box_text"] = perUpdate / static_cast<double>(std::max<std::size_t>(boxText.size(), 1));
}
// Make Forecast's dialog over the main menu.
BENCHMARK_CAPTURE(BM_PaintDialogOpening, MakeForecast, "", "Enter", true);
BENCHMARK_CAPTURE(BM_PaintDialogOpening, MakeForecastWithoutRep, "", "Enter", false);
// Its target dialog.
BENCHMARK_CAPTURE(BM_PaintDialogOpening, TargetDialog, "", "Enter Enter", true);
BENCHMARK_CAPTURE(BM_PaintDialogOpening, TargetDialogWithoutRep, "", "Enter Enter", false);

// The refusal of a data file far larger than its format (a 1.6 GB picture,
// sparse here): from its size alone, without reading it.
void BM_RefuseOversizedMapPicture(benchmark::State& state) {
  const fs::path path = Folder().path() / "oversized.pic";
  { std::ofstream(path, std::ios::binary).put('\xFD'); }
  fs::resize_file(path, std::uintmax_t{1600} << 20);
  for (auto _ : state) {
    const FileBytes read = ReadDataFile(path.string(), kMaxPictureFileBytes);
    if (!read.tooLarge) state.SkipWithError("the picture was not refused");
    benchmark::DoNotOptimize(read);
  }
  fs::remove(path);
}
BENCHMARK(BM_RefuseOversizedMapPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quivora

BENCHMARK_MAIN();
