// A private X server (Xvfb) for the window tests and benchmarks, a program
// started on it, and the X side of a person at the keyboard and mouse:
// keys and buttons synthesized with XTest, the window read back pixel for
// pixel. Only the processes started here are ever ended, by their ids.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"

// Xlib's own types, without its macros (Status, None ...) in every file.
struct _XDisplay;
using Display = _XDisplay;
using Window = unsigned long;

namespace quivora::test {

class Xvfb {
 public:
  // Starts Xvfb with one screen of the given size on a display number it
  // chooses; when it cannot, error() says why.
  Xvfb(int width, int height);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }  // ":N"
  Display* display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
  Display* display_ = nullptr;
};

// A program run on the display; ended (SIGTERM, then SIGKILL) when dropped
// if it has not ended by itself.
class XProgram {
 public:
  XProgram(const Xvfb& server, const std::vector<std::string>& argv);
  ~XProgram();
  XProgram(const XProgram&) = delete;
  XProgram& operator=(const XProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to timeoutMs for the program to end; true with its exit status.
  bool Ended(int timeoutMs, int& status);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// The program's top-level window once it is shown (found by _NET_WM_PID), 0
// when none showed within the time.
Window WindowOfProcess(Display* display, pid_t pid, int timeoutMs);

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row-major
};
Capture CaptureWindow(Display* display, Window window);

// Presses and releases the keys that type a key event (its modifiers held
// around it), as a US keyboard has them.
void TypeKey(Display* display, const InputEvent& key);
// Moves the pointer to a window pixel; presses or releases a button there.
void PointAt(Display* display, Window window, int x, int y);
void PointAtCorner(Display* display);  // the screen's top left
void PressButton(Display* display, std::uint8_t mouseButton, bool down);

// The keyboard to the window; its size, or a new size; a close request as a
// window manager's close button sends it.
void FocusWindow(Display* display, Window window);
void WindowSize(Display* display, Window window, int& width, int& height);
void ResizeWindow(Display* display, Window window, int width, int height);
void AskToClose(Display* display, Window window);

// Full-screen requests a program sends the window manager (there is none on
// the private server): Watch before they are sent, then wait for one on the
// window; 1 asks for full screen, 0 to leave it, -1 when none came in time.
void WatchWindowManagerRequests(Display* display);
int FullScreenRequest(Display* display, Window window, int timeoutMs);

// The window's _NET_WM_ICON as its 32-bit cardinals (width, height, then
// that many 0xAARRGGBB pixels, for each icon it holds); empty when it has none.
std::vector<std::uint32_t> WindowIcon(Display* display, Window window);

// Writes a capture as a PNG; false when it could not.
bool WritePng(const Capture& capture, const std::string& path);

}  // namespace quivora::test
