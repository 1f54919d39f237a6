#include "console/backends/terminal/input_decoder.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/screen_dump.h"

namespace quivora {
namespace {

using Kind = InputEvent::Kind;

InputEvent Ch(int ch, int mods = 0) {
  InputEvent ev;
  ev.ch = static_cast<std::uint8_t>(ch);
  ev.modifiers = static_cast<std::uint8_t>(mods);
  return ev;
}

// A character typed alone that 8-bit meta may have sent for Alt+letter.
InputEvent Meta(int ch, char letter) {
  InputEvent ev = Ch(ch);
  ev.metaLetter = letter;
  return ev;
}

InputEvent Scan(int scan, int mods = 0) {
  InputEvent ev;
  ev.scan = static_cast<std::uint8_t>(scan);
  ev.modifiers = static_cast<std::uint8_t>(mods);
  return ev;
}

InputEvent Mouse(Kind kind, int button, int buttons, int row, int col, int mods = 0) {
  InputEvent ev;
  ev.kind = kind;
  ev.button = static_cast<std::uint8_t>(button);
  ev.buttons = static_cast<std::uint8_t>(buttons);
  ev.row = row;
  ev.col = col;
  ev.modifiers = static_cast<std::uint8_t>(mods);
  return ev;
}

// The events as a whole, each printed on a failure; what names the case.
void ExpectEvents(const std::vector<InputEvent>& got, const std::vector<InputEvent>& want, const std::string& what) {
  EXPECT_EQ(got, want) << what;
}

// Bytes arriving together, then enough quiet for anything pending to settle.
std::vector<InputEvent> DecodeSettled(const std::string& bytes) {
  InputDecoder decoder;
  std::vector<InputEvent> out = decoder.Feed(bytes, 1000);
  for (const auto& ev : decoder.Expire(1000 + InputDecoder::kEscTimeoutMs)) out.push_back(ev);
  return out;
}

TEST(InputDecoder, TableOfSequences) {
  const struct {
    std::string bytes;
    std::vector<InputEvent> events;
  } cases[] = {
      {"a", {Ch('a')}},
      {"Q", {Ch('Q')}},
      {"\r", {Ch(13)}},
      {"\t", {Ch(9)}},
      {"\x7f", {Ch(8)}},
      {"\x08", {Ch(8)}},
      {"\x01", {Ch(1, kModCtrl)}},
      {"\x1a", {Ch(26, kModCtrl)}},
      {"\x1b", {Ch(27)}},
      {"\x1b\x1b", {Ch(27), Ch(27)}},
      {"\x1b[A", {Scan(72)}},
      {"\x1b[B", {Scan(80)}},
      {"\x1b[C", {Scan(77)}},
      {"\x1b[D", {Scan(75)}},
      {"\x1bOA", {Scan(72)}},
      {"\x1b[H", {Scan(71)}},
      {"\x1b[F", {Scan(79)}},
      {"\x1b[1~", {Scan(71)}},
      {"\x1b[4~", {Scan(79)}},
      {"\x1b[2~", {Scan(82)}},
      {"\x1b[3~", {Scan(83)}},
      {"\x1b[5~", {Scan(73)}},
      {"\x1b[6~", {Scan(81)}},
      {"\x1bOP", {Scan(59)}},
      {"\x1bOS", {Scan(62)}},
      {"\x1b[[A", {Scan(59)}},
      {"\x1b[15~", {Scan(63)}},
      {"\x1b[17~", {Scan(64)}},
      {"\x1b[21~", {Scan(68)}},
      {"\x1b[Z", {Scan(15, kModShift)}},
      // xterm modifier forms
      {"\x1b[1;5C", {Scan(116, kModCtrl)}},
      {"\x1b[1;5D", {Scan(115, kModCtrl)}},
      {"\x1b[1;5F", {Scan(117, kModCtrl)}},
      {"\x1b[1;5H", {Scan(119, kModCtrl)}},
      {"\x1b[5;5~", {Scan(132, kModCtrl)}},
      {"\x1b[6;5~", {Scan(118, kModCtrl)}},
      {"\x1b[1;2A", {Scan(72, kModShift)}},
      {"\x1b[1;2D", {Scan(75, kModShift)}},
      {"\x1b[1;3A", {Scan(152, kModAlt)}},
      {"\x1b[1;2P", {Scan(84, kModShift)}},
      {"\x1b[15;5~", {Scan(98, kModCtrl)}},
      {"\x1b[21;3~", {Scan(113, kModAlt)}},
      // Alt+key as ESC key
      {"\x1b" "a", {Scan(30, kModAlt)}},
      {"\x1b" "C", {Scan(46, kModAlt)}},
      {"\x1b" "d", {Scan(32, kModAlt)}},
      {"\x1b" "r", {Scan(19, kModAlt)}},
      {"\x1b" "1", {Scan(120, kModAlt)}},
      {"\x1b" "0", {Scan(129, kModAlt)}},
      {"\x1b" ",", {Ch(',', kModAlt)}},
      // UTF-8 typed characters become their code page 437 codes; one alone
      // in the range 8-bit meta sends for Alt+letter may be that (xterm's
      // Alt+i is U+00E9, Alt+W U+00D7), one that the PC has not is only that
      {"\xc3\xa9", {Meta(0x82, 'i')}},
      {"\xc3\xb7", {Meta(0xF6, 'w')}},
      {"\xc3\xb0", {Scan(25, kModAlt)}},
      {"\xc3\xa0", {Ch(0x85)}},  // U+00E0: 8-bit meta of the back quote, no letter
      {"caf\xc3\xa9", {Ch('c'), Ch('a'), Ch('f'), Ch(0x82)}},
      {"\xc3\xa9\xc3\xa9", {Ch(0x82), Ch(0x82)}},
      {"\xe2\x95\x90", {Ch(0xCD)}},
      {"\xe2\x82\xac", {}},  // the euro sign: not in the PC set
      // Replies and sequences that are not keys are dropped whole
      {"\x1b[?62;4c", {}},
      {"\x1b[99~x", {Ch('x')}},
      {"ab\x1b[Ac", {Ch('a'), Ch('b'), Scan(72), Ch('c')}},
  };
  for (const auto& c : cases) ExpectEvents(DecodeSettled(c.bytes), c.events, "bytes: " + c.bytes.substr(c.bytes[0] == 27 ? 1 : 0));
}

// Outside a UTF-8 locale each byte above 127 is one character: Latin-1 (what
// xterm's 8-bit input sends there, also in the C locale), or ISO 8859-15.
TEST(InputDecoder, SingleByteCharacterSets) {
  const struct {
    TerminalCharset charset;
    std::string bytes;
    std::vector<InputEvent> events;
  } cases[] = {
      {TerminalCharset::Ascii, "\xf7", {Meta(0xF6, 'w')}},
      {TerminalCharset::Ascii, "\xe5", {Meta(0x86, 'e')}},
      {TerminalCharset::Ascii, "\xf0", {Scan(25, kModAlt)}},
      {TerminalCharset::Ascii, "\xc4", {Meta(0x8E, 'D')}},
      {TerminalCharset::Ascii, "caf\xe9", {Ch('c'), Ch('a'), Ch('f'), Ch(0x82)}},
      {TerminalCharset::Latin1, "\xc3\xa9", {}},  // UTF-8 read byte by byte: A-tilde and (c), no PC characters
      {TerminalCharset::Latin1, "\xa3", {Ch(0x9C)}},
      {TerminalCharset::Latin9, "\xa4", {}},  // the euro sign
      {TerminalCharset::Latin9, "\xbd", {}},  // oe, where Latin-1 has one half
      {TerminalCharset::Latin1, "\xbd", {Ch(0xAB)}},
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    decoder.SetCharset(c.charset);
    ExpectEvents(decoder.Feed(c.bytes, 0), c.events, "bytes: " + c.bytes);
  }
}

TEST(InputDecoder, SgrMouseReports) {
  InputDecoder decoder;
  ExpectEvents(decoder.Feed("\x1b[<0;10;5M", 0), {Mouse(Kind::MousePress, kButtonLeft, kButtonLeft, 5, 10)}, "left press");
  ExpectEvents(decoder.Feed("\x1b[<32;11;6M", 0), {Mouse(Kind::MouseMove, 0, kButtonLeft, 6, 11)}, "drag");
  ExpectEvents(decoder.Feed("\x1b[<2;11;6M", 0), {Mouse(Kind::MousePress, kButtonRight, kButtonLeft | kButtonRight, 6, 11)},
               "right press while left held");
  ExpectEvents(decoder.Feed("\x1b[<0;12;6m", 0), {Mouse(Kind::MouseRelease, kButtonLeft, kButtonRight, 6, 12)}, "left release");
  ExpectEvents(decoder.Feed("\x1b[<2;12;6m", 0), {Mouse(Kind::MouseRelease, kButtonRight, 0, 6, 12)}, "right release");
  ExpectEvents(decoder.Feed("\x1b[<35;80;25M", 0), {Mouse(Kind::MouseMove, 0, 0, 25, 80)}, "motion, no button");
  ExpectEvents(decoder.Feed("\x1b[<64;3;3M\x1b[<65;3;3M", 0), {}, "wheel ignored");
  ExpectEvents(decoder.Feed("\x1b[<16;1;2M", 0), {Mouse(Kind::MousePress, kButtonLeft, kButtonLeft, 2, 1, kModCtrl)},
               "ctrl+click");
  ExpectEvents(decoder.Feed("\x1b[<0;2M", 0), {}, "report without a row dropped");
  EXPECT_EQ(decoder.ButtonsHeld(), kButtonLeft);
}

TEST(InputDecoder, LoneEscWaitsForTheTimeoutButSequencesDoNot) {
  InputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b", 100).empty());
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 100 + InputDecoder::kEscTimeoutMs);
  EXPECT_TRUE(decoder.Expire(100 + InputDecoder::kEscTimeoutMs - 1).empty());
  // The rest of the sequence in time: one key, not Esc and letters.
  ExpectEvents(decoder.Feed("[A", 110), {Scan(72)}, "split ESC [ A");
  EXPECT_FALSE(decoder.Deadline().has_value());

  EXPECT_TRUE(decoder.Feed("\x1b", 200).empty());
  ExpectEvents(decoder.Expire(200 + InputDecoder::kEscTimeoutMs), {Ch(27)}, "lone Esc after the timeout");
  EXPECT_FALSE(decoder.Deadline().has_value());

  // Bytes arriving after the timeout without an Expire call: Esc, then the key.
  EXPECT_TRUE(decoder.Feed("\x1b", 300).empty());
  ExpectEvents(decoder.Feed("a", 300 + InputDecoder::kEscTimeoutMs + 5), {Ch(27), Ch('a')}, "Esc then a late key");

  // A sequence split inside its parameters.
  EXPECT_TRUE(decoder.Feed("\x1b[1;", 400).empty());
  ExpectEvents(decoder.Feed("5C", 405), {Scan(116, kModCtrl)}, "split ESC [1;5C");

  // An unfinished sequence that never completes is dropped, never typed.
  EXPECT_TRUE(decoder.Feed("\x1b[12", 500).empty());
  ExpectEvents(decoder.Expire(600), {}, "broken sequence");
  EXPECT_FALSE(decoder.Deadline().has_value());

  // Half a UTF-8 character waits for its other half.
  EXPECT_TRUE(decoder.Feed("\xc3", 700).empty());
  ExpectEvents(decoder.Feed("\xa9", 701), {Ch(0x82)}, "split UTF-8");
}

}  // namespace
}  // namespace quivora

namespace quivora {
namespace {

TEST(TerminalReplies, SixelOnlyWhenTheDeviceAttributesListFour) {
  const struct {
    std::string bytes;
    bool seen;
    bool sixel;
    int cellWidth;
    int cellHeight;
  } cases[] = {
      {"\x1b[?62;4;22c", true, true, 0, 0},
      {"\x1b[?64;1;2;6;9;15;18;21;22c", true, false, 0, 0},
      {"\x1b[?1;2c", true, false, 0, 0},
      {"\x1b[?4;6c", true, false, 0, 0},  // class 4 is not the sixel attribute
      {"\x1b[6;20;10t\x1b[?63;4c", true, true, 10, 20},
      {"x\x1b[A\x1b[?62;4", false, false, 0, 0},  // reply not complete yet
      {"", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    decoder.Feed(c.bytes, 1000);
    const TerminalReplies& r = decoder.Replies();
    EXPECT_EQ(r.deviceAttributes, c.seen) << c.bytes.substr(1);
    EXPECT_EQ(r.sixel, c.sixel) << c.bytes.substr(1);
    EXPECT_EQ(r.cellWidth, c.cellWidth) << c.bytes.substr(1);
    EXPECT_EQ(r.cellHeight, c.cellHeight) << c.bytes.substr(1);
  }
}

// The start-up probes' answers come whenever the terminal sends them: in
// any order, split anywhere, among typed keys, or not at all.
TEST(TerminalReplies, TakenInAnyOrderSplitAndMixedWithKeys) {
  TerminalReplies all;
  all.deviceAttributes = true;
  all.sixel = true;
  all.cellWidth = 13;
  all.cellHeight = 26;
  all.sixelLimitAnswered = true;
  all.sixelMaxWidth = 1000;
  all.sixelMaxHeight = 1000;
  all.kittyGraphics = true;
  const std::string limit = "\x1b[?2;0;1000;1000S";
  const std::string cells = "\x1b[6;26;13t";
  const std::string kitty = "\x1b_Gi=31;OK\x1b\\";
  const std::string attributes = "\x1b[?62;4;22c";
  const std::vector<std::string> orders = {
      cells + limit + kitty + attributes,
      attributes + kitty + limit + cells,
      "a" + limit + "\x1b[B" + cells + "b" + kitty + "\x1b" + "d" + attributes + "c",
  };
  for (const std::string& bytes : orders) {
    // Fed whole, then one byte at a time 1 ms apart (well inside the Esc timeout).
    for (const std::size_t chunk : {bytes.size(), std::size_t{1}}) {
      SCOPED_TRACE(testing::Message() << "chunks of " << chunk << ": " << bytes.substr(1));
      InputDecoder decoder;
      std::vector<InputEvent> events;
      std::int64_t now = 1000;
      for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        for (const InputEvent& ev : decoder.Feed(bytes.substr(at, chunk), now++)) events.push_back(ev);
      }
      for (const InputEvent& ev : decoder.Expire(now + InputDecoder::kEscTimeoutMs)) events.push_back(ev);
      EXPECT_EQ(decoder.Replies(), all);
      std::string typed;
      for (const InputEvent& ev : events) {
        typed += ev.ch != 0 ? std::string(1, static_cast<char>(ev.ch)) : "<" + std::to_string(ev.scan) + ">";
      }
      EXPECT_EQ(typed, bytes[0] == 'a' ? "a<80>b<32>c" : "");  // Alt+D is scan 32
    }
  }
}

TEST(TerminalReplies, RefusalsAndStrangersLeaveTheLimitUnknown) {
  const struct {
    std::string bytes;
    bool answered;
    int width;
    int height;
  } cases[] = {
      {"\x1b[?2;3;0S", true, 0, 0},               // failure status
      {"\x1b[?2;0;0;1000S", true, 0, 0},          // a zero size
      {"\x1b[?1;0;256S", false, 0, 0},            // colour registers, not the size
      {"\x1b[?2;0;4096;4096S", true, 4096, 4096},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", false, 0, 0},  // a string reply: not keys
      {"\x1b[1;2S", false, 0, 0},                  // Shift+F4, a key
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    const std::vector<InputEvent> events = decoder.Feed(c.bytes, 1000);
    const TerminalReplies& r = decoder.Replies();
    EXPECT_EQ(r.sixelLimitAnswered, c.answered) << c.bytes.substr(1);
    EXPECT_EQ(r.sixelMaxWidth, c.width) << c.bytes.substr(1);
    EXPECT_EQ(r.sixelMaxHeight, c.height) << c.bytes.substr(1);
    EXPECT_EQ(events.size(), c.bytes == "\x1b[1;2S" ? 1u : 0u) << c.bytes.substr(1);
  }
  // Alt+_ typed alone is still a key once the Esc timeout has passed.
  const std::vector<InputEvent> alt = DecodeSettled("\x1b_x");
  ASSERT_EQ(alt.size(), 2u);
  EXPECT_EQ(alt[0].ch, '_');
  EXPECT_EQ(alt[0].modifiers, kModAlt);
  EXPECT_EQ(alt[1].ch, 'x');
}

// Only an OK to the query itself says the terminal shows kitty images;
// whatever the string, it is never typed.
// A cell size no font has is not taken: a height past 89,478,485 pixels
// overflowed the image sums where it was used.
TEST(TerminalReplies, OnlyPlausibleCellSizesAreTaken) {
  const struct {
    const char* bytes;
    int width;
    int height;
  } cases[] = {
      {"\x1b[6;16;8t", 8, 16},
      {"\x1b[6;256;256t", 256, 256},
      {"\x1b[6;100000000;8t", 0, 0},
      {"\x1b[6;16;257t", 0, 0},
      {"\x1b[6;2147483647;2147483647t", 0, 0},
      {"\x1b[6;0;8t", 0, 0},
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    decoder.Feed(c.bytes, 1000);
    EXPECT_EQ(decoder.Replies().cellWidth, c.width) << c.bytes + 1;
    EXPECT_EQ(decoder.Replies().cellHeight, c.height) << c.bytes + 1;
  }
}

TEST(TerminalReplies, KittyGraphicsOnlyWhenTheQueryIsAnsweredOk) {
  const struct {
    std::string bytes;
    bool kitty;
  } cases[] = {
      {"\x1b_Gi=31;OK\x1b\\", true},
      {"\x1b_Gi=31,p=1;OK\x1b\\", true},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", false},
      {"\x1b_Gi=31;OKAY\x1b\\", false},
      {"\x1b_Gi=310;OK\x1b\\", false},  // another image's answer
      {"\x1b_Gi=1;OK\x1b\\", false},
      {"\x1b_Xi=31;OK\x1b\\", false},  // not a graphics reply
      {"\x1b_G;OK\x1b\\", false},
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    EXPECT_TRUE(decoder.Feed(c.bytes, 1000).empty()) << c.bytes.substr(1);
    EXPECT_EQ(decoder.Replies().kittyGraphics, c.kitty) << c.bytes.substr(1);
  }
}

// An escape sequence that never ends (a garbled paste, line noise) arriving
// in pieces faster than the Esc timeout is not kept growing without limit:
// past any real sequence's length it is thrown away up to its final byte,
// which makes no key; what follows is typed.
TEST(InputDecoderLimits, AnEndlessSequenceIsDroppedUpToItsFinalByte) {
  for (const std::string lead : {"\x1b[", "\x1bO"}) {
    SCOPED_TRACE(lead == "\x1b[" ? "CSI" : "SS3");
    InputDecoder decoder;
    std::vector<InputEvent> events = decoder.Feed(lead, 1000);
    for (int i = 0; i < 200; ++i) {
      for (const InputEvent& ev : decoder.Feed("1234567890", 1000 + i)) events.push_back(ev);
      ASSERT_TRUE(events.empty()) << "chunk " << i;
    }
    for (const InputEvent& ev : decoder.Feed("Ax\x1b[B", 1200)) events.push_back(ev);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(events[0].ch, 'x');
    EXPECT_EQ(events[1].scan, 80);  // Down: decoding goes on as before
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
}

}  // namespace
}  // namespace quivora
