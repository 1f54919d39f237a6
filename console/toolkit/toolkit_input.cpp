#include "console/toolkit/toolkit_input.h"

#include <cctype>

namespace quivora::toolkit {

namespace {

int CtrlScanOf(int scan) {
  switch (scan) {
    case kScanHome: return kScanCtrlHome;
    case kScanEnd: return kScanCtrlEnd;
    case kScanPgUp: return kScanCtrlPgUp;
    case kScanPgDn: return kScanCtrlPgDn;
    case kScanLeft: return kScanCtrlLeft;
    case kScanRight: return kScanCtrlRight;
    default: return scan;
  }
}

}  // namespace

Key NormaliseKey(const std::string& raw, std::uint8_t modifiers) {
  Key k;
  k.raw = raw;
  k.modifiers = modifiers;
  if (raw.size() == 1) {
    const auto c = static_cast<unsigned char>(raw[0]);
    const bool letter = std::isalpha(c) != 0 && c < 128;
    if ((modifiers & kModAlt) && letter) {
      k.scan = LetterScan(static_cast<char>(c));
    } else if ((modifiers & kModCtrl) && letter) {
      k.ch = c & 0x1f;
    } else if (c == '\t' && (modifiers & kModShift)) {
      k.scan = kScanShiftTab;
    } else {
      k.ch = c;
    }
  } else if (raw.size() >= 2 && raw[0] == '\0') {
    const int scan = static_cast<unsigned char>(raw[1]);
    k.scan = (modifiers & kModCtrl) ? CtrlScanOf(scan) : scan;
  }
  return k;
}

void CellOfMouse(const Console& con, int x, int y, int& row, int& col) {
  const ModeInfo& info = con.Info();
  const int spanX = info.mouseMaxX + 1;
  const int spanY = info.mouseMaxY + 1;
  col = spanX > 0 ? x * con.Cols() / spanX + 1 : 1;
  row = spanY > 0 ? y * con.Rows() / spanY + 1 : 1;
}

UiEvent PollEvent(Console& con, bool mouse) {
  UiEvent ev;
  const std::string raw = con.InKey();
  if (!raw.empty()) {
    ev.kind = UiEvent::Kind::Key;
    ev.key = NormaliseKey(raw, con.LastKeyModifiers());
    ev.key.metaLetter = con.LastKeyMetaLetter();
    return ev;
  }
  if (!mouse) return ev;
  // The press may arrive while the driver is read, after the pointer has
  // moved on: the click is where the button went down.
  int x = 0, y = 0;
  if (con.MousePressCount(kButtonLeft, x, y) > 0) {
    ev.kind = UiEvent::Kind::Click;
    CellOfMouse(con, x, y, ev.row, ev.col);
  }
  return ev;
}

UiEvent WaitEvent(Console& con, bool mouse) {
  for (;;) {
    UiEvent ev = PollEvent(con, mouse);
    if (ev.kind != UiEvent::Kind::None) return ev;
  }
}

}  // namespace quivora::toolkit
