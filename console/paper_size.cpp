#include "console/paper_size.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text_file.h"

namespace quivora {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The first line of /etc/papersize that is neither blank nor a comment.
std::string_view FirstPaperName(std::string_view file) {
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    const std::string_view line = Trimmed(file.substr(0, end));
    if (!line.empty() && line.front() != '#') return line;
    if (end == std::string_view::npos) break;
    file.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

std::optional<PaperSize> PaperNamed(std::string_view name) {
  const std::string lower = Lower(Trimmed(name));
  static constexpr std::array<std::string_view, 9> kLetterSizes = {
      "letter", "legal", "executive", "halfletter", "statement", "tabloid", "ledger", "11x17", "note"};
  if (std::find(kLetterSizes.begin(), kLetterSizes.end(), lower) != kLetterSizes.end()) return PaperSize::Letter;
  // ISO A, B and C sizes (a4, b5, c5, b4jis ...).
  if (lower.size() >= 2 && (lower[0] == 'a' || lower[0] == 'b' || lower[0] == 'c') &&
      std::isdigit(static_cast<unsigned char>(lower[1]))) {
    return PaperSize::A4;
  }
  return std::nullopt;
}

PaperSize ChoosePaperSize(std::string_view papersizeEnv, std::string_view papersizeFile, int localePaperHeightMm) {
  if (auto paper = PaperNamed(papersizeEnv)) return *paper;
  if (auto paper = PaperNamed(FirstPaperName(papersizeFile))) return *paper;
  // Letter is 279 mm high, legal 356; the rest of the world's locales say 297.
  if (localePaperHeightMm == 279 || localePaperHeightMm == 356) return PaperSize::Letter;
  return PaperSize::A4;
}

PaperSize SystemPaperSize() {
  const char* env = std::getenv("PAPERSIZE");
  const std::optional<std::string> file = ReadFileBytes("/etc/papersize");
  int heightMm = 0;
  if (locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr))) {
    heightMm = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    freelocale(locale);
  }
  return ChoosePaperSize(env ? env : "", file.value_or(""), heightMm);
}

}  // namespace quivora
