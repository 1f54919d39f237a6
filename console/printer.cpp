#include "console/printer.h"

#include <csignal>
#include <cstdio>

namespace quivora {

std::uint8_t MemoryPrinter::Send(std::uint8_t byte) {
  if (Status() != kPrinterReady) return kPrinterNotReady;
  bytes_.push_back(byte);
  return kPrinterReady;
}

std::uint8_t MemoryPrinter::Status() {
  const bool failing = failAtByte_ > 0 && static_cast<long>(bytes_.size()) + 1 >= failAtByte_;
  return failing ? kPrinterNotReady : kPrinterReady;
}

namespace {

// A file the jobs are appended to, byte by byte as the port would take them.
// The file is opened at the first byte or status request, so a run that
// never prints leaves no file behind.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override {
    if (file_) std::fclose(file_);
  }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::uint8_t Send(std::uint8_t byte) override {
    if (!Open() || std::fputc(byte, file_) == EOF) return kPrinterNotReady;
    // A form feed ends a page: put it on disk now rather than at exit.
    if (byte == 0x0C && std::fflush(file_) != 0) return kPrinterNotReady;
    return kPrinterReady;
  }
  std::uint8_t Status() override { return Open() ? kPrinterReady : kPrinterNotReady; }
  bool Finish() override { return !file_ || std::fflush(file_) == 0; }

 private:
  bool Open() {
    if (!file_) file_ = std::fopen(path_.c_str(), "ab");
    return file_ != nullptr;
  }

  std::string path_;
  std::FILE* file_ = nullptr;
};

// A command (such as a raw print queue) that receives the whole job on its
// standard input when the job is finished. The command is the operator's own
// configuration; it runs through /bin/sh.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  // A job never finished is still handed over, not lost.
  ~CommandPrinter() override { Finish(); }
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  std::uint8_t Send(std::uint8_t byte) override {
    job_.push_back(byte);
    return kPrinterReady;
  }
  std::uint8_t Status() override { return kPrinterReady; }
  bool Finish() override {
    if (job_.empty()) return true;
    // A command that stops reading early must not kill the program with SIGPIPE.
    auto* previous = std::signal(SIGPIPE, SIG_IGN);
    bool ok = false;
    if (std::FILE* pipe = popen(command_.c_str(), "w")) {
      const bool written = std::fwrite(job_.data(), 1, job_.size(), pipe) == job_.size();
      ok = pclose(pipe) == 0 && written;
    }
    std::signal(SIGPIPE, previous);
    job_.clear();
    return ok;
  }

 private:
  std::string command_;
  std::vector<std::uint8_t> job_;
};

}  // namespace

std::unique_ptr<Printer> OpenPrinterSink(const std::string& sink) {
  if (!sink.empty() && sink[0] == '|') return std::make_unique<CommandPrinter>(sink.substr(1));
  return std::make_unique<FilePrinter>(sink);
}

}  // namespace quivora
