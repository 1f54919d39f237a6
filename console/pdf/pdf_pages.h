// Printed screens as pages of a PDF document (cairo): text screens as real,
// selectable text in a monospaced font, graphics screens as their picture,
// every page captioned with what it is and when it was printed. Only the PDF
// program (quivora-pdf) links this, so that the program itself starts
// without cairo's set-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/paper_size.h"
#include "console/printed_page.h"

namespace quivora {

// The pages as one PDF document; empty with error set when cairo failed.
std::string PdfOfPages(const std::vector<PrintedPage>& pages, PaperSize paper, std::string& error);

}  // namespace quivora
