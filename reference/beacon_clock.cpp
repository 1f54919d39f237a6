#include "reference/beacon_clock.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/number_format.h"
#include "console/toolkit/toolkit.h"
#include "console/toolkit/toolkit_words.h"
#include "forecast/grid_format.h"

namespace quivora {

namespace {

constexpr std::uint8_t kLabelColour = 15;    // bright white on black
constexpr std::uint8_t kValueColour = 14;    // yellow on black
constexpr std::uint8_t kSendingColour = 0x70;  // black on white: the station on the air

constexpr int kTitleRow = 1;
constexpr int kSlotRow = 2;
constexpr int kNowRow = 3;
constexpr int kNextRow = 4;
constexpr int kHeaderRow = 6;
constexpr int kFirstStationRow = 7;
constexpr int kLegendRow = 25;

constexpr int kCallCol = 2;
constexpr int kShortPathCol = 10;
constexpr int kLongPathCol = 28;
constexpr int kFirstBandCol = 46;  // each band a field of 6 with a blank between
constexpr int kBandStep = 7;
constexpr int kForecastCol = 50;

constexpr std::string_view kTitle = "Quivora III Beacon Clock";
constexpr std::string_view kBackText = "Any key: back";
constexpr int kBackCol = 65;
constexpr int kLetterInField = 3;  // where a band's letter stands in its field of six

int BandCol(int band) { return kFirstBandCol + band * kBandStep; }

std::string ClockText(const UtcTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// A text right-aligned in a band's field of six.
std::string InBandField(std::string_view text) {
  std::string field(text.size() < 6 ? 6 - text.size() : 0, ' ');
  field += text;
  return field;
}

// A band's cell: the grid's letter for its state, in the grid's colours.
void DrawBandCell(Console& con, int row, int band, BandState state, bool sending) {
  const GridLook& look = LookOf(state);
  std::string field(6, ' ');
  field[kLetterInField] = look.letter;
  con.WriteAt(row, BandCol(band), field, sending ? kSendingColour : look.colourAttr);
}

// "B best  O open  M marginal  A absorbed  . closed", each letter in its
// colour, the words as the grid's legend begins them.
void DrawLegend(Console& con) {
  int col = kCallCol;
  for (BandState state : kBandStatesBestFirst) {
    const GridLook& look = LookOf(state);
    con.WriteAt(kLegendRow, col, std::string(1, look.letter), look.colourAttr);
    std::string word(look.legend.substr(0, look.legend.find(' ')));
    con.WriteAt(kLegendRow, col + 2, word, kLabelColour);
    col += 2 + static_cast<int>(word.size()) + 2;
  }
  con.WriteAt(kLegendRow, kBackCol, kBackText, kLabelColour);
}

// "12,345 mi 123 deg".
std::string PathText(const PathResult& path) {
  return FormatUsing("##,### mi ### deg", {path.distance, path.bearing});
}

// The number-to-text form without its sign position (150 -> "150").
std::string ValueText(float value) {
  std::string text = NumberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

void ShowError(RunState& state, const std::string& text) {
  Console& con = state.console;
  constexpr int kWidth = 50;
  MessageBox box;
  con.Locate(11, 1);
  box.Show(con, text, kWidth, state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", kWidth, state.displayConfig);
}

}  // namespace

void DrawBeaconClock(RunState& state, const std::vector<BeaconStation>& stations,
                     std::int64_t utcMs) {
  Console& con = state.console;
  const int slot = BeaconSlot(utcMs);
  const std::int64_t slotStartMs = NextBeaconSlotMs(utcMs) - kBeaconSlotMs;
  const UtcTime start = UtcTimeOf(slotStartMs);
  const UtcTime end = UtcTimeOf(slotStartMs + kBeaconSlotMs);

  con.Color(kLabelColour, 0);
  con.Cls();
  con.WriteAt(kTitleRow, (80 - static_cast<int>(kTitle.size())) / 2 + 1, kTitle, kValueColour);
  con.WriteAt(kSlotRow, kCallCol,
              "Slot " + ClockText(start) + " to " + ClockText(end) + " UTC (" +
                  std::to_string(slot + 1) + " of " + std::to_string(kBeaconStations) + ")",
              kLabelColour);
  con.WriteAt(kSlotRow, kForecastCol,
              "Forecast for " + TwoDigits(start.hour) + " UTC, flux " + ValueText(state.forecastFlux),
              kLabelColour);

  con.WriteAt(kNowRow, kCallCol, "Sending now", kLabelColour);
  con.WriteAt(kNextRow, kCallCol, "Sending next", kLabelColour);
  con.WriteAt(kHeaderRow, kCallCol, "Call", kLabelColour);
  con.WriteAt(kHeaderRow, kShortPathCol, "Short path", kLabelColour);
  con.WriteAt(kHeaderRow, kLongPathCol, "Long path", kLabelColour);
  for (int band = 0; band < kBeaconBands; ++band) {
    const auto b = static_cast<std::size_t>(band);
    const auto& now = stations[static_cast<std::size_t>(BeaconOnBand(slot, band))];
    const auto& next = stations[static_cast<std::size_t>(BeaconOnBand((slot + 1) % kBeaconStations, band))];
    con.WriteAt(kNowRow, BandCol(band), InBandField(now.call), kSendingColour);
    con.WriteAt(kNextRow, BandCol(band), InBandField(next.call), kValueColour);
    con.WriteAt(kHeaderRow, BandCol(band), kBeaconFrequencyTexts[b], kLabelColour);
  }

  // The forecast of this UTC hour, from home as set: a forecast's day is the
  // home zone's date, so the slot's date at home (the UTC date can be the next).
  ForecastInputs in = ForecastInputsFor(state);
  const CalendarDate home = HomeDateAt(slotStartMs / 1000, state.settings.utcOffset);
  in.date = TwoDigits(home.month) + "-" + TwoDigits(home.day);
  // In words one line a slot: who sends on each band and how the path is.
  std::array<std::string, kBeaconBands> sending;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const int row = kFirstStationRow + static_cast<int>(i);
    const BeaconStation& station = stations[i];
    const BeaconPaths paths = BeaconPathsFrom(in, station, static_cast<float>(start.hour));
    con.WriteAt(row, kCallCol, station.call, kValueColour);
    con.WriteAt(row, kShortPathCol, PathText(paths.shortPath), kValueColour);
    con.WriteAt(row, kLongPathCol, PathText(paths.longPath), kValueColour);
    for (int band = 0; band < kBeaconBands; ++band) {
      const BandState bandState = paths.bands[static_cast<std::size_t>(band)];
      const bool sends = BeaconOnBand(slot, band) == static_cast<int>(i);
      DrawBandCell(con, row, band, bandState, sends);
      if (sends) {
        sending[static_cast<std::size_t>(band)] = std::string(kBeaconFrequencyTexts[static_cast<std::size_t>(band)]) +
                                                  " " + station.call + " (" + std::string(BandStateWord(bandState)) + ")";
      }
    }
  }
  DrawLegend(con);
  std::string words = "Slot " + ClockText(start) + " to " + ClockText(end) + " UTC:";
  for (const std::string& band : sending) {
    if (!band.empty()) words += (words.back() == ':' ? " " : ", ") + band;
  }
  con.Say(words);
}

void BeaconClock(RunState& state) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  const BeaconStationsResult loaded = LoadBeaconStations(state.workDir);
  if (!loaded.error.empty()) {
    ShowError(state, loaded.error);
    con.RestoreRect(saved);
    return;
  }
  for (;;) {
    const std::int64_t utcMs = con.UtcNowMs();
    DrawBeaconClock(state, loaded.stations, utcMs);
    // The wait runs on the back end's clock, which need not be the wall clock.
    const std::int64_t wakeMs = con.backend().NowMs() + (NextBeaconSlotMs(utcMs) - utcMs);
    if (con.WaitKeyOrClickUntil(wakeMs)) break;
  }
  con.RestoreRect(saved);
}

}  // namespace quivora
