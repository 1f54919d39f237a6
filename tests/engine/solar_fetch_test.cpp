// What the fetch decides without a network: the downloads stand in, the
// folder is real. (tests/cli/solar_fetch_test.cpp fetches from a server.)
#include "engine/solar_fetch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text_file.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

TEST(SolarFetch, AgeOfAnIssue) {
  // The issue: 2026 Dec 21 0305 UTC.
  const SolarIssue issue{{2026, 12, 21}, 305};
  constexpr std::int64_t kIssued = 1797822300;  // its seconds since 1970
  const struct {
    std::int64_t after;
    const char* text;
    std::int64_t minutes;
  } cases[] = {
      {0, "0 min ago", 0},
      {59, "0 min ago", 0},
      {6 * 3600, "6 h 0 min ago", 360},
      {3600 + 61, "1 h 1 min ago", 61},
      {86400 + 7200 + 300, "1 day 2 h ago", 1565},
      {3 * 86400, "3 days 0 h ago", 4320},
      {-1, "1 min ahead of this computer's clock", -1},
      {-18 * 3600, "18 h 0 min ahead of this computer's clock", -1080},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SolarAgeText(issue, kIssued + c.after), c.text) << c.after;
    EXPECT_EQ(SolarAgeMinutes(issue, kIssued + c.after), c.minutes) << c.after;
  }
}

// A saved file its owner made read-only is not replaced: the product says so
// and the file stays; the download of the others goes on.
TEST(SolarFetch, AReadOnlyFileIsKeptAndNamed) {
  const fs::path dir = fs::temp_directory_path() / ("quivora-fetch-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "WWV.TXT") << "mine\n"; }
  ::chmod((dir / "WWV.TXT").c_str(), 0444);
  const std::string fixtures = std::string(QUIVORA_FIXTURES) + "/solar/";
  std::vector<std::string> asked;
  const std::vector<SolarFetchResult> results =
      FetchSolarFiles(dir.string(), "https://mirror.example/text", [&](const std::string& url) {
        asked.push_back(url);
        for (const SolarProductSource& source : SolarProductSources()) {
          if (url.ends_with("/" + std::string(source.remote))) {
            return SolarDownload{ReadFileBytes(fixtures + std::string(source.local)), ""};
          }
        }
        return SolarDownload{std::nullopt, "not asked for"};
      });
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(asked.front(), "https://mirror.example/text/27-day-outlook.txt");
  EXPECT_EQ(SolarFetchLine(results[1]), "WWV.TXT not saved: " + ReadOnlyError((dir / "WWV.TXT").string()) +
                                            "; the old file is kept");
  EXPECT_EQ(ReadFileBytes((dir / "WWV.TXT").string()), "mine\n");
  EXPECT_EQ(SolarFetchLine(results[2]), "DSD.TXT saved (daily-solar-indices.txt issued 2026 Dec 16 0225 UTC)");
  EXPECT_TRUE(results[0].saved && results[3].saved);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quivora
