// The window back end end to end: the program runs in its window on a private
// X server, driven by keys and mouse events synthesized there, and after every
// event the window must show, pixel for pixel, the picture of the frame the
// console draws for the same events (the same script run headless).
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/backends/headless/key_script.h"
#include "console/backends/window/picture_fit.h"
#include "console/backends/window/window_icon.h"
#include "console/frame_picture.h"
#include "console/screen_dump.h"
#include "shell/startup.h"
#include "tests/cli/run_binary.h"
#include "tests/support/scratch_folder.h"
#include "tests/window/x_session.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
constexpr int kShowMs = 60000;  // generous: the program runs under the sanitizers

// What the console shows after a script, as the headless back end runs it.
struct Replayed {
  FramePicture picture;
  const ModeInfo* mode = nullptr;
  std::string text;
};

Replayed Replay(const fs::path& dir, const std::vector<ScriptStep>& steps, std::size_t count) {
  std::vector<ScriptStep> prefix(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count));
  // Time for the program to reach its next wait for input (a graph draws its
  // last steps after the last key).
  prefix.push_back(ScriptStep{ScriptStep::Kind::Wait, {}, 10});
  HeadlessSession session(std::move(prefix), BackendCaps{true, true, true, true});
  session.console.SetToday(CalendarDate{2026, 6, 21});
  StartOptions start;
  start.workDir = dir.string();
  std::string error;
  try {
    RunInteractive(session.console, start, error);
  } catch (const RunEnded&) {
  }
  return {PictureOfFrame(session.console.CurrentFrame()), &session.console.Info(), ScreenText(session.console)};
}

std::string Hex(std::uint32_t rgb) {
  std::ostringstream out;
  out << std::hex << rgb;
  return out.str();
}

// The window shows the picture, scaled as the back end fits it, on black.
::testing::AssertionResult Shows(const test::Capture& capture, const FramePicture& want) {
  if (capture.width == 0) return ::testing::AssertionFailure() << "no capture";
  const PictureFit fit = FitPicture(want.width, want.height, capture.width, capture.height);
  long wrong = 0;
  std::string first;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      const bool inside = x >= fit.left && x < fit.left + fit.width && y >= fit.top && y < fit.top + fit.height;
      const std::uint32_t expected = inside ? want.At((x - fit.left) / fit.scaleX, (y - fit.top) / fit.scaleY) : 0;
      const std::uint32_t got = capture.rgb[static_cast<std::size_t>(y * capture.width + x)];
      if (got == expected) continue;
      if (wrong++ == 0) {
        first = "window pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + Hex(got) + ", not " +
                Hex(expected);
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ in the " << capture.width << " x "
                                       << capture.height << " window (picture " << want.width << " x "
                                       << want.height << " at " << fit.scaleX << " x " << fit.scaleY << "); "
                                       << first;
}

// Where no X server is wanted, QUIVORA_TESTS_NO_X=1 skips the tests that
// need one; anywhere else a server that cannot start fails them, since
// `make test` installs Xvfb.
bool NoXServerWanted() {
  const char* no = std::getenv("QUIVORA_TESTS_NO_X");
  return no != nullptr && *no != '\0' && std::string_view(no) != "0";
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!NoXServerWanted()) server_ = new test::Xvfb(kScreenWidth, kScreenHeight);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << "QUIVORA_TESTS_NO_X is set: no X server for the window tests";
    ASSERT_TRUE(server_->ok()) << "the window tests need Xvfb, which cannot start here: " << server_->error()
                               << " (QUIVORA_TESTS_NO_X=1 skips them where no X server is wanted)";
    x_ = server_->display();
    folder_ = std::make_unique<test::ScratchFolder>("quivora-window");
    ASSERT_TRUE(folder_->CopyShipped());
  }

  // DEFAULTS.DAT with another forecast format and, from 0 (EGA 43 lines) to
  // 3 (CGA low resolution), the monitor type.
  void SetDefaults(const std::string& format, int monitor) {
    const fs::path path = folder_->path() / "DEFAULTS.DAT";
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    ASSERT_GE(lines.size(), 18u);
    lines[7] = format + "\r";
    for (int i = 0; i < 4; ++i) lines[static_cast<std::size_t>(13 + i)] = (i == monitor ? "-1\r" : " 0\r");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
  }

  // Starts the program in its window, the X pointer away from it (so the
  // mouse has reported nothing, as in the headless run) and the keyboard on it.
  void Start() {
    XTestMoveToCorner();
    const char* binary = std::getenv("QUIVORA_BINARY");
    ASSERT_NE(binary, nullptr) << "QUIVORA_BINARY is not set";
    program_ = std::make_unique<test::XProgram>(
        *server_, std::vector<std::string>{binary, "--window", "--dir", folder_->path().string(), "--date",
                                           "2026-06-21"});
    window_ = test::WindowOfProcess(x_, program_->pid(), kShowMs);
    ASSERT_NE(window_, 0u) << "the program showed no window";
    test::FocusWindow(x_, window_);
  }

  void XTestMoveToCorner() {
    test::PointAtCorner(x_);
  }

  // Waits until the window shows the picture; fails with the last difference.
  ::testing::AssertionResult WaitShows(const FramePicture& want, test::Capture* shown = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowMs);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    do {
      test::Capture capture = test::CaptureWindow(x_, window_);
      result = Shows(capture, want);
      if (result) {
        if (shown != nullptr) *shown = std::move(capture);
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return result;
  }

  // The window pixel at the middle of the picture pixel a mouse event names.
  void WindowPointOf(const InputEvent& ev, const ModeInfo& mode, const FramePicture& picture, int& wx, int& wy) {
    int width = 0;
    int height = 0;
    test::WindowSize(x_, window_, width, height);
    const PictureFit fit = FitPicture(picture.width, picture.height, width, height);
    int px = 0;
    int py = 0;
    if (ev.row > 0) {
      px = (ev.col - 1) * picture.width / mode.textCols + picture.width / mode.textCols / 2;
      py = (ev.row - 1) * picture.height / mode.textRows + picture.height / mode.textRows / 2;
    } else {
      px = ev.x * picture.width / (mode.mouseMaxX + 1);
      py = ev.y * picture.height / (mode.mouseMaxY + 1);
    }
    wx = fit.left + px * fit.scaleX + fit.scaleX / 2;
    wy = fit.top + py * fit.scaleY + fit.scaleY / 2;
  }

  // Runs the script event by event in the window; after each, the window
  // must show what the console shows after the same events run headless.
  void Drive(const std::string& script, test::Capture* last = nullptr) {
    const ParsedKeyScript parsed = ParseKeyScript(script);
    ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
    const std::vector<ScriptStep>& steps = parsed.steps;
    Replayed now = Replay(folder_->path(), steps, 0);
    ASSERT_TRUE(WaitShows(now.picture, last)) << "at the start; the console shows\n" << now.text;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const InputEvent& ev = steps[i].event;
      if (steps[i].kind == ScriptStep::Kind::Wait) continue;
      if (ev.kind == InputEvent::Kind::Key) {
        test::TypeKey(x_, ev);
      } else {
        int wx = 0;
        int wy = 0;
        WindowPointOf(ev, *now.mode, now.picture, wx, wy);
        test::PointAt(x_, window_, wx, wy);
        if (ev.kind != InputEvent::Kind::MouseMove) {
          test::PressButton(x_, ev.button, ev.kind == InputEvent::Kind::MousePress);
        }
      }
      now = Replay(folder_->path(), steps, i + 1);
      ASSERT_TRUE(WaitShows(now.picture, last)) << "after event " << (i + 1) << " of \"" << script
                                                << "\"; the console shows\n" << now.text;
    }
  }

  static test::Xvfb* server_;
  Display* x_ = nullptr;
  std::unique_ptr<test::ScratchFolder> folder_;
  std::unique_ptr<test::XProgram> program_;
  Window window_ = 0;
};

test::Xvfb* WindowTest::server_ = nullptr;

// Text screens: the main menu with its menus pulled down and an item chosen
// by the first letter, then the Make Forecast dialog.
TEST_F(WindowTest, TextScreensAndADialogShowPixelForPixel) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Drive("Right Right Down Left Left Enter");
}

// The window carries the program's icon, pixel for pixel, for the desktop's
// title bar and window switcher.
TEST_F(WindowTest, TheWindowCarriesTheProgramsIcon) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::optional<IconPixels> icon = DecodeIconPng(WindowIconPng());
  ASSERT_TRUE(icon.has_value());
  std::vector<std::uint32_t> want = {48, 48};
  for (std::size_t i = 0; i + 3 < icon->rgba.size(); i += 4) {
    const std::uint8_t* p = &icon->rgba[i];
    want.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
  }
  // It is set just after the window appears.
  std::vector<std::uint32_t> shown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowMs);
  while ((shown = test::WindowIcon(x_, window_)).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(shown.empty()) << "the window has no _NET_WM_ICON";
  EXPECT_EQ(shown, want);
}

// The graph of a forecast in each monitor type's graphics mode, drawn step by
// step and finished. The pictures are left in the build folder to look at;
// the EGA one is the README's.
TEST_F(WindowTest, TheGraphShowsInEveryMonitorType) {
  struct Case {
    int monitor;
    const char* shot;
  };
  for (const Case& c : {Case{1, "window-graph.png"}, Case{0, "window-graph-ega43.png"},
                        Case{2, "window-graph-cgahi.png"}, Case{3, "window-graph-cgalo.png"}}) {
    SCOPED_TRACE("monitor type " + std::to_string(c.monitor));
    SetDefaults("GRAPH", c.monitor);
    ASSERT_NO_FATAL_FAILURE(Start());
    test::Capture last;
    Drive("Enter Enter \"dl1abc\" Enter", &last);
    EXPECT_TRUE(test::WritePng(last, std::string(QUIVORA_WINDOW_SHOTS) + "/" + c.shot));
    program_.reset();
  }
}

// The map of World > Shown Point with the pointer moved onto New York and
// clicked there: the graphics pointer where the click was, the entries found
// below the map.
TEST_F(WindowTest, TheMapTakesAClickAtItsPixel) {
  ASSERT_NO_FATAL_FAILURE(Start());
  test::Capture last;
  Drive("Alt+W Down Enter MoveAt 190,56 ClickAt 190,56", &last);
  EXPECT_TRUE(test::WritePng(last, std::string(QUIVORA_WINDOW_SHOTS) + "/window-map.png"));
}

// A smaller window shows the picture at its own size in the middle. Alt+Enter
// asks the window manager for full screen, and again to leave it (the
// private server has no window manager to carry it out).
TEST_F(WindowTest, ResizingRescalesAndAltEnterSwitchesFullScreen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Drive(""));
  const Replayed menu = Replay(folder_->path(), {}, 0);
  test::ResizeWindow(x_, window_, 700, 450);
  test::Capture small;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowMs);
  while (small.width != 700 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(WaitShows(menu.picture, &small));
  }
  EXPECT_EQ(small.width, 700);
  EXPECT_EQ(small.height, 450);

  test::WatchWindowManagerRequests(x_);
  test::TypeKey(x_, CharKey(13, kModAlt));
  EXPECT_EQ(test::FullScreenRequest(x_, window_, kShowMs), 1);
  ASSERT_TRUE(WaitShows(menu.picture));
  test::TypeKey(x_, CharKey(13, kModAlt));
  EXPECT_EQ(test::FullScreenRequest(x_, window_, kShowMs), 0);
}

// Closing the window ends the program as Exit does, with status 0.
TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Drive("Right");
  test::AskToClose(x_, window_);
  int status = -1;
  ASSERT_TRUE(program_->Ended(kShowMs, status)) << "the program is still running";
  EXPECT_EQ(status, 0);
}

// Ctrl+C ends the program as Exit does; Ctrl+Z, which has no shell to go
// back to here, does nothing: the menu stays as it was.
TEST_F(WindowTest, CtrlCEndsTheProgramAndCtrlZDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  test::TypeKey(x_, CharKey(26, kModCtrl));
  Drive("Right");
  test::TypeKey(x_, CharKey(3, kModCtrl));
  int status = -1;
  ASSERT_TRUE(program_->Ended(kShowMs, status)) << "the program is still running";
  EXPECT_EQ(status, 0);
}

// A signal that asks the program to stop ends it calmly, with the status a
// shell gives a program that signal ended.
TEST_F(WindowTest, StopSignalsEndTheProgramWithTheirStatus) {
  for (const int sig : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(kill(program_->pid(), sig), 0);
    int status = -1;
    ASSERT_TRUE(program_->Ended(kShowMs, status)) << "signal " << sig << ": still running";
    EXPECT_EQ(status, 128 + sig) << "signal " << sig;
  }
}

// Without a display the window is refused before anything is set up; with
// one named that cannot be reached, the window program itself says so.
TEST(WindowStart, WithoutADisplayItSaysSoAndExitsOne) {
  test::TempDir folder;
  const std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "QUIVORA_BACKEND", "QUIVORA_DIR",
                                          "XDG_DATA_HOME", "HOME"};
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--window"}, std::vector<std::string>{}}) {
    // A first run would set up a working folder in this home.
    std::vector<std::string> env = {"HOME=" + folder.path().string()};
    if (args.empty()) env.push_back("QUIVORA_BACKEND=window");
    const test::RunResult run = test::RunQuivora(args, folder.path(), env, unset);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(folder.path())) << "nothing is set up";
  }
  const test::RunResult unreachable =
      test::RunQuivora({"--window", "--dir", folder.path().string()}, folder.path(),
                       {"DISPLAY=:65000", "SDL_VIDEODRIVER=x11"}, unset);
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_NE(unreachable.err.find("quivora: cannot open a window: "), std::string::npos) << unreachable.err;
  // Without SDL_VIDEODRIVER, SDL would fall back to a driver that shows nothing.
  const test::RunResult fallback =
      test::RunQuivora({"--window", "--dir", folder.path().string()}, folder.path(), {"DISPLAY=:65000"},
                       {"DISPLAY", "WAYLAND_DISPLAY", "QUIVORA_BACKEND", "SDL_VIDEODRIVER"});
  EXPECT_EQ(fallback.status, 1);
  EXPECT_NE(fallback.err.find("quivora: cannot open a window: "), std::string::npos) << fallback.err;
}

}  // namespace
}  // namespace quivora
