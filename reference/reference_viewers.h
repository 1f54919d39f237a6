// The reference screens: authorized frequencies by licence class, the UTC
// conversion table, the W1AW schedule and the beacon lists by band, each a
// text file of the working folder shown in the file viewer. A file that is
// missing shows nothing.
#pragma once

#include <string>
#include <string_view>

#include "shell/run_state.h"

namespace quivora {

// The file of a licence-class menu item (1 Extra .. 5 Novice); Tech and
// Novice share one.
std::string LicenceFileName(int item);
// The W1AW schedule of a month: the summer file for April to October.
std::string W1awFileName(int month);
// The beacon file of a band menu item: its number without blanks + "M.BCN".
std::string BeaconFileName(std::string_view itemText);

// Reference > Authorized Freqs...: the licence-class menu, opening on the
// class in the settings (which it never changes), and the chosen class's file.
void AuthorizedFreqs(RunState& state);
// Reference > UTC Conversion.
void UtcConversion(RunState& state);
// Reference > W1AW Schedule, by the month of today's date.
void W1awSchedule(RunState& state);
// Propagation > Beacons: the band menu and the chosen band's list, or the
// beacon clock.
void Beacons(RunState& state);

}  // namespace quivora
