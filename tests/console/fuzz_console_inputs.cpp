// libFuzzer target for what the console reads from outside: key scripts,
// picture files, UTF-8 text and the page records the PDF program reads.
// Any bytes must be taken calmly.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "console/backends/headless/key_script.h"
#include "console/page_records.h"
#include "console/picture.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quivora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ParsedKeyScript script = ParseKeyScript(bytes);
  Check(!script.error || (script.steps.empty() && script.error->line >= 1));
  for (const ScriptStep& step : script.steps) Check(step.kind != ScriptStep::Kind::Wait || step.waitMs >= 0);

  const auto pixels = DecodeCgaPicture(std::span<const std::uint8_t>(data, size));
  if (pixels) Check(pixels->size() == static_cast<std::size_t>(kCgaPictureWidth) * kCgaPictureHeight);

  // Records that are taken are whole: they encode back to the same bytes.
  if (const auto records = DecodePageRecords(bytes)) Check(EncodePageRecords(*records) == bytes);

  Check(Utf8ToCp437(bytes).size() <= size);
  // Code 0 shows as a blank, so it comes back as 32; every other code is itself.
  std::string expected(bytes);
  for (char& c : expected) c = c == '\0' ? ' ' : c;
  Check(Utf8ToCp437(Cp437ToUtf8(bytes)) == expected);
  return 0;
}
