// Today's solar flux and A-index from space-weather text products saved in
// the working folder (by the operator, or fetched when asked: solar_fetch.h): the
// 27-day outlook table (27DO), the geophysical alert message broadcast by WWV
// (WWV), and the daily solar and geomagnetic data tables (DSD, DGD), in the
// layouts their publisher, NOAA's Space Weather Prediction Center, writes
// them. Each is known by its ":Product:" and ":Issued:" header lines.
//
// Reading a file is a pure function of its name and bytes; only
// LoadSolarFiles touches the folder.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"

namespace quivora {

// A product is a few kilobytes; anything much larger is not one, and an
// unrelated large *.TXT is not read at all.
inline constexpr std::size_t kMaxSolarProductBytes = 256u << 10;

enum class SolarProduct { None, Outlook27Day, GeophysicalAlert, DailySolarData, DailyGeomagneticData };

// When a product was issued: its date and the time of day as hhmm UTC.
struct SolarIssue {
  CalendarDate date;
  int hhmm = 0;
  auto operator<=>(const SolarIssue&) const = default;
};

// The values one file gives for one day; a value the file lacks (or marks
// missing) is unset.
struct SolarDay {
  CalendarDate date;
  std::optional<float> flux;
  std::optional<float> aIndex;
  std::optional<float> kIndex;  // planetary K: the day's largest, or the latest estimate
};

struct SolarFile {
  std::string name;  // as found in the folder (or given on the command line)
  SolarProduct product = SolarProduct::None;
  SolarIssue issued;
  std::vector<SolarDay> days;
  // Why the file gives nothing ("an HTML page, not the product"); empty when read.
  std::string refused;
};

// Reads one file's bytes (CR LF or LF line ends, trailing blanks). A file
// whose header names none of the products has product None and a reason in
// refused.
SolarFile ReadSolarFile(std::string_view name, std::string_view bytes);

// The names the products are saved under, any letter case: the short ones
// (27DO.TXT, WWV.TXT, DSD.TXT, DGD.TXT) and those the publisher's web
// service gives them (27-day-outlook.txt, wwv.txt, daily-solar-indices.txt,
// daily-geomagnetic-indices.txt). A file of such a name is expected to be its product, so a
// damaged one is reported; another *.TXT counts only when its header says it
// is one of the products.
bool IsSolarProductName(std::string_view name);

// Every product among the *.TXT files of dir, and every file of a product's
// name that could not be read as one (with its reason), in name order.
std::vector<SolarFile> LoadSolarFiles(const std::string& dir);

// What the files give for one date: each value from the newest issue that has
// it for that date (the K-index goes with the A-index), and the one line that
// says where the values came from, or why there are none.
struct SolarSource {
  std::string file;
  SolarIssue issued;
};

struct SolarPick {
  std::optional<float> flux;
  std::optional<float> aIndex;
  std::optional<float> kIndex;
  std::string line;
  std::optional<float> fileFlux;  // the file's flux, also one under 65 that flux leaves unset
  std::optional<SolarSource> fluxSource;  // where fileFlux came from
  std::optional<SolarSource> aIndexSource;
  bool refused = false;  // the line tells of a file not used (damaged, or issued after today)
};

SolarPick PickSolarValues(const std::vector<SolarFile>& files, CalendarDate date);

// A product issued after today is no product of today (a clock set wrong,
// or a file that is not what it says): refused, so that it never wins over
// the real, newer ones.
void RefuseIssuedAfter(std::vector<SolarFile>& files, CalendarDate today);

// What the files put in the working flux and A-index, so that the
// operator's own values come back when no file covers the date, and a value
// the operator typed in Make Forecast is never replaced for the rest of the
// run. A value changed elsewhere (the Defaults dialogs) becomes the own value.
struct SolarWorkingValues {
  std::optional<float> fluxPut;  // the file's flux now in the working flux
  std::optional<float> aIndexPut;
  float ownFlux = 0.0f;  // the operator's values the files stand in for
  float ownAIndex = 0.0f;
  bool fluxTyped = false;
  bool aIndexTyped = false;
};

// How the line names the operator's values that were kept over a file's.
struct SolarKeptWords {
  std::string_view flux = "typed flux";
  std::string_view aIndex = "typed A-index";
  std::string_view both = "typed values";
};

// Puts the pick's values in flux and aIndex (or the own values back) and
// returns the line to show: the pick's, with the operator's values it kept.
std::string ApplySolarPick(const SolarPick& pick, float& flux, float& aIndex, SolarWorkingValues& working,
                           const SolarKeptWords& words = {});

// "2026 Dec 15", as the products write their dates.
std::string SolarDateText(CalendarDate date);

}  // namespace quivora
