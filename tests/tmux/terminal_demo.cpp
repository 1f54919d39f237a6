// A small program that draws a known screen through the terminal back end and
// the console, reports each key and mouse press it gets, and ends on 'q'. The
// end-to-end tests drive it in tmux.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "console/backends/terminal/terminal_backend.h"
#include "console/console.h"

using namespace quivora;

int main() {
  TerminalOptions options;
  options.graphics = GraphicsMethodOf(std::getenv("QUIVORA_GRAPHICS"));
  TerminalStart start = StartTerminal(options);
  if (!start.backend) {
    std::fprintf(stderr, "%s\n", start.error.c_str());
    return 2;
  }
  TerminalBackend& backend = *start.backend;
  Console console(backend);
  try {
    const auto drawText = [&] {
    console.SetMode(ScreenMode::Text80x25);
    console.Color(7, 1);
    console.Cls();
    console.WriteAt(1, 1, " DEMO SCREEN                                                                    ", 0x4F);
    console.WriteAt(3, 3, "Smiley \x01 heart \x03 house \x7f esc \x1b", 0x1E);
    console.Box(5, 3, 9, 40, 2, 0x1B);
    console.WriteAt(7, 5, "Press q to quit", 0x1F);
    console.WriteAt(11, 3, "PID " + std::to_string(getpid()), 0x17);
    };
    // 'g': a 640 x 350 graphics screen with lines, a circle and text.
    const auto drawGraphics = [&] {
      console.SetMode(ScreenMode::Graphics9);
      console.Line(0, 0, 639, 349, 14);
      console.Line(0, 349, 639, 0, 12);
      console.Circle(320, 175, 100, 11);
      console.Locate(2, 3);
      console.Color(15);
      console.Print("GRAPHICS SCREEN");
    };
    drawText();
    console.MouseReset();
    console.MouseShow();
    console.Flush();
    while (true) {
      const std::string key = console.InKey();
      // The position where the button went down: a press and release that
      // arrive together are still a click there.
      int x = 0, y = 0;
      if (console.MousePressCount(kButtonLeft, x, y) > 0) {
        console.WriteAt(15, 3, "CLICK " + std::to_string(x) + "," + std::to_string(y) + "      ", 0x1F);
      }
      if (key.empty()) continue;
      if (key == "q") break;
      if (key == "g") {
        drawGraphics();
        continue;
      }
      if (key == "f") backend.ExitWithMessage("demo: fatal error after restore", 4);
      if (key == "t") {
        drawText();
        continue;
      }
      std::string text = key.size() == 2 ? "KEY scan " + std::to_string(static_cast<unsigned char>(key[1]))
                                         : "KEY ch " + std::to_string(static_cast<unsigned char>(key[0]));
      text += " mod " + std::to_string(console.LastKeyModifiers()) + "          ";
      console.WriteAt(13, 3, text, 0x1F);
    }
  } catch (const RunEnded& ended) {
    backend.Restore();
    std::printf("demo ended: %s\n", ended.why == RunEnded::Why::Terminated ? "terminated" : "end of input");
    return 3;
  }
  return 0;
}
