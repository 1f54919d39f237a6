// `quivora solar` and Defaults > Fetch Solar Data against a stand-in for the
// products' publisher on 127.0.0.1 (tests/support/solar_server.py): what is
// saved, what is refused and kept, TLS, and what the program then says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_binary.h"
#include "tests/tmux/tmux_session.h"

namespace quivora::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(QUIVORA_FIXTURES) + "/solar/";

// The products under the publisher's names, and the fixture each serves.
struct Product {
  const char* remote;
  const char* local;
};
constexpr Product kProducts[] = {
    {"27-day-outlook.txt", "27DO.TXT"},
    {"wwv.txt", "WWV.TXT"},
    {"daily-solar-indices.txt", "DSD.TXT"},
    {"daily-geomagnetic-indices.txt", "DGD.TXT"},
};

// The stand-in server, started with its flags and killed at the end.
class SolarServer {
 public:
  explicit SolarServer(const fs::path& root, std::vector<std::string> flags = {}) {
    std::vector<std::string> args = {"python3", std::string(QUIVORA_SOURCE_DIR) + "/tests/support/solar_server.py",
                                     "--root", root.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // a dropped connection's trace
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    // The port it listens on, its first line; within ten seconds.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char buffer[64];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    port_ = std::atoi(line.c_str());
  }
  ~SolarServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  SolarServer(const SolarServer&) = delete;
  SolarServer& operator=(const SolarServer&) = delete;

  int port() const { return port_; }
  std::string Address(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/text";
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Downloads go straight to the server, trusting only what a test names.
const std::vector<std::string> kUnset = {"NO_COLOR", "QUIVORA_ADAPTER", "QUIVORA_DIR", "XDG_DATA_HOME",
                                         "QUIVORA_PRINTER", "QUIVORA_SOLAR_URL", "QUIVORA_FETCH_SOLAR",
                                         "CURL_CA_BUNDLE", "http_proxy", "https_proxy", "HTTP_PROXY",
                                         "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};

class SolarFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath().empty()) << "QUIVORA_BINARY is not set";
    site_ = tmp_.path() / "site" / "text";
    work_ = tmp_.path() / "work";
    fs::create_directories(site_);
    fs::create_directories(work_);
    for (const Product& p : kProducts) {
      WriteWhole(site_ / p.remote, ReadWhole(kFixtures + p.local));
      WriteWhole(work_ / p.local, Old(p.local));
    }
  }

  // What the working folder held before: any bytes, kept exactly.
  static std::string Old(const std::string& local) { return "an older " + local + "\r\n\x1a"; }

  // The program on 21 December 2026 at 09:05 UTC, in the working folder.
  RunResult Solar(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), {"--date", "2026-12-21T09:05", "solar", "--dir", work_.string()});
    return RunQuivora(args, tmp_.path(), env, kUnset);
  }

  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir tmp_;
  fs::path site_, work_;
};

TEST_F(SolarFetch, FourGoodProductsAreSavedAsPublished) {
  SolarServer server(tmp_.path() / "site");
  ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
  const RunResult r = Solar({"--fetch", "--from", server.Address()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const Product& p : kProducts) EXPECT_EQ(ReadWhole(work_ / p.local), ReadWhole(site_ / p.remote)) << p.local;
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"27DO.TXT", "DGD.TXT", "DSD.TXT", "WWV.TXT"}));
  EXPECT_EQ(r.out,
            "27DO.TXT saved (27-day-outlook.txt issued 2026 Dec 15 0135 UTC)\n"
            "WWV.TXT saved (wwv.txt issued 2026 Dec 21 0305 UTC)\n"
            "DSD.TXT saved (daily-solar-indices.txt issued 2026 Dec 16 0225 UTC)\n"
            "DGD.TXT saved (daily-geomagnetic-indices.txt issued 2026 Dec 16 0330 UTC)\n"
            "2026 Dec 21: Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21\n"
            "Newest: WWV.TXT issued 2026 Dec 21 0305 UTC (6 h 0 min ago)\n");

  // For cron: nothing said when all went well.
  const RunResult quiet = Solar({"--fetch", "--quiet", "--from", server.Address() + "/"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out + quiet.err, "");
}

// Each way a download goes wrong: that product is named with its reason and
// its old file stays byte for byte; the other three are saved; nothing else
// is left in the folder.
TEST_F(SolarFetch, AFailedProductKeepsItsOldFileAndTheOthersAreSaved) {
  const std::string outlook = ReadWhole(kFixtures + "27DO.TXT");
  struct Case {
    const char* name;
    const char* local;
    std::string served;  // the site's bytes for it; empty: as published
    std::vector<std::string> flags;
    const char* reason;
  };
  const Case cases[] = {
      {"404", "WWV.TXT", "", {}, "the server answered HTTP 404"},
      {"html", "27DO.TXT", "<!DOCTYPE html>\n<html><body>Service unavailable</body></html>\n", {},
       "an HTML page, not the product"},
      {"file cut short", "27DO.TXT", outlook.substr(0, outlook.find("2026 Dec 25")), {},
       "the table is cut short: 10 of its 27 days"},
      {"connection cut", "DGD.TXT", "", {"--cut", "daily-geomagnetic-indices.txt"}, "the transfer was cut off ("},
      {"slow", "DSD.TXT", "", {"--slow", "daily-solar-indices.txt"}, "no whole answer within 0.5 s"},
      {"another product", "WWV.TXT", ReadWhole(kFixtures + "DGD.TXT"), {},
       "the file is the daily geomagnetic data, not the geophysical alert message"},
      {"too large", "DSD.TXT", std::string(300 << 10, 'x'), {}, "larger than 256 KB, not the product"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const char* remote = nullptr;
    for (const Product& p : kProducts) remote = p.local == std::string(c.local) ? p.remote : remote;
    if (std::string(c.name) == "404") fs::remove(site_ / remote);
    if (!c.served.empty()) WriteWhole(site_ / remote, c.served);
    SolarServer server(tmp_.path() / "site", c.flags);
    ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
    const RunResult r = Solar({"--fetch", "--timeout", "0.5", "--from", server.Address()});
    EXPECT_EQ(r.status, 1);
    const std::string said = "quivora: " + std::string(c.local) + " not saved: " + c.reason;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; the old file is kept\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not saved"), r.err.rfind("not saved")) << "only the one product failed: " << r.err;
    for (const Product& p : kProducts) {
      const std::string expected = p.local == std::string(c.local) ? Old(p.local) : ReadWhole(site_ / p.remote);
      EXPECT_EQ(ReadWhole(work_ / p.local), expected) << p.local;
    }
    EXPECT_EQ(WorkFiles().size(), 4u);
  }
}

TEST_F(SolarFetch, HttpsIsCheckedAgainstTheTrustedCertificates) {
  const fs::path cert = tmp_.path() / "cert.pem", key = tmp_.path() / "key.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " + key.string() + " -out " +
                           cert.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
  SolarServer server(tmp_.path() / "site", {"--tls", cert.string(), key.string()});
  ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";

  // A certificate nobody said to trust: every product refused, every old file kept.
  const RunResult refused = Solar({"--fetch", "--from", server.Address("https")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("quivora: 27DO.TXT not saved: the server's certificate is not trusted ("),
            std::string::npos) << refused.err;
  for (const Product& p : kProducts) EXPECT_EQ(ReadWhole(work_ / p.local), Old(p.local)) << p.local;

  const RunResult trusted = Solar({"--fetch", "--quiet", "--from", server.Address("https")},
                                  {"CURL_CA_BUNDLE=" + cert.string()});
  EXPECT_EQ(trusted.status, 0) << trusted.err;
  for (const Product& p : kProducts) EXPECT_EQ(ReadWhole(work_ / p.local), ReadWhole(site_ / p.remote)) << p.local;

  // A redirect from HTTPS to plain HTTP is not followed, even to the same files.
  SetUp();
  SolarServer plain(tmp_.path() / "site");
  SolarServer redirecting(tmp_.path() / "site", {"--tls", cert.string(), key.string(), "--redirect", "wwv.txt",
                                                 plain.Address() + "/wwv.txt"});
  ASSERT_GT(redirecting.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
  const RunResult downgraded = Solar({"--fetch", "--quiet", "--from", redirecting.Address("https")},
                                     {"CURL_CA_BUNDLE=" + cert.string()});
  EXPECT_EQ(downgraded.status, 1);
  EXPECT_NE(downgraded.err.find("quivora: WWV.TXT not saved: refused: only HTTP and HTTPS, and never from HTTPS on "
                                "to plain HTTP ("),
            std::string::npos)
      << downgraded.err;
  EXPECT_EQ(ReadWhole(work_ / "WWV.TXT"), Old("WWV.TXT"));
  EXPECT_EQ(ReadWhole(work_ / "DSD.TXT"), ReadWhole(site_ / "daily-solar-indices.txt"));
}

TEST_F(SolarFetch, TheReportComesAsTextJsonOrCsv) {
  for (const Product& p : kProducts) WriteWhole(work_ / p.local, ReadWhole(kFixtures + p.local));
  const RunResult csv = Solar({"-f", "csv", "--date", "2026-12-15"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The flux of the daily solar data, the A-index of the geomagnetic data:
  // each from the newest issue that has it.
  EXPECT_EQ(csv.out,
            "date,flux,flux_file,flux_issued,aindex,kindex,aindex_file,aindex_issued,newest_file,newest_issued,"
            "newest_age_minutes\n"
            "2026-12-15,151,DSD.TXT,2026-12-16T02:25Z,11,3.67,DGD.TXT,2026-12-16T03:30Z,WWV.TXT,"
            "2026-12-21T03:05Z,360\n");
  const RunResult json = Solar({"-f", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\n"
            "  \"schema\": 1,\n"
            "  \"date\": \"2026-12-21\",\n"
            "  \"flux\": 141,\n"
            "  \"fluxFrom\": {\"file\": \"WWV.TXT\", \"issued\": \"2026-12-21T03:05Z\"},\n"
            "  \"aIndex\": 9,\n"
            "  \"kIndex\": 2.33,\n"
            "  \"aIndexFrom\": {\"file\": \"WWV.TXT\", \"issued\": \"2026-12-21T03:05Z\"},\n"
            "  \"line\": \"Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21\",\n"
            "  \"newest\": {\"file\": \"WWV.TXT\", \"issued\": \"2026-12-21T03:05Z\", \"ageMinutes\": 360}\n"
            "}\n");
  // A day none covers says why and exits 1.
  const RunResult uncovered = Solar({"--date", "2026-11-01"});
  EXPECT_EQ(uncovered.status, 1);
  EXPECT_EQ(uncovered.out, "2026 Nov 01: WWV.TXT issued 2026 Dec 21 does not cover 2026 Nov 01 (and 3 more)\n"
                           "Newest: WWV.TXT issued 2026 Dec 21 0305 UTC (6 h 0 min ago)\n");
  for (const Product& p : kProducts) fs::remove(work_ / p.local);
  const RunResult none = Solar({});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "2026 Dec 21: No saved space-weather file (27DO, WWV, DSD, DGD .TXT)\n");
}

// The program in a working folder of the shipped files, on a key script:
// the screen it ends on, one string a row.
class FetchInTheProgram : public SolarFetch {
 protected:
  void SetUp() override {
    SolarFetch::SetUp();
    folder_ = tmp_.path() / "program";
    ASSERT_EQ(RunQuivora({"--init", folder_.string()}, tmp_.path()).status, 0);
  }
  std::vector<std::string> Screen(const std::string& keys, std::vector<std::string> env) {
    WriteWhole(tmp_.path() / "keys", keys + "\n");
    const RunResult r = RunQuivora({"--date", "2026-12-21T09:05", "--dir", folder_.string(), "--headless", "--keys",
                                    (tmp_.path() / "keys").string()},
                                   tmp_.path(), env, kUnset);
    EXPECT_EQ(r.status, 0) << r.err;
    return SplitLines(r.out);
  }
  // The row's text between the blanks that frame it.
  static std::string Framed(const std::string& row) {
    const std::size_t first = row.find_first_not_of(' ');
    const std::size_t last = row.find_last_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first, last - first + 1);
  }
  // The program in a terminal (tmux) in the folder, fetching from server.
  std::string InTerminal(const SolarServer& server) const {
    return "cd '" + folder_.string() +
           "' && exec env -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY"
           " QUIVORA_SOLAR_URL=" + server.Address() + " '" + BinaryPath() + "' --date 2026-12-21T09:05";
  }
  fs::path folder_;
};

// The menu's last entry fetches, its line says what came of it, and Make
// Forecast then says what `quivora solar` says.
TEST_F(FetchInTheProgram, FetchSolarDataThenMakeForecastAgreesWithTheCommandLine) {
  SolarServer server(tmp_.path() / "site");
  ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
  const std::vector<std::string> env = {"QUIVORA_SOLAR_URL=" + server.Address()};
  const std::vector<std::string> fetched = Screen("Alt+D End Enter", env);
  ASSERT_EQ(fetched.size(), 25u);
  EXPECT_EQ(Framed(fetched[21]), "Fetched 4 of 4: Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21");
  for (const Product& p : kProducts) EXPECT_EQ(ReadWhole(folder_ / p.local), ReadWhole(site_ / p.remote)) << p.local;

  const RunResult solar = RunQuivora({"--date", "2026-12-21T09:05", "solar", "--dir", folder_.string()},
                                     tmp_.path(), {}, kUnset);
  ASSERT_EQ(solar.status, 0) << solar.err;
  const std::string line = SplitLines(solar.out)[0].substr(std::string("2026 Dec 21: ").size());
  const std::vector<std::string> dialog = Screen("Alt+P Enter", {});
  ASSERT_EQ(dialog.size(), 25u);
  EXPECT_EQ(Framed(dialog[21]), line);
  EXPECT_NE(dialog[14].find("Change Flux [141]"), std::string::npos) << dialog[14];

  // A product that fails is named on the line, and its old file stays.
  fs::remove(site_ / "wwv.txt");
  const std::string before = ReadWhole(folder_ / "WWV.TXT");
  const std::vector<std::string> failed = Screen("Alt+D End Enter", env);
  EXPECT_EQ(Framed(failed[21]), "Fetched 3 of 4; old WWV.TXT kept: the server answered HTTP 404");
  EXPECT_EQ(ReadWhole(folder_ / "WWV.TXT"), before);
}

// Only QUIVORA_FETCH_SOLAR=1 fetches at start-up; without it nothing is.
TEST_F(FetchInTheProgram, FetchingAtStartUpOnlyWhenAsked) {
  SolarServer server(tmp_.path() / "site");
  ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
  const std::string address = "QUIVORA_SOLAR_URL=" + server.Address();
  Screen("", {address});
  for (const Product& p : kProducts) EXPECT_FALSE(fs::exists(folder_ / p.local)) << p.local;
  const std::vector<std::string> asked = Screen("", {address, "QUIVORA_FETCH_SOLAR=1"});
  ASSERT_EQ(asked.size(), 25u);
  EXPECT_EQ(Framed(asked[21]), "Fetched 4 of 4: Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21");
  for (const Product& p : kProducts) EXPECT_TRUE(fs::exists(folder_ / p.local)) << p.local;
}

// In a real terminal the line says which product is on its way while it comes.
TEST_F(FetchInTheProgram, TheProgressLineShowsInATerminal) {
  SolarServer server(tmp_.path() / "site", {"--slow", "daily-solar-indices.txt", "--delay", "3"});
  ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
  tmux::TmuxSession session(InTerminal(server));
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Propagation")) << session.Capture();
  session.SendKeys({"M-d", "End", "Enter"});
  const std::string progress = "Fetching DSD.TXT (3 of 4) from 127.0.0.1:" + std::to_string(server.port()) + "...";
  EXPECT_TRUE(session.WaitForText(progress)) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Fetched 4 of 4: Flux 141")) << session.Capture();
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitForGone("Fetched 4 of 4")) << session.Capture();
  session.SendKeys({"M-e", "Enter"});
}

// Esc gives up a download that does not come: the product in hand and the
// ones after it are not saved, what came before is, and the line says so.
TEST_F(FetchInTheProgram, EscStopsTheDownloads) {
  SolarServer server(tmp_.path() / "site", {"--slow", "daily-solar-indices.txt", "--delay", "60"});
  ASSERT_GT(server.port(), 0) << "the local server did not start (python3 and tests/support/solar_server.py)";
  tmux::TmuxSession session(InTerminal(server));
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Propagation")) << session.Capture();
  session.SendKeys({"M-d", "End", "Enter"});
  ASSERT_TRUE(session.WaitForText("Fetching DSD.TXT (3 of 4)")) << session.Capture();
  EXPECT_TRUE(session.WaitForText("Esc stops")) << session.Capture();
  session.SendKeys({"Escape"});
  // Well before the product's own timeout of 10 s would have said "no whole answer".
  EXPECT_TRUE(session.WaitForText("Fetched 2 of 4; DSD.TXT not saved: stopped by Esc")) << session.Capture();
  EXPECT_TRUE(fs::exists(folder_ / "27DO.TXT"));
  EXPECT_TRUE(fs::exists(folder_ / "WWV.TXT"));
  EXPECT_FALSE(fs::exists(folder_ / "DSD.TXT"));
  EXPECT_FALSE(fs::exists(folder_ / "DGD.TXT"));
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitForGone("stopped by Esc")) << session.Capture();
  session.SendKeys({"M-e", "Enter"});
}

TEST_F(SolarFetch, UsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--from", "http://127.0.0.1:9/"}, "quivora solar: --from goes with --fetch\n"},
      {{"--quiet"}, "quivora solar: --quiet goes with --fetch\n"},
      {{"--fetch", "--timeout", "0"}, "quivora solar: --timeout takes seconds from 0.1 to 600, not \"0\"\n"},
      {{"--fetch", "--from", "ftp://example.org/"},
       "quivora solar: --from takes an https:// or http:// address, not \"ftp://example.org/\"\n"},
      {{"--fetch", "--from", "file:///etc/"},
       "quivora solar: --from takes an https:// or http:// address, not \"file:///etc/\"\n"},
      {{"-f", "png"}, "quivora solar: --format takes text, json or csv, not \"png\"\n"},
      {{"--date", "13-01"}, "quivora solar: --date takes a date as MM-DD (or YYYY-MM-DD), not \"13-01\"\n"},
  };
  for (const auto& [args, message] : cases) {
    const RunResult r = Solar(args);
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_EQ(r.err, std::string(message) + "Try 'quivora solar --help'.\n");
    EXPECT_EQ(r.out, "");
  }
  for (const Product& p : kProducts) EXPECT_EQ(ReadWhole(work_ / p.local), Old(p.local));
}

}  // namespace
}  // namespace quivora::test
