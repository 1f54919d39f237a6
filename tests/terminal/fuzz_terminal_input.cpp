// libFuzzer target for what the terminal sends: keys, mouse reports and the
// replies to the start-up probes, split at any byte, with any time between.
// The replies then place a picture as a graphics screen would: any answer
// must give a plausible cell size, an image within its limits and mouse
// coordinates within the mode's.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/backends/terminal/input_decoder.h"
#include "console/backends/terminal/screen_placement.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quivora;
  if (size < 2) return 0;
  // The first byte: where the input splits and how long the pause between is.
  const std::size_t split = data[0] % (size - 1) + 1;
  const std::int64_t pauseMs = data[0] & 0x80 ? 500 : 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  InputDecoder decoder;
  std::int64_t now = 1000;
  for (const InputEvent& ev : decoder.Feed(bytes.substr(0, split), now)) Check(ev.kind != InputEvent::Kind::Resize);
  now += pauseMs;
  decoder.Feed(bytes.substr(split), now);
  decoder.Expire(now + 1000);

  const TerminalReplies& r = decoder.Replies();
  Check(r.cellWidth == 0 || PlausibleCellSize(r.cellWidth, r.cellHeight));
  const ImageLimit limit = r.sixelMaxWidth > 0 ? ImageLimit{r.sixelMaxWidth, r.sixelMaxHeight} : kSixelFallbackLimit;
  for (ScreenMode screen : {ScreenMode::Graphics9, ScreenMode::Graphics1}) {
    const ModeInfo& mode = InfoOf(screen);
    const ImageFit fit = FitImage(mode, limit, r.cellWidth, r.cellHeight, 0);
    if (!fit.shown) continue;
    Check(fit.width > 0 && fit.height > 0 && fit.width <= limit.width && fit.height <= limit.height);
    const CellOrigin origin = CentredOrigin(fit.areaRows, fit.areaCols, 60, 200);
    const SixelPlacement placement = PlaceSixel(fit, limit, r.cellWidth, r.cellHeight, origin, 60);
    const ImageFit placed = PlacedFit(fit, placement, r.cellWidth, r.cellHeight, origin);
    int x = -1;
    int y = -1;
    MouseOfCell(mode, placed, r.cellWidth, r.cellHeight, 60, 200, x, y);
    Check(x >= 0 && x <= mode.mouseMaxX && y >= 0 && y <= mode.mouseMaxY);
  }
  return 0;
}
