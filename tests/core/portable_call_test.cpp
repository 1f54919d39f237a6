#include "world/portable_call.h"

#include <string>

#include <gtest/gtest.h>

namespace quivora {
namespace {

TEST(ReadPortableCall, ReadsTheCallForItsPlace) {
  struct Case {
    const char* typed;
    const char* search;
    PortableRule rule;
  };
  const Case cases[] = {
      {"DL1ABC", "DL1ABC", PortableRule::AsTyped},
      {"EA8/DL1ABC", "EA8", PortableRule::PrefixBefore},
      {"F/DL1ABC", "F", PortableRule::PrefixBefore},
      {"KH6/W1AW", "KH6", PortableRule::PrefixBefore},
      {"W1AW/KH6", "KH6", PortableRule::PrefixAfter},
      {"DL1ABC/F", "F", PortableRule::PrefixAfter},
      {"DL1ABC/EA8", "EA8", PortableRule::PrefixAfter},
      {"W1AW/6", "W6", PortableRule::AreaDigit},
      {"4X1AB/5", "4X5", PortableRule::AreaDigit},
      {"W1AW/P/6", "W6", PortableRule::AreaDigit},
      {"DL1ABC/P", "DL1ABC", PortableRule::SuffixIgnored},
      {"DL1ABC/M", "DL1ABC", PortableRule::SuffixIgnored},
      {"G4ABC/MM", "G4ABC", PortableRule::SuffixIgnored},
      {"G4ABC/AM", "G4ABC", PortableRule::SuffixIgnored},
      {"DL1ABC/QRP", "DL1ABC", PortableRule::SuffixIgnored},
      {"W1AW/A", "W1AW", PortableRule::SuffixIgnored},
      {"DL0ABC/LH", "DL0ABC", PortableRule::SuffixIgnored},
      {"EA8/DL1ABC/P", "EA8", PortableRule::PrefixBefore},
      {"DL1ABC/", "DL1ABC", PortableRule::SuffixIgnored},
      // An operating suffix counts only after the call: M is England before it.
      {"M/DL1ABC", "M", PortableRule::PrefixBefore},
      // Two parts of one length, neither ending in a digit: the first.
      {"ABCD/WXYZ", "ABCD", PortableRule::PrefixBefore},
      // Odd forms: nothing but slashes is searched as typed and finds nothing.
      {"/", "/", PortableRule::AsTyped},
      {"//", "//", PortableRule::AsTyped},
      {"////////////////", "////////////////", PortableRule::AsTyped},
      {"KH6/", "KH6", PortableRule::SuffixIgnored},
      {"/KH6", "KH6", PortableRule::SuffixIgnored},
      {"KH6//W1AW", "KH6", PortableRule::PrefixBefore},
      // A digit after a call without one changes nothing it could.
      {"ABC/6", "ABC", PortableRule::SuffixIgnored},
      {"/6", "6", PortableRule::SuffixIgnored},
  };
  for (const Case& c : cases) {
    const PortableReading reading = ReadPortableCall(c.typed);
    EXPECT_EQ(reading.search, c.search) << c.typed;
    EXPECT_EQ(reading.rule, c.rule) << c.typed;
  }
}

TEST(AreaDigitPosition, FirstDigitAfterTheFirstCharacter) {
  EXPECT_EQ(AreaDigitPosition("W1AW"), 1u);
  EXPECT_EQ(AreaDigitPosition("4X1AB"), 2u);
  EXPECT_EQ(AreaDigitPosition("3DA0XY"), 3u);
  EXPECT_EQ(AreaDigitPosition("KH"), std::string::npos);
  EXPECT_EQ(AreaDigitPosition(""), std::string::npos);
}

}  // namespace
}  // namespace quivora
