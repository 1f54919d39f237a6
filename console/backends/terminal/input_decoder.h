// Turns the bytes a terminal sends into the key and mouse events the PC
// program expects: ordinary keys as their character, extended keys as their
// scan code, SGR (1006) mouse reports as presses, releases and moves.
//
// The decoder is pure: the caller hands it bytes with the time they arrived
// and asks it to settle pending input once time has passed, so a lone Esc is
// told apart from the start of an escape sequence without any real waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/backends/terminal/glyph_output.h"

namespace quivora {

// What the terminal answered to the start-up queries, gathered as the
// replies arrive among the keys:
// - primary device attributes, ESC [ c -> ESC [ ? 6x ; ... c, where 4 means
//   sixel graphics; every terminal answers it, and in order, so it comes last;
// - the text cell size in pixels, ESC [ 16 t -> ESC [ 6 ; height ; width t;
// - the largest sixel image (XTSMGRAPHICS), ESC [ ? 2 ; 1 ; 0 S ->
//   ESC [ ? 2 ; 0 ; width ; height S (a status other than 0 is a refusal);
// - the kitty graphics query, ESC _ G i=31,...,a=q ... ESC \ ->
//   ESC _ G i=31 ; OK ESC \ (anything else after the ';' is an error).
// Other string replies (ESC _ ... ESC \) are read past, never typed.
struct TerminalReplies {
  bool deviceAttributes = false;  // the device attributes reply was seen
  bool sixel = false;
  int cellWidth = 0;
  int cellHeight = 0;
  bool sixelLimitAnswered = false;  // XTSMGRAPHICS answered (with any status)
  int sixelMaxWidth = 0;            // 0 when refused or not answered
  int sixelMaxHeight = 0;
  bool kittyGraphics = false;  // the kitty graphics query answered OK
  bool operator==(const TerminalReplies&) const = default;
};

class InputDecoder {
 public:
  // How long an incomplete escape sequence may wait for the rest of its bytes
  // before it is taken as typed keys (Esc, or Alt plus a key).
  static constexpr std::int64_t kEscTimeoutMs = 40;

  // Decode bytes that arrived at nowMs. Complete sequences become events; an
  // unfinished one is kept for the next call.
  std::vector<InputEvent> Feed(std::string_view bytes, std::int64_t nowMs);

  // Settle input that waited long enough: a lone Esc becomes the Esc key.
  std::vector<InputEvent> Expire(std::int64_t nowMs);

  // When the pending bytes must be settled by Expire, if any are pending.
  std::optional<std::int64_t> Deadline() const;

  // Mouse buttons the decoder believes held (from press and release reports).
  std::uint8_t ButtonsHeld() const { return buttons_; }

  // The terminal's replies decoded so far; they never become key events.
  const TerminalReplies& Replies() const { return replies_; }

  // What the terminal types in: UTF-8 (the default), or one byte a character
  // in the locale's single-byte set.
  void SetCharset(TerminalCharset charset) { charset_ = charset; }

 private:
  enum class Step { Done, NeedMore };
  Step DecodeOne(std::vector<InputEvent>& out, bool final);
  Step DecodeString(std::vector<InputEvent>& out, bool final);
  void TakeReply(std::string_view params, char final);
  void TakeGraphicsReply(std::string_view body);

  // A typed character: its code page 437 key, or Alt+letter for a lone
  // Latin-1 letter as 8-bit meta sends it.
  void TypedCharacter(std::vector<InputEvent>& out, char32_t cp, bool lone);

  TerminalCharset charset_ = TerminalCharset::Utf8;
  // The bytes of one Feed that hold a single character are a key pressed
  // by itself, not text pasted or typed ahead.
  bool loneFeed_ = false;
  std::string pending_;
  // An escape sequence grew longer than any terminal sends: the rest of it,
  // up to its final byte, is being thrown away as it arrives.
  bool skipping_ = false;
  std::int64_t pendingSinceMs_ = 0;
  std::uint8_t buttons_ = 0;
  TerminalReplies replies_;
};

}  // namespace quivora
