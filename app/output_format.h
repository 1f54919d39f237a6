// Small helpers the command-line output shares: number forms and JSON texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quivora {

// The shortest decimal form that reads back as the same float, as
// std::to_chars writes it.
std::string ShortestFloat(float value);
// The same written at out, which has room for kShortestFloatChars; returns its end.
inline constexpr std::size_t kShortestFloatChars = 32;
char* ShortestFloatTo(char* out, float value);

// A JSON document: members kept in the order they were added, numbers as the
// engine's floats (written in their shortest form, integral ones without a
// point).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// The version of the forecast's JSON document; each other subcommand's JSON
// is at schema 1. A change a script would notice raises it.
inline constexpr int kForecastSchema = 2;
inline constexpr int kSubcommandSchema = 1;

// Longitudes in JSON are ISO 6709, east positive, as map tools and GeoJSON
// read them; the program keeps them west positive everywhere else.
inline float EastLongitude(float westLongitude) { return 0.0f - westLongitude; }

// Code page 437 text as a JSON string value (converted to UTF-8).
Json JsonText(std::string_view cp437);

// The command line's JSON layout: the top-level object one member a line, an
// array one element a line, everything inside those on one line, with ": "
// and ", " between. Ends with a line end.
std::string JsonLayout(const Json& document);

// A value as that layout writes it inside a line (an element of a top-level
// array), appended to out: for a document written piece by piece.
void AppendJsonInline(std::string& out, const Json& value);
// A string value as that layout writes it.
void AppendJsonString(std::string& out, const std::string& text);
// A number value as that layout writes it: shortest form, integral ones without a point.
void AppendJsonNumber(std::string& out, float value);

}  // namespace quivora
