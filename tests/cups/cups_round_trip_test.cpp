// A real CUPS round trip: a cupsd of the test's own (private configuration,
// spool and socket) with a cups-pdf queue, Debian's PDF printer, as the
// destination. P at a table and at a graph through lp:QUEUE must come out of
// the queue as the pdf: sink writes them: the same text, the same picture
// pixel for pixel. A queue that refuses jobs and a stopped scheduler give the
// printer message with lp's own reason.
//
// cups-pdf reads its configuration from /etc/cups only (one file per queue,
// cups-pdf-QUEUE.conf); the test writes its queue's file there and removes it
// afterwards. Where cupsd cannot be started (not root, no cupsd, no cups-pdf)
// the test is skipped with the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/cli/run_binary.h"

namespace quivora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";

// Output and exit status of a shell command (the test's own commands only).
struct Shell {
  int status = -1;
  std::string out;
};

Shell RunShell(const std::string& command) {
  Shell result;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

template <typename Predicate>
bool Eventually(Predicate done, std::chrono::milliseconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// A PDF's text line by line, the blanks between words made one and empty
// lines left out: the two PDFs come from different programs, the lines and
// their words must be the same.
std::vector<std::string> LinesOf(const fs::path& pdf) {
  std::istringstream text(RunShell("pdftotext -layout " + Quoted(pdf) + " -").out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    std::string joined;
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) lines.push_back(joined);
  }
  return lines;
}

class CupsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BinaryPath().empty()) GTEST_SKIP() << "QUIVORA_BINARY is not set";
    if (geteuid() != 0) GTEST_SKIP() << "cupsd cannot start: its cups-pdf backend runs only for root";
    for (const char* needed : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", kBackend, kPpd}) {
      if (!fs::exists(needed)) GTEST_SKIP() << "cupsd cannot start: " << needed << " is missing";
    }
    queue_ = "quivora-test-" + std::to_string(getpid());
    dir_ = fs::temp_directory_path() / queue_;
    fs::remove_all(dir_);
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out", "pdf-spool", "work"}) {
      fs::create_directories(dir_ / sub);
    }
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    socket_ = dir_ / "cups.sock";
    Write(dir_ / "etc/cupsd.conf",
          "Listen " + socket_.string() + "\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    const std::string d = dir_.string();
    Write(dir_ / "etc/cups-files.conf",
          "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d + "/cache\nStateDir " + d +
              "/state\nTempDir " + d + "/spool/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
              "AccessLog " + d + "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
              "/log/page_log\nSystemGroup root\n");
    cupsPdfConf_ = fs::path("/etc/cups") / ("cups-pdf-" + queue_ + ".conf");
    if (!Write(cupsPdfConf_, "Out " + d + "/out\nAnonDirName " + d + "/out\nSpool " + d + "/pdf-spool\nLog " + d +
                                 "/log\nLabel 0\nGrp root\n")) {
      GTEST_SKIP() << "cupsd cannot start: cups-pdf's configuration " << cupsPdfConf_ << " cannot be written";
    }
    StartCupsd();
    if (!Eventually([&] { return Lp("lpstat -r").out.find("scheduler is running") != std::string::npos; }, 20s)) {
      const std::string log = RunShell("tail -n 20 " + Quoted(dir_ / "log/error_log")).out;
      GTEST_SKIP() << "cupsd cannot start:\n" << log;
    }
    // The queue's PPD takes PostScript: poppler's pdftops keeps the text as
    // text on the way (the default, Ghostscript, turns it into outlines).
    const Shell added = Lp("lpadmin -p " + queue_ + " -E -v cups-pdf:/" + queue_ + " -P " + kPpd +
                           " -o pdftops-renderer-default=pdftops");
    ASSERT_EQ(added.status, 0) << added.out;
    work_ = dir_ / "work";
    ASSERT_EQ(RunQuivora({"--init", work_.string()}, dir_).status, 0);
  }

  void TearDown() override {
    StopCupsd();
    std::error_code ec;
    if (!cupsPdfConf_.empty()) fs::remove(cupsPdfConf_, ec);
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  static bool Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
  }

  void StartCupsd() {
    const std::string conf = (dir_ / "etc/cupsd.conf").string();
    const std::string files = (dir_ / "etc/cups-files.conf").string();
    std::vector<std::string> args = {"/usr/sbin/cupsd", "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&cupsd_, argv[0], &actions, nullptr, argv.data(), environ) != 0) cupsd_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }

  void StopCupsd() {
    if (cupsd_ <= 0) return;
    kill(cupsd_, SIGTERM);
    int status = 0;
    waitpid(cupsd_, &status, 0);
    cupsd_ = 0;
  }

  // A CUPS command against the test's own scheduler.
  Shell Lp(const std::string& command) const { return RunShell("CUPS_SERVER=" + Quoted(socket_) + " " + command); }

  // Makes the forecast to G4ABC in the format and prints it with P; the
  // script ends at the screen after it, which the dump keeps.
  RunResult PrintForecast(const std::string& format, const std::string& sink, const fs::path& dump) {
    std::string defaults = ReadWhole(work_ / "DEFAULTS.DAT");
    for (const char* old : {"TABLE\r\n", "GRAPH\r\n", "TEXT\r\n"}) {
      if (const std::size_t at = defaults.find(old); at != std::string::npos) {
        defaults.replace(at, std::string(old).size(), format + "\r\n");
      }
    }
    WriteWhole(work_ / "DEFAULTS.DAT", defaults);
    WriteWhole(dir_ / "print.keys", "Alt+P Enter Enter \"g4abc\" Enter Wait 3000 p\n");
    return RunQuivora({"--headless", "--keys", (dir_ / "print.keys").string(), "--dir", work_.string(),
                       "--date", "2026-03-15T12:00", "--printer", sink, "--dump", dump.string()},
                      dir_, {"CUPS_SERVER=" + socket_.string()});
  }

  // The PDFs cups-pdf has written so far.
  std::vector<fs::path> Delivered() const {
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    }
    return pdfs;
  }

  std::string queue_;
  fs::path dir_;
  fs::path socket_;
  fs::path work_;
  fs::path cupsPdfConf_;
  pid_t cupsd_ = 0;
};

TEST_F(CupsRoundTrip, TheQueuesPdfIsThePdfSinksPage) {
  for (const std::string format : {"TABLE", "GRAPH"}) {
    const fs::path local = dir_ / (format + ".pdf");
    ASSERT_EQ(PrintForecast(format, "pdf:" + local.string(), dir_ / "dump.txt").status, 0);
    ASSERT_EQ(PrintForecast(format, "lp:" + queue_, dir_ / "dump.txt").status, 0);
    EXPECT_EQ(ReadWhole(dir_ / "dump.txt").find("not ready"), std::string::npos) << ReadWhole(dir_ / "dump.txt");
    ASSERT_TRUE(Eventually([&] { return Delivered().size() == 1; }))
        << format << ": no PDF from the queue\n" << RunShell("tail -n 30 " + Quoted(dir_ / "log/error_log")).out;
    const fs::path delivered = Delivered().front();
    // Written whole before it is looked at: wait until the job is done.
    ASSERT_TRUE(Eventually([&] { return Lp("lpstat -o " + queue_).out.empty(); }));

    EXPECT_NE(RunShell("pdfinfo " + Quoted(delivered)).out.find("Pages:           1\n"), std::string::npos);
    const std::vector<std::string> lines = LinesOf(local);
    EXPECT_EQ(LinesOf(delivered), lines) << format;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Quivora III Forecast to G - England, 03-15 printed 2026-03-15 12:00 UTC");
    if (format == "GRAPH") {
      fs::create_directories(dir_ / "images");
      ASSERT_EQ(RunShell("pdfimages " + Quoted(delivered) + " " + Quoted(dir_ / "images/queue")).status, 0);
      ASSERT_EQ(RunShell("pdfimages " + Quoted(local) + " " + Quoted(dir_ / "images/local")).status, 0);
      const std::string queued = ReadWhole(dir_ / "images/queue-000.ppm");
      EXPECT_TRUE(queued.rfind("P6\n640 350\n255\n", 0) == 0) << queued.substr(0, 20);
      EXPECT_TRUE(queued == ReadWhole(dir_ / "images/local-000.ppm")) << "the picture came back changed";
    }
    fs::remove(delivered);
  }
}

// What lp says is what the operator reads: a queue that refuses jobs, then
// no scheduler at all.
TEST_F(CupsRoundTrip, ARefusingQueueAndAStoppedSchedulerAreNotReadyWithLpsReason) {
  ASSERT_EQ(Lp("cupsreject " + queue_).status, 0);
  ASSERT_EQ(PrintForecast("TABLE", "lp:" + queue_, dir_ / "refused.txt").status, 0);
  const std::string refused = ReadWhole(dir_ / "refused.txt");
  EXPECT_NE(refused.find("The printer is not ready: lp:"), std::string::npos) << refused;
  EXPECT_NE(refused.find("not accepting jobs."), std::string::npos) << refused;

  StopCupsd();
  ASSERT_EQ(PrintForecast("TABLE", "lp:" + queue_, dir_ / "stopped.txt").status, 0);
  const std::string stopped = ReadWhole(dir_ / "stopped.txt");
  EXPECT_NE(stopped.find("The printer is not ready: lp:"), std::string::npos) << stopped;
  EXPECT_TRUE(Delivered().empty());
}

}  // namespace
}  // namespace quivora::test
