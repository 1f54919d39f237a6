// libFuzzer target for the forecast file reader: any bytes, read as a graph
// and as a table file, must be taken calmly, and what is read must write and
// read back with the same texts and the same number of rows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/forecast_files.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quivora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string_view name : {"FUZZ0101.FCG", "FUZZ0101.FCT"}) {
    const ForecastFileResult read = ParseForecastFile(bytes, name);
    Check(read.file.has_value() != !read.error.empty());
    if (!read.file) continue;
    const ForecastFileKind kind = ForecastFileKindOf(name);
    Check(static_cast<int>(read.file->rows.size()) == ForecastFileRows(kind));
    Forecast forecast;
    ApplyForecastValues(*read.file, forecast);
    ApplyForecastHeader(*read.file, forecast);
    const ForecastFileResult again = ParseForecastFile(FormatForecastFile(forecast, kind, read.file->flags), name);
    Check(again.file.has_value());
    Check(again.file->targetLabel == read.file->targetLabel);
    Check(again.file->date == read.file->date);
    Check(again.file->zoneLabel == read.file->zoneLabel);
    Check(again.file->flags == read.file->flags);
    Check(again.file->rows.size() == read.file->rows.size());
    (void)ForecastFileName(forecast, "GRAPH");
  }
  return 0;
}
