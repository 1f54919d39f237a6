#include "console/backends/window/window_keys.h"

#include "base/cp437.h"
#include "console/scan_codes.h"

namespace quivora {
namespace {

// The scan code of an extended key, 0 for any other key.
std::uint8_t ScanOfKey(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<std::uint8_t>(kScanF1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_F11: return kScanF11;
    case SDLK_F12: return kScanF12;
    case SDLK_UP: return kScanUp;
    case SDLK_DOWN: return kScanDown;
    case SDLK_LEFT: return kScanLeft;
    case SDLK_RIGHT: return kScanRight;
    case SDLK_HOME: return kScanHome;
    case SDLK_END: return kScanEnd;
    case SDLK_PAGEUP: return kScanPgUp;
    case SDLK_PAGEDOWN: return kScanPgDn;
    case SDLK_INSERT: return kScanIns;
    case SDLK_DELETE: return kScanDel;
    default: return 0;
  }
}

}  // namespace

std::uint8_t PcModifiersOf(std::uint16_t sdlMod) {
  std::uint8_t mods = kModNone;
  if (sdlMod & KMOD_SHIFT) mods |= kModShift;
  if (sdlMod & KMOD_CTRL) mods |= kModCtrl;
  if (sdlMod & KMOD_ALT) mods |= kModAlt;
  return mods;
}

std::optional<InputEvent> KeyEventOf(SDL_Keycode key, std::uint16_t sdlMod) {
  const std::uint8_t mods = PcModifiersOf(sdlMod);
  const bool ctrl = (mods & kModCtrl) != 0;
  const bool alt = (mods & kModAlt) != 0;
  const bool shift = (mods & kModShift) != 0;
  if (const std::uint8_t scan = ScanOfKey(key); scan != 0) return ScanKey(ModifiedScan(scan, mods), mods);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ctrl ? CharKey(10, kModCtrl) : CharKey(13, alt ? kModAlt : kModNone);
    case SDLK_ESCAPE: return CharKey(27, alt ? kModAlt : kModNone);
    case SDLK_BACKSPACE:
      return ctrl ? CharKey(127, kModCtrl) : CharKey(8, alt ? kModAlt : kModNone);
    case SDLK_TAB: return shift ? ScanKey(kScanShiftTab, kModShift) : CharKey(9);
    default: break;
  }
  if (key < 0x20 || key > 0x7E) return std::nullopt;
  const char c = static_cast<char>(key);
  if (ctrl) {
    // As a terminal sends them: Ctrl+A..Z are 1..26, Ctrl+[ \ ] are 27..29,
    // Ctrl+Space is the extended key 3. Ctrl+Z suspends a terminal program;
    // a window has no shell to give back, so it is no key at all.
    if (c == 'z') return std::nullopt;
    if (c >= 'a' && c <= 'z') return CharKey(static_cast<std::uint8_t>(c - 'a' + 1), kModCtrl);
    if (c >= '[' && c <= ']') return CharKey(static_cast<std::uint8_t>(c - '[' + 27), kModCtrl);
    if (c == ' ' || c == '2') return ScanKey(3, kModCtrl);
    return std::nullopt;
  }
  if (alt) {
    if (const std::uint8_t scan = ScanCodeOfAltKey(c); scan != 0) return ScanKey(scan, kModAlt);
    return CharKey(static_cast<std::uint8_t>(c), kModAlt);
  }
  return std::nullopt;
}

std::vector<InputEvent> TextKeyEvents(std::string_view utf8) {
  std::vector<InputEvent> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) break;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (cp < 0x20 || cp == 0x7F) continue;
    if (const auto code = UnicodeToCp437(cp)) out.push_back(CharKey(*code));
  }
  return out;
}

}  // namespace quivora
