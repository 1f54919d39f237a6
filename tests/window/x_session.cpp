#include "tests/window/x_session.h"

#include <X11/Xlib.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "console/scan_codes.h"

namespace quivora::test {
namespace {

void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

KeySym KeySymOfScan(std::uint8_t scan) {
  if (scan >= kScanF1 && scan <= kScanF10) return XK_F1 + (scan - kScanF1);
  switch (scan) {
    case kScanF11: return XK_F11;
    case kScanF12: return XK_F12;
    case kScanUp: return XK_Up;
    case kScanDown: return XK_Down;
    case kScanLeft: return XK_Left;
    case kScanRight: return XK_Right;
    case kScanHome: return XK_Home;
    case kScanEnd: return XK_End;
    case kScanPgUp: return XK_Page_Up;
    case kScanPgDn: return XK_Page_Down;
    case kScanIns: return XK_Insert;
    case kScanDel: return XK_Delete;
    case kScanShiftTab: return XK_Tab;
    default: break;
  }
  if (const char letter = ScanLetter(scan); letter != 0) return static_cast<KeySym>(letter - 'A' + 'a');
  if (scan >= kScanAlt1 && scan < kScanAlt1 + 9) return static_cast<KeySym>('1' + (scan - kScanAlt1));
  if (scan == kScanAlt0) return '0';
  return NoSymbol;
}

void Key(Display* display, KeySym sym, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, 0);
}

}  // namespace

Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    Exec({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
          std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"});
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    EndProcess(pid_);
    pid_ = -1;
    return;
  }
  name_.assign(1, ':');
  name_.append(number, 0, number.find('\n'));
  display_ = XOpenDisplay(name_.c_str());
  int event = 0, errorBase = 0, major = 0, minor = 0;
  if (display_ == nullptr) {
    error_ = "cannot connect to Xvfb on " + name_;
  } else if (!XTestQueryExtension(display_, &event, &errorBase, &major, &minor)) {
    error_ = "Xvfb has no XTest extension";
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

Xvfb::~Xvfb() {
  if (display_ != nullptr) XCloseDisplay(display_);
  EndProcess(pid_);
}

XProgram::XProgram(const Xvfb& server, const std::vector<std::string>& argv) {
  pid_ = fork();
  if (pid_ == 0) {
    setenv("DISPLAY", server.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LSAN_OPTIONS", "suppressions=" QUIVORA_SOURCE_DIR "/tests/window/lsan.supp:print_suppressions=0", 1);
    Exec(argv);
  }
}

XProgram::~XProgram() {
  if (!reaped_) EndProcess(pid_);
}

bool XProgram::Ended(int timeoutMs, int& status) {
  if (reaped_) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      reaped_ = true;
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

Window WindowOfProcess(Display* display, pid_t pid, int timeoutMs) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success && data != nullptr) {
          XWindowAttributes attributes;
          if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
              XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
            found = children[i];
          }
          XFree(data);
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found != 0) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

Capture CaptureWindow(Display* display, Window window) {
  Capture capture;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return capture;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return capture;
  capture.width = attributes.width;
  capture.height = attributes.height;
  capture.rgb.resize(static_cast<std::size_t>(capture.width * capture.height));
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      capture.rgb[static_cast<std::size_t>(y * capture.width + x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return capture;
}

void TypeKey(Display* display, const InputEvent& key) {
  KeySym sym = NoSymbol;
  bool shift = (key.modifiers & kModShift) != 0;
  if (key.ch != 0) {
    switch (key.ch) {
      case 13: sym = XK_Return; break;
      case 27: sym = XK_Escape; break;
      case 8: sym = XK_BackSpace; break;
      case 9: sym = XK_Tab; break;
      default:
        if (key.ch >= 1 && key.ch <= 26) {
          sym = static_cast<KeySym>('a' + key.ch - 1);
        } else {
          sym = key.ch;
          // A character on the shifted level of its key.
          const KeyCode code = XKeysymToKeycode(display, sym);
          shift = shift || XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        }
    }
  } else {
    sym = KeySymOfScan(key.scan);
  }
  const bool ctrl = (key.modifiers & kModCtrl) != 0;
  const bool alt = (key.modifiers & kModAlt) != 0;
  if (ctrl) Key(display, XK_Control_L, true);
  if (alt) Key(display, XK_Alt_L, true);
  if (shift) Key(display, XK_Shift_L, true);
  Key(display, sym, true);
  Key(display, sym, false);
  if (shift) Key(display, XK_Shift_L, false);
  if (alt) Key(display, XK_Alt_L, false);
  if (ctrl) Key(display, XK_Control_L, false);
  XSync(display, False);
}

void PointAt(Display* display, Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, 0);
  XSync(display, False);
}

void PointAtCorner(Display* display) {
  XTestFakeMotionEvent(display, DefaultScreen(display), 0, 0, 0);
  XSync(display, False);
}

void PressButton(Display* display, std::uint8_t mouseButton, bool down) {
  const unsigned int button = mouseButton == kButtonRight ? 3 : mouseButton == kButtonMiddle ? 2 : 1;
  XTestFakeButtonEvent(display, button, down ? True : False, 0);
  XSync(display, False);
}

void FocusWindow(Display* display, Window window) {
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
}

void WindowSize(Display* display, Window window, int& width, int& height) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  width = attributes.width;
  height = attributes.height;
}

void ResizeWindow(Display* display, Window window, int width, int height) {
  XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display, False);
}

void AskToClose(Display* display, Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XSync(display, False);
}

void WatchWindowManagerRequests(Display* display) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
}

std::vector<std::uint32_t> WindowIcon(Display* display, Window window) {
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<std::uint32_t> values;
  if (XGetWindowProperty(display, window, icon, 0, 1L << 20, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success && data != nullptr) {
    // Xlib hands 32-bit items over as longs.
    if (format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < items; ++i) values.push_back(static_cast<std::uint32_t>(longs[i]));
    }
    XFree(data);
  }
  return values;
}

int FullScreenRequest(Display* display, Window window, int timeoutMs) {
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.window == window && event.xclient.message_type == state &&
          static_cast<Atom>(event.xclient.data.l[1]) == fullScreen) {
        return static_cast<int>(event.xclient.data.l[0]);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

bool WritePng(const Capture& capture, const std::string& path) {
  std::vector<png_byte> bytes;
  bytes.reserve(capture.rgb.size() * 3);
  for (const std::uint32_t rgb : capture.rgb) {
    bytes.push_back(static_cast<png_byte>(rgb >> 16));
    bytes.push_back(static_cast<png_byte>(rgb >> 8));
    bytes.push_back(static_cast<png_byte>(rgb));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(capture.width);
  image.height = static_cast<png_uint_32>(capture.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), capture.width * 3, nullptr) != 0;
}

}  // namespace quivora::test
