// Fetching the four space-weather products into the working folder when the
// operator asks (`quivora solar --fetch`, Defaults > Fetch Solar Data): each
// is downloaded whole, read by its reader (solar_files.h) and only then put
// in place of the saved one, so a failed download never costs a good file.
//
// The download itself is given (HttpGet in the program, a stand-in in
// tests); this file decides what is fetched, what is kept and what is said.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/solar_files.h"

namespace quivora {

// NOAA's Space Weather Prediction Center, where the products are published.
inline constexpr std::string_view kSolarProductsAddress = "https://services.swpc.noaa.gov/text/";

struct SolarProductSource {
  SolarProduct product = SolarProduct::None;
  std::string_view remote;  // the publisher's name for it
  std::string_view local;   // the name it is saved under
};

// In the order they are fetched.
const std::array<SolarProductSource, 4>& SolarProductSources();

struct SolarDownload {
  std::optional<std::string> body;
  std::string error;  // why there is no body
};

using SolarDownloader = std::function<SolarDownload(const std::string& url)>;

struct SolarFetchResult {
  SolarProductSource source;
  std::string url;
  bool saved = false;
  SolarIssue issued;   // when saved
  std::string reason;  // when not: "the server answered HTTP 404"
  bool hadOldFile = false;  // a file of that name was there (and is kept when not saved)
};

// base: the publisher's address or a mirror's ("https://host/text/"; a
// missing final "/" is added). starting(i) is called before download i, for
// a progress line.
std::vector<SolarFetchResult> FetchSolarFiles(const std::string& dir, std::string_view base,
                                              const SolarDownloader& download,
                                              const std::function<void(std::size_t)>& starting = {});

// "WWV.TXT saved (wwv.txt issued 2026 Dec 21 0305 UTC)" or
// "WWV.TXT not saved: the server answered HTTP 404; the old file is kept"
// (the last part only when there was one).
std::string SolarFetchLine(const SolarFetchResult& result);

// "2026 Dec 21 0305 UTC".
std::string SolarIssueText(const SolarIssue& issue);

// How long ago an issue was, given the clock: "3 h 20 min ago", "2 days 4 h
// ago"; an issue ahead of the clock says so.
std::string SolarAgeText(const SolarIssue& issue, std::int64_t utcNowSeconds);

// Minutes from the issue to the clock (negative when the issue is ahead).
std::int64_t SolarAgeMinutes(const SolarIssue& issue, std::int64_t utcNowSeconds);

}  // namespace quivora
