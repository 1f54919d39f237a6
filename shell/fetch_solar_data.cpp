#include "shell/fetch_solar_data.h"

#include <optional>

#include "base/cp437.h"
#include "console/http/http_get.h"

namespace quivora {

namespace {

constexpr std::uint8_t kLineColour = 79;  // result lines: bright white on red
constexpr int kLineRow = 22;  // below the Defaults menu and the about screen's text
constexpr int kTimeoutMs = 10000;
constexpr const char* kStoppedByEsc = "stopped by Esc";

// "services.swpc.noaa.gov" of "https://services.swpc.noaa.gov/text/".
std::string HostOf(const std::string& address) {
  std::size_t start = address.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  return address.substr(start, address.find('/', start) - start);
}

// One line, centred on its row with a blank either side, cut to the screen;
// under is the row as it was.
void ShowLine(Console& con, const SavedRect& under, const std::string& utf8) {
  const std::size_t room = static_cast<std::size_t>(con.Cols()) - 2;
  std::string text = Utf8ToCp437(utf8);
  if (text.size() > room) text = text.substr(0, room - 3) + "...";
  const std::string padded = " " + text + " ";
  con.RestoreRect(under);
  con.WriteAt(kLineRow, 1 + (con.Cols() - static_cast<int>(padded.size())) / 2, padded, kLineColour);
  con.Flush();
}

}  // namespace

std::string FetchResultLine(const std::vector<SolarFetchResult>& results, const SolarPick& pick) {
  std::size_t saved = 0;
  const SolarFetchResult* firstFailed = nullptr;
  for (const SolarFetchResult& r : results) {
    if (r.saved) {
      ++saved;
    } else if (firstFailed == nullptr) {
      firstFailed = &r;
    }
  }
  const std::string count = "Fetched " + std::to_string(saved) + " of " + std::to_string(results.size());
  if (firstFailed == nullptr) return count + ": " + pick.line;
  // What matters first, as a long reason may be cut at the screen's edge.
  const std::string name(firstFailed->source.local);
  return count + (firstFailed->hadOldFile ? "; old " + name + " kept: " : "; " + name + " not saved: ") +
         firstFailed->reason;
}

void FetchSolarData(RunState& state) {
  Console& con = state.console;
  const SavedRect under = con.SaveRect(kLineRow, 1, kLineRow, con.Cols());
  const std::string host = HostOf(state.solarAddress);
  const auto& sources = SolarProductSources();
  // Esc or a right click gives up the downloads (a slow or silent server
  // would otherwise hold the screen for the timeout of each product); other
  // keys typed meanwhile are dropped. The end of the run (Ctrl+C, a signal)
  // stops them too and is carried on once the download in hand is stopped;
  // the end of a key script lets them finish.
  bool cancelled = false;
  bool inputEnded = false;
  std::optional<RunEnded> ended;
  const auto stop = [&] {
    if (cancelled || ended) return true;
    if (state.stopRequested && state.stopRequested()) return true;
    try {
      while (!inputEnded && con.KeyWaitingNow()) {
        if (con.InKey() == "\x1b") cancelled = true;
      }
      if (con.TakePressCount(kButtonRight) > 0) cancelled = true;
    } catch (const RunEnded& why) {
      if (why.why == RunEnded::Why::EndOfInput) {
        inputEnded = true;
      } else {
        ended = why;
      }
    }
    return cancelled || ended.has_value();
  };
  const std::vector<SolarFetchResult> results = FetchSolarFiles(
      state.workDir, state.solarAddress,
      [&](const std::string& url) {
        if (stop()) return SolarDownload{std::nullopt, cancelled ? kStoppedByEsc : "stopped: the program is ending"};
        HttpGetRequest request;
        request.url = url;
        request.timeoutMs = kTimeoutMs;
        request.maxBytes = kMaxSolarProductBytes;
        request.stopRequested = stop;
        HttpGetResult got = HttpGet(request);
        if (cancelled) got.error = kStoppedByEsc;
        return SolarDownload{std::move(got.body), std::move(got.error)};
      },
      [&](std::size_t i) {
        if (cancelled) return;
        ShowLine(con, under, "Fetching " + std::string(sources[i].local) + " (" + std::to_string(i + 1) + " of " +
                          std::to_string(sources.size()) + ") from " + host + "... Esc stops");
      });
  if (ended) throw *ended;
  const SolarPick pick = PickSolarValues(LoadSolarFiles(state.workDir), con.TodayAt(state.settings.utcOffset));
  ShowLine(con, under, FetchResultLine(results, pick));
  con.WaitKeyOrClick();
  con.RestoreRect(under);
}

}  // namespace quivora
