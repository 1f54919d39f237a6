#include "world/screens/band_map_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "console/picture.h"
#include "console/scan_codes.h"
#include "forecast/grid_format.h"
#include "world/projection.h"
#include "world/sun.h"

namespace quivora {

namespace {

constexpr const char* kMapPicture = "worldmap.pic";

constexpr int kLegendRow = 23;
constexpr int kLineRow = 24;
constexpr int kKeysRow = 25;
constexpr int kLicenceCol = 54;  // on the legend's row, after it
constexpr std::string_view kKeysText =
    "Up/Down: band  Left/Right: hour  Home: now  Enter/click: forecast  Esc: back";

// In 16 colours: land dark blue on black sea, so that the marks stand out;
// the grayline dotted in light grey, home a white ring.
constexpr int kLandColour = 1;
constexpr int kGraylineColour = 7;
constexpr int kHomeColour = 15;
constexpr int kTextColour = 15;
constexpr int kHomeRadius = 5;
constexpr int kMarkHalf = 2;    // a mark is 5 x 5 pixels
constexpr int kPickReach = 8;   // pixels: a click this near a mark picks it
constexpr char kLegendSquare = '\xFE';

// Where marks overlap, the better state is drawn last, on top.
constexpr std::array<BandState, kBandStateCount> kDrawOrder = {
    BandState::Closed, BandState::Absorbed, BandState::Marginal, BandState::Open, BandState::Best};

// The colour of a state's mark: the background of its grid cell, or its
// letter's colour for a cell on black (closed).
int MarkColour(BandState state) {
  const std::uint8_t attr = LookOf(state).colourAttr;
  return (attr >> 4) != 0 ? (attr >> 4) & 7 : attr & 15;
}

constexpr std::int64_t kDaySeconds = 86'400;

// Hours and minutes of the UTC clock at a moment.
struct UtcClock {
  int hour = 0;
  int minute = 0;
};
UtcClock UtcClockAt(std::int64_t utcSeconds) {
  const std::int64_t inDay = ((utcSeconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
  return {static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60)};
}

std::string FourDigits(int hours, int minutes) {
  return {static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10),
          static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
}

// The map's own screen: 16 colours in the EGA modes, else the picture's
// two-colour mode (the CGA monitors), where the marks are the grid's letters.
struct MapSurface {
  ScreenMode mode = ScreenMode::Graphics2;
  bool colour = false;
  int height = kMapRows;  // pixel rows; the picture's 200 rows are stretched to fill them
};

MapSurface SurfaceOf(const Settings& settings) {
  const bool ega = settings.monitorEga43 != 0 || settings.monitorEga25 != 0 ||
                   (settings.monitorCgaHiResBw == 0 && settings.monitorCgaLoResColor == 0);
  if (ega) return {ScreenMode::Graphics9, true, 350};
  return {};
}

int ScreenRowOf(const MapSurface& surface, int mapRow) { return mapRow * surface.height / kMapRows; }

void DrawPicture(Console& con, const MapSurface& surface, const std::vector<std::uint8_t>& picture) {
  constexpr int kWidth = 640;
  for (int y = 0; y < surface.height; ++y) {
    const int source = y * kMapRows / surface.height;
    for (int x = 0; x < kWidth; ++x) {
      if (picture[static_cast<std::size_t>(source * kWidth + x)] != 0) {
        con.PSet(x, y, surface.colour ? kLandColour : 1);
      }
    }
  }
}

// Longitude difference a - b brought into -180 .. 180.
float Around(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// The grayline at a UT time: on each map row, the longitudes whose sunrise
// or sunset (the sun-times rule of the program) is within the grayline
// width of that time, at least the terminator itself; dotted so that the
// map still shows through.
void DrawGrayline(Console& con, const MapSurface& surface, const PixelLatitudes& rows, int month, int day,
                  float utHours, float widthHours) {
  constexpr float kDegreesPerHour = 15.0f;
  constexpr float kDegreesPerPixel = 1.0f / 1.7f;
  const float reach = std::max(widthHours * kDegreesPerHour, kDegreesPerPixel);
  for (int mapRow = 0; mapRow < kMapRows; ++mapRow) {
    const std::optional<SunTimesResult> sun = SunTimes(RowToLat(rows, mapRow), 0.0f, month, day);
    if (!sun) continue;  // no sunrise or sunset on this row that day
    // Sunrise at longitude L (west positive) is rise(0) + L / 15.
    const float riseLongitude = kDegreesPerHour * (utHours - sun->rise);
    const float setLongitude = kDegreesPerHour * (utHours - sun->set);
    const int top = ScreenRowOf(surface, mapRow);
    const int bottom = ScreenRowOf(surface, mapRow + 1);
    for (int x = 0; x < 640; ++x) {
      const float longitude = ColToLong(x);
      if (std::fabs(Around(longitude, riseLongitude)) > reach && std::fabs(Around(longitude, setLongitude)) > reach) {
        continue;
      }
      for (int y = top; y < std::max(bottom, top + 1); ++y) {
        if ((x + y) % 2 == 0) con.PSet(x, y, surface.colour ? kGraylineColour : 1);
      }
    }
  }
}

struct MarkPlace {
  int x = 0;
  int y = 0;
};

MarkPlace PlaceOf(const MapSurface& surface, const PixelLatitudes& rows, float latitude, float longitude) {
  return {LongToCol(longitude), ScreenRowOf(surface, LatToRow(rows, latitude))};
}

void DrawMark(Console& con, const MapSurface& surface, MarkPlace at, BandState state) {
  if (!surface.colour) {
    // The grid's letter in the text cell of the place.
    con.WriteAt(at.y / 8 + 1, at.x / 8 + 1, std::string(1, LookOf(state).letter), 1);
    return;
  }
  const int colour = MarkColour(state);
  for (int dy = -kMarkHalf; dy <= kMarkHalf; ++dy) {
    for (int dx = -kMarkHalf; dx <= kMarkHalf; ++dx) con.PSet(at.x + dx, at.y + dy, colour);
  }
}

void DrawLegend(Console& con, const MapSurface& surface) {
  const std::uint8_t text = surface.colour ? kTextColour : 1;
  int col = 2;
  for (BandState state : kBandStatesBestFirst) {
    const GridLook& look = LookOf(state);
    const char sign = surface.colour ? kLegendSquare : look.letter;
    con.WriteAt(kLegendRow, col, std::string(1, sign),
                static_cast<std::uint8_t>(surface.colour ? MarkColour(state) : 1));
    const std::string word(look.legend.substr(0, look.legend.find(' ')));
    con.WriteAt(kLegendRow, col + 2, word, text);
    col += 2 + static_cast<int>(word.size()) + 2;
  }
}

// "20 m at 1800 EST (2300 UTC) 12-21: open to 212 of 580".
std::string BandLine(const RunState& state, const BandMapView& view, const BandMap& map) {
  const Settings& s = state.settings;
  const HomeClock local = HomeClockAt(view.utcSeconds, s.utcOffset);
  const UtcClock utc = UtcClockAt(view.utcSeconds);
  std::string line(kGridBands[static_cast<std::size_t>(view.band)].name);
  line += " at " + FourDigits(local.hour, local.minute) + " " + s.timeZoneName + " (" +
          FourDigits(utc.hour, utc.minute) + " UTC) " + local.monthDay + ": open to " +
          std::to_string(WorkableCount(map, view.band)) + " of " + std::to_string(map.points.size());
  return line;
}

// What the licence class may use of the band, when not all of it.
std::string LicenceNote(const Settings& s, int band) {
  const std::string licence(LicenceClassName(s.licenceClass));
  switch (PrivilegeOn(s.licenceClass, band)) {
    case BandPrivilege::Whole: break;
    case BandPrivilege::Part: return licence + ": part of the band";
    case BandPrivilege::None: return "Not a " + licence + " band";
  }
  return {};
}

// The target whose mark is nearest the pixel, within reach; 0 for none.
int MarkAt(const RunState& state, const MapSurface& surface, const BandMap& map, int x, int y) {
  int best = 0;
  int bestDistance = kPickReach * kPickReach + 1;
  for (const BandMapPoint& point : map.points) {
    const TargetEntry& e = state.targetTable.entries[static_cast<std::size_t>(point.target)];
    const MarkPlace at = PlaceOf(surface, state.pixelLatitudes, e.latitude, e.longitude);
    const int d = (at.x - x) * (at.x - x) + (at.y - y) * (at.y - y);
    if (d < bestDistance) {
      bestDistance = d;
      best = point.target;
    }
  }
  return best;
}

void Draw(RunState& state, const MapSurface& surface, const std::optional<std::vector<std::uint8_t>>& picture,
          const BandMapView& view, const BandMap& map) {
  Console& con = state.console;
  if (con.Mode() != surface.mode) con.SetMode(surface.mode);
  con.Color(surface.colour ? kTextColour : 1, 0);
  con.Cls();
  if (picture) {
    DrawPicture(con, surface, *picture);
  } else {
    con.WriteAt(1, 3, "No map: worldmap.pic is missing or unreadable", surface.colour ? kTextColour : 1);
  }
  const HomeClock local = HomeClockAt(view.utcSeconds, state.settings.utcOffset);
  const UtcClock utc = UtcClockAt(view.utcSeconds);
  DrawGrayline(con, surface, state.pixelLatitudes, DateMonth(local.monthDay), DateDay(local.monthDay),
               static_cast<float>(utc.hour) + static_cast<float>(utc.minute) / 60.0f,
               static_cast<float>(state.settings.graylineWidth) / 60.0f);
  const auto band = static_cast<std::size_t>(view.band);
  for (BandState layer : kDrawOrder) {
    for (const BandMapPoint& point : map.points) {
      if (point.states[band] != layer) continue;
      const TargetEntry& e = state.targetTable.entries[static_cast<std::size_t>(point.target)];
      DrawMark(con, surface, PlaceOf(surface, state.pixelLatitudes, e.latitude, e.longitude), layer);
    }
  }
  const MarkPlace home = PlaceOf(surface, state.pixelLatitudes, state.homeLatitude, state.homeLongitude);
  con.Circle(home.x, home.y, kHomeRadius, surface.colour ? kHomeColour : 1);
  DrawLegend(con, surface);
  const std::uint8_t text = surface.colour ? kTextColour : 1;
  const std::string licence = LicenceNote(state.settings, view.band);
  const std::string line = BandLine(state, view, map);
  con.WriteAt(kLegendRow, kLicenceCol, licence, text);
  con.WriteAt(kLineRow, 2, line, text);
  con.WriteAt(kKeysRow, 2, kKeysText, text);
  // In words: the band, the hour and how many targets it is open to.
  con.Say(licence.empty() ? line : line + "; " + licence);
}

// Now as the map shows it: the nearest whole hour of home time, the hour
// whose values a forecast step at this minute gives.
std::int64_t NowOnTheHour(const RunState& state) {
  const std::int64_t offsetSeconds = std::llround(static_cast<double>(state.settings.utcOffset) * 3600.0);
  const std::int64_t local = state.console.UtcNow() + offsetSeconds;
  const std::int64_t hours = (local + 1800) / 3600 - ((local + 1800) % 3600 < 0 ? 1 : 0);
  return hours * 3600 - offsetSeconds;
}

BandMap MapOf(const RunState& state, const BandMapView& view) {
  const ForecastInputs in = BandMapInputs(state, view.utcSeconds);
  return MakeBandMap(in, state.targetTable, UtHour(BandMapLocalHours(state, view.utcSeconds), in.utcOffset));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadMapPicture(const std::string& dir) {
  const FileBytes read = ReadDataFile(ResolveCaseless(dir, kMapPicture), kMaxPictureFileBytes);
  if (!read.bytes) return std::nullopt;
  return DecodeMapPicture(*read.bytes);
}

std::optional<std::vector<std::uint8_t>> DecodeMapPicture(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return DecodeCgaPicture(std::span<const std::uint8_t>(data, bytes.size()));
}

ForecastInputs BandMapInputs(const RunState& state, std::int64_t utcSeconds) {
  ForecastInputs in = ForecastInputsFor(state);
  in.date = HomeClockAt(utcSeconds, state.settings.utcOffset).monthDay;
  return in;
}

float BandMapLocalHours(const RunState& state, std::int64_t utcSeconds) {
  const HomeClock local = HomeClockAt(utcSeconds, state.settings.utcOffset);
  return static_cast<float>(local.hour) + static_cast<float>(local.minute) / 60.0f;
}

BandMap DrawBandMap(RunState& state, const BandMapView& view,
                    const std::optional<std::vector<std::uint8_t>>& picture) {
  const MapSurface surface = SurfaceOf(state.settings);
  const BandMap map = MapOf(state, view);
  Draw(state, surface, picture, view, map);
  return map;
}

void BandMapScreen(RunState& state, TargetScreen forecast) {
  if (state.settings.graphicsOff != 0) return;
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  const MapSurface surface = SurfaceOf(state.settings);
  const std::optional<std::vector<std::uint8_t>> picture = ReadMapPicture(state.workDir);
  // Settings.timeIncrement in hours; no step or a step of less than a
  // minute would never move the hour: then an hour.
  const float increment = state.settings.timeIncrement;
  const std::int64_t stepSeconds =
      std::isfinite(increment) && increment * 60.0f >= 1.0f && increment <= 24.0f
          ? static_cast<std::int64_t>(std::lround(increment * 3600.0f))
          : 3600;
  BandMapView view;
  view.utcSeconds = NowOnTheHour(state);
  con.MousePressCount(kButtonLeft);
  con.MousePressCount(kButtonRight);
  for (;;) {
    con.MouseHide();
    const BandMap map = DrawBandMap(state, view, picture);
    con.MouseShow();
    int picked = 0;
    bool leave = false;
    bool changed = false;
    while (!changed && !leave && picked == 0) {
      // A key is acted on before the mouse is asked again, so that the last
      // key of typed-ahead input is not followed by one more wait.
      const std::string key = con.InKey();
      int x = 0;
      int y = 0;
      if (key.empty()) {
        if (con.MousePressCount(kButtonLeft, x, y) > 0) picked = MarkAt(state, surface, map, x, y);
        if (con.MousePressCount(kButtonRight) > 0) leave = true;
        continue;
      }
      if (key == "\x1b") leave = true;
      if (key == "\r" && con.MousePresent()) {
        int buttons = 0;
        con.MouseStatus(x, y, buttons);
        picked = MarkAt(state, surface, map, x, y);
      }
      if (key.size() != 2 || key[0] != '\0') continue;
      switch (key[1]) {
        case kScanUp: view.band = std::min(view.band + 1, kGridBandCount - 1); changed = true; break;
        case kScanDown: view.band = std::max(view.band - 1, 0); changed = true; break;
        case kScanRight: view.utcSeconds += stepSeconds; changed = true; break;
        case kScanLeft: view.utcSeconds -= stepSeconds; changed = true; break;
        case kScanHome: view.utcSeconds = NowOnTheHour(state); changed = true; break;
        default: break;
      }
    }
    if (leave) break;
    if (picked != 0) {
      // The forecast is of the map's day, which Left and Right may have
      // moved off the working date; the working date is put back after it.
      const std::string workingDate = state.workingDate;
      const std::string mapDay = HomeClockAt(view.utcSeconds, state.settings.utcOffset).monthDay;
      state.workingDate = workingDate.size() >= mapDay.size() ? mapDay + workingDate.substr(mapDay.size()) : mapDay;
      con.MouseHide();
      forecast(state, picked);
      state.workingDate = workingDate;
    }
  }
  con.MouseHide();
  con.SetMode(ScreenMode::Text80x25);
  con.RestoreRect(saved);
  con.MouseShow();
}

}  // namespace quivora
