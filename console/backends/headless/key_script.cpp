// Key-script reader: one token per key or action, separated by blanks or
// line ends; "#" at the start of a token comments out the rest of the line.
#include "console/backends/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "base/cp437.h"
#include "console/scan_codes.h"

namespace quivora {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A named key with its scan code, and its codes with Shift, Ctrl and Alt
// (0 = that combination has no code of its own; the plain code is used with
// the modifier bit for Shift, and the combination is refused for Ctrl/Alt).
struct NamedKey {
  const char* name;
  std::uint8_t ch;  // ordinary key character, else 0
  std::uint8_t scan;
  std::uint8_t shiftScan;
  std::uint8_t ctrl;  // Ctrl form: a character for ordinary keys, else a scan code
  std::uint8_t altScan;
};

// F1 .. F10 (n = 0 .. 9) and their codes with Shift, Ctrl and Alt.
constexpr NamedKey FunctionKey(const char* name, int n) {
  const auto code = [n](int first) { return static_cast<std::uint8_t>(first + n); };
  return {name, 0, code(kScanF1), code(kScanShiftF1), code(kScanCtrlF1), code(kScanAltF1)};
}

constexpr std::array<NamedKey, 33> kNamedKeys = {{
    {"enter", 13, 0, 0, 10, 0},
    {"esc", 27, 0, 0, 0, 0},
    {"escape", 27, 0, 0, 0, 0},
    {"tab", 9, 0, kScanShiftTab, 0, 0},
    {"backspace", 8, 0, 0, 127, 0},
    {"space", 32, 0, 0, 0, 0},
    {"home", 0, kScanHome, 0, kScanCtrlHome, 0},
    {"up", 0, kScanUp, 0, kScanCtrlUp, 0},
    {"pgup", 0, kScanPgUp, 0, kScanCtrlPgUp, 0},
    {"pageup", 0, kScanPgUp, 0, kScanCtrlPgUp, 0},
    {"left", 0, kScanLeft, 0, kScanCtrlLeft, 0},
    {"right", 0, kScanRight, 0, kScanCtrlRight, 0},
    {"end", 0, kScanEnd, 0, kScanCtrlEnd, 0},
    {"down", 0, kScanDown, 0, kScanCtrlDown, 0},
    {"pgdn", 0, kScanPgDn, 0, kScanCtrlPgDn, 0},
    {"pagedown", 0, kScanPgDn, 0, kScanCtrlPgDn, 0},
    {"ins", 0, kScanIns, 0, kScanCtrlIns, 0},
    {"insert", 0, kScanIns, 0, kScanCtrlIns, 0},
    {"del", 0, kScanDel, 0, kScanCtrlDel, 0},
    {"delete", 0, kScanDel, 0, kScanCtrlDel, 0},
    FunctionKey("f1", 0),
    FunctionKey("f2", 1),
    FunctionKey("f3", 2),
    FunctionKey("f4", 3),
    FunctionKey("f5", 4),
    FunctionKey("f6", 5),
    FunctionKey("f7", 6),
    FunctionKey("f8", 7),
    FunctionKey("f9", 8),
    FunctionKey("f10", 9),
    {"f11", 0, kScanF11, kScanShiftF11, kScanCtrlF11, kScanAltF11},
    {"f12", 0, kScanF12, kScanShiftF11 + 1, kScanCtrlF11 + 1, kScanAltF11 + 1},
    {"bs", 8, 0, 0, 127, 0},
}};

std::optional<InputEvent> WithModifiers(std::string_view base, std::uint8_t mods) {
  const bool shift = (mods & kModShift) != 0;
  const bool ctrl = (mods & kModCtrl) != 0;
  const bool alt = (mods & kModAlt) != 0;
  const std::string lower = Lower(base);
  for (const NamedKey& key : kNamedKeys) {
    if (lower != key.name) continue;
    if (alt) {
      if (key.altScan == 0 || ctrl) return std::nullopt;
      return ScanKey(key.altScan, mods);
    }
    if (ctrl) {
      if (key.ctrl == 0) return std::nullopt;
      return key.ch != 0 ? CharKey(key.ctrl, mods) : ScanKey(key.ctrl, mods);
    }
    if (shift && key.shiftScan != 0) return ScanKey(key.shiftScan, mods);
    return key.ch != 0 ? CharKey(key.ch, mods) : ScanKey(key.scan, mods);
  }
  // A single character, possibly written in UTF-8.
  const std::string cp = Utf8ToCp437(base);
  if (cp.size() != 1 || (cp[0] == '?' && base != "?")) return std::nullopt;
  const auto ch = static_cast<std::uint8_t>(cp[0]);
  if (mods == kModNone) return CharKey(ch);
  const bool letter = std::isalpha(ch) && ch < 128;
  const bool digit = ch >= '0' && ch <= '9';
  if (alt) {
    if (ctrl) return std::nullopt;
    if (letter) return ScanKey(LetterScan(static_cast<char>(ch)), mods);
    if (digit) return ScanKey(static_cast<std::uint8_t>(ch == '0' ? kScanAlt0 : kScanAlt1 + (ch - '1')), mods);
    return std::nullopt;
  }
  if (ctrl) {
    if (!letter) return std::nullopt;
    return CharKey(static_cast<std::uint8_t>(std::toupper(ch) & 0x1F), mods);
  }
  if (!letter) return std::nullopt;
  return CharKey(static_cast<std::uint8_t>(std::toupper(ch)), mods);
}

struct Token {
  std::string text;
  bool quoted = false;
};

// Reads "a,b" as two non-negative integers.
std::optional<std::pair<int, int>> ReadPair(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  int a = 0;
  int b = 0;
  const char* begin = text.data();
  const char* mid = begin + comma;
  const char* end = begin + text.size();
  auto r1 = std::from_chars(begin, mid, a);
  auto r2 = std::from_chars(mid + 1, end, b);
  if (r1.ec != std::errc() || r1.ptr != mid || r2.ec != std::errc() || r2.ptr != end) return std::nullopt;
  if (a < 0 || b < 0) return std::nullopt;
  return std::pair{a, b};
}

enum class Action { Move, Press, Release, Click };

struct MouseCommand {
  const char* name;
  Action action;
  std::uint8_t button;
  bool pixels;
};

constexpr std::array<MouseCommand, 14> kMouseCommands = {{
    {"click", Action::Click, kButtonLeft, false},
    {"rightclick", Action::Click, kButtonRight, false},
    {"move", Action::Move, 0, false},
    {"press", Action::Press, kButtonLeft, false},
    {"release", Action::Release, kButtonLeft, false},
    {"rightpress", Action::Press, kButtonRight, false},
    {"rightrelease", Action::Release, kButtonRight, false},
    {"clickat", Action::Click, kButtonLeft, true},
    {"rightclickat", Action::Click, kButtonRight, true},
    {"moveat", Action::Move, 0, true},
    {"pressat", Action::Press, kButtonLeft, true},
    {"releaseat", Action::Release, kButtonLeft, true},
    {"rightpressat", Action::Press, kButtonRight, true},
    {"rightreleaseat", Action::Release, kButtonRight, true},
}};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  ParsedKeyScript Run() {
    ParsedKeyScript result;
    while (auto token = Next()) {
      if (error_) break;
      if (!Handle(*token, result.steps)) break;
    }
    if (error_) {
      result.steps.clear();
      result.error = error_;
    }
    return result;
  }

 private:
  void Fail(std::string message) {
    if (!error_) error_ = KeyScriptError{line_, std::move(message)};
  }

  // The next token on any line, or nothing at the end (or on an error).
  std::optional<Token> Next() {
    for (;;) {
      while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
      if (pos_ >= text_.size()) return std::nullopt;
      if (text_[pos_] == '\n') {
        ++line_;
        ++pos_;
        continue;
      }
      if (text_[pos_] == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      return ReadToken();
    }
  }

  // The argument of a command: the next token, on the same line.
  std::optional<Token> Argument(std::string_view command) {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '#') {
      Fail(std::string(command) + " needs an argument");
      return std::nullopt;
    }
    return ReadToken();
  }

  std::optional<Token> ReadToken() {
    Token token;
    if (text_[pos_] == '"') {
      token.quoted = true;
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
          Fail("unterminated string");
          return std::nullopt;
        }
        char c = text_[pos_++];
        if (c == '"') break;
        if (c == '\\' && pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\\')) c = text_[pos_++];
        token.text.push_back(c);
      }
      return token;
    }
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\r' &&
           text_[pos_] != '\n') {
      token.text.push_back(text_[pos_++]);
    }
    return token;
  }

  bool Handle(const Token& token, std::vector<ScriptStep>& steps) {
    if (token.quoted) {
      for (char c : Utf8ToCp437(token.text)) Push(steps, CharKey(static_cast<std::uint8_t>(c)));
      return true;
    }
    const std::string lower = Lower(token.text);
    if (lower == "wait") {
      auto arg = Argument(token.text);
      if (!arg) return false;
      int ms = 0;
      auto r = std::from_chars(arg->text.data(), arg->text.data() + arg->text.size(), ms);
      if (r.ec != std::errc() || r.ptr != arg->text.data() + arg->text.size() || ms < 0) {
        Fail("Wait needs milliseconds, not \"" + arg->text + "\"");
        return false;
      }
      ScriptStep step;
      step.kind = ScriptStep::Kind::Wait;
      step.waitMs = ms;
      steps.push_back(step);
      return true;
    }
    for (const MouseCommand& command : kMouseCommands) {
      if (lower == command.name) return Mouse(command, token.text, steps);
    }
    if (auto key = KeyNamed(token.text)) {
      Push(steps, *key);
      return true;
    }
    Fail("unknown key \"" + token.text + "\"");
    return false;
  }

  bool Mouse(const MouseCommand& command, const std::string& name, std::vector<ScriptStep>& steps) {
    auto arg = Argument(name);
    if (!arg) return false;
    auto pair = ReadPair(arg->text);
    if (!pair || (!command.pixels && (pair->first < 1 || pair->second < 1))) {
      Fail(name + (command.pixels ? " needs x,y" : " needs row,col") + ", not \"" + arg->text + "\"");
      return false;
    }
    InputEvent ev;
    if (command.pixels) {
      ev.x = pair->first;
      ev.y = pair->second;
    } else {
      ev.row = pair->first;
      ev.col = pair->second;
    }
    auto emit = [&](InputEvent::Kind kind) {
      InputEvent e = ev;
      e.kind = kind;
      if (kind == InputEvent::Kind::MousePress) held_ |= command.button;
      if (kind == InputEvent::Kind::MouseRelease) held_ &= static_cast<std::uint8_t>(~command.button);
      e.button = kind == InputEvent::Kind::MouseMove ? 0 : command.button;
      e.buttons = held_;
      Push(steps, e);
    };
    switch (command.action) {
      case Action::Move: emit(InputEvent::Kind::MouseMove); break;
      case Action::Press: emit(InputEvent::Kind::MousePress); break;
      case Action::Release: emit(InputEvent::Kind::MouseRelease); break;
      case Action::Click:
        emit(InputEvent::Kind::MousePress);
        emit(InputEvent::Kind::MouseRelease);
        break;
    }
    return true;
  }

  static void Push(std::vector<ScriptStep>& steps, const InputEvent& ev) {
    ScriptStep step;
    step.event = ev;
    steps.push_back(step);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::uint8_t held_ = 0;
  std::optional<KeyScriptError> error_;
};

}  // namespace

std::optional<InputEvent> KeyNamed(std::string_view name) {
  std::uint8_t mods = kModNone;
  std::string_view rest = name;
  for (;;) {
    const auto plus = rest.find('+');
    if (plus == std::string_view::npos || plus + 1 >= rest.size()) break;
    const std::string prefix = Lower(rest.substr(0, plus));
    if (prefix == "shift") {
      mods |= kModLeftShift;
    } else if (prefix == "ctrl") {
      mods |= kModCtrl;
    } else if (prefix == "alt") {
      mods |= kModAlt;
    } else {
      break;
    }
    rest = rest.substr(plus + 1);
  }
  if (rest.empty()) return std::nullopt;
  return WithModifiers(rest, mods);
}

ParsedKeyScript ParseKeyScript(std::string_view text) { return Reader(text).Run(); }

}  // namespace quivora
