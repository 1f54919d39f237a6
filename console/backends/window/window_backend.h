// The back end that shows the console in a desktop window (SDL2): the PC's
// picture pixel for pixel (see console/frame_picture.h), scaled by whole
// numbers to the window, keys and mouse as the terminal back end delivers
// them, and no CPU between events (it sleeps in SDL's wait). Alt+Enter
// switches full screen; closing the window ends the input, so the program
// ends the way it does when its input is over.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace quivora {

struct WindowOptions {
  int width = 1280;  // the window's first size (held within the desktop)
  int height = 800;
};

class WindowBackend;

struct WindowStart {
  std::unique_ptr<WindowBackend> backend;  // null when no window can be opened
  std::string error;                       // why, for the user
};

// Opens the window, or says plainly why it cannot (also when the only
// video driver SDL finds shows nothing, unless SDL_VIDEODRIVER asks for it).
WindowStart StartWindow(const WindowOptions& options);

// The signal (INT, TERM, HUP or QUIT) that ended a window's run; 0 when none did.
int WindowTerminatingSignal();

class WindowBackend final : public Backend {
 public:
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void Present(const Frame& frame) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  void Bell() override;
  BackendCaps Caps() const override { return BackendCaps{true, true, true, true}; }

  struct Impl;

 private:
  friend WindowStart StartWindow(const WindowOptions& options);
  explicit WindowBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quivora
