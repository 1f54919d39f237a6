#include "console/screen_dump.h"

#include "base/cp437.h"

namespace quivora {

std::vector<std::string> ScreenLines(const Console& console, int top, int left, int bottom, int right) {
  std::vector<std::string> lines;
  for (int row = top; row <= bottom; ++row) {
    std::string line;
    for (int col = left; col <= right; ++col) AppendUtf8(line, kCp437ToUnicode[console.CellAt(row, col).ch]);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ScreenText(const Console& console) {
  std::string text;
  for (const std::string& line : ScreenLines(console, 1, 1, console.Rows(), console.Cols())) {
    text += line;
    text += '\n';
  }
  return text;
}

std::vector<std::string> AttrRows(const Console& console, int top, int left, int bottom, int right,
                                  const std::map<std::uint8_t, char>& legend) {
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) {
    std::string line;
    for (int col = left; col <= right; ++col) {
      auto it = legend.find(console.CellAt(row, col).attr);
      line.push_back(it == legend.end() ? '?' : it->second);
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

AttrGrid ScreenAttrGrid(const Console& console) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  AttrGrid grid;
  std::size_t next = 0;
  for (int row = 1; row <= console.Rows(); ++row) {
    std::string line;
    for (int col = 1; col <= console.Cols(); ++col) {
      const std::uint8_t attr = console.CellAt(row, col).attr;
      auto it = grid.legend.find(attr);
      if (it == grid.legend.end()) {
        const char letter = next < kLetters.size() ? kLetters[next] : '*';
        ++next;
        it = grid.legend.emplace(attr, letter).first;
      }
      line.push_back(it->second);
    }
    grid.rows.push_back(std::move(line));
  }
  return grid;
}

std::string AttrGrid::Text() const {
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  std::map<char, int> byLetter;
  for (const auto& [attr, letter] : legend) byLetter.emplace(letter, attr);
  for (const auto& [letter, attr] : byLetter) {
    text += letter;
    text += " = " + std::to_string(attr) + '\n';
  }
  return text;
}

std::vector<std::string> PixelRows(const Console& console, int left, int top, int right, int bottom) {
  static constexpr std::string_view kDigits = ".123456789ABCDEF";
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) {
      const int colour = console.Point(x, y);
      row.push_back(colour < 0 ? ' ' : kDigits[static_cast<std::size_t>(colour & 15)]);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::unique_ptr<HeadlessSession> MakeHeadlessSession(std::string_view script, KeyScriptError* error) {
  ParsedKeyScript parsed = ParseKeyScript(script);
  if (parsed.error) {
    if (error) *error = *parsed.error;
    return nullptr;
  }
  return std::make_unique<HeadlessSession>(std::move(parsed.steps));
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  std::string ch;
  AppendUtf8(ch, kCp437ToUnicode[cell.ch]);
  return out << "'" << ch << "'(" << static_cast<int>(cell.ch) << ")/" << static_cast<int>(cell.attr);
}

std::ostream& operator<<(std::ostream& out, const InputEvent& ev) {
  using Kind = InputEvent::Kind;
  switch (ev.kind) {
    case Kind::Key:
      if (ev.ch != 0) {
        out << "Key ch=" << static_cast<int>(ev.ch);
      } else {
        out << "Key scan=" << static_cast<int>(ev.scan);
      }
      out << " mods=" << static_cast<int>(ev.modifiers);
      if (ev.metaLetter != 0) out << " meta=" << ev.metaLetter;
      return out;
    case Kind::MouseMove: out << "MouseMove"; break;
    case Kind::MousePress: out << "MousePress button=" << static_cast<int>(ev.button); break;
    case Kind::MouseRelease: out << "MouseRelease button=" << static_cast<int>(ev.button); break;
    case Kind::Resize: return out << "Resize";
    case Kind::EndOfInput: return out << "EndOfInput";
    case Kind::Terminate: return out << "Terminate";
  }
  if (ev.row > 0) return out << " at cell " << ev.row << "," << ev.col << " buttons=" << static_cast<int>(ev.buttons);
  return out << " at " << ev.x << "," << ev.y << " buttons=" << static_cast<int>(ev.buttons);
}

}  // namespace quivora
