#include "console/backends/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <string_view>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "console/backends/window/picture_fit.h"
#include "console/backends/window/window_icon.h"
#include "console/backends/window/window_keys.h"
#include "console/frame_picture.h"
#include "console/graphics_pointer.h"

namespace quivora {

namespace {

// The smallest window: the largest picture of any mode at its own size.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 400;
// The PC speaker's beep as BASIC sounded it: 800 Hz for a quarter second.
constexpr int kBeepHz = 800;
constexpr int kBeepMs = 250;
constexpr int kAudioRate = 22050;

std::uint8_t ButtonOfSdl(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kButtonLeft;
    case SDL_BUTTON_RIGHT: return kButtonRight;
    case SDL_BUTTON_MIDDLE: return kButtonMiddle;
    default: return 0;
  }
}

std::uint8_t ButtonsOfSdl(std::uint32_t state) {
  std::uint8_t buttons = 0;
  if (state & SDL_BUTTON_LMASK) buttons |= kButtonLeft;
  if (state & SDL_BUTTON_RMASK) buttons |= kButtonRight;
  if (state & SDL_BUTTON_MMASK) buttons |= kButtonMiddle;
  return buttons;
}

// The signals that ask the program to stop (INT, TERM, HUP, QUIT) end the
// window's run calmly, as the terminal's: a handler notes the first and
// writes a byte, which a watching thread turns into SDL's quit event (SDL
// calls are not for signal handlers). The thread sleeps in read() between.
volatile std::sig_atomic_t windowSignal = 0;
int signalPipe[2] = {-1, -1};

void OnWindowSignal(int sig) {
  if (windowSignal == 0) windowSignal = sig;
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

void WatchSignals() {
  for (;;) {
    char byte = 0;
    const ssize_t n = read(signalPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

bool TakeTerminationSignals() {
  if (signalPipe[0] >= 0) return true;
  if (pipe2(signalPipe, O_CLOEXEC) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnWindowSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a call blocked on a printer returns
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &action, nullptr);
  std::thread(WatchSignals).detach();
  return true;
}

// Drivers that show nothing: SDL falls back to them when no display answers.
bool ShowsNothing(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// The desktop's title bar, task bar and window switcher show this; without
// it they show a generic one. A window without it still works, so a failure
// here is not one of the window's.
void SetIcon(SDL_Window* window) {
  std::optional<IconPixels> icon = DecodeIconPng(WindowIconPng());
  if (!icon) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                            icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

int WindowTerminatingSignal() { return windowSignal; }

struct WindowBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int pictureWidth = 0;
  int pictureHeight = 0;
  const ModeInfo* mode = nullptr;
  std::vector<std::uint32_t> picture;  // the picture shown, for a renderer made anew
  std::deque<InputEvent> pending;
  bool closed = false;
  SDL_AudioDeviceID audio = 0;
  std::uint64_t beepEndsMs = 0;
  // Where the desktop's mouse last was over the window (SDL's window
  // coordinates), and the mode that position was last given in: a new
  // screen gets it again in its own terms.
  bool mouseKnown = false;
  int mouseWindowX = 0;
  int mouseWindowY = 0;
  std::uint8_t mouseButtons = 0;
  const ModeInfo* mouseMode = nullptr;

  // The window goes with the process's connection to the display, which
  // ends right after: taken down by hand, SDL can still send its own wake-up
  // message to the window it has just destroyed, and Xlib then ends the
  // process with status 1.
  ~Impl() { StopBeep(); }

  PictureFit Fit() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return FitPicture(pictureWidth, pictureHeight, w, h);
  }

  void Draw() {
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture != nullptr) {
      const PictureFit fit = Fit();
      const SDL_Rect to{fit.left, fit.top, fit.width, fit.height};
      SDL_RenderCopy(renderer, texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer);
  }

  // A window position (in SDL's window coordinates) as the PC mouse reports it
  // over the picture shown, kept for the next screen.
  void PlaceMouse(int windowX, int windowY, InputEvent& ev) {
    mouseKnown = true;
    mouseWindowX = windowX;
    mouseWindowY = windowY;
    mouseButtons = ev.buttons;
    if (mode == nullptr || pictureWidth == 0) return;
    PlaceMouseIn(*mode, pictureWidth, pictureHeight, windowX, windowY, ev);
  }
  // The same over a picture of width x height of a mode: a text cell, or the
  // mode's mouse coordinates in graphics modes.
  void PlaceMouseIn(const ModeInfo& in, int width, int height, int windowX, int windowY, InputEvent& ev) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const int outX = ww > 0 ? windowX * ow / ww : windowX;
    const int outY = wh > 0 ? windowY * oh / wh : windowY;
    int x = 0;
    int y = 0;
    PicturePixelAt(FitPicture(width, height, ow, oh), width, height, outX, outY, x, y);
    if (in.graphics) {
      ev.x = x * (in.mouseMaxX + 1) / in.pixelWidth;
      ev.y = y * (in.mouseMaxY + 1) / in.pixelHeight;
    } else {
      ev.row = 1 + y * in.textRows / height;
      ev.col = 1 + x * in.textCols / width;
    }
    mouseMode = &in;
  }

  // A frame of a mode the mouse was not yet given in: where the mouse is,
  // queued for the program, and this frame's pointer there (as the console
  // reads the event), never where the last screen's coordinates put it. A
  // window opened under the mouse learns where it is from SDL.
  void ReportMouseAgain(Frame& frame) {
    if (frame.mode == mouseMode) return;
    if (!mouseKnown && SDL_GetMouseFocus() == window) {
      mouseButtons = ButtonsOfSdl(SDL_GetMouseState(&mouseWindowX, &mouseWindowY));
      mouseKnown = true;
    }
    if (!mouseKnown) return;
    const ModeInfo& in = *frame.mode;
    int width = 0;
    int height = 0;
    PictureSizeOfMode(in, width, height);
    InputEvent ev{InputEvent::Kind::MouseMove};
    ev.buttons = mouseButtons;
    PlaceMouseIn(in, width, height, mouseWindowX, mouseWindowY, ev);
    pending.push_back(ev);
    PlacePointerAt(in, ev, frame);
  }

  // After a key press that gave its own event, the text the same press typed
  // (Alt+P types "p" as well) is not a second key.
  void DropTextOfSamePress() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
      SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    }
  }

  // The texture of the picture's size, made when the size changes.
  void ShowPicture(int width, int height) {
    if (texture == nullptr || width != pictureWidth || height != pictureHeight) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
      pictureWidth = width;
      pictureHeight = height;
    }
    if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, picture.data(), width * 4);
    Draw();
  }

  // Switching full screen gives the window a new surface, which a renderer
  // hears of only when the window's size changes (not at all without a
  // window manager): the renderer is made anew.
  void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr && !picture.empty()) ShowPicture(pictureWidth, pictureHeight);
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // A closed window ends the input first; a quit without one is a
        // termination signal.
        if (!closed) pending.push_back(InputEvent{InputEvent::Kind::Terminate});
        return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Draw();
        }
        return;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const std::uint16_t mod = e.key.keysym.mod;
        if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) && !(mod & KMOD_CTRL)) {
          if (e.key.repeat == 0) ToggleFullScreen();
          return;
        }
        if (std::optional<InputEvent> ev = KeyEventOf(key, mod)) {
          pending.push_back(*ev);
          DropTextOfSamePress();
        }
        return;
      }
      case SDL_TEXTINPUT:
        for (const InputEvent& ev : TextKeyEvents(e.text.text)) pending.push_back(ev);
        return;
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        InputEvent ev{InputEvent::Kind::MouseMove};
        ev.buttons = ButtonsOfSdl(e.motion.state);
        PlaceMouse(e.motion.x, e.motion.y, ev);
        pending.push_back(ev);
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const std::uint8_t button = ButtonOfSdl(e.button.button);
        if (button == 0 || e.button.which == SDL_TOUCH_MOUSEID) return;
        InputEvent ev{e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MousePress : InputEvent::Kind::MouseRelease};
        ev.button = button;
        ev.buttons = ButtonsOfSdl(SDL_GetMouseState(nullptr, nullptr));
        PlaceMouse(e.button.x, e.button.y, ev);
        pending.push_back(ev);
        return;
      }
      default: return;
    }
  }

  void StopBeep() {
    if (audio == 0) return;
    SDL_CloseAudioDevice(audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio = 0;
    beepEndsMs = 0;
  }
};

WindowStart StartWindow(const WindowOptions& options) {
  WindowStart start;
  // A forecaster left open need not keep the screen saver away, and pictures
  // of whole pixels are scaled by repeating them, never smoothed. Repeating
  // pixels and showing them is the whole job: SDL's software renderer does it
  // within a few milliseconds into the window system's own framebuffer, loads
  // no OpenGL driver (with its threads) and follows resizes wherever OpenGL
  // runs (SDL_RENDER_DRIVER still chooses another).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Full screen stays when the keyboard goes to another window (a second
  // monitor's), as a window does.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The program takes the signals itself (SDL would take INT and TERM only,
  // and say nothing of which came).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    start.error = std::string("cannot open a window: ") + SDL_GetError();
    return start;
  }
  // A window nobody can see is no window: such a driver only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && ShowsNothing(driver) && (asked == nullptr || std::strstr(asked, driver) == nullptr)) {
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    start.error = std::string("cannot open a window: no display answers (DISPLAY=") + (display ? display : "") +
                  ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + "); SDL found only its " + driver +
                  " driver, which shows nothing";
    SDL_Quit();
    return start;
  }
  if (!TakeTerminationSignals()) {
    start.error = std::string("cannot open a window: no pipe for signals: ") + std::strerror(errno);
    return start;
  }
  auto impl = std::make_unique<WindowBackend::Impl>();
  int width = std::max(options.width, kMinWidth);
  int height = std::max(options.height, kMinHeight);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= kMinWidth && usable.h >= kMinHeight) {
    width = std::min(width, usable.w);
    height = std::min(height, usable.h);
  }
  impl->window = SDL_CreateWindow("Quivora III", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl->window != nullptr) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
  if (impl->renderer == nullptr) {
    start.error = std::string("cannot open a window: ") + SDL_GetError();
    return start;
  }
  SDL_SetWindowMinimumSize(impl->window, kMinWidth, kMinHeight);
  SetIcon(impl->window);
  SDL_StartTextInput();
  impl->Draw();
  start.backend.reset(new WindowBackend(std::move(impl)));
  return start;
}

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowBackend::~WindowBackend() = default;

void WindowBackend::Present(const Frame& frame) {
  Impl& impl = *impl_;
  if (frame.mode == nullptr || impl.renderer == nullptr) return;
  Frame shown = frame;
  impl.ReportMouseAgain(shown);
  FramePicture picture = PictureOfFrame(shown);
  impl.mode = frame.mode;
  impl.picture = std::move(picture.rgb);
  // The PC's pointer is drawn in the picture; the desktop's stays away while it shows.
  SDL_ShowCursor(shown.pointerVisible && shown.pointerPlaced ? SDL_DISABLE : SDL_ENABLE);
  impl.ShowPicture(picture.width, picture.height);
}

std::optional<InputEvent> WindowBackend::WaitEvent(int timeoutMs) {
  Impl& impl = *impl_;
  const std::uint64_t startMs = SDL_GetTicks64();
  for (;;) {
    if (impl.closed) return InputEvent{InputEvent::Kind::EndOfInput};
    if (!impl.pending.empty()) {
      const InputEvent ev = impl.pending.front();
      impl.pending.pop_front();
      return ev;
    }
    const std::uint64_t nowMs = SDL_GetTicks64();
    if (impl.beepEndsMs != 0 && nowMs >= impl.beepEndsMs) impl.StopBeep();
    // How long to sleep: what the caller allows, cut short when a beep ends.
    std::int64_t waitMs = timeoutMs < 0 ? -1 : std::max<std::int64_t>(0, static_cast<std::int64_t>(startMs + timeoutMs) - static_cast<std::int64_t>(nowMs));
    if (impl.beepEndsMs != 0) {
      const auto untilBeepEnds = static_cast<std::int64_t>(impl.beepEndsMs - nowMs);
      waitMs = waitMs < 0 ? untilBeepEnds : std::min(waitMs, untilBeepEnds);
    }
    SDL_Event e;
    const int got = waitMs < 0 ? SDL_WaitEvent(&e) : waitMs == 0 ? SDL_PollEvent(&e)
                                                    : SDL_WaitEventTimeout(&e, static_cast<int>(waitMs));
    if (got == 0) {
      // A wait without end fails only when the display is gone.
      if (waitMs < 0) return InputEvent{InputEvent::Kind::EndOfInput};
      if (timeoutMs >= 0 && SDL_GetTicks64() >= startMs + static_cast<std::uint64_t>(timeoutMs)) return std::nullopt;
      continue;  // the beep has ended: wait on
    }
    impl.Translate(e);
  }
}

void WindowBackend::Bell() {
  Impl& impl = *impl_;
  impl.StopBeep();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  impl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (impl.audio == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  std::vector<std::int16_t> wave(static_cast<std::size_t>(kAudioRate * kBeepMs / 1000));
  const int halfPeriod = kAudioRate / kBeepHz / 2;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    wave[i] = static_cast<std::int16_t>((static_cast<int>(i) / halfPeriod) % 2 == 0 ? 6000 : -6000);
  }
  SDL_QueueAudio(impl.audio, wave.data(), static_cast<Uint32>(wave.size() * sizeof(std::int16_t)));
  SDL_PauseAudioDevice(impl.audio, 0);
  // The device is closed once the tone has played, so nothing runs while idle.
  impl.beepEndsMs = SDL_GetTicks64() + kBeepMs + 100;
}

}  // namespace quivora
