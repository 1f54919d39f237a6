#include "app/output_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/cp437.h"

namespace quivora {

std::string ShortestFloat(float value) {
  // Whole numbers below 100000 are their digits (to_chars prefers the fixed
  // form on a tie); the common case in every table, and far cheaper.
  if (value == std::trunc(value) && std::fabs(value) < 100000.0f && !(value == 0.0f && std::signbit(value))) {
    return std::to_string(static_cast<int>(value));
  }
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 32 characters hold every float
  return std::string(buffer, end);
}

Json JsonText(std::string_view cp437) { return Json(Cp437ToUtf8(cp437)); }

namespace {

std::string InlineJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float:
      return ShortestFloat(value.get<float>());
    case Json::value_t::object: {
      std::string out = "{";
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out += ", ";
        out += Json(it.key()).dump() + ": " + InlineJson(it.value());
      }
      return out + "}";
    }
    case Json::value_t::array: {
      std::string out = "[";
      for (std::size_t i = 0; i < value.size(); ++i) out += (i > 0 ? ", " : "") + InlineJson(value[i]);
      return out + "]";
    }
    default:
      return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::string JsonLayout(const Json& document) {
  std::string out = "{\n";
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it != document.begin()) out += ",\n";
    out += "  " + Json(it.key()).dump() + ": ";
    const Json& value = it.value();
    if (!value.is_array()) {
      out += InlineJson(value);
      continue;
    }
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) out += (i > 0 ? ",\n    " : "\n    ") + InlineJson(value[i]);
    out += "\n  ]";
  }
  return out + "\n}\n";
}

}  // namespace quivora
