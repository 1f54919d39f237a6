// What the terminal back end sends for typical screen changes: bytes per
// update (the "bytes" counter) and time, for the changed-cell painter alone
// and for the whole back end writing to a pseudo-terminal; and the band
// map's keys, drawn and sent.
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/text_file.h"
#include "console/backends/headless/headless_backend.h"
#include "console/backends/terminal/frame_cells.h"
#include "console/backends/terminal/screen_painter.h"
#include "console/backends/terminal/sixel_image.h"
#include "console/backends/terminal/terminal_backend.h"
#include "console/console.h"
#include "shell/run_state.h"
#include "world/projection.h"
#include "world/screens/band_map_screen.h"
#include "world/targets.h"

namespace quivora {
namespace {

constexpr std::uint8_t kDesktop = 0x17;
constexpr std::uint8_t kBar = 0x70;
constexpr std::uint8_t kHighlight = 0x4F;
const char* const kMenuItems[] = {"Propagation", "Targets", "Sun", "Map", "Reference", "Defaults", "Exit"};
constexpr int kMenuItemCount = 7;

// A desktop of the program's kind: a menu bar on row 1, a filled backdrop, a box.
std::vector<Cell> Desktop(int highlighted) {
  std::vector<Cell> cells(80 * 25, Cell{0xB0, kDesktop});
  for (int col = 0; col < 80; ++col) cells[static_cast<std::size_t>(col)] = Cell{' ', kBar};
  int col = 2;
  for (int i = 0; i < kMenuItemCount; ++i) {
    const std::string item = std::string(" ") + kMenuItems[i] + " ";
    for (char c : item) {
      cells[static_cast<std::size_t>(col++)] = Cell{static_cast<std::uint8_t>(c), i == highlighted ? kHighlight : kBar};
    }
  }
  for (int row = 8; row <= 16; ++row) {
    for (int c = 20; c < 60; ++c) cells[static_cast<std::size_t>(row * 80 + c)] = Cell{' ', 0x1F};
  }
  return cells;
}

Frame FrameOf(const std::vector<Cell>& cells) {
  Frame frame;
  frame.mode = &InfoOf(ScreenMode::Text80x25);
  frame.cells = cells;
  return frame;
}

// Alternates between two screens, reporting the bytes of each update.
void PaintAlternating(benchmark::State& state, const std::vector<Cell>& a, const std::vector<Cell>& b) {
  ScreenPainter painter(ColourDepth::Ansi16);
  const CellGrid gridA = ComposeFrame(FrameOf(a));
  const CellGrid gridB = ComposeFrame(FrameOf(b));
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

void BM_PaintOneCellChange(benchmark::State& state) {
  const std::vector<Cell> a = Desktop(0);
  std::vector<Cell> b = a;
  b[12 * 80 + 30] = Cell{'X', 0x1F};
  PaintAlternating(state, a, b);
}
BENCHMARK(BM_PaintOneCellChange);

void BM_PaintMenuBarMove(benchmark::State& state) {
  PaintAlternating(state, Desktop(0), Desktop(1));
}
BENCHMARK(BM_PaintMenuBarMove);

void BM_PaintNothingChanged(benchmark::State& state) {
  const std::vector<Cell> a = Desktop(0);
  PaintAlternating(state, a, a);
}
BENCHMARK(BM_PaintNothingChanged);

void BM_PaintFullScreen(benchmark::State& state) {
  ScreenPainter painter(ColourDepth::Ansi16);
  const CellGrid grid = ComposeFrame(FrameOf(Desktop(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    painter.Invalidate();
    const std::string out = painter.Paint(grid, {});
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintFullScreen);

// The whole back end on a pseudo-terminal whose other side is read and dropped.
void BM_BackendMenuBarMoveOnPty(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::atomic<bool> done{false};
  std::thread drain([&] {
    char buffer[65536];
    while (!done.load()) {
      if (read(master, buffer, sizeof buffer) <= 0) break;
    }
  });
  setenv("TERM", "xterm", 0);
  TerminalOptions options;
  options.inFd = slave;
  options.outFd = slave;
  options.graphics = GraphicsMethod::Cells;
  options.handleSignals = false;
  TerminalStart start = StartTerminal(options);
  if (!start.backend) {
    state.SkipWithError(start.error.c_str());
  } else {
    const std::vector<Cell> a = Desktop(0);
    const std::vector<Cell> b = Desktop(1);
    start.backend->Present(FrameOf(a));
    const std::uint64_t before = start.backend->BytesWritten();
    bool flip = false;
    for (auto _ : state) {
      start.backend->Present(FrameOf(flip ? a : b));
      flip = !flip;
    }
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(start.backend->BytesWritten() - before),
                                                 benchmark::Counter::kAvgIterations);
    start.backend.reset();
  }
  done = true;
  close(slave);
  close(master);
  drain.join();
}
BENCHMARK(BM_BackendMenuBarMoveOnPty);

// A pseudo-terminal whose other side is read and dropped; when it answers,
// the device attributes query gets a sixel terminal's reply at once.
class BenchTerminal {
 public:
  explicit BenchTerminal(bool answers, std::string reply = "\x1b[6;16;8t\x1b[?2;0;1000;1000S\x1b[?62;4;22c")
      : answers_(answers), reply_(std::move(reply)) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
    if (ok_) drain_ = std::thread([this] { Drain(); });
  }
  ~BenchTerminal() {
    done_ = true;
    if (slave_ >= 0) close(slave_);
    if (drain_.joinable()) drain_.join();
    if (master_ >= 0) close(master_);
  }
  BenchTerminal(const BenchTerminal&) = delete;
  BenchTerminal& operator=(const BenchTerminal&) = delete;
  bool ok() const { return ok_; }
  int slave() const { return slave_; }

 private:
  void Drain() {
    char buffer[65536];
    std::string tail;
    while (!done_.load()) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      if (!answers_) continue;
      tail.append(buffer, static_cast<std::size_t>(n));
      if (tail.find("\x1b[c") != std::string::npos) {
        [[maybe_unused]] const ssize_t w = write(master_, reply_.data(), reply_.size());
        tail.clear();
      } else if (tail.size() > 16) {
        tail.erase(0, tail.size() - 16);
      }
    }
  }
  bool answers_;
  std::string reply_;
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> done_{false};
  std::thread drain_;
};

// The back end on the bench's pseudo-terminal, as an xterm, with no signal handlers.
TerminalOptions OptionsOn(const BenchTerminal& terminal) {
  setenv("TERM", "xterm", 1);
  TerminalOptions options;
  options.inFd = terminal.slave();
  options.outFd = terminal.slave();
  options.handleSignals = false;
  return options;
}

// From taking over the terminal to the first frame (the main menu's kind)
// written: the probes must not hold it up, whether the terminal answers at
// once or never. The back end's end (which reads answers still on their way)
// is not timed.
void BM_FirstFrame(benchmark::State& state, bool answers) {
  BenchTerminal terminal(answers);
  if (!terminal.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const TerminalOptions options = OptionsOn(terminal);
  const std::vector<Cell> menu = Desktop(0);
  for (auto _ : state) {
    TerminalStart start = StartTerminal(options);
    if (!start.backend) {
      state.SkipWithError(start.error.c_str());
      return;
    }
    start.backend->Present(FrameOf(menu));
    state.PauseTiming();
    start.backend.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_FirstFrame, TerminalAnswersAtOnce, true)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, TerminalNeverAnswers, false)->Iterations(20)->Unit(benchmark::kMillisecond);

// A quarter-hour graph day on the EGA screen, drawn through the console:
// grid lines, then four curves growing one step (six pixels) at a time, 97
// frames in all, each presented to the back end on a terminal 1040 pixels
// wide (80 x 25 cells of 13 x 26, no limit below that). The counters: bytes
// of the whole day, of its largest step and of its middle (median) step; the
// peer sends every frame as a whole image, as a fresh screen would.
void FramesBytes(benchmark::State& state, const char* reply, bool changedOnly,
                 const std::vector<std::vector<std::uint8_t>>& day);

std::vector<std::vector<std::uint8_t>> GraphDay() {
  HeadlessBackend headless;
  Console con(headless);
  con.SetMode(ScreenMode::Graphics9);
  for (int y = 60; y < 330; y += 30) con.Line(48, y, 622, y, 8);
  std::vector<std::vector<std::uint8_t>> frames{con.Pixels()};
  for (int step = 0; step < 96; ++step) {
    const int x0 = 48 + step * 6;
    for (int c = 0; c < 4; ++c) {
      const auto y = [&](int s) { return 300 - c * 50 - (s * (c + 3)) % 120; };
      con.Line(x0, y(step), x0 + 6, y(step + 1), 12 - c);
    }
    frames.push_back(con.Pixels());
  }
  return frames;
}

void GraphDayBytes(benchmark::State& state, const char* reply, bool changedOnly) {
  FramesBytes(state, reply, changedOnly, GraphDay());
}

// Each EGA frame presented in turn; counters as for the graph day.
void FramesBytes(benchmark::State& state, const char* reply, bool changedOnly,
                 const std::vector<std::vector<std::uint8_t>>& day) {
  BenchTerminal terminal(true, reply);
  if (!terminal.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  TerminalOptions options = OptionsOn(terminal);
  options.probeTimeoutMs = 2000;
  TerminalStart start = StartTerminal(options);
  if (!start.backend) {
    state.SkipWithError(start.error.c_str());
    return;
  }
  Frame frame;
  frame.mode = &InfoOf(ScreenMode::Graphics9);
  std::uint64_t total = 0;
  std::uint64_t largestStep = 0;
  std::vector<std::uint64_t> steps;
  for (auto _ : state) {
    total = 0;
    largestStep = 0;
    steps.clear();
    for (std::size_t i = 0; i < day.size(); ++i) {
      // A text screen in between makes the next graphics frame a fresh image.
      if (i == 0 || !changedOnly) {
        Frame text;
        text.mode = &InfoOf(ScreenMode::Text80x25);
        start.backend->Present(text);
      }
      frame.pixels = day[i];
      frame.serial = i + 1;
      const std::uint64_t before = start.backend->BytesWritten();
      start.backend->Present(frame);
      const std::uint64_t sent = start.backend->BytesWritten() - before;
      total += sent;
      if (i > 0) largestStep = std::max(largestStep, sent);
      if (i > 0) steps.push_back(sent);
    }
  }
  std::sort(steps.begin(), steps.end());
  state.counters["bytes"] = static_cast<double>(total);
  state.counters["largest_step_bytes"] = static_cast<double>(largestStep);
  state.counters["median_step_bytes"] = steps.empty() ? 0.0 : static_cast<double>(steps[steps.size() / 2]);
}
// A sixel terminal whose cells are 13 x 26 pixels.
void BM_SixelGraphDay(benchmark::State& state, bool changedOnly) {
  GraphDayBytes(state, "\x1b[6;26;13t\x1b[?2;0;2000;2000S\x1b[?62;4;22c", changedOnly);
}
// The same cells on a terminal with the kitty graphics protocol.
void BM_KittyGraphDay(benchmark::State& state, bool changedOnly) {
  GraphDayBytes(state, "\x1b[6;26;13t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", changedOnly);
}
// The kitty graph day in a process of its own, the frames drawn and shown
// one at a time as the graph screen does: its peak resident memory against
// the budget of 8 MB for the whole program, and the floor, the same process
// showing the text screen alone.
constexpr const char* kKittyReply = "\x1b[6;26;13t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
constexpr const char* kShowKittyDay = "--show-kitty-graph-day";
constexpr const char* kShowTextOnly = "--show-text-screen";

int ShowKittyDay(bool picture) {
  BenchTerminal terminal(true, kKittyReply);
  if (!terminal.ok()) return 1;
  TerminalOptions options = OptionsOn(terminal);
  options.probeTimeoutMs = 2000;
  TerminalStart start = StartTerminal(options);
  if (!start.backend) return 1;
  const std::vector<Cell> menu = Desktop(0);
  start.backend->Present(FrameOf(menu));
  if (!picture) return 0;
  HeadlessBackend headless;
  Console con(headless);
  con.SetMode(ScreenMode::Graphics9);
  for (int y = 60; y < 330; y += 30) con.Line(48, y, 622, y, 8);
  Frame frame;
  frame.mode = &InfoOf(ScreenMode::Graphics9);
  for (int step = 0; step <= 96; ++step) {
    if (step > 0) {
      const int x0 = 48 + (step - 1) * 6;
      for (int c = 0; c < 4; ++c) {
        const auto y = [&](int s) { return 300 - c * 50 - (s * (c + 3)) % 120; };
        con.Line(x0, y(step - 1), x0 + 6, y(step), 12 - c);
      }
    }
    frame.pixels = con.Pixels();
    frame.serial = static_cast<std::uint64_t>(step) + 1;
    start.backend->Present(frame);
  }
  return start.backend->Caps().pixels ? 0 : 1;  // 1: not the picture path after all
}

// This program run again with one argument; its peak resident memory in KB.
long PeakKbOfRun(const char* argument) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/proc/self/exe", "bench_terminal", argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_KittyGraphDayPeakMemory(benchmark::State& state) {
  long day = 0, floor = 0;
  for (auto _ : state) {
    const long textKb = PeakKbOfRun(kShowTextOnly);
    const long dayKb = PeakKbOfRun(kShowKittyDay);
    if (textKb < 0 || dayKb < 0) {
      state.SkipWithError("the kitty run failed");
      return;
    }
    floor = std::max(floor, textKb);
    day = std::max(day, dayKb);
  }
  state.counters["day_peak_MB"] = static_cast<double>(day) / 1024.0;
  state.counters["text_peak_MB"] = static_cast<double>(floor) / 1024.0;
  state.counters["day_per_8MB"] = static_cast<double>(day) / (8.0 * 1024.0);
}
BENCHMARK(BM_KittyGraphDayPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_SixelGraphDay, ChangedCellsOnly, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SixelGraphDay, WholeImageEachStep, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KittyGraphDay, ChangedPartsOnly, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KittyGraphDay, WholeImageEachStep, false)->Iterations(3)->Unit(benchmark::kMillisecond);

// World > Band Map: the first frame, then ten keys, Up (the next band) and
// Right (an hour on) in turn, each drawing the whole map again through the
// console for the shipped database; the back end sends what changed.
constexpr std::int64_t kDecemberEvening = 1'797'894'000;  // 2026-12-21 23:00 UTC

struct BandMapBench {
  HeadlessBackend headless;
  Console con{headless};
  RunState state{con};
  std::optional<std::vector<std::uint8_t>> picture;
  BandMapView view;

  BandMapBench() {
    const std::string dir = std::string(QUIVORA_SOURCE_DIR) + "/data";
    state.workDir = dir;
    state.homeLatitude = 41.7f;
    state.homeLongitude = 72.7f;
    state.forecastFlux = 150.0f;
    state.forecastAIndex = 10.0f;
    state.settings.utcOffset = -5.0f;
    state.settings.timeZoneName = "EST";
    state.settings.graylineWidth = 30;
    state.settings.licenceClass = 3;
    state.settings.monitorEga25 = -1;
    if (const auto bytes = ReadFileBytes(dir + "/TARGETS.DAT")) state.targetTable = ParseTargets(*bytes).table;
    if (const PixelsResult pixels = LoadPixels(dir); pixels.rows) state.pixelLatitudes = *pixels.rows;
    picture = ReadMapPicture(dir);
    view.band = 3;  // 40 m, so that Up has bands to go
    view.utcSeconds = kDecemberEvening;
  }
  void Key(int i) {
    if (i % 2 == 0) {
      view.band = (view.band + 1) % kGridBandCount;
    } else {
      view.utcSeconds += 3600;
    }
  }
};

std::vector<std::vector<std::uint8_t>> BandMapKeys() {
  BandMapBench bench;
  DrawBandMap(bench.state, bench.view, bench.picture);
  std::vector<std::vector<std::uint8_t>> frames{bench.con.Pixels()};
  for (int i = 0; i < 10; ++i) {
    bench.Key(i);
    DrawBandMap(bench.state, bench.view, bench.picture);
    frames.push_back(bench.con.Pixels());
  }
  return frames;
}

// The time a key takes to draw the map again (the frame's budget is 16.7 ms).
void BM_BandMapKeyDraw(benchmark::State& state) {
  BandMapBench bench;
  int i = 0;
  for (auto _ : state) {
    bench.Key(i++);
    benchmark::DoNotOptimize(DrawBandMap(bench.state, bench.view, bench.picture).points.data());
  }
}
BENCHMARK(BM_BandMapKeyDraw)->Unit(benchmark::kMillisecond);

void BM_SixelBandMapKeys(benchmark::State& state, bool changedOnly) {
  FramesBytes(state, "\x1b[6;26;13t\x1b[?2;0;2000;2000S\x1b[?62;4;22c", changedOnly, BandMapKeys());
}
void BM_KittyBandMapKeys(benchmark::State& state, bool changedOnly) {
  FramesBytes(state, "\x1b[6;26;13t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", changedOnly, BandMapKeys());
}
BENCHMARK_CAPTURE(BM_SixelBandMapKeys, ChangedCellsOnly, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SixelBandMapKeys, WholeImageEachKey, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KittyBandMapKeys, ChangedPartsOnly, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KittyBandMapKeys, WholeImageEachKey, false)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 640 x 350 sixteen-colour graph screen as sixel, scaled to 80 x 25 cells of 8 x 16.
void BM_SixelGraphScreen(benchmark::State& state) {
  const ModeInfo& mode = InfoOf(ScreenMode::Graphics9);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(mode.pixelWidth * mode.pixelHeight), 0);
  for (int x = 0; x < mode.pixelWidth; ++x) {
    for (int c = 0; c < 7; ++c) {
      const int y = (x * (c + 1) / 3 + c * 40) % mode.pixelHeight;
      pixels[static_cast<std::size_t>(y * mode.pixelWidth + x)] = static_cast<std::uint8_t>(9 + c);
    }
  }
  for (int y = 20; y < 330; y += 30) {
    for (int x = 40; x < 620; ++x) pixels[static_cast<std::size_t>(y * mode.pixelWidth + x)] = 8;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = EncodeSixel(CanvasOfFramebuffer(mode, pixels, 640, 400, PixelRect{0, 0, 640, 400}));
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SixelGraphScreen);

}  // namespace

// The kitty graph day's own runs, for its memory benchmark.
int ShowFramesAlone(std::string_view argument) { return ShowKittyDay(argument == kShowKittyDay); }
bool IsShowArgument(std::string_view argument) { return argument == kShowKittyDay || argument == kShowTextOnly; }

}  // namespace quivora

int main(int argc, char** argv) {
  if (argc == 2 && quivora::IsShowArgument(argv[1])) return quivora::ShowFramesAlone(argv[1]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
