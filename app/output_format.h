// Small helpers the command-line output shares: number forms and JSON texts.
#pragma once

#include <string>
#include <string_view>

namespace quivora {

// The shortest decimal form that reads back as the same float.
std::string ShortestFloat(float value);

// A JSON string literal of code page 437 text (converted to UTF-8).
std::string JsonString(std::string_view cp437);

}  // namespace quivora
