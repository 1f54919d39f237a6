#include "app/output_format.h"

#include <algorithm>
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

// A string as JSON writes it: printable ASCII without quotes or backslashes
// stands as it is (every key and nearly every value), the rest goes through
// the library's escaping.
void AppendString(std::string& out, const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (!plain) {
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// Appended in place: a batch run writes hundreds of thousands of members.
void AppendInline(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float:
      out += ShortestFloat(value.get<float>());
      return;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Json::value_t::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::object: {
      out += '{';
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out += ", ";
        AppendString(out, it.key());
        out += ": ";
        AppendInline(out, it.value());
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ", ";
        AppendInline(out, value[i]);
      }
      out += ']';
      return;
    }
    default:
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::string JsonLayout(const Json& document) {
  std::string out = "{\n";
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it != document.begin()) out += ",\n";
    out += "  ";
    AppendString(out, it.key());
    out += ": ";
    const Json& value = it.value();
    if (!value.is_array()) {
      AppendInline(out, value);
      continue;
    }
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += i > 0 ? ",\n    " : "\n    ";
      AppendInline(out, value[i]);
    }
    out += "\n  ]";
  }
  out += "\n}\n";
  return out;
}

}  // namespace quivora
