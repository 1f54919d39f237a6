#include "console/pdf/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "base/cp437.h"
#include "console/page_records.h"
#include "console/pc_palette.h"

namespace quivora {

namespace {

constexpr double kMarginPt = 42.0;  // about 15 mm: inside every printer's unprintable edge
constexpr double kCaptionPt = 9.0;
constexpr double kCaptionGapPt = 14.0;
constexpr const char* kFontFamily = "DejaVu Sans Mono";

struct PageSizePt {
  double width;
  double height;
};

PageSizePt SizeOf(PaperSize paper) {
  return paper == PaperSize::Letter ? PageSizePt{612.0, 792.0} : PageSizePt{595.276, 841.89};
}

// A moment in UTC by a strftime format.
std::string UtcText(std::int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// ISO 8601 as cairo takes it for the document's dates.
std::string IsoUtc(std::int64_t seconds) { return UtcText(seconds, "%Y-%m-%dT%H:%M:%SZ"); }

std::string CaptionTime(std::int64_t seconds) { return UtcText(seconds, "printed %Y-%m-%d %H:%M UTC"); }

// A text as glyphs laid one to a cell of pitch width from x (a monospaced
// font's own advance may differ a little from the pitch, and a font that
// lacks a character must not shift the rest of the row). The clusters keep
// each glyph's character, so the text can be selected and copied.
void ShowInCells(cairo_t* cr, const std::string& utf8, double x, double y, double pitch) {
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int glyphCount = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(font, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &glyphCount,
                                       &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  int glyph = 0;
  for (int cluster = 0; cluster < clusterCount; ++cluster) {
    const double start = glyph < glyphCount ? glyphs[glyph].x : x;
    for (int k = 0; k < clusters[cluster].num_glyphs && glyph < glyphCount; ++k, ++glyph) {
      glyphs[glyph].x = x + cluster * pitch + (glyphs[glyph].x - start);
    }
  }
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters, clusterCount,
                         flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void SelectFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// The caption line at the top: what was printed on the left, when on the right.
// Returns where the screen starts below it.
double DrawCaption(cairo_t* cr, const PrintedPage& page, PageSizePt size) {
  SelectFont(cr, kCaptionPt);
  cairo_font_extents_t font{};
  cairo_font_extents(cr, &font);
  const double baseline = kMarginPt + font.ascent;
  cairo_set_source_rgb(cr, 0, 0, 0);
  const std::string left = page.caption.title.empty() ? PageHeading(page.caption) : "Quivora III  " + PageHeading(page.caption);
  cairo_move_to(cr, kMarginPt, baseline);
  cairo_show_text(cr, left.c_str());
  const std::string right = CaptionTime(page.printedUtc);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, right.c_str(), &extents);
  cairo_move_to(cr, size.width - kMarginPt - extents.x_advance, baseline);
  cairo_show_text(cr, right.c_str());
  return baseline + font.descent + kCaptionGapPt;
}

// The print shade of a background colour: paper white for black, light
// greys (darker for lighter colours) for the rest, so that black text stays
// readable on every one of them.
double ShadeOf(std::uint8_t background) {
  if (background == 0) return 1.0;
  const std::uint32_t rgb = RgbOfPc(background);
  const double luminance =
      (0.30 * ((rgb >> 16) & 0xFF) + 0.59 * ((rgb >> 8) & 0xFF) + 0.11 * (rgb & 0xFF)) / 255.0;
  return 0.92 - 0.22 * luminance;
}

// A text screen: the cells on a grid as wide as the page allows, the font
// sized to the cell pitch and the rows spaced by the font's own line height,
// so that box lines join up. Backgrounds print as shades, all text in black.
void DrawTextScreen(cairo_t* cr, const PrintedPage& page, PageSizePt size, double top) {
  if (page.cols <= 0 || page.rows <= 0 || page.cells.size() != static_cast<std::size_t>(page.rows * page.cols)) return;
  const double pitch = (size.width - 2 * kMarginPt) / page.cols;
  // The font's advance, measured large so that no rounding of metrics shows.
  constexpr double kMeasureSize = 100.0;
  SelectFont(cr, kMeasureSize);
  cairo_text_extents_t measured{};
  cairo_text_extents(cr, "M", &measured);
  const double advance = measured.x_advance > 0 ? measured.x_advance / kMeasureSize : 0.6;
  const double fontSize = pitch / advance;
  SelectFont(cr, fontSize);
  cairo_font_extents_t font{};
  cairo_font_extents(cr, &font);
  const double lineHeight = font.ascent + font.descent;

  for (int row = 0; row < page.rows; ++row) {
    const double rowTop = top + row * lineHeight;
    const Cell* cells = &page.cells[static_cast<std::size_t>(row * page.cols)];
    for (int col = 0; col < page.cols;) {
      const std::uint8_t background = (cells[col].attr >> 4) & 0x07;
      int end = col + 1;
      while (end < page.cols && ((cells[end].attr >> 4) & 0x07) == background) ++end;
      if (background != 0) {
        const double shade = ShadeOf(background);
        cairo_set_source_rgb(cr, shade, shade, shade);
        cairo_rectangle(cr, kMarginPt + col * pitch, rowTop, (end - col) * pitch, lineHeight);
        cairo_fill(cr);
      }
      col = end;
    }
    int used = page.cols;
    const auto blank = [](std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; };
    while (used > 0 && blank(cells[used - 1].ch)) --used;
    if (used == 0) continue;
    std::string utf8;
    for (int col = 0; col < used; ++col) {
      const std::uint8_t ch = cells[col].ch;
      AppendUtf8(utf8, blank(ch) ? U' ' : kCp437ToUnicode[ch]);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    ShowInCells(cr, utf8, kMarginPt, rowTop + font.ascent, pitch);
  }
}

// A graphics screen: its pixels as they are, shown in the screen's 4:3 shape
// across the page and scaled without smoothing, so every pixel stays a sharp
// block however large it prints.
void DrawGraphicsScreen(cairo_t* cr, const PrintedPage& page, PageSizePt size, double top) {
  if (page.width <= 0 || page.height <= 0 || page.pixels.size() != static_cast<std::size_t>(page.width * page.height)) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width, page.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < page.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < page.width; ++x) {
      const std::uint8_t pixel = page.pixels[static_cast<std::size_t>(y * page.width + x)];
      row[x] = pixel < page.palette.size() ? page.palette[pixel] : 0;
    }
  }
  cairo_surface_mark_dirty(image);
  const double width = size.width - 2 * kMarginPt;
  const double height = width * 3.0 / 4.0;
  cairo_save(cr);
  cairo_translate(cr, kMarginPt, top);
  cairo_scale(cr, width / page.width, height / page.height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, page.width, page.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string PdfOfPages(const std::vector<PrintedPage>& pages, PaperSize paper, std::string& error) {
  error.clear();
  const PageSizePt size = SizeOf(paper);
  std::string out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToString, &out, size.width, size.height);
  if (!pages.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, PageHeading(pages.back().caption).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Quivora III");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, IsoUtc(pages.front().printedUtc).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, IsoUtc(pages.back().printedUtc).c_str());
  }
  cairo_t* cr = cairo_create(surface);
  int number = 0;
  for (const PrintedPage& page : pages) {
    ++number;
    const double top = DrawCaption(cr, page, size);
    if (page.graphics) {
      DrawGraphicsScreen(cr, page, size, top);
    } else {
      DrawTextScreen(cr, page, size, top);
    }
    const std::string link = "page=" + std::to_string(number);
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, PageHeading(page.caption).c_str(), link.c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
    cairo_show_page(cr);
  }
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // The PDF program ends after one document; the font caches cairo and
  // fontconfig built for it are given back all the same, so that a leak
  // checker reports only real leaks.
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot make the PDF: ") + cairo_status_to_string(status);
    return {};
  }
  return out;
}

}  // namespace quivora
