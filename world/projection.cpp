#include "world/projection.h"

#include <cmath>

#include "base/text_file.h"

namespace quivora {

namespace {

constexpr float kPixelsPerDegree = 1.7f;
constexpr float kZeroColumn = 316.0f;

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a'; }

// A whole number: optional sign and digits; nothing else.
bool ParseWhole(std::string_view item, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < item.size() && (item[i] == '-' || item[i] == '+')) {
    negative = item[i] == '-';
    ++i;
  }
  if (i == item.size() || item.size() - i > 3) return false;
  int v = 0;
  for (; i < item.size(); ++i) {
    if (item[i] < '0' || item[i] > '9') return false;
    v = v * 10 + (item[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

// Every number must be a whole latitude (-90..90); the table ends after 200
// numbers and anything behind them is not read.
PixelsResult ParsePixels(std::string_view bytes) {
  PixelsResult result;
  PixelLatitudes rows{};
  int count = 0;
  std::size_t pos = 0;
  while (count < kMapRows) {
    while (pos < bytes.size() && IsSeparator(bytes[pos])) ++pos;
    if (pos == bytes.size()) break;
    std::size_t end = pos;
    while (end < bytes.size() && !IsSeparator(bytes[end])) ++end;
    const std::string_view item = bytes.substr(pos, end - pos);
    int value = 0;
    if (!ParseWhole(item, value) || value < -90 || value > 90) {
      result.error = "PIXELS.DAT: number " + std::to_string(count + 1) + " is not a whole latitude: \"" +
                     std::string(item.substr(0, 20)) + "\"";
      return result;
    }
    rows[static_cast<std::size_t>(count)] = static_cast<std::int16_t>(value);
    ++count;
    pos = end;
  }
  if (count < kMapRows) {
    result.error = "PIXELS.DAT holds " + std::to_string(count) + " numbers, 200 are needed";
    return result;
  }
  result.rows = rows;
  return result;
}

PixelsResult LoadPixels(const std::string& dir) {
  const std::string path = ResolveCaseless(dir, "PIXELS.DAT");
  FileBytes read = ReadDataFile(path);
  if (!read.bytes) {
    PixelsResult result;
    result.error = read.error;
    return result;
  }
  return ParsePixels(*read.bytes);
}

std::int16_t RowToLat(const PixelLatitudes& table, int y) {
  if (y < 0) y = 0;
  if (y >= kMapRows) y = kMapRows - 1;
  return table[static_cast<std::size_t>(y)];
}

int LatToRow(const PixelLatitudes& table, float latitude) {
  for (int y = 0; y < kMapRows; ++y) {
    if (static_cast<float>(table[static_cast<std::size_t>(y)]) < latitude) return y;
  }
  return kMapRows - 1;
}

std::int16_t ColToLong(int x) {
  return static_cast<std::int16_t>(std::lrint((kZeroColumn - static_cast<float>(x)) / kPixelsPerDegree));
}

std::int16_t LongToCol(float longitude) {
  return static_cast<std::int16_t>(std::lrint(-kPixelsPerDegree * longitude + kZeroColumn));
}

}  // namespace quivora
