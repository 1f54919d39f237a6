// Printer port 1. The DOS version wrote bytes to the parallel port and read
// its status after each one; here the port is a sink: a file, a command (such
// as a raw print queue) or memory for tests, which take those bytes, or a page
// printer (a PDF file, a CUPS queue), which takes each print as a page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/paper_size.h"
#include "console/printed_page.h"

namespace quivora {

// Status byte bits as the parallel port reports them.
enum PrinterStatus : std::uint8_t {
  kPrinterTimeOut = 0x01,
  kPrinterIoError = 0x08,
  kPrinterSelected = 0x10,
  kPrinterPaperOut = 0x20,
  kPrinterAck = 0x40,
  kPrinterNotBusy = 0x80,
  kPrinterReady = kPrinterSelected | kPrinterNotBusy,  // 0x90
  kPrinterNotReady = kPrinterIoError | kPrinterTimeOut | kPrinterNotBusy,
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Send one byte; returns the status after it.
  virtual std::uint8_t Send(std::uint8_t byte) = 0;
  virtual std::uint8_t Status() = 0;
  // Hand over what was sent (end of a print job). Returns false on failure.
  virtual bool Finish() { return true; }
  // A page printer takes each print as a whole page (PrintPage) and no bytes:
  // to it, Send and Status answer not ready.
  virtual bool TakesPages() const { return false; }
  // Prints the page; false when the printer was not ready.
  virtual bool PrintPage(const PrintedPage& page) {
    (void)page;
    return false;
  }
  // Why the last job was not printed, in a line for the message box; empty
  // when the sink cannot tell.
  virtual std::string FailureReason() const { return {}; }
};

// True when a status byte means the printer took the byte (bit 7 taken as
// set, bit 6 as clear, the rest must read "selected" and nothing else).
inline bool PrinterOk(std::uint8_t status) {
  return static_cast<std::uint8_t>((status | kPrinterNotBusy) & ~kPrinterAck) == kPrinterReady;
}

// Keeps the bytes in memory; can be told to fail from the n-th byte on (1-based).
class MemoryPrinter : public Printer {
 public:
  explicit MemoryPrinter(long failAtByte = 0) : failAtByte_(failAtByte) {}
  std::uint8_t Send(std::uint8_t byte) override;
  std::uint8_t Status() override;
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  long failAtByte_;
  std::vector<std::uint8_t> bytes_;
};

// A page printer that keeps the pages in memory; with a reason it takes none
// and gives that reason.
class MemoryPagePrinter : public Printer {
 public:
  explicit MemoryPagePrinter(std::string failWith = {}) : failWith_(std::move(failWith)) {}
  std::uint8_t Send(std::uint8_t) override { return kPrinterNotReady; }
  std::uint8_t Status() override { return kPrinterNotReady; }
  bool TakesPages() const override { return true; }
  bool PrintPage(const PrintedPage& page) override {
    if (!failWith_.empty()) return false;
    pages_.push_back(page);
    return true;
  }
  std::string FailureReason() const override { return failWith_; }
  const std::vector<PrintedPage>& pages() const { return pages_; }

 private:
  std::string failWith_;
  std::vector<PrintedPage> pages_;
};

// How long a sink may keep the program waiting before it counts as not ready.
inline constexpr int kPrinterTimeoutMs = 5000;

struct PrinterSinkOptions {
  // The longest wait for one job's bytes to be taken (and for a command to end).
  int timeoutMs = kPrinterTimeoutMs;
  // Asked when a signal interrupts a wait: true gives the job up at once, so
  // that a request to end the program is not kept waiting by the printer.
  std::function<bool()> stopRequested;
  // The paper of PDF pages; nothing: the system's (SystemPaperSize).
  std::optional<PaperSize> paper;
  // The program that makes PDF pages (quivora-pdf, see console/pdf/pdf_main.cpp);
  // the pdf: and lp printers are not ready without it.
  std::string pdfProgram;
};

// What is wrong with a sink's name, for the option's error message; empty
// when it is fine. Only "lp:QUEUE" can be wrong: QUEUE must be a CUPS queue
// name (printable characters but blank, "/" and "#"; not starting with "-").
std::string PrinterSinkError(const std::string& sink);

// The configured sink: "|command" pipes the job into a command run by
// /bin/sh when the job finishes; "pdf:FILE" makes each print a page of the
// PDF file FILE (the file written whole each time and replaced atomically);
// "lp" and "lp:QUEUE" send each print as a one-page PDF to CUPS with lp (its
// default destination, or QUEUE), run without a shell; anything else names
// a file the job is appended to. None ever blocks the program past the
// timeout: a file that cannot be opened at once (a FIFO nobody reads) or does
// not take its bytes in time is not ready; a command that does not take the
// job or end in time is ended and is not ready either.
std::unique_ptr<Printer> OpenPrinterSink(const std::string& sink, PrinterSinkOptions options = {});

}  // namespace quivora
