// Reading the emulated screen back as text, for tests and for --dump: rows of
// characters (code page 437 shown as UTF-8) and grids of attributes with one
// letter per colour, so a check reads like the screen it checks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/headless/headless_backend.h"
#include "console/backends/headless/key_script.h"
#include "console/console.h"

namespace quivora {

// The characters of rows top..bottom, columns left..right, one UTF-8 line per row.
std::vector<std::string> ScreenLines(const Console& console, int top, int left, int bottom, int right);
// The whole text screen, each row followed by a line feed.
std::string ScreenText(const Console& console);

// The attributes of a rectangle, one character per cell through the legend;
// an attribute missing from the legend shows as '?'.
std::vector<std::string> AttrRows(const Console& console, int top, int left, int bottom, int right,
                                  const std::map<std::uint8_t, char>& legend);

// The attributes of the whole screen with letters given in order of first
// appearance (A, B, C ...), followed by the legend ("A = 30" lines).
struct AttrGrid {
  std::vector<std::string> rows;
  std::map<std::uint8_t, char> legend;
  std::string Text() const;
};
AttrGrid ScreenAttrGrid(const Console& console);

// The framebuffer pixels of a rectangle (inclusive), one character per pixel:
// '.' for colour 0, else the colour as a hex digit; outside the screen ' '.
std::vector<std::string> PixelRows(const Console& console, int left, int top, int right, int bottom);

// A console over a headless back end, driven by a script.
struct HeadlessSession {
  explicit HeadlessSession(std::vector<ScriptStep> steps = {},
                           BackendCaps caps = BackendCaps{true, false, true, false})
      : backend(std::move(steps), caps), console(backend) {}
  HeadlessBackend backend;
  Console console;
};

// Parses the script into a new session; nothing (and the error in *error,
// when given) when the script has a mistake.
std::unique_ptr<HeadlessSession> MakeHeadlessSession(std::string_view script,
                                                     KeyScriptError* error = nullptr);

std::ostream& operator<<(std::ostream& out, const Cell& cell);
std::ostream& operator<<(std::ostream& out, const InputEvent& ev);

}  // namespace quivora
