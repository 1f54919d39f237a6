// Printer sinks: memory (with a failure point), files and commands.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/printer.h"

namespace quivora {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path TempDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string("quivora_console_") + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(Printer, MemoryPrinterFailsFromTheNthByteOn) {
  MemoryPrinter printer(3);
  EXPECT_TRUE(PrinterOk(printer.Send('a')));
  EXPECT_TRUE(PrinterOk(printer.Send('b')));
  EXPECT_FALSE(PrinterOk(printer.Status()));
  EXPECT_FALSE(PrinterOk(printer.Send('c')));
  EXPECT_FALSE(PrinterOk(printer.Send('d')));
  EXPECT_EQ(printer.bytes(), (std::vector<std::uint8_t>{'a', 'b'}));
  MemoryPrinter never;
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(PrinterOk(never.Send(0)));
}

TEST(Printer, StatusTestTakesBusyAsSetAndAcknowledgeAsClear) {
  EXPECT_TRUE(PrinterOk(0x90));
  EXPECT_TRUE(PrinterOk(0x10));
  EXPECT_TRUE(PrinterOk(0xD0));
  EXPECT_FALSE(PrinterOk(0x30));  // paper out
  EXPECT_FALSE(PrinterOk(0x98));  // I/O error
  EXPECT_FALSE(PrinterOk(0x80));  // not selected
  EXPECT_FALSE(PrinterOk(kPrinterNotReady));
}

TEST(Printer, FileSinkAppendsBytesExactly) {
  const auto dir = TempDir("file");
  const auto path = dir / "LPT1.PRN";
  { auto unused = OpenPrinterSink(path.string()); }
  EXPECT_FALSE(std::filesystem::exists(path)) << "a sink never printed to leaves no file";
  for (const std::string& job : {std::string("one\r\n"), std::string("\x1bK\x00\xff", 4)}) {
    auto printer = OpenPrinterSink(path.string());
    for (char b : job) ASSERT_TRUE(PrinterOk(printer->Send(static_cast<std::uint8_t>(b))));
    EXPECT_TRUE(printer->Finish());
  }
  EXPECT_EQ(ReadAll(path), std::string("one\r\n\x1bK\x00\xff", 9));

  auto missing = OpenPrinterSink((dir / "no" / "such" / "dir").string());
  EXPECT_FALSE(PrinterOk(missing->Status()));
  EXPECT_FALSE(PrinterOk(missing->Send('x')));
}

TEST(Printer, CommandSinkRunsTheCommandWithTheJobOnItsInput) {
  const auto dir = TempDir("command");
  const auto out = dir / "job.bin";
  auto printer = OpenPrinterSink("|cat > '" + out.string() + "'");
  for (std::uint8_t b : {0x1B, 0x33, 0x18, 0x00, 0x0C}) ASSERT_TRUE(PrinterOk(printer->Send(b)));
  EXPECT_FALSE(std::filesystem::exists(out)) << "the command runs when the job is finished";
  EXPECT_TRUE(printer->Finish());
  EXPECT_EQ(ReadAll(out), std::string("\x1b\x33\x18\x00\x0c", 5));

  const auto left = dir / "left.bin";
  {
    auto unfinished = OpenPrinterSink("|cat > '" + left.string() + "'");
    unfinished->Send('L');
  }
  EXPECT_EQ(ReadAll(left), "L") << "a job not finished is still printed";

  auto failing = OpenPrinterSink("|exit 3");
  failing->Send('x');
  EXPECT_FALSE(failing->Finish());
  auto early = OpenPrinterSink("|true");  // stops reading at once: no SIGPIPE death
  for (int i = 0; i < 200000; ++i) early->Send('x');
  early->Finish();
}

// The process the file names (its first line, a pid) is gone: ended and reaped.
bool ProcessGone(const std::filesystem::path& pidFile) {
  const std::string text = ReadAll(pidFile);
  if (text.empty()) return false;
  return kill(std::stoi(text), 0) != 0 && errno == ESRCH;
}

// Sinks that never take the job: each is not ready once the timeout passed
// (short here), and a command is ended rather than left behind.
TEST(Printer, SinksThatNeverAnswerAreNotReadyAfterTheTimeout) {
  const auto dir = TempDir("stuck");
  PrinterSinkOptions quick;
  quick.timeoutMs = 50;

  // A FIFO nobody reads: not even opened.
  const auto fifo = dir / "LPT1.PRN";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto unread = OpenPrinterSink(fifo.string(), quick);
  EXPECT_FALSE(PrinterOk(unread->Status()));
  EXPECT_FALSE(PrinterOk(unread->Send('x')));

  // A reader that never reads: the pipe fills and the job stops there.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto stalled = OpenPrinterSink(fifo.string(), quick);
  bool refused = false;
  for (int i = 0; i < (1 << 20) && !refused; ++i) refused = !PrinterOk(stalled->Send('x'));
  EXPECT_TRUE(refused || !stalled->Finish());
  close(reader);

  // A command that never ends, and one that never reads its input.
  for (const char* tail : {"; exec sleep 1000", "; exec sleep 1000 </dev/null >/dev/null"}) {
    const auto pidFile = dir / "command.pid";
    std::filesystem::remove(pidFile);
    auto endless = OpenPrinterSink("|echo $$ > '" + pidFile.string() + "'" + tail, quick);
    for (int i = 0; i < 200000; ++i) endless->Send('x');
    EXPECT_FALSE(endless->Finish()) << tail;
    EXPECT_TRUE(ProcessGone(pidFile)) << tail;
  }
}

// A signal that asks the program to stop ends the wait at once, whatever the
// timeout: the job is given up and the command ended.
TEST(Printer, AStopRequestEndsTheWait) {
  const auto dir = TempDir("stop");
  struct sigaction interrupt {};
  interrupt.sa_handler = [](int) {};
  sigemptyset(&interrupt.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &interrupt, &previous), 0);

  std::atomic<bool> stop{false};
  PrinterSinkOptions patient;
  patient.timeoutMs = 3600 * 1000;
  patient.stopRequested = [&stop] { return stop.load(); };
  const auto pidFile = dir / "command.pid";
  auto endless = OpenPrinterSink("|echo $$ > '" + pidFile.string() + "'; exec sleep 1000", patient);
  endless->Send('x');

  // Another thread asks, and keeps interrupting until the wait has ended.
  const pthread_t waiter = pthread_self();
  std::atomic<bool> done{false};
  std::thread asker([&] {
    while (!done.load()) {
      if (!ReadAll(pidFile).empty()) {
        stop = true;
        pthread_kill(waiter, SIGUSR1);
      }
      std::this_thread::yield();
    }
  });
  EXPECT_FALSE(endless->Finish());
  done = true;
  asker.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(ProcessGone(pidFile));
}

}  // namespace
}  // namespace quivora
