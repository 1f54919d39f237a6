// quivora-pdf: printed pages in, a PDF document out. The program keeps its
// page records and hands them over on this program's standard input at each
// print; cairo, which makes the PDF, lives here alone, so that the program
// and its subcommands start without it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/page_records.h"
#include "console/pdf/pdf_pages.h"

namespace {

constexpr std::size_t kLargestInput = 512u << 20;  // far above any run's prints

bool ReadAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kLargestInput) return false;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quivora-pdf: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main() {
  std::string input;
  if (!ReadAll(STDIN_FILENO, input)) return Fail("cannot read the pages");
  const std::optional<quivora::PageRecords> records = quivora::DecodePageRecords(input);
  if (!records) return Fail("the pages it was given are damaged");
  std::string error;
  const std::string pdf = quivora::PdfOfPages(records->pages, records->paper, error);
  if (!error.empty()) return Fail(error);
  if (!WriteAll(STDOUT_FILENO, pdf)) return Fail("cannot write the PDF");
  return 0;
}
