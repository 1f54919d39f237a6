// Printed pages as bytes: what the program hands the PDF program
// (quivora-pdf) on its standard input, read back there with every size
// checked, as any input from outside is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/paper_size.h"
#include "console/printed_page.h"

namespace quivora {

// What a page is, in one line ("Forecast to DL GERMANY, 01-03"): its
// caption, its entry in the document's outline, a print job's title.
std::string PageHeading(const PageCaption& caption);

struct PageRecords {
  PaperSize paper = PaperSize::A4;
  std::vector<PrintedPage> pages;
};

std::string EncodePageRecords(const PageRecords& records);

// Nothing when the bytes are not whole, well-formed records of screens that
// a PC showed (at most 80 x 43 cells, 640 x 350 pixels, 256 colours).
std::optional<PageRecords> DecodePageRecords(std::string_view bytes);

}  // namespace quivora
