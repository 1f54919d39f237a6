// What the keys of a desktop keyboard give the PC program: the same
// characters and scan codes, with the same shift state, as the terminal back
// end delivers for them. Pure functions over SDL's key codes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace quivora {

// KeyModifier bits of SDL's modifier state (AltGr is not Alt: it types).
std::uint8_t PcModifiersOf(std::uint16_t sdlMod);

// The event of a key press, or nothing when the key types a character,
// which then arrives as text (or is no key of the PC keyboard).
std::optional<InputEvent> KeyEventOf(SDL_Keycode key, std::uint16_t sdlMod);

// The ordinary keys of typed text (UTF-8): the characters code page 437 has.
std::vector<InputEvent> TextKeyEvents(std::string_view utf8);

}  // namespace quivora
