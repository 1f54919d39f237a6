#include "engine/text_lines.h"

#include "base/number_format.h"

namespace quivora {

namespace {

constexpr int kLastHour = 24;
constexpr int kScreenColumns = 80;

enum class HourState { inside, outside, neither };

enum class Scan { hpf, muf, fot };

// A frequency equal to a bound is neither inside nor outside.
HourState StateAt(Scan scan, const Forecast& forecast, int n, float f) {
  const float hpf = forecast.hpf[n];
  const float muf = forecast.muf[n];
  const float fot = forecast.fot[n];
  switch (scan) {
    case Scan::hpf:
      if (muf < f && f < hpf) return HourState::inside;
      if ((hpf > f && muf > f) || hpf < f) return HourState::outside;
      return HourState::neither;
    case Scan::muf:
      if (fot < f && f < muf) return HourState::inside;
      if ((muf > f && fot > f) || muf < f) return HourState::outside;
      return HourState::neither;
    case Scan::fot:
      if (f < fot) return HourState::inside;
      if (fot < f) return HourState::outside;
      return HourState::neither;
  }
  return HourState::neither;
}

std::string_view LineText(Scan scan) {
  switch (scan) {
    case Scan::hpf: return "   There is a HPF opening from:";
    case Scan::muf: return "   There is a MUF opening from:";
    case Scan::fot: return "   There is a FOT opening from:";
  }
  return {};
}

std::string HourText(int hour) { return PrintedNumberText(static_cast<float>(hour)); }

// One scan over hours 0..24: the printed line, or empty when it found nothing.
std::string ScanLine(Scan scan, const Forecast& forecast, float f, std::string_view zoneName) {
  std::string line;
  bool started = false;
  bool open = false;
  for (int n = 0; n <= kLastHour; ++n) {
    const HourState state = StateAt(scan, forecast, n, f);
    if (state == HourState::inside) {
      if (!started && n < kLastHour) {
        line = std::string(LineText(scan)) + HourText(n) + "-";
        started = true;
        open = true;
      } else if (!open && n < kLastHour) {
        line += ", " + HourText(n) + "-";
        open = true;
      }
    } else if (state == HourState::outside && open) {
      line += HourText(n);
      open = false;
    }
  }
  if (open) {
    line += HourText(kLastHour);
    line += zoneName;
  } else if (started) {
    line += zoneName;
  }
  return line;
}

}  // namespace

int RowsTaken(const std::string& text) {
  if (text.size() <= static_cast<std::size_t>(kScreenColumns)) return 1;
  return static_cast<int>((text.size() + kScreenColumns - 1) / kScreenColumns);
}

std::vector<TextLine> TextForecastLines(const Forecast& forecast, std::string_view zoneName) {
  std::vector<TextLine> lines;
  for (const TextBand& band : kTextBands) {
    int row = band.firstRow;
    bool anyOpening = false;
    for (const Scan scan : {Scan::hpf, Scan::muf, Scan::fot}) {
      std::string text = ScanLine(scan, forecast, band.frequency, zoneName);
      if (text.empty()) continue;
      anyOpening = true;
      const int taken = RowsTaken(text);
      lines.push_back(TextLine{row, std::move(text)});
      row += taken;
    }
    if (!anyOpening) lines.push_back(TextLine{row, "   no openings ..."});
  }
  return lines;
}

}  // namespace quivora
