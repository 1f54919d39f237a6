#include "console/backends/terminal/input_decoder.h"

#include <array>
#include <charconv>
#include <utility>

#include "base/cp437.h"
#include "console/backends/terminal/kitty_image.h"
#include "console/backends/terminal/screen_placement.h"
#include "console/scan_codes.h"

namespace quivora {
namespace {

// The length of the one UTF-8 character that starts bytes (0 when it starts
// with no lead byte).
std::size_t Utf8Length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto b = static_cast<unsigned char>(bytes[0]);
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

// Longer than any key or mouse report: what is still unfinished at this
// length is garbage, and waiting for more would let it grow without end.
constexpr std::size_t kMaxSequenceBytes = 64;
// The same for a terminal's string reply (ESC _ ... ESC \), which may carry
// an error message.
constexpr std::size_t kMaxStringBytes = 512;

// xterm encodes modifiers as 1 + (shift 1, alt 2, ctrl 4, meta 8).
std::uint8_t ModifiersOfParam(int param) {
  if (param < 2) return kModNone;
  const int bits = param - 1;
  std::uint8_t mods = kModNone;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

// Scan code of the key a CSI/SS3 final letter names, 0 for none.
std::uint8_t ScanOfFinal(char final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    default: return 0;
  }
}

// Scan code of a "CSI n ~" key.
std::uint8_t ScanOfTilde(int n) {
  switch (n) {
    case 1: case 7: return kScanHome;
    case 2: return kScanIns;
    case 3: return kScanDel;
    case 4: case 8: return kScanEnd;
    case 5: return kScanPgUp;
    case 6: return kScanPgDn;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<std::uint8_t>(kScanF1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<std::uint8_t>(kScanF1 + 5 + (n - 17));
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: return 0;
  }
}

std::vector<int> SplitParams(std::string_view params) {
  std::vector<int> out;
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t end = params.find(';', start);
    if (end == std::string_view::npos) end = params.size();
    int value = -1;  // absent
    const std::string_view field = params.substr(start, end - start);
    if (!field.empty()) {
      int parsed = 0;
      const auto res = std::from_chars(field.data(), field.data() + field.size(), parsed);
      if (res.ec == std::errc() && res.ptr == field.data() + field.size()) value = parsed;
    }
    out.push_back(value);
    start = end + 1;
  }
  return out;
}

}  // namespace

void InputDecoder::TakeReply(std::string_view params, char final) {
  if (final == 'c' && !params.empty() && params[0] == '?') {
    replies_.deviceAttributes = true;
    const std::vector<int> p = SplitParams(params.substr(1));
    for (std::size_t i = 1; i < p.size(); ++i) {
      if (p[i] == 4) replies_.sixel = true;
    }
  } else if (final == 'S' && !params.empty() && params[0] == '?') {
    const std::vector<int> p = SplitParams(params.substr(1));
    if (p.size() < 2 || p[0] != 2) return;
    replies_.sixelLimitAnswered = true;
    if (p[1] == 0 && p.size() == 4 && p[2] > 0 && p[3] > 0) {
      replies_.sixelMaxWidth = p[2];
      replies_.sixelMaxHeight = p[3];
    }
  } else if (final == 't') {
    const std::vector<int> p = SplitParams(params);
    if (p.size() == 3 && p[0] == 6 && PlausibleCellSize(p[2], p[1])) {
      replies_.cellHeight = p[1];
      replies_.cellWidth = p[2];
    }
  }
}

// An application program command (ESC _ ... ESC \), as terminals send
// string replies: nothing in one is ever a key.
InputDecoder::Step InputDecoder::DecodeString(std::vector<InputEvent>& out, bool final) {
  const std::size_t end = pending_.find("\x1b\\", 2);
  if (end == std::string::npos) {
    if (!final && pending_.size() < kMaxStringBytes) return Step::NeedMore;
    if (final) {
      // Not a reply after all: Alt+_ and whatever was typed after it.
      out.push_back(CharKey('_', kModAlt));
      pending_.erase(0, 2);
    } else {
      pending_.clear();  // too long for any reply: dropped
    }
    return Step::Done;
  }
  if (pending_.compare(2, 1, "G") == 0) TakeGraphicsReply(std::string_view(pending_).substr(3, end - 3));
  pending_.erase(0, end + 2);
  return Step::Done;
}

// The kitty graphics protocol's answer: keys, then ';' and a message.
void InputDecoder::TakeGraphicsReply(std::string_view body) {
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos || body.substr(semicolon + 1) != "OK") return;
  std::string query = "i=";
  query += std::to_string(kKittyQueryId);
  std::string_view keys = body.substr(0, semicolon);
  while (!keys.empty()) {
    const std::size_t comma = std::min(keys.find(','), keys.size());
    if (keys.substr(0, comma) == query) replies_.kittyGraphics = true;
    keys.remove_prefix(std::min(comma + 1, keys.size()));
  }
}

std::optional<std::int64_t> InputDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSinceMs_ + kEscTimeoutMs;
}

std::vector<InputEvent> InputDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  std::vector<InputEvent> out;
  if (const auto deadline = Deadline(); deadline && nowMs >= *deadline) out = Expire(nowMs);
  loneFeed_ = pending_.empty() && !skipping_ &&
              (charset_ == TerminalCharset::Utf8 ? Utf8Length(bytes) == bytes.size() : bytes.size() == 1);
  pending_.append(bytes);
  while (!pending_.empty()) {
    if (DecodeOne(out, false) == Step::NeedMore) break;
  }
  pendingSinceMs_ = nowMs;
  return out;
}

std::vector<InputEvent> InputDecoder::Expire(std::int64_t nowMs) {
  std::vector<InputEvent> out;
  const auto deadline = Deadline();
  if (!deadline || nowMs < *deadline) return out;
  while (!pending_.empty()) DecodeOne(out, true);
  return out;
}

// Decodes the sequence at the front of pending_. With final set, input that
// is still incomplete is settled now instead of waiting for more bytes.
InputDecoder::Step InputDecoder::DecodeOne(std::vector<InputEvent>& out, bool final) {
  if (skipping_) {
    std::size_t i = 0;
    while (i < pending_.size() && Byte(i) >= 0x20 && Byte(i) <= 0x3F) ++i;
    if (i < pending_.size()) {
      skipping_ = false;
      if (Byte(i) >= 0x40 && Byte(i) <= 0x7E) ++i;  // its final byte goes too
    }
    Consume(i);
    return Step::Done;
  }
  const unsigned char b = Byte(0);
  if (b == 0x1B) return DecodeEscape(out, final);
  if (b == 0x7F) {
    out.push_back(CharKey(8));
    Consume(1);
    return Step::Done;
  }
  if (b == 0) {
    out.push_back(ScanKey(3, kModCtrl));  // Ctrl+@ / Ctrl+Space
    Consume(1);
    return Step::Done;
  }
  if (b < 0x20) {
    const bool plainKey = b == 8 || b == 9 || b == 13;
    out.push_back(CharKey(b, plainKey ? kModNone : kModCtrl));
    Consume(1);
    return Step::Done;
  }
  if (b < 0x80) {
    out.push_back(CharKey(b));
    Consume(1);
    return Step::Done;
  }
  const bool lone = std::exchange(loneFeed_, false);
  if (charset_ != TerminalCharset::Utf8) {
    Consume(1);
    TypedCharacter(out, UnicodeOfByte(charset_, b), lone);
    return Step::Done;
  }
  return DecodeUtf8(out, final, lone);
}

// ESC and what follows it: a lone Esc, a CSI or SS3 sequence, an application
// string, or Alt with a key.
InputDecoder::Step InputDecoder::DecodeEscape(std::vector<InputEvent>& out, bool final) {
  if (pending_.size() == 1) {
    if (!final) return Step::NeedMore;
    out.push_back(CharKey(27));
    Consume(1);
    return Step::Done;
  }
  const unsigned char c = Byte(1);
  if (c == '[') return DecodeCsi(out, final);
  if (c == 'O') return DecodeSs3(out, final);
  if (c == '_') return DecodeString(out, final);
  if (c == 0x1B || c >= 0x80) {
    out.push_back(CharKey(27));
    Consume(1);
    return Step::Done;
  }
  // Alt+key: the terminal sends ESC before the key.
  if (const std::uint8_t scan = ScanCodeOfAltKey(static_cast<char>(c)); scan != 0) {
    out.push_back(ScanKey(scan, kModAlt));
  } else {
    out.push_back(CharKey(c == 0x7F ? 8 : c, kModAlt));
  }
  Consume(2);
  return Step::Done;
}

// ESC [ ...: a key, a mouse report or a reply to the start-up queries.
InputDecoder::Step InputDecoder::DecodeCsi(std::vector<InputEvent>& out, bool final) {
  // Linux console function keys: ESC [ [ A .. E = F1 .. F5.
  if (pending_.size() >= 3 && Byte(2) == '[') {
    if (pending_.size() < 4) {
      if (!final) return Step::NeedMore;
      Consume(pending_.size());
      return Step::Done;
    }
    const unsigned char f = Byte(3);
    if (f >= 'A' && f <= 'E') out.push_back(ScanKey(static_cast<std::uint8_t>(kScanF1 + (f - 'A')), kModNone));
    Consume(4);
    return Step::Done;
  }
  std::size_t i = 2;
  while (i < pending_.size() && Byte(i) >= 0x30 && Byte(i) <= 0x3F) ++i;
  const std::size_t paramsEnd = i;
  while (i < pending_.size() && Byte(i) >= 0x20 && Byte(i) <= 0x2F) ++i;
  if (i >= pending_.size()) {
    if (!final && pending_.size() < kMaxSequenceBytes) return Step::NeedMore;
    if (pending_.size() == 2) out.push_back(CharKey('[', kModAlt));
    skipping_ = !final;
    Consume(pending_.size());  // a broken sequence is dropped, never typed
    return Step::Done;
  }
  const char fin = static_cast<char>(Byte(i));
  const std::string params = pending_.substr(2, paramsEnd - 2);
  Consume(i + 1);
  if (fin < 0x40 || fin > 0x7E) return Step::Done;  // not a CSI final: drop
  if (!params.empty() && params[0] == '<' && (fin == 'M' || fin == 'm')) {
    MouseReport(out, std::string_view(params).substr(1), fin == 'M');
    return Step::Done;
  }
  if (fin == 't' || (!params.empty() && params[0] == '?' && (fin == 'c' || fin == 'S'))) {
    TakeReply(params, fin);  // replies to the start-up queries: not keys
    return Step::Done;
  }
  if (!params.empty() && (params[0] < '0' || params[0] > '9') && params[0] != ';') {
    return Step::Done;  // other private replies: not keys
  }
  const std::vector<int> p = SplitParams(params);
  const std::uint8_t mods = ModifiersOfParam(p.size() >= 2 ? p[1] : -1);
  std::uint8_t scan = 0;
  if (fin == '~') {
    scan = ScanOfTilde(p[0]);
  } else if (fin == 'Z') {
    out.push_back(ScanKey(15, kModShift));
    return Step::Done;
  } else {
    scan = ScanOfFinal(fin);
  }
  if (scan != 0) out.push_back(ScanKey(ModifiedScan(scan, mods), mods));
  return Step::Done;
}

// An SGR mouse report (ESC [ < code ; col ; row M or m), its parameters after the "<".
void InputDecoder::MouseReport(std::vector<InputEvent>& out, std::string_view params, bool press) {
  const std::vector<int> p = SplitParams(params);
  if (p.size() != 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return;
  const int code = p[0];
  if (code & 64) return;  // wheel: the PC mouse had none
  InputEvent ev;
  ev.col = p[1];
  ev.row = p[2];
  if (code & 4) ev.modifiers |= kModShift;
  if (code & 8) ev.modifiers |= kModAlt;
  if (code & 16) ev.modifiers |= kModCtrl;
  static constexpr std::array<std::uint8_t, 4> kButtonOf = {kButtonLeft, kButtonMiddle, kButtonRight, 0};
  const std::uint8_t button = kButtonOf[code & 3];
  if (code & 32) {
    ev.kind = InputEvent::Kind::MouseMove;
  } else if (button == 0) {
    return;
  } else if (press) {
    ev.kind = InputEvent::Kind::MousePress;
    ev.button = button;
    buttons_ |= button;
  } else {
    ev.kind = InputEvent::Kind::MouseRelease;
    ev.button = button;
    buttons_ &= static_cast<std::uint8_t>(~button);
  }
  ev.buttons = buttons_;
  out.push_back(ev);
}

// ESC O ...: the cursor and function keys in application mode, the keypad.
InputDecoder::Step InputDecoder::DecodeSs3(std::vector<InputEvent>& out, bool final) {
  std::size_t i = 2;
  while (i < pending_.size() && Byte(i) >= '0' && Byte(i) <= '9') ++i;
  if (i >= pending_.size()) {
    if (!final && pending_.size() < kMaxSequenceBytes) return Step::NeedMore;
    if (pending_.size() == 2) out.push_back(ScanKey(ScanCodeOfAltKey('o'), kModAlt));
    skipping_ = !final;
    Consume(pending_.size());
    return Step::Done;
  }
  const char fin = static_cast<char>(Byte(i));
  int modParam = -1;
  if (i > 2) std::from_chars(pending_.data() + 2, pending_.data() + i, modParam);
  Consume(i + 1);
  const std::uint8_t mods = ModifiersOfParam(modParam);
  if (const std::uint8_t scan = ScanOfFinal(fin); scan != 0) {
    out.push_back(ScanKey(ModifiedScan(scan, mods), mods));
  } else if (fin == 'M') {
    out.push_back(CharKey(13));
  } else if (fin >= 'j' && fin <= 'y') {
    // Application keypad: ESC O j .. y = * + , - . / 0 .. 9
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    out.push_back(CharKey(static_cast<std::uint8_t>(kKeypad[static_cast<std::size_t>(fin - 'j')])));
  }
  return Step::Done;
}

// A character typed in UTF-8: one the PC character set has becomes its CP437 code.
InputDecoder::Step InputDecoder::DecodeUtf8(std::vector<InputEvent>& out, bool final, bool lone) {
  const unsigned char b = Byte(0);
  std::size_t length = 0;
  char32_t cp = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4;
    cp = b & 0x07;
  } else {
    Consume(1);  // stray continuation byte
    return Step::Done;
  }
  if (pending_.size() < length) {
    if (!final) return Step::NeedMore;
    Consume(pending_.size());
    return Step::Done;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((Byte(k) & 0xC0) != 0x80) {
      Consume(k);  // malformed: drop what was read
      return Step::Done;
    }
    cp = (cp << 6) | (Byte(k) & 0x3F);
  }
  Consume(length);
  TypedCharacter(out, cp, lone);
  return Step::Done;
}

void InputDecoder::TypedCharacter(std::vector<InputEvent>& out, char32_t cp, bool lone) {
  // 8-bit meta sets the top bit of the letter: Alt+a is U+00E1, Alt+W U+00D7.
  const char32_t letter = cp - 0x80;
  const bool meta = lone && ((letter >= U'a' && letter <= U'z') || (letter >= U'A' && letter <= U'Z'));
  const auto code = UnicodeToCp437(cp);
  if (!code) {
    // Nothing the PC could type: only Alt+letter can be meant.
    if (meta) out.push_back(ScanKey(LetterScan(static_cast<char>(letter)), kModAlt));
    return;
  }
  InputEvent ev = CharKey(*code);
  if (meta) ev.metaLetter = static_cast<char>(letter);
  out.push_back(ev);
}

}  // namespace quivora
