#include "engine/solar_fetch.h"

#include <chrono>

#include "base/text_file.h"

namespace quivora {

namespace {

constexpr std::array<SolarProductSource, 4> kSources = {{
    {SolarProduct::Outlook27Day, "27-day-outlook.txt", "27DO.TXT"},
    {SolarProduct::GeophysicalAlert, "wwv.txt", "WWV.TXT"},
    {SolarProduct::DailySolarData, "daily-solar-indices.txt", "DSD.TXT"},
    {SolarProduct::DailyGeomagneticData, "daily-geomagnetic-indices.txt", "DGD.TXT"},
}};

std::string_view ProductName(SolarProduct product) {
  switch (product) {
    case SolarProduct::Outlook27Day: return "the 27-day outlook";
    case SolarProduct::GeophysicalAlert: return "the geophysical alert message";
    case SolarProduct::DailySolarData: return "the daily solar data";
    case SolarProduct::DailyGeomagneticData: return "the daily geomagnetic data";
    case SolarProduct::None: break;
  }
  return "none of the products";
}

// Why a downloaded body is not the product it should be; empty when it is.
std::string Refusal(const SolarProductSource& source, const SolarFile& file) {
  if (!file.refused.empty()) return file.refused;
  if (file.product != source.product) {
    return "the file is " + std::string(ProductName(file.product)) + ", not " +
           std::string(ProductName(source.product));
  }
  return "";
}

}  // namespace

const std::array<SolarProductSource, 4>& SolarProductSources() { return kSources; }

std::vector<SolarFetchResult> FetchSolarFiles(const std::string& dir, std::string_view base,
                                              const SolarDownloader& download,
                                              const std::function<void(std::size_t)>& starting) {
  std::string prefix(base);
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  std::vector<SolarFetchResult> results;
  for (std::size_t i = 0; i < kSources.size(); ++i) {
    const SolarProductSource& source = kSources[i];
    if (starting) starting(i);
    SolarFetchResult result;
    result.source = source;
    result.url = prefix + std::string(source.remote);
    const std::string path = ResolveCaseless(dir, std::string(source.local));
    result.hadOldFile = StampOf(path).exists;
    const SolarDownload got = download(result.url);
    if (!got.body) {
      result.reason = got.error.empty() ? "the download failed" : got.error;
    } else if (got.body->size() > kMaxSolarProductBytes) {
      result.reason = "larger than " + std::to_string(kMaxSolarProductBytes / 1024) + " KB, not the product";
    } else {
      const SolarFile file = ReadSolarFile(source.remote, *got.body);
      result.reason = Refusal(source, file);
      if (result.reason.empty()) {
        result.reason = WriteFileAtomic(path, *got.body);
        result.saved = result.reason.empty();
        result.issued = file.issued;
      }
    }
    results.push_back(std::move(result));
  }
  return results;
}

std::string SolarIssueText(const SolarIssue& issue) {
  std::string hhmm = std::to_string(issue.hhmm);
  hhmm.insert(0, 4 - std::min<std::size_t>(4, hhmm.size()), '0');
  return SolarDateText(issue.date) + " " + hhmm + " UTC";
}

std::string SolarFetchLine(const SolarFetchResult& result) {
  const std::string name(result.source.local);
  if (result.saved) {
    return name + " saved (" + std::string(result.source.remote) + " issued " + SolarIssueText(result.issued) + ")";
  }
  return name + " not saved: " + result.reason + (result.hadOldFile ? "; the old file is kept" : "");
}

std::int64_t SolarAgeMinutes(const SolarIssue& issue, std::int64_t utcNowSeconds) {
  using namespace std::chrono;
  const sys_days day{year{issue.date.year} / issue.date.month / issue.date.day};
  const std::int64_t issuedSeconds =
      static_cast<std::int64_t>(day.time_since_epoch().count()) * 86400 + (issue.hhmm / 100) * 3600 +
      (issue.hhmm % 100) * 60;
  const std::int64_t seconds = utcNowSeconds - issuedSeconds;
  // Whole minutes, rounded down also before the issue.
  return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

std::string SolarAgeText(const SolarIssue& issue, std::int64_t utcNowSeconds) {
  const std::int64_t signedMinutes = SolarAgeMinutes(issue, utcNowSeconds);
  const std::int64_t minutes = signedMinutes < 0 ? -signedMinutes : signedMinutes;
  const std::int64_t days = minutes / 1440;
  const std::int64_t hours = minutes % 1440 / 60;
  std::string text;
  if (days > 0) text = std::to_string(days) + (days == 1 ? " day " : " days ");
  if (days > 0 || hours > 0) text += std::to_string(hours) + " h ";
  if (days == 0) text += std::to_string(minutes % 60) + " min ";
  return text + (signedMinutes < 0 ? "ahead of this computer's clock" : "ago");
}

}  // namespace quivora
