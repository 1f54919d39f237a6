// The window back end at 1280 x 800 on a private X server (Xvfb), so that no
// desktop's compositor is measured:
// - a frame presented (the picture of the frame made, uploaded, scaled and
//   shown) for a text screen and an EGA graph, interleaved with the floor of
//   any frame in that window: a whole window of ready pixels uploaded and shown;
// - the program idle at the main menu in its window for 10 seconds: the CPU
//   it used and the times it woke (voluntary context switches), from /proc.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/backends/window/window_backend.h"
#include "console/console.h"
#include "console/screen_dump.h"
#include "tests/window/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace quivora;

test::Xvfb& Server() {
  static test::Xvfb server(1600, 1000);
  if (!server.ok()) {
    std::fprintf(stderr, "bench_window: %s\n", server.error().c_str());
    std::exit(1);
  }
  return server;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void BM_PresentAt1280x800(benchmark::State& state) {
  setenv("DISPLAY", Server().name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  WindowStart start = StartWindow(WindowOptions{1280, 800});
  if (!start.backend) {
    state.SkipWithError(start.error.c_str());
    return;
  }
  // The frames: a full text screen, and an EGA graph screen of lines and text.
  HeadlessSession text;
  for (int row = 1; row <= 25; ++row) {
    text.console.WriteAt(row, 1, std::string(80, static_cast<char>('A' + row)), static_cast<std::uint8_t>(0x17 + row));
  }
  HeadlessSession graph;
  graph.console.SetMode(ScreenMode::Graphics9);
  for (int x = 0; x < 640; x += 8) graph.console.Line(x, 0, 639 - x, 349, x / 8 % 16);
  graph.console.Locate(2, 10);
  graph.console.Print("HPF MUF FOT LUF");
  Frame frames[2] = {text.console.CurrentFrame(), graph.console.CurrentFrame()};

  // The floor: a whole 1280 x 800 window of ready pixels uploaded and shown.
  SDL_Window* floorWindow = SDL_CreateWindow("floor", 0, 0, 1280, 800, 0);
  SDL_Renderer* floorRenderer = SDL_CreateRenderer(floorWindow, -1, 0);
  SDL_Texture* floorTexture =
      SDL_CreateTexture(floorRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 1280, 800);
  std::vector<std::uint32_t> pixels(1280 * 800, 0x0000AA);

  double floorSeconds = 0.0, textSeconds = 0.0, graphSeconds = 0.0;
  for (auto _ : state) {
    auto t = Clock::now();
    pixels[0] ^= 1;
    SDL_UpdateTexture(floorTexture, nullptr, pixels.data(), 1280 * 4);
    SDL_RenderCopy(floorRenderer, floorTexture, nullptr, nullptr);
    SDL_RenderPresent(floorRenderer);
    floorSeconds += Seconds(t);
    t = Clock::now();
    start.backend->Present(frames[0]);
    textSeconds += Seconds(t);
    t = Clock::now();
    start.backend->Present(frames[1]);
    graphSeconds += Seconds(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floorSeconds / n * 1e3;
  state.counters["text_ms"] = textSeconds / n * 1e3;
  state.counters["graph_ms"] = graphSeconds / n * 1e3;
  state.counters["text_per_floor"] = textSeconds / floorSeconds;
  state.counters["graph_per_floor"] = graphSeconds / floorSeconds;
  SDL_DestroyTexture(floorTexture);
  SDL_DestroyRenderer(floorRenderer);
  SDL_DestroyWindow(floorWindow);
}
BENCHMARK(BM_PresentAt1280x800)->Unit(benchmark::kMillisecond)->Iterations(300);

// Clock ticks of user and system time, and voluntary context switches, of a process.
void Usage(pid_t pid, long& ticks, long& wakeups) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  ticks = utime + stime;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakeups = std::stol(line.substr(24));
  }
}

void BM_IdleAtTheMainMenu(benchmark::State& state) {
  std::string name = "quivora-bench-window-";
  name += std::to_string(getpid());
  const std::string folder = (fs::temp_directory_path() / name).string();
  fs::remove_all(folder);
  const std::string init = std::string(QUIVORA_PROGRAM) + " --init " + folder + " >/dev/null";
  if (std::system(init.c_str()) != 0) {
    state.SkipWithError("--init failed");
    return;
  }
  long ticks = 0, wakeups = 0;
  for (auto _ : state) {
    test::XProgram program(Server(), {QUIVORA_PROGRAM, "--window", "--dir", folder});
    if (test::WindowOfProcess(Server().display(), program.pid(), 20000) == 0) {
      state.SkipWithError("no window");
      break;
    }
    // Let start-up settle: the menu polls fast right after a change, then stops.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long ticks0 = 0, wakeups0 = 0, ticks1 = 0, wakeups1 = 0;
    Usage(program.pid(), ticks0, wakeups0);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    Usage(program.pid(), ticks1, wakeups1);
    ticks = ticks1 - ticks0;
    wakeups = wakeups1 - wakeups0;
  }
  fs::remove_all(folder);
  state.counters["cpu_ticks_in_10s"] = static_cast<double>(ticks);
  state.counters["wakeups_in_10s"] = static_cast<double>(wakeups);
}
BENCHMARK(BM_IdleAtTheMainMenu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
