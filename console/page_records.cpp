// Layout, all numbers little-endian: "QPR1", the paper (0 A4, 1 Letter), the
// page count (u32), then per page: title and date (u32 length, UTF-8 bytes),
// the time printed (i64), 0 for text or 1 for graphics; a text page has rows
// and cols (u32 each) and two bytes (character, attribute) per cell; a
// graphics page has width and height (u32 each), one byte per pixel, the
// palette's size (u32) and its 0xRRGGBB values (u32 each).
#include "console/page_records.h"

#include <cstdint>

namespace quivora {

namespace {

constexpr std::string_view kMagic = "QPR1";
constexpr std::uint32_t kMostPages = 100000;
constexpr std::uint32_t kLongestText = 4096;
constexpr std::uint32_t kMostRows = 43;
constexpr std::uint32_t kMostCols = 80;
constexpr std::uint32_t kMostWidth = 640;
constexpr std::uint32_t kMostHeight = 350;
constexpr std::uint32_t kMostColours = 256;

void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& text) {
  PutNumber(out, text.size(), 4);
  out += text;
}

// Reads what the records hold, front to back; any read past the end fails
// the whole reader, so a short input is never half taken.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  std::uint64_t Number(int bytes) {
    if (!Has(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<std::uint8_t>(bytes_[at_++])} << (8 * i);
    return value;
  }
  std::string_view Bytes(std::size_t count) {
    if (!Has(count)) return {};
    const std::string_view taken = bytes_.substr(at_, count);
    at_ += count;
    return taken;
  }
  // A number no larger than limit.
  std::uint32_t Count(std::uint32_t limit) {
    const auto value = static_cast<std::uint32_t>(Number(4));
    if (value > limit) ok_ = false;
    return ok_ ? value : 0;
  }
  void Fail() { ok_ = false; }

 private:
  bool Has(std::size_t count) {
    if (ok_ && bytes_.size() - at_ >= count) return true;
    ok_ = false;
    return false;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string PageHeading(const PageCaption& caption) {
  std::string heading = caption.title.empty() ? "Quivora III" : caption.title;
  if (!caption.date.empty()) heading += ", " + caption.date;
  return heading;
}

std::string EncodePageRecords(const PageRecords& records) {
  std::string out(kMagic);
  PutNumber(out, records.paper == PaperSize::Letter ? 1 : 0, 1);
  PutNumber(out, records.pages.size(), 4);
  for (const PrintedPage& page : records.pages) {
    PutText(out, page.caption.title);
    PutText(out, page.caption.date);
    PutNumber(out, static_cast<std::uint64_t>(page.printedUtc), 8);
    PutNumber(out, page.graphics ? 1 : 0, 1);
    if (page.graphics) {
      PutNumber(out, static_cast<std::uint64_t>(page.width), 4);
      PutNumber(out, static_cast<std::uint64_t>(page.height), 4);
      out.append(page.pixels.begin(), page.pixels.end());
      PutNumber(out, page.palette.size(), 4);
      for (std::uint32_t rgb : page.palette) PutNumber(out, rgb, 4);
    } else {
      PutNumber(out, static_cast<std::uint64_t>(page.rows), 4);
      PutNumber(out, static_cast<std::uint64_t>(page.cols), 4);
      for (const Cell& cell : page.cells) {
        out.push_back(static_cast<char>(cell.ch));
        out.push_back(static_cast<char>(cell.attr));
      }
    }
  }
  return out;
}

std::optional<PageRecords> DecodePageRecords(std::string_view bytes) {
  Reader in(bytes);
  if (in.Bytes(kMagic.size()) != kMagic) return std::nullopt;
  PageRecords records;
  const std::uint64_t paper = in.Number(1);
  if (paper > 1) in.Fail();
  records.paper = paper == 1 ? PaperSize::Letter : PaperSize::A4;
  const std::uint32_t count = in.Count(kMostPages);
  for (std::uint32_t n = 0; n < count && in.ok(); ++n) {
    PrintedPage page;
    page.caption.title = std::string(in.Bytes(in.Count(kLongestText)));
    page.caption.date = std::string(in.Bytes(in.Count(kLongestText)));
    page.printedUtc = static_cast<std::int64_t>(in.Number(8));
    const std::uint64_t graphics = in.Number(1);
    if (graphics > 1) in.Fail();
    page.graphics = graphics == 1;
    if (page.graphics) {
      page.width = static_cast<int>(in.Count(kMostWidth));
      page.height = static_cast<int>(in.Count(kMostHeight));
      const std::string_view pixels = in.Bytes(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
      page.pixels.assign(pixels.begin(), pixels.end());
      const std::uint32_t colours = in.Count(kMostColours);
      for (std::uint32_t c = 0; c < colours && in.ok(); ++c) {
        page.palette.push_back(static_cast<std::uint32_t>(in.Number(4)) & 0xFFFFFF);
      }
      for (std::uint8_t pixel : page.pixels) {
        if (pixel >= page.palette.size()) in.Fail();
      }
    } else {
      page.rows = static_cast<int>(in.Count(kMostRows));
      page.cols = static_cast<int>(in.Count(kMostCols));
      const std::string_view cells = in.Bytes(2 * static_cast<std::size_t>(page.rows) * static_cast<std::size_t>(page.cols));
      for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
        page.cells.push_back(Cell{static_cast<std::uint8_t>(cells[i]), static_cast<std::uint8_t>(cells[i + 1])});
      }
    }
    records.pages.push_back(std::move(page));
  }
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  return records;
}

}  // namespace quivora
