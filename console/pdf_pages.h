// Printed screens as pages of a PDF document (cairo): text screens as real,
// selectable text in a monospaced font, graphics screens as their picture,
// every page captioned with what it is and when it was printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printed_page.h"

namespace quivora {

enum class PaperSize { A4, Letter };

// The paper a libpaper name stands for: the North American sizes print on
// Letter, the ISO ones on A4; nothing for a name neither knows.
std::optional<PaperSize> PaperNamed(std::string_view name);

// The paper as the printing system chooses it (libpaper's order, so that the
// page matches what CUPS puts it on): PAPERSIZE, then the first name in
// /etc/papersize, then the locale's paper height in millimetres (0 when the
// locale gives none), then A4.
PaperSize ChoosePaperSize(std::string_view papersizeEnv, std::string_view papersizeFile, int localePaperHeightMm);

// The same, read from this machine's environment, /etc/papersize and LC_PAPER.
PaperSize SystemPaperSize();

// What a page is, in one line ("Forecast to DL GERMANY, 01-03"): its
// caption, its entry in the document's outline, a print job's title.
std::string PageHeading(const PageCaption& caption);

// The pages as one PDF document; empty with error set when cairo failed.
std::string PdfOfPages(const std::vector<PrintedPage>& pages, PaperSize paper, std::string& error);

}  // namespace quivora
