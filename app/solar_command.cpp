#include "app/solar_command.h"

#include <array>
#include <cmath>

#include "app/option_table.h"
#include "app/options.h"
#include "app/output_format.h"
#include "base/calendar.h"
#include "base/cp437.h"
#include "base/settings.h"
#include "console/http/http_get.h"
#include "engine/forecast.h"
#include "engine/solar_fetch.h"
#include "engine/solar_files.h"

namespace quivora {
namespace {

constexpr std::string_view kCommand = "solar";

constexpr std::array<OptionRule, 7> kOptions = {{
    {"--fetch", false, false, {}, {},
     "first download the four products from NOAA's Space Weather Prediction Center "
     "(https://services.swpc.noaa.gov/text/); each is saved only when it arrived whole and reads as its "
     "product, otherwise the old file is kept and the run exits 1"},
    {"--from", true, false, {}, "URL",
     "the folder the products are fetched from (a mirror); default: QUIVORA_SOLAR_URL, or the publisher"},
    {"--timeout", true, false, {}, "S", "seconds each download may take (default 10)"},
    {"--quiet", false, false, {}, {}, "say nothing but what failed (for cron)"},
    {"--date", true, false, {}, "MM-DD",
     "the day (default: today): the nearest such day, at most six months away; YYYY-MM-DD names the year"},
    {"--format", true, false, "-f", "FORMAT", "text (default), json or csv"},
    {"--dir", true, false, {}, "DIR", "working folder (default: the program's working folder, see quivora --help)"},
}};

constexpr float kDefaultTimeoutSeconds = 10.0f;
constexpr float kLongestTimeoutSeconds = 600.0f;

CliResult Output(std::string out) {
  CliResult r;
  r.out = std::move(out);
  return r;
}

// "2026-12-21T03:05Z".
std::string IsoIssue(const SolarIssue& issue) {
  return IsoDate(issue.date) + "T" + TwoDigits(issue.hhmm / 100) + ":" + TwoDigits(issue.hhmm % 100) + "Z";
}

// The newest issue among the files that read as their product.
const SolarFile* NewestFile(const std::vector<SolarFile>& files) {
  const SolarFile* newest = nullptr;
  for (const SolarFile& file : files) {
    if (file.refused.empty() && (newest == nullptr || file.issued > newest->issued)) newest = &file;
  }
  return newest;
}

std::string ValueText(const std::optional<float>& value) { return value ? ShortestFloat(*value) : ""; }

Json JsonValue(const std::optional<float>& value) { return value ? Json(*value) : Json(nullptr); }

struct Summary {
  CalendarDate date;
  SolarPick pick;
  const SolarFile* newest = nullptr;
  std::int64_t utcNow = 0;
};

// The text and CSV name the folder's files as they are called; a control
// character in a name is shown (^[), so that it cannot act on the terminal.
std::string TextSummary(const Summary& s) {
  std::string out = SolarDateText(s.date) + ": " + ShownControls(s.pick.line) + "\n";
  if (s.newest != nullptr) {
    out += "Newest: " + ShownControls(s.newest->name) + " issued " + SolarIssueText(s.newest->issued) + " (" +
           SolarAgeText(s.newest->issued, s.utcNow) + ")\n";
  }
  return out;
}

std::string CsvSummary(const Summary& s) {
  const auto source = [](const std::optional<SolarSource>& from) {
    return from ? ShownControls(from->file) + "," + IsoIssue(from->issued) : std::string(",");
  };
  std::string out = "date,flux,flux_file,flux_issued,aindex,kindex,aindex_file,aindex_issued,"
                    "newest_file,newest_issued,newest_age_minutes\n";
  out += IsoDate(s.date) + "," + ValueText(s.pick.fileFlux) + "," + source(s.pick.fluxSource) + "," +
         ValueText(s.pick.aIndex) + "," + ValueText(s.pick.kIndex) + "," + source(s.pick.aIndexSource) + ",";
  if (s.newest != nullptr) {
    out += ShownControls(s.newest->name) + "," + IsoIssue(s.newest->issued) + "," +
           std::to_string(SolarAgeMinutes(s.newest->issued, s.utcNow));
  } else {
    out += ",,";
  }
  return out + "\n";
}

Json SourceJson(const std::optional<SolarSource>& from) {
  if (!from) return Json(nullptr);
  return Json{{"file", from->file}, {"issued", IsoIssue(from->issued)}};
}

std::string JsonSummary(const Summary& s, const std::vector<SolarFetchResult>* fetched) {
  Json doc;
  doc["schema"] = 1;
  doc["date"] = IsoDate(s.date);
  doc["flux"] = JsonValue(s.pick.fileFlux);
  doc["fluxFrom"] = SourceJson(s.pick.fluxSource);
  doc["aIndex"] = JsonValue(s.pick.aIndex);
  doc["kIndex"] = JsonValue(s.pick.kIndex);
  doc["aIndexFrom"] = SourceJson(s.pick.aIndexSource);
  // Make Forecast's line: what it takes, or why nothing.
  doc["line"] = s.pick.line;
  if (s.newest != nullptr) {
    doc["newest"] = {{"file", s.newest->name},
                     {"issued", IsoIssue(s.newest->issued)},
                     {"ageMinutes", SolarAgeMinutes(s.newest->issued, s.utcNow)}};
  } else {
    doc["newest"] = nullptr;
  }
  if (fetched != nullptr) {
    Json list = Json::array();
    for (const SolarFetchResult& r : *fetched) {
      list.push_back({{"file", std::string(r.source.local)},
                      {"url", r.url},
                      {"saved", r.saved},
                      {"issued", r.saved ? Json(IsoIssue(r.issued)) : Json(nullptr)},
                      {"reason", r.saved ? Json(nullptr) : Json(r.reason)}});
    }
    doc["fetched"] = std::move(list);
  }
  return JsonLayout(doc);
}

// Today at home, by the settings of the folder whose products are read.
CalendarDate TodayIn(const CliContext& context, const std::string& dir, bool dirNamed) {
  if (!context.todayAtHome) return context.today;
  const SettingsResult loaded = dirNamed || !context.builtInFile
                                    ? LoadSettings(dir)
                                    : ParseSettings(context.builtInFile("DEFAULTS.DAT").value_or(""));
  return AtHome(context, loaded.settings ? std::optional<float>(loaded.settings->utcOffset) : std::nullopt).today;
}

}  // namespace

namespace {

CliResult RunSolar(std::span<const std::string> rest, const CliContext& context) {
  const Arguments args = ParseArguments(rest, kOptions);
  if (!args.error.empty()) return Usage(kCommand, args.error);
  if (args.help) return Output(HelpText(kSolarCommand));
  if (!args.positional.empty()) return Usage(kCommand, "unexpected argument \"" + args.positional[0] + "\"");
  const std::string format = args.Has("--format") ? args.Get("--format") : "text";
  if (format != "text" && format != "json" && format != "csv") {
    return Usage(kCommand, "--format takes text, json or csv, not \"" + format + "\"");
  }
  const bool fetch = args.Has("--fetch");
  for (std::string_view option : {"--from", "--timeout", "--quiet"}) {
    if (args.Has(option) && !fetch) return Usage(kCommand, std::string(option) + " goes with --fetch");
  }
  float timeoutSeconds = kDefaultTimeoutSeconds;
  if (args.Has("--timeout")) {
    const std::optional<float> value = ParseDecimal(args.Get("--timeout"));
    if (!value || !(*value >= 0.1f && *value <= kLongestTimeoutSeconds)) {
      return Usage(kCommand, "--timeout takes seconds from 0.1 to 600, not \"" + args.Get("--timeout") + "\"");
    }
    timeoutSeconds = *value;
  }
  std::string from = context.solarAddress.empty() ? std::string(kSolarProductsAddress) : context.solarAddress;
  if (args.Has("--from")) {
    from = args.Get("--from");
    if (!from.starts_with("https://") && !from.starts_with("http://")) {
      return Usage(kCommand, "--from takes an https:// or http:// address, not \"" + from + "\"");
    }
  }
  const std::string dir = args.Has("--dir") ? args.Get("--dir") : context.workDir;
  const CalendarDate today = TodayIn(context, dir, args.Has("--dir"));
  CalendarDate date = today;
  if (args.Has("--date")) {
    const std::optional<std::string> monthDay = ParseMonthDay(args.Get("--date"));
    if (!monthDay) {
      return Usage(kCommand, "--date takes a date as MM-DD (or YYYY-MM-DD), not \"" + args.Get("--date") + "\"");
    }
    const std::optional<CalendarDate> iso = ParseIsoDate(args.Get("--date"));
    date = iso ? *iso : NearestDate(DateMonth(*monthDay), DateDay(*monthDay), today);
  }
  // Without a working folder the program runs on its built-in files, and
  // there is nowhere to keep what is fetched.
  if (fetch && !args.Has("--dir") && context.builtInFile) {
    return Failure("no working folder to save the space-weather products in; make one with quivora --init DIR, "
                   "or name it with --dir");
  }

  CliResult result;
  std::vector<SolarFetchResult> fetched;
  if (fetch) {
    const int timeoutMs = static_cast<int>(std::lround(timeoutSeconds * 1000.0f));
    fetched = FetchSolarFiles(dir, from, [&](const std::string& url) {
      HttpGetRequest request;
      request.url = url;
      request.timeoutMs = timeoutMs;
      request.maxBytes = kMaxSolarProductBytes;
      HttpGetResult got = HttpGet(request);
      return SolarDownload{std::move(got.body), std::move(got.error)};
    });
    for (const SolarFetchResult& r : fetched) {
      if (!r.saved) {
        result.err += "quivora: " + SolarFetchLine(r) + "\n";
        result.status = kExitFailure;
      } else if (!args.Has("--quiet") && format == "text") {
        result.out += SolarFetchLine(r) + "\n";
      }
    }
  }

  const std::vector<SolarFile> files = LoadSolarFiles(dir);
  Summary summary{date, PickSolarValues(files, date), NewestFile(files), context.utcNow};
  const bool covered = summary.pick.fileFlux || summary.pick.aIndex;
  if (!covered) result.status = kExitFailure;
  for (const SolarFile& file : files) {
    if (!file.refused.empty()) result.err += "quivora: " + file.name + " not used: " + file.refused + "\n";
  }
  if (args.Has("--quiet")) {
    // Quiet, but not about a day left without values.
    if (!covered) result.err += "quivora: " + summary.pick.line + "\n";
    return result;
  }
  if (format == "text") {
    result.out += TextSummary(summary);
  } else if (format == "csv") {
    result.out += CsvSummary(summary);
  } else {
    result.out += JsonSummary(summary, fetch ? &fetched : nullptr);
  }
  return result;
}

}  // namespace

const Subcommand kSolarCommand = {
    .name = "solar",
    .summary = "the day's flux and A-index; fetches the space-weather products",
    .usage = "solar [--fetch [--from URL] [--timeout S] [--quiet]] [--date MM-DD]\n"
             "                     [--format text|json|csv] [--dir DIR]",
    .about = "The day's solar flux and A-index from the space-weather products saved in the\n"
             "working folder (27DO.TXT, WWV.TXT, DSD.TXT, DGD.TXT), as Make Forecast takes\n"
             "them: which file and issue each came from, and how old the newest product is.\n",
    .options = kOptions,
    .notes = "Downloads use HTTPS with the system's trusted certificates (CURL_CA_BUNDLE\n"
             "names another file of them) and the usual proxy variables (https_proxy).\n"
             "Exit status 1: a product was not fetched, or no product covers the day.\n",
    .run = RunSolar,
};

}  // namespace quivora
