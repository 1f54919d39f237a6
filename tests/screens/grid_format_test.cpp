// The grid-format forecast screen, through the headless console.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "base/display_config.h"
#include "console/backends/terminal/terminal_cells.h"
#include "console/pc_palette.h"
#include "console/screen_dump.h"
#include "engine/band_grid.h"
#include "forecast/grid_format.h"
#include "forecast/make_forecast.h"
#include "tests/screens/screens_support.h"

namespace quivora::screens_test {
namespace {

constexpr std::int64_t k2026_03_15 = 1773532800;  // 2026-03-15T00:00Z

std::int64_t UtcOn15th(int hour, int minute) { return k2026_03_15 + hour * 3600 + minute * 60; }

class GridFormatTest : public ScreenTest {
 protected:
  // Make Forecast to England with the grid format, the clock at hh:mm UTC
  // on the working date.
  void MakeGridForecast(int licenceClass, std::int64_t utcNow, bool mono = false) {
    Start("Enter \"g\" Enter Wait 5000");
    state().settings.forecastFormat = "GRID";
    state().settings.licenceClass = static_cast<std::int16_t>(licenceClass);
    state().displayConfig = MakeDisplayConfig(7, mono, 0);
    con().SetUtcNow(utcNow);
    EXPECT_FALSE(Run(MakeForecast));  // ends at the prompt
  }

  // The letter in the cell of a band (index into kGridBands) and local hour.
  char Letter(int band, int hour) { return con().CellAt(8 + band, 9 + 3 * hour).ch; }
};

TEST_F(GridFormatTest, MakeForecastShowsTheGridOfTheEnginesValues) {
  MakeGridForecast(3, UtcOn15th(19, 5));  // 14:05 EST
  EXPECT_EQ(Row(1), "                       Quivora III Band-by-Hour Forecast");
  EXPECT_EQ(Rows(2, 4), (std::vector<std::string>{
                            "TO: G      - England                                DATE: 03-15   A-INDEX: 10",
                            "BEARING:  48 degrees      DISTANCE:  3,829 miles                  FLUX: 150",
                            "IONOSPHERIC CONDITIONS: High Normal"}));
  EXPECT_EQ(Rows(6, 7), (std::vector<std::string>{
                            "EST     00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23",
                            "UTC     05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 00 01 02 03 04"}));
  EXPECT_EQ(Row(25), "                        Any key to continue ...");

  // Every cell against the values the run left in the Forecast record, by
  // the ranges the legend names.
  const Forecast& f = state().forecast;
  for (int b = 0; b < kGridBandCount; ++b) {
    const float mhz = kGridBands[static_cast<std::size_t>(b)].frequency;
    for (int h = 0; h < kGridHours; ++h) {
      const auto s = static_cast<std::size_t>(h);
      char expected = 'B';
      if (mhz > f.hpf[s]) {
        expected = '.';
      } else if (mhz < f.luf[s]) {
        expected = 'A';
      } else if (mhz > f.muf[s]) {
        expected = 'M';
      } else if (mhz > f.fot[s]) {
        expected = 'O';
      }
      ASSERT_EQ(Letter(b, h), expected) << kGridBands[static_cast<std::size_t>(b)].name << " at " << h;
    }
  }
  // The day has every state somewhere, so the check above saw them all.
  std::string seen;
  for (int b = 0; b < kGridBandCount; ++b) {
    for (int h = 0; h < kGridHours; ++h) seen += Letter(b, h);
  }
  for (char c : std::string("BOMA.")) EXPECT_NE(seen.find(c), std::string::npos) << c;

  EXPECT_EQ(Row(20), "B best (LUF-FOT)  O open (FOT-MUF)  M marginal (MUF-HPF)  A absorbed  . closed");
  EXPECT_EQ(Row(21), "Licence: General   * part of the band only   - none of it (lower-case letters)");
  // The line is the one the engine's rules give for 14:05 EST.
  const OpenNow now = FindOpenNow(f, MakeBandGrid(f), 3, HomeClock{"03-15", 14, 5});
  EXPECT_EQ(Row(23), OpenNowLine(now, "03-15", "EST", -5.0f));
  EXPECT_TRUE(Row(23).starts_with("Open now: ")) << Row(23);
  // The hour now is marked on both hour rows.
  EXPECT_EQ(con().CellAt(6, 9 + 3 * 14).attr, 0x70);
  EXPECT_EQ(con().CellAt(7, 9 + 3 * 14).attr, 0x70);
  EXPECT_EQ(con().CellAt(6, 9 + 3 * 13).attr, 14);
}

TEST_F(GridFormatTest, AnotherDaysForecastMarksNoHour) {
  MakeGridForecast(3, UtcOn15th(24 + 15, 0));  // 03-16, 10:00 EST
  // Too long for one row, the line goes on at the next from its second sentence.
  EXPECT_EQ(Row(23), "Forecast for 03-15, not today.");
  EXPECT_TRUE(Row(24).starts_with("First opening: ")) << Row(24);
  for (int h = 0; h < kGridHours; ++h) ASSERT_EQ(con().CellAt(6, 9 + 3 * h).attr, 14) << h;
}

// One band through the five states, hour by hour: 20 m (row 13) closed,
// absorbed, marginal, open and best at hours 0 to 4.
Forecast FiveStates() {
  Forecast f;
  f.date = "03-15";
  const float values[5][4] = {
      {13.0f, 11.0f, 8.0f, 3.0f}, {30.0f, 26.0f, 18.0f, 15.0f}, {15.0f, 13.0f, 9.0f, 3.0f},
      {17.0f, 15.0f, 10.0f, 3.0f}, {30.0f, 26.0f, 18.0f, 3.0f}};
  for (std::size_t h = 0; h < 5; ++h) {
    f.hpf[h] = values[h][0];
    f.muf[h] = values[h][1];
    f.fot[h] = values[h][2];
    f.luf[h] = values[h][3];
  }
  return f;
}

GridView ViewOf(bool colour, int licenceClass) {
  GridView view;
  view.colour = colour;
  view.licenceClass = licenceClass;
  view.utcOffset = -5.0f;
  view.zoneName = "EST";
  view.now = HomeClock{"03-16", 12, 0};
  return view;
}

TEST_F(GridFormatTest, LettersAndColoursInBothSchemes) {
  Start("");
  con().Cls();
  DrawGridScreen(con(), FiveStates(), ViewOf(true, 1));
  EXPECT_EQ(Cut(13, 1, 22), "20 m    .  A  M  O  B ");
  const std::map<std::uint8_t, char> colours = {{0x07, '.'}, {0x5F, 'A'}, {0x1E, 'M'}, {0x30, 'O'}, {0x20, 'B'},
                                                {15, 'w'}};
  EXPECT_EQ(AttrRows(con(), 13, 1, 13, 22, colours)[0], "wwwwwww...AAAMMMOOOBBB");
  // The legend shows each letter in its own colour.
  EXPECT_EQ(AttrRows(con(), 20, 1, 20, 1, colours)[0], "B");
  EXPECT_EQ(AttrRows(con(), 20, 19, 20, 19, colours)[0], "O");
  EXPECT_EQ(AttrRows(con(), 20, 37, 20, 37, colours)[0], "M");
  EXPECT_EQ(AttrRows(con(), 20, 59, 20, 59, colours)[0], "A");
  EXPECT_EQ(AttrRows(con(), 20, 71, 20, 71, colours)[0], ".");

  // Monochrome ("/B", NO_COLOR): the same letters; best reverse, open bright.
  con().Color(7, 0);
  con().Cls();
  DrawGridScreen(con(), FiveStates(), ViewOf(false, 1));
  EXPECT_EQ(Cut(13, 1, 22), "20 m    .  A  M  O  B ");
  const std::map<std::uint8_t, char> mono = {{0x07, 'n'}, {0x0F, 'h'}, {0x70, 'r'}};
  EXPECT_EQ(AttrRows(con(), 13, 1, 13, 22, mono)[0], "nnnnnnnnnnnnnnnnhhhrrr");
  EXPECT_EQ(AttrRows(con(), 2, 53, 2, 59, mono)[0], "nnnnnnh");  // labels normal, values bright
}

// WCAG's contrast ratio of two colours (0xRRGGBB): (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter over the darker.
double Contrast(std::uint32_t a, std::uint32_t b) {
  const auto luminance = [](std::uint32_t rgb) {
    const auto channel = [](std::uint32_t v) {
      const double c = v / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// xterm's default palette by ANSI index, from the fixture.
std::array<std::uint32_t, 16> XtermPalette() {
  std::array<std::uint32_t, 16> palette{};
  std::ifstream in(std::string(QUIVORA_FIXTURES) + "/screens/xterm-16-colours.txt");
  std::string line;
  int found = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index = 0, r = 0, g = 0, b = 0;
    std::string name;
    fields >> index >> name >> r >> g >> b;
    palette.at(static_cast<std::size_t>(index)) = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    ++found;
  }
  EXPECT_EQ(found, 16);
  return palette;
}

// Every state's letter, and a letter of a band the licence does not give,
// reads at 4.5:1 or better in 16 colours: in the PC's palette and in
// xterm's default one (where the PC's colours go as ANSI colours).
TEST(GridColours, EveryStateReadsAtAaContrastInBothPalettes) {
  const std::array<std::uint32_t, 16> xterm = XtermPalette();
  std::vector<std::pair<std::string, std::uint8_t>> looks;
  for (BandState state : {BandState::Closed, BandState::Absorbed, BandState::Marginal, BandState::Open,
                          BandState::Best}) {
    looks.emplace_back(LookOf(state).legend, LookOf(state).colourAttr);
    looks.emplace_back(std::string(LookOf(state).legend) + " (mono)", LookOf(state).monoAttr);
  }
  looks.emplace_back("not licensed", kUnlicensedColourAttr);
  for (const auto& [name, attr] : looks) {
    const auto fg = static_cast<std::uint8_t>(attr & 0x0F);
    const auto bg = static_cast<std::uint8_t>((attr >> 4) & 0x07);
    EXPECT_GE(Contrast(RgbOfPc(fg), RgbOfPc(bg)), 4.5) << name << " in the PC's colours";
    EXPECT_GE(Contrast(xterm[AnsiOfPc(fg)], xterm[AnsiOfPc(bg)]), 4.5) << name << " in xterm's";
  }
  // The ratio as WCAG defines it: black on white is 21, yellow on olive (the
  // old marginal cells in xterm) about 1.6.
  EXPECT_NEAR(Contrast(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(xterm[11], xterm[3]), 1.59, 0.01);
}

TEST_F(GridFormatTest, MonochromeDisplayGivesTheMonochromeGrid) {
  MakeGridForecast(1, UtcOn15th(19, 0), true);
  const std::map<std::uint8_t, char> mono = {{0x07, 'n'}, {0x0F, 'h'}, {0x70, 'r'}};
  for (const std::string& row : AttrRows(con(), 8, 8, 18, 79, mono)) {
    EXPECT_EQ(row.find('?'), std::string::npos) << row;
  }
}

TEST_F(GridFormatTest, LicenceMarksForEachClass) {
  struct Case {
    int licenceClass;
    const char* marks;  // column 7 of the rows 160 m to 6 m
    const char* row21;
  };
  const Case cases[] = {
      {1, "           ", "Licence: Extra   * part of the band only   - none of it (lower-case letters)"},
      {2, " * * * *   ", "Licence: Advanced   * part of the band only   - none of it (lower-case letters)"},
      {3, " * * * *   ", "Licence: General   * part of the band only   - none of it (lower-case letters)"},
      {4, "-*-*---*-* ", "Licence: Tech   * part of the band only   - none of it (lower-case letters)"},
      {5, "-*-*---*-*-", "Licence: Novice   * part of the band only   - none of it (lower-case letters)"},
      {0, "           ", ""},  // a class not known marks nothing
  };
  for (const Case& c : cases) {
    Start("");
    con().Cls();
    DrawGridScreen(con(), FiveStates(), ViewOf(true, c.licenceClass));
    std::string marks;
    for (int row = 8; row <= 18; ++row) marks += static_cast<char>(con().CellAt(row, 7).ch);
    EXPECT_EQ(marks, c.marks) << c.licenceClass;
    EXPECT_EQ(Row(21), c.row21) << c.licenceClass;
  }
  // A band the class may not use: its states in lower case, dim.
  Start("");
  con().Cls();
  DrawGridScreen(con(), FiveStates(), ViewOf(true, 4));
  EXPECT_EQ(Cut(13, 1, 22), "20 m  - .  a  m  o  b ");
  const std::map<std::uint8_t, char> dim = {{0x07, 'd'}, {15, 'w'}};
  EXPECT_EQ(AttrRows(con(), 13, 8, 13, 22, dim)[0], "ddddddddddddddd");
}

TEST_F(GridFormatTest, HourLabelsOfAZoneOffByHalfAnHour) {
  Start("");
  con().Cls();
  GridView view = ViewOf(true, 1);
  view.utcOffset = 5.5f;
  view.zoneName = "IST";
  DrawGridScreen(con(), FiveStates(), view);
  EXPECT_EQ(Cut(6, 1, 16), "IST     00 01 02");
  EXPECT_EQ(Cut(7, 1, 16), "UTC:30  18 19 20");
}

}  // namespace
}  // namespace quivora::screens_test
