// The paper printed pages are laid out on.
#pragma once

#include <optional>
#include <string_view>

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

}  // namespace quivora
