// The band-opening lines of the text-format forecast: for four amateur bands,
// the local hours at which the band lies in the HPF, MUF or FOT range.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forecast.h"

namespace quivora {

struct TextBand {
  std::string_view label;
  float frequency = 0.0f;  // MHz
  int labelRow = 0;
  int firstRow = 0;        // first summary row
};

inline constexpr std::array<TextBand, 4> kTextBands = {{
    {"20 METERS", 14.0f, 9, 10},
    {"15 METERS", 21.0f, 13, 14},
    {"10 METERS", 28.0f, 17, 18},
    {"6 METERS", 50.0f, 21, 22},
}};

struct TextLine {
  int row = 0;  // screen row the line starts on
  std::string text;
};

// Screen rows a printed line takes: a line longer than the 80 columns wraps
// onto the next rows.
int RowsTaken(const std::string& text);

// The summary lines of hours 0..24 (slots 0..24 of hpf, muf, fot), band by
// band, each band's lines downwards from its first summary row.
std::vector<TextLine> TextForecastLines(const Forecast& forecast, std::string_view zoneName);

}  // namespace quivora
