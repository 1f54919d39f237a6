#include "world/portable_call.h"

#include <string>

#include <gtest/gtest.h>

namespace quivora {
namespace {

// The database's keys without a digit, for the parts that hold none.
bool IsKey(std::string_view part) { return part == "F" || part == "VE" || part == "4X" || part == "R" || part == "M"; }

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
      {"W1AW/VE", "VE", PortableRule::PrefixAfter},
      {"DL1ABC/EA8", "EA8", PortableRule::PrefixAfter},
      {"W1AW/4X", "4X", PortableRule::PrefixAfter},
      {"W1AW/6", "W6", PortableRule::AreaDigit},
      {"4X1AB/5", "4X5", PortableRule::AreaDigit},
      {"W1AW/P/6", "W6", PortableRule::AreaDigit},
      // A digit and a letter that are no key: the area and the place in it.
      {"HK3JJH/0M", "HK0M", PortableRule::AreaDigit},
      {"9M2/G3TMA/6", "9M6", PortableRule::AreaDigit},
      // Operating suffixes, also those that are keys (R, M), and any of
      // three or more letters.
      {"DL1ABC/P", "DL1ABC", PortableRule::SuffixIgnored},
      {"DL1ABC/M", "DL1ABC", PortableRule::SuffixIgnored},
      {"K1KW/R", "K1KW", PortableRule::SuffixIgnored},
      {"FR5IZ/E", "FR5IZ", PortableRule::SuffixIgnored},
      {"3DA0BP/J", "3DA0BP", PortableRule::SuffixIgnored},
      {"EA5EQ/N", "EA5EQ", PortableRule::SuffixIgnored},
      {"GB3LER/B", "GB3LER", PortableRule::SuffixIgnored},
      {"FR5ZU/T", "FR5ZU", PortableRule::SuffixIgnored},
      {"W1AW/A", "W1AW", PortableRule::SuffixIgnored},
      {"W1AW/AG", "W1AW", PortableRule::SuffixIgnored},
      {"RQ0J/QRP", "RQ0J", PortableRule::SuffixIgnored},
      {"DL1ABC/QRPP", "DL1ABC", PortableRule::SuffixIgnored},
      {"OI3W/LGT", "OI3W", PortableRule::SuffixIgnored},
      {"3Z1EE/LH", "3Z1EE", PortableRule::SuffixIgnored},
      {"4S7CGM/AVR", "4S7CGM", PortableRule::SuffixIgnored},
      {"DL1ABC/MAZ", "DL1ABC", PortableRule::SuffixIgnored},
      // A part without a digit that is no key names no place: A45WH/P/ND is Oman.
      {"A45WH/P/ND", "A45WH", PortableRule::SuffixIgnored},
      {"A41LD/ND/P", "A41LD", PortableRule::SuffixIgnored},
      {"2E0GWD/P/LH", "2E0GWD", PortableRule::SuffixIgnored},
      {"5B/DJ5AA/LH", "5B", PortableRule::PrefixBefore},
      {"EA8/DL1ABC/P", "EA8", PortableRule::PrefixBefore},
      {"DL1ABC/", "DL1ABC", PortableRule::SuffixIgnored},
      // At sea and in the air: no country, whatever else the call says.
      {"K1KW/MM", "K1KW", PortableRule::MaritimeMobile},
      {"LU8AEU/MM", "LU8AEU", PortableRule::MaritimeMobile},
      {"NQ4I/AM", "NQ4I", PortableRule::AeronauticalMobile},
      {"EA8/G4ABC/MM", "EA8", PortableRule::MaritimeMobile},
      // Operating suffixes and MM count only after the call: M and MM are
      // England and Scotland before it.
      {"M/DL1ABC", "M", PortableRule::PrefixBefore},
      {"MM/W1AW", "MM", PortableRule::PrefixBefore},
      // A part after the call of four letters is no prefix.
      {"ABCD/WXYZ", "ABCD", PortableRule::SuffixIgnored},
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
    const PortableReading reading = ReadPortableCall(c.typed, IsKey);
    EXPECT_EQ(reading.search, c.search) << c.typed;
    EXPECT_EQ(reading.rule, c.rule) << c.typed << ": " << PortableRuleText(reading.rule);
  }
}

// Without the database, a part of one or two letters after the call is a
// prefix, and a digit with letters is one too; operating suffixes are still
// ignored.
TEST(ReadPortableCall, WithoutTheDatabaseShortPartsArePrefixes) {
  EXPECT_EQ(ReadPortableCall("A45WH/ND").search, "ND");
  EXPECT_EQ(ReadPortableCall("W1AW/4X").search, "4X");
  EXPECT_EQ(ReadPortableCall("HK3JJH/0M").search, "0M");
  EXPECT_EQ(ReadPortableCall("K1KW/R").search, "K1KW");
  EXPECT_EQ(ReadPortableCall("K1KW/MM").rule, PortableRule::MaritimeMobile);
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
