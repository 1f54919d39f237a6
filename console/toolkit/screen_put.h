// What the forecast screens share in drawing their text and in letting the
// operator stop a day: text and number pictures at a place in a colour, and
// the stop asked by Esc or a right click.
#pragma once

#include <string_view>

#include "console/console.h"

namespace quivora {

void Put(Console& con, int row, int col, int colour, std::string_view text);
void PutUsing(Console& con, int row, int col, int colour, std::string_view picture, float value);

// Esc or a right click stops a day's computation or drawing. Presses made
// before the day starts do not stop it: the day forgets them first.
void ForgetEarlierStops(Console& con);
// True once Esc or a right click came since; any other key is swallowed.
bool StopAsked(Console& con);

}  // namespace quivora
