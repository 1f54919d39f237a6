#include "engine/solar_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/text_file.h"
#include "base/trim.h"

namespace quivora {

namespace {

constexpr int kOutlookDays = 27;
constexpr float kLowestFlux = 65.0f;  // what the forecast accepts, as the Flux dialog does
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool Contains(std::string_view text, std::string_view word) {
  return LowerText(text).find(LowerText(word)) != std::string::npos;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The fields of a table row. The publisher writes its columns at fixed
// widths, so a missing value (-1) fills its column and runs into the one
// before it ("2 1 1-1-1-1"): a minus sign after a digit starts a new field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::string_view word : Words(line)) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < word.size(); ++i) {
      if (word[i] == '-' && word[i - 1] >= '0' && word[i - 1] <= '9') {
        fields.push_back(word.substr(start, i - start));
        start = i;
      }
    }
    fields.push_back(word.substr(start));
  }
  return fields;
}

// Digits with an optional fraction at the start of text ("2.33." -> 2.33);
// used reports how many characters were read.
std::optional<float> LeadingNumber(std::string_view text, std::size_t& used) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  used = static_cast<std::size_t>(end - text.data());
  // "1e9" or "14l" is garbled, not 1 or 14.
  if (used < text.size() && text[used] != ' ' && text[used] != '.' && text[used] != ',') return std::nullopt;
  return value;
}

// "Dec" or "December", any letter case: 1..12.
int MonthOf(std::string_view name) {
  if (name.size() < 3) return 0;
  const std::string lower = LowerText(name);
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (LowerText(kMonths[i]) == lower.substr(0, 3)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::optional<CalendarDate> MakeDate(int year, int month, int day) {
  const CalendarDate date{year, month, day};
  if (year < 1900 || !IsRealDate(date)) return std::nullopt;
  return date;
}

// A value of a table: a whole number, or a decimal as the planetary K comes
// ("2.33"). One the tables mark missing (-1, -1.00, -999) is left unset; a
// field that is not a number gives nothing either, and garbled is true.
std::optional<float> TableValue(std::string_view field, bool& garbled) {
  const bool negative = !field.empty() && field.front() == '-';
  const std::string_view digits = negative ? field.substr(1) : field;
  std::size_t used = 0;
  const std::optional<float> value = LeadingNumber(digits, used);
  if (!value || used != digits.size()) {
    garbled = true;
    return std::nullopt;
  }
  if (negative) return std::nullopt;
  return value;
}

SolarProduct ProductOf(std::string_view text) {
  if (Contains(text, "27-day") || Contains(text, "27DO")) return SolarProduct::Outlook27Day;
  if (Contains(text, "Geophysical Alert") || Contains(text, "wwv")) return SolarProduct::GeophysicalAlert;
  if (Contains(text, "Daily Solar Data") || Contains(text, "DSD")) return SolarProduct::DailySolarData;
  if (Contains(text, "Daily Geomagnetic Data") || Contains(text, "DGD")) return SolarProduct::DailyGeomagneticData;
  return SolarProduct::None;
}

// The two ways the products write their issue: "2026 Dec 15 0135 UTC" (the
// outlook and the alert message) and "0225 UT 16 Dec 2026" (the daily tables).
std::optional<SolarIssue> IssueOf(std::string_view text) {
  const std::vector<std::string_view> w = Words(text);
  if (w.size() < 3) return std::nullopt;
  const bool timeFirst = w.size() >= 5 && LowerText(w[1]) == "ut";
  const std::string_view yearText = timeFirst ? w[4] : w[0];
  const std::string_view monthText = timeFirst ? w[3] : w[1];
  const std::optional<int> year = WholeNumber(yearText);
  const std::optional<int> day = WholeNumber(w[2]);
  if (!year || !day || monthText.size() > 9) return std::nullopt;
  const std::optional<CalendarDate> date = MakeDate(*year, MonthOf(monthText), *day);
  if (!date) return std::nullopt;
  SolarIssue issue{*date, 0};
  const std::size_t timeAt = timeFirst ? 0 : 3;
  if (w.size() > timeAt) {
    const std::optional<int> hhmm = WholeNumber(w[timeAt]);
    if (hhmm && *hhmm >= 0 && *hhmm <= 2359 && *hhmm % 100 < 60) issue.hhmm = *hhmm;
  }
  return issue;
}

struct BodyLine {
  int number = 0;  // 1-based line number in the file
  std::string_view text;
};

std::string NotARow(const BodyLine& line) {
  return "line " + std::to_string(line.number) + " is not a row of the table (cut short?)";
}

// The outlook: a row a day, "2026 Dec 15     148          12          4",
// 27 days in a row from the day of issue.
void ReadOutlook(const std::vector<BodyLine>& body, SolarFile& file) {
  for (const BodyLine& line : body) {
    const std::vector<std::string_view> w = Fields(line.text);
    std::optional<CalendarDate> date;
    std::optional<float> flux, aIndex, kIndex;
    bool garbled = false;
    if (w.size() == 6) {
      const std::optional<int> year = WholeNumber(w[0]);
      const std::optional<int> day = WholeNumber(w[2]);
      if (year && day && w[1].size() == 3) date = MakeDate(*year, MonthOf(w[1]), *day);
      flux = TableValue(w[3], garbled);
      aIndex = TableValue(w[4], garbled);
      kIndex = TableValue(w[5], garbled);
    }
    if (!date || !flux || garbled) {
      file.refused = NotARow(line);
      return;
    }
    if (!file.days.empty() && *date != NextDay(file.days.back().date)) {
      file.refused = "line " + std::to_string(line.number) + " does not follow the day before";
      return;
    }
    file.days.push_back({*date, flux, aIndex, kIndex});
  }
  if (file.days.size() != kOutlookDays) {
    file.refused = "the table is cut short: " + std::to_string(file.days.size()) + " of its " +
                   std::to_string(kOutlookDays) + " days";
  }
}

// The daily tables: "2026 12 15" then the day's columns, the same number of
// columns on every row. The solar data has the 10.7 cm flux first
// ("2026 12 20  101     54       90      3    -999      *   2  0  0 ..."); the
// geomagnetic data has, for Fredericksburg, College and the planetary
// estimate, an A-index and eight 3-hourly K-indices each ("2026 12 20     5
// 1 1 2 2 1 1 1 2     4  0 1 ...     6  1.33 1.33 2.00 ..."). The day in
// progress has no planetary A yet (-1): it gives no A-index, and its row
// stands like the others.
void ReadDailyTable(const std::vector<BodyLine>& body, SolarFile& file) {
  const bool geomagnetic = file.product == SolarProduct::DailyGeomagneticData;
  constexpr std::size_t kGeomagneticColumns = 30;
  constexpr std::size_t kPlanetaryA = 21;
  constexpr std::size_t kFlux = 3;
  std::size_t columns = 0;
  for (const BodyLine& line : body) {
    const std::vector<std::string_view> w = Fields(line.text);
    if (columns == 0) columns = w.size();
    std::optional<CalendarDate> date;
    if (w.size() > kFlux) {
      const auto year = WholeNumber(w[0]), month = WholeNumber(w[1]), day = WholeNumber(w[2]);
      if (year && month && day) date = MakeDate(*year, *month, *day);
    }
    const bool complete = geomagnetic ? w.size() == kGeomagneticColumns : w.size() == columns;
    bool garbled = false;
    SolarDay day{date.value_or(CalendarDate{}), {}, {}, {}};
    if (date && complete && geomagnetic) {
      day.aIndex = TableValue(w[kPlanetaryA], garbled);
      for (std::size_t k = kPlanetaryA + 1; k < kGeomagneticColumns; ++k) {
        const std::optional<float> value = TableValue(w[k], garbled);
        if (value && (!day.kIndex || *value > *day.kIndex)) day.kIndex = value;
      }
    } else if (date && complete) {
      day.flux = TableValue(w[kFlux], garbled);
    }
    if (!date || !complete || garbled) {
      file.refused = NotARow(line);
      file.days.clear();
      return;
    }
    file.days.push_back(day);
  }
  if (file.days.empty()) file.refused = "the table has no rows";
}

// Finds word in text (any letter case) and returns what follows it, blanks
// skipped; nothing when it is not there.
std::optional<std::string_view> After(std::string_view text, std::string_view word) {
  const std::size_t at = LowerText(text).find(LowerText(word));
  if (at == std::string::npos) return std::nullopt;
  return TrimLeft(text.substr(at + word.size()));
}

// The alert message: "Solar-terrestrial indices for 15 December follow.",
// "Solar flux 148 and estimated planetary A-index 12.", "The estimated
// planetary K-index at 2100 UTC on 15 December was 2.33." The values hold for
// the day of the indices and, as the latest known, for the day of issue.
void ReadAlert(const std::vector<BodyLine>& body, SolarFile& file) {
  std::string text;
  for (const BodyLine& line : body) (text += line.text) += ' ';
  const std::optional<std::string_view> fluxText = After(text, "Solar flux");
  if (!fluxText) {
    file.refused = "no \"Solar flux ... A-index\" line";
    return;
  }
  std::size_t used = 0;
  const std::optional<float> flux = LeadingNumber(*fluxText, used);
  std::optional<float> aIndex;
  if (flux) {
    if (const auto aText = After(fluxText->substr(used), "and estimated planetary A-index")) {
      aIndex = LeadingNumber(*aText, used);
    }
  }
  if (!flux || !aIndex) {
    file.refused = "the \"Solar flux ... A-index\" line is cut short or garbled";
    return;
  }
  SolarDay day{file.issued.date, flux, aIndex, {}};
  if (const auto kText = After(text, "planetary K-index")) {
    if (const auto was = After(*kText, " was ")) day.kIndex = LeadingNumber(*was, used);
  }
  if (const auto forText = After(text, "indices for ")) {
    const std::vector<std::string_view> w = Words(*forText);
    const std::optional<int> dayOfMonth = w.size() >= 2 ? WholeNumber(w[0]) : std::nullopt;
    const int month = w.size() >= 2 ? MonthOf(w[1]) : 0;
    if (dayOfMonth && month > 0) {
      // Indices for 31 December may be issued on 1 January.
      const CalendarDate nearest = NearestDate(month, *dayOfMonth, file.issued.date);
      if (const auto date = MakeDate(nearest.year, month, *dayOfMonth)) day.date = *date;
    }
  }
  file.days.push_back(day);
  if (day.date != file.issued.date) {
    day.date = file.issued.date;
    file.days.push_back(day);
  }
}

bool StartsWith(std::string_view text, char c) { return !text.empty() && text.front() == c; }

// "148", "2.33": as the products print them.
std::string ValueText(float value) {
  const long hundredths = std::lround(value * 100.0f);
  std::string text = std::to_string(hundredths / 100);
  if (hundredths % 100 != 0) {
    const long rest = hundredths % 100;
    text += rest < 10 ? ".0" : ".";
    text += std::to_string(rest);
    while (text.back() == '0') text.pop_back();
  }
  return text;
}

std::string IssueText(const SolarFile& file) { return file.name + " issued " + SolarDateText(file.issued.date); }

}  // namespace

std::string SolarDateText(CalendarDate date) {
  std::string text = std::to_string(date.year) + " ";
  text += date.month >= 1 && date.month <= 12 ? kMonths[static_cast<std::size_t>(date.month - 1)] : "???";
  text += date.day < 10 ? " 0" : " ";
  text += std::to_string(date.day);
  return text;
}

SolarFile ReadSolarFile(std::string_view name, std::string_view bytes) {
  SolarFile file;
  file.name = std::string(name);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::vector<std::string> lines = SplitLines(bytes);
  std::size_t first = 0;
  while (first < lines.size() && Trim(lines[first]).empty()) ++first;
  if (first == lines.size()) {
    file.refused = "the file is empty";
    return file;
  }
  if (StartsWith(TrimLeft(lines[first]), '<')) {
    file.refused = "an HTML page, not the product";
    return file;
  }
  std::optional<SolarIssue> issued;
  bool issuedLine = false;
  std::vector<BodyLine> body;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string_view line = TrimRight(lines[i]);
    if (const auto product = After(line, ":Product:"); product && StartsWith(line, ':')) {
      if (file.product == SolarProduct::None) file.product = ProductOf(*product);
    } else if (const auto issue = After(line, ":Issued:"); issue && StartsWith(line, ':')) {
      issuedLine = true;
      issued = IssueOf(*issue);
    } else if (!StartsWith(line, '#') && !StartsWith(line, ':') && !Trim(line).empty()) {
      body.push_back({static_cast<int>(i) + 1, line});
    }
  }
  if (file.product == SolarProduct::None) {
    file.refused = "its header names none of the products (27DO, WWV, DSD, DGD)";
    return file;
  }
  if (!issued) {
    file.refused = issuedLine ? "its \":Issued:\" line has no date" : "no \":Issued:\" line";
    return file;
  }
  file.issued = *issued;
  switch (file.product) {
    case SolarProduct::Outlook27Day: ReadOutlook(body, file); break;
    case SolarProduct::GeophysicalAlert: ReadAlert(body, file); break;
    case SolarProduct::DailySolarData:
    case SolarProduct::DailyGeomagneticData: ReadDailyTable(body, file); break;
    case SolarProduct::None: break;
  }
  // What no product holds: a flux or A-index past 999, a K-index past 9.
  for (const SolarDay& day : file.days) {
    if (file.refused.empty() && (day.flux.value_or(0.0f) > 999.0f || day.aIndex.value_or(0.0f) > 999.0f ||
                                 day.kIndex.value_or(0.0f) > 9.0f)) {
      file.refused = "a value out of range on " + SolarDateText(day.date);
    }
  }
  if (!file.refused.empty()) file.days.clear();
  return file;
}

bool IsSolarProductName(std::string_view name) {
  const std::string lower = LowerText(name);
  for (std::string_view known : {"27do.txt", "wwv.txt", "dsd.txt", "dgd.txt", "27-day-outlook.txt",
                                 "daily-solar-indices.txt", "daily-geomagnetic-indices.txt"}) {
    if (lower == known) return true;
  }
  return false;
}

std::vector<SolarFile> LoadSolarFiles(const std::string& dir) {
  std::vector<std::string> names = ListMatching(dir, "*.TXT");
  std::sort(names.begin(), names.end());
  std::vector<SolarFile> files;
  for (const std::string& name : names) {
    const bool productName = IsSolarProductName(name);
    const FileBytes read = ReadDataFile(dir + "/" + name, kMaxSolarProductBytes);
    if (!read.bytes) {
      if (productName) {
        SolarFile file;
        file.name = name;
        file.refused = read.tooLarge ? "too large for the product" : "cannot be read";
        files.push_back(std::move(file));
      }
      continue;
    }
    SolarFile file = ReadSolarFile(name, *read.bytes);
    if (productName || file.product != SolarProduct::None) files.push_back(std::move(file));
  }
  return files;
}

void RefuseIssuedAfter(std::vector<SolarFile>& files, CalendarDate today) {
  for (SolarFile& file : files) {
    if (file.refused.empty() && file.issued.date > today) {
      file.refused = "issued " + SolarDateText(file.issued.date) + ", after today";
    }
  }
}

SolarPick PickSolarValues(const std::vector<SolarFile>& files, CalendarDate date) {
  SolarPick pick;
  const SolarFile* fluxFile = nullptr;
  const SolarFile* aFile = nullptr;
  const SolarDay* fluxDay = nullptr;
  const SolarDay* aDay = nullptr;
  for (const SolarFile& file : files) {
    if (!file.refused.empty()) continue;
    for (const SolarDay& day : file.days) {
      if (day.date != date) continue;
      if (day.flux && (fluxFile == nullptr || file.issued > fluxFile->issued)) {
        fluxFile = &file;
        fluxDay = &day;
      }
      if (day.aIndex && (aFile == nullptr || file.issued > aFile->issued)) {
        aFile = &file;
        aDay = &day;
      }
    }
  }

  if (fluxDay == nullptr && aDay == nullptr) {
    const SolarFile* damaged = nullptr;
    const SolarFile* newest = nullptr;
    const SolarFile* rowWithout = nullptr;  // the newest with a row for the date, its values missing
    int more = -1;
    for (const SolarFile& file : files) {
      if (!file.refused.empty() && damaged == nullptr) damaged = &file;
      if (file.refused.empty() && (newest == nullptr || file.issued > newest->issued)) newest = &file;
      const bool hasRow = std::any_of(file.days.begin(), file.days.end(),
                                      [&](const SolarDay& day) { return day.date == date; });
      if (hasRow && (rowWithout == nullptr || file.issued > rowWithout->issued)) rowWithout = &file;
      ++more;
    }
    const std::string others = more > 0 ? " (and " + std::to_string(more) + " more)" : "";
    if (damaged != nullptr) {
      pick.refused = true;
      pick.line = damaged->name + " not used: " + damaged->refused + others;
    } else if (rowWithout != nullptr) {
      // The geomagnetic data's day in progress: no planetary A until the day is over.
      pick.line = IssueText(*rowWithout) + " gives no value for " + SolarDateText(date) + others;
    } else if (newest != nullptr) {
      pick.line = IssueText(*newest) + " does not cover " + SolarDateText(date) + others;
    } else {
      pick.line = "No saved space-weather file (27DO, WWV, DSD, DGD .TXT)";
    }
    return pick;
  }

  if (fluxDay != nullptr) {
    pick.fileFlux = fluxDay->flux;
    pick.fluxSource = SolarSource{fluxFile->name, fluxFile->issued};
  }
  if (aDay != nullptr) pick.aIndexSource = SolarSource{aFile->name, aFile->issued};
  std::string fluxPart;
  if (fluxDay != nullptr) {
    fluxPart = "Flux " + ValueText(*fluxDay->flux);
    // The forecast takes no flux under 65; the operator's value stays.
    if (*fluxDay->flux < kLowestFlux) {
      fluxPart += " (under 65, not used)";
    } else {
      pick.flux = fluxDay->flux;
    }
  }
  std::string aPart;
  if (aDay != nullptr) {
    pick.aIndex = aDay->aIndex;
    pick.kIndex = aDay->kIndex;
    aPart = "A " + ValueText(*aDay->aIndex);
    if (aDay->kIndex) aPart += ", Kp " + ValueText(*aDay->kIndex);
  }
  if (aFile == nullptr || fluxFile == aFile) {
    pick.line = fluxPart + (aPart.empty() ? "" : ", " + aPart) + " from " + IssueText(*fluxFile);
  } else if (fluxFile == nullptr) {
    pick.line = aPart + " from " + IssueText(*aFile);
  } else if (fluxFile->issued.date == aFile->issued.date) {
    pick.line = fluxPart + " from " + fluxFile->name + ", " + aPart + " from " + IssueText(*aFile);
  } else {
    pick.line = fluxPart + " from " + IssueText(*fluxFile) + "; " + aPart + " from " + IssueText(*aFile);
  }
  return pick;
}

namespace {

// One working value: the file's when there is one and nothing typed,
// otherwise the operator's own.
void ApplyValue(const std::optional<float>& fromFile, float& value, std::optional<float>& put, float& own,
                bool typed) {
  if (put && value != *put) put.reset();  // changed elsewhere: the operator's now
  if (!put) own = value;
  if (typed) return;
  if (fromFile) {
    value = *fromFile;
    put = fromFile;
  } else if (put) {
    value = own;
    put.reset();
  }
}

}  // namespace

std::string ApplySolarPick(const SolarPick& pick, float& flux, float& aIndex, SolarWorkingValues& working,
                           const SolarKeptWords& words) {
  ApplyValue(pick.flux, flux, working.fluxPut, working.ownFlux, working.fluxTyped);
  ApplyValue(pick.aIndex, aIndex, working.aIndexPut, working.ownAIndex, working.aIndexTyped);
  const bool keptFlux = pick.flux && working.fluxTyped;
  const bool keptA = pick.aIndex && working.aIndexTyped;
  if (!keptFlux && !keptA) return pick.line;
  const std::string_view kept = keptFlux && keptA ? words.both : keptFlux ? words.flux : words.aIndex;
  return pick.line + " (" + std::string(kept) + " kept)";
}

}  // namespace quivora
