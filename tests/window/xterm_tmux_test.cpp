// Alt+letter in tmux inside a stock xterm (its own defaults: 8-bit input,
// no meta-sends-escape), on a private X server: the program in tmux, tmux in
// xterm, a real Alt key pressed through XTest, the screen read from tmux.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "console/scan_codes.h"
#include "tests/support/scratch_folder.h"
#include "tests/tmux/tmux_session.h"
#include "tests/window/x_session.h"

namespace quivora {
namespace {

// tmux on a server of its own, so that only what this test started is read and ended.
class PrivateTmux {
 public:
  PrivateTmux() : socket_("quivora-xterm-" + std::to_string(getpid())) {}
  ~PrivateTmux() { tmux::RunCommand({"tmux", "-L", socket_, "kill-server"}); }
  const std::string& socket() const { return socket_; }
  std::string Screen() const { return tmux::RunCommand({"tmux", "-L", socket_, "capture-pane", "-p"}).output; }
  bool Shows(const std::string& text) const {
    return tmux::TmuxSession::Eventually([&] { return Screen().find(text) != std::string::npos; });
  }

 private:
  std::string socket_;
};

TEST(XtermTmux, AltLetterOpensTheMenuThroughTmuxInAStockXterm) {
  const char* binary = std::getenv("QUIVORA_BINARY");
  ASSERT_NE(binary, nullptr);
  test::Xvfb server(1024, 768);
  ASSERT_TRUE(server.ok()) << server.error();
  test::ScratchFolder folder("quivora-xterm");
  ASSERT_TRUE(folder.CopyShipped({"DEFAULTS.DAT", "TARGETS.DAT", "PIXELS.DAT"}));
  PrivateTmux tmux;
  // 26 rows: tmux's status line takes one of them.
  test::XProgram xterm(server, {"xterm", "-geometry", "80x26", "-e", "tmux", "-L", tmux.socket(), "-f", "/dev/null",
                                "new-session", "cd '" + folder.path().string() + "' && exec '" + binary + "'"});
  const Window window = test::WindowOfProcess(server.display(), xterm.pid(), 10000);
  ASSERT_NE(window, 0u) << "no xterm window";
  ASSERT_TRUE(tmux.Shows("Make Forecast...")) << tmux.Screen();
  // Keys go to the window under the pointer (no window manager).
  test::PointAt(server.display(), window, 40, 40);
  test::TypeKey(server.display(), ScanKey(LetterScan('w'), kModAlt));
  ASSERT_TRUE(tmux.Shows("Given Prefix...")) << tmux.Screen();
  test::TypeKey(server.display(), ScanKey(LetterScan('d'), kModAlt));
  ASSERT_TRUE(tmux.Shows("Latitude/Longitude")) << tmux.Screen();
}

}  // namespace
}  // namespace quivora
