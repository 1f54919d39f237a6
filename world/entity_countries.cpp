#include "world/entity_countries.h"

#include <algorithm>

namespace quivora {
namespace {

// Every entity of the country file, by its primary prefix. Where the code
// is not the entity's own ISO 3166 code, the comment says why.
constexpr EntityCountry kEntityCountries[] = {
    {"1A", "IT"},     // the Order's seat in Rome
    {"1S", "PH"},     // Spratly Islands: disputed; every claimant but Vietnam keeps +8
    {"3A", "MC"},
    {"3B6", "MU"},    // Agalega & St. Brandon
    {"3B8", "MU"},
    {"3B9", "MU"},    // Rodriguez Island
    {"3C", "GQ"},
    {"3C0", "GQ"},    // Annobon
    {"3D2", "FJ"},
    {"3D2/c", "FJ"},  // Conway Reef
    {"3D2/r", "FJ"},  // Rotuma
    {"3DA", "SZ"},
    {"3V", "TN"},
    {"3W", "VN"},
    {"3X", "GN"},
    {"3Y/b", ""},     // Bouvet: tzdata has no zone for BV; Norway's lie 5,000 km north
    {"3Y/p", "AQ"},   // Peter 1 Island lies in Antarctica
    {"4J", "AZ"},
    {"4L", "GE"},
    {"4O", "ME"},
    {"4S", "LK"},
    {"4U1I", "CH"},   // ITU headquarters, Geneva
    {"4U1U", "US"},   // United Nations headquarters, New York
    {"4U1V", "AT"},   // Vienna International Centre
    {"4W", "TL"},
    {"4X", "IL"},
    {"5A", "LY"},
    {"5B", "CY"},
    {"5H", "TZ"},
    {"5N", "NG"},
    {"5R", "MG"},
    {"5T", "MR"},
    {"5U", "NE"},
    {"5V", "TG"},
    {"5W", "WS"},
    {"5X", "UG"},
    {"5Z", "KE"},
    {"6W", "SN"},
    {"6Y", "JM"},
    {"7O", "YE"},
    {"7P", "LS"},
    {"7Q", "MW"},
    {"7X", "DZ"},
    {"8P", "BB"},
    {"8Q", "MV"},
    {"8R", "GY"},
    {"9A", "HR"},
    {"9G", "GH"},
    {"9H", "MT"},
    {"9J", "ZM"},
    {"9K", "KW"},
    {"9L", "SL"},
    {"9M2", "MY"},
    {"9M6", "MY"},
    {"9N", "NP"},
    {"9Q", "CD"},
    {"9U", "BI"},
    {"9V", "SG"},
    {"9X", "RW"},
    {"9Y", "TT"},
    {"A2", "BW"},
    {"A3", "TO"},
    {"A4", "OM"},
    {"A5", "BT"},
    {"A6", "AE"},
    {"A7", "QA"},
    {"A9", "BH"},
    {"AP", "PK"},
    {"BS7", "CN"},    // Scarborough Reef: disputed; both claimants keep +8
    {"BV", "TW"},
    {"BV9P", "TW"},   // Pratas Island
    {"BY", "CN"},
    {"C2", "NR"},
    {"C3", "AD"},
    {"C5", "GM"},
    {"C6", "BS"},
    {"C9", "MZ"},
    {"CE", "CL"},
    {"CE0X", "CL"},   // San Felix & San Ambrosio
    {"CE0Y", "CL"},   // Easter Island
    {"CE0Z", "CL"},   // Juan Fernandez
    {"CE9", "AQ"},    // Antarctica
    {"CM", "CU"},
    {"CN", "MA"},
    {"CP", "BO"},
    {"CT", "PT"},
    {"CT3", "PT"},    // Madeira
    {"CU", "PT"},     // Azores
    {"CX", "UY"},
    {"CY0", "CA"},    // Sable Island
    {"CY9", "CA"},    // St. Paul Island
    {"D2", "AO"},
    {"D4", "CV"},
    {"D6", "KM"},
    {"DL", "DE"},
    {"DU", "PH"},
    {"E3", "ER"},
    {"E4", "PS"},
    {"E5/n", "CK"},
    {"E5/s", "CK"},
    {"E6", "NU"},
    {"E7", "BA"},
    {"EA", "ES"},
    {"EA6", "ES"},    // Balearic Islands
    {"EA8", "ES"},    // Canary Islands
    {"EA9", "ES"},    // Ceuta & Melilla
    {"EI", "IE"},
    {"EK", "AM"},
    {"EL", "LR"},
    {"EP", "IR"},
    {"ER", "MD"},
    {"ES", "EE"},
    {"ET", "ET"},
    {"EU", "BY"},
    {"EX", "KG"},
    {"EY", "TJ"},
    {"EZ", "TM"},
    {"F", "FR"},
    {"FG", "GP"},
    {"FH", "YT"},
    {"FJ", "BL"},
    {"FK", "NC"},
    {"FK/c", "NC"},   // Chesterfield Islands
    {"FM", "MQ"},
    {"FO", "PF"},
    {"FO/a", "PF"},   // Austral Islands
    {"FO/c", ""},     // Clipperton: no zone of its own, French Polynesia's 5,000 km away
    {"FO/m", "PF"},   // Marquesas
    {"FP", "PM"},
    {"FR", "RE"},
    {"FS", "MF"},
    {"FT/g", "RE"},   // Glorioso: the Scattered Islands are run from Reunion
    {"FT/j", "RE"},   // Juan de Nova, Europa: likewise
    {"FT/t", "RE"},   // Tromelin: likewise
    {"FT/w", "TF"},   // Crozet
    {"FT/x", "TF"},   // Kerguelen
    {"FT/z", "TF"},   // Amsterdam & St. Paul
    {"FW", "WF"},
    {"FY", "GF"},
    {"G", "GB"},
    {"GD", "IM"},
    {"GI", "GB"},
    {"GJ", "JE"},
    {"GM", "GB"},
    {"GM/s", "GB"},   // Shetland
    {"GU", "GG"},
    {"GW", "GB"},
    {"H4", "SB"},
    {"H40", "SB"},    // Temotu
    {"HA", "HU"},
    {"HB", "CH"},
    {"HB0", "LI"},
    {"HC", "EC"},
    {"HC8", "EC"},    // Galapagos
    {"HH", "HT"},
    {"HI", "DO"},
    {"HK", "CO"},
    {"HK0/a", "CO"},  // San Andres & Providencia
    {"HK0/m", "CO"},  // Malpelo
    {"HL", "KR"},
    {"HP", "PA"},
    {"HR", "HN"},
    {"HS", "TH"},
    {"HV", "VA"},
    {"HZ", "SA"},
    {"I", "IT"},
    {"IG9", "IT"},    // African Italy
    {"IS", "IT"},     // Sardinia
    {"IT9", "IT"},    // Sicily
    {"J2", "DJ"},
    {"J3", "GD"},
    {"J5", "GW"},
    {"J6", "LC"},
    {"J7", "DM"},
    {"J8", "VC"},
    {"JA", "JP"},
    {"JD/m", "JP"},   // Minami Torishima
    {"JD/o", "JP"},   // Ogasawara
    {"JT", "MN"},
    {"JW", "SJ"},
    {"JW/b", "SJ"},   // Bear Island
    {"JX", "SJ"},     // Jan Mayen
    {"JY", "JO"},
    {"K", "US"},
    {"KG4", "US"},    // Guantanamo Bay keeps US Eastern time
    {"KH0", "MP"},
    {"KH1", ""},      // Baker & Howland: uninhabited, no zone applies
    {"KH2", "GU"},
    {"KH3", "US"},    // Johnston: Hawaii's time (tzdata's Pacific/Johnston is Honolulu)
    {"KH4", "UM"},    // Midway: Pacific/Midway
    {"KH5", ""},      // Palmyra & Jarvis: uninhabited, no zone applies
    {"KH6", "US"},
    {"KH7K", "US"},   // Kure: part of Hawaii
    {"KH8", "AS"},
    {"KH8/s", "AS"},  // Swains Island
    {"KH9", "UM"},    // Wake: Pacific/Wake
    {"KL", "US"},
    {"KP1", ""},      // Navassa: uninhabited, no zone applies
    {"KP2", "VI"},
    {"KP4", "PR"},
    {"KP5", "PR"},    // Desecheo: part of Puerto Rico
    {"LA", "NO"},
    {"LU", "AR"},
    {"LX", "LU"},
    {"LY", "LT"},
    {"LZ", "BG"},
    {"OA", "PE"},
    {"OD", "LB"},
    {"OE", "AT"},
    {"OH", "FI"},
    {"OH0", "AX"},
    {"OJ0", "AX"},    // Market Reef: its Aland half
    {"OK", "CZ"},
    {"OM", "SK"},
    {"ON", "BE"},
    {"OX", "GL"},
    {"OY", "FO"},
    {"OZ", "DK"},
    {"P2", "PG"},
    {"P4", "AW"},
    {"P5", "KP"},
    {"PA", "NL"},
    {"PJ2", "CW"},
    {"PJ4", "BQ"},
    {"PJ5", "BQ"},    // Saba & St. Eustatius
    {"PJ7", "SX"},
    {"PY", "BR"},
    {"PY0F", "BR"},   // Fernando de Noronha
    {"PY0S", "BR"},   // St. Peter & St. Paul
    {"PY0T", "BR"},   // Trindade & Martim Vaz
    {"PZ", "SR"},
    {"R1FJ", "RU"},   // Franz Josef Land
    {"S0", "EH"},
    {"S2", "BD"},
    {"S5", "SI"},
    {"S7", "SC"},
    {"S9", "ST"},
    {"SM", "SE"},
    {"SP", "PL"},
    {"ST", "SD"},
    {"SU", "EG"},
    {"SV", "GR"},
    {"SV/a", "GR"},   // Mount Athos
    {"SV5", "GR"},    // Dodecanese
    {"SV9", "GR"},    // Crete
    {"T2", "TV"},
    {"T30", "KI"},
    {"T31", "KI"},
    {"T32", "KI"},
    {"T33", "KI"},    // Banaba
    {"T5", "SO"},
    {"T7", "SM"},
    {"T8", "PW"},
    {"TA", "TR"},
    {"TA1", "TR"},
    {"TF", "IS"},
    {"TG", "GT"},
    {"TI", "CR"},
    {"TI9", "CR"},    // Cocos Island
    {"TJ", "CM"},
    {"TK", "FR"},     // Corsica
    {"TL", "CF"},
    {"TN", "CG"},
    {"TR", "GA"},
    {"TT", "TD"},
    {"TU", "CI"},
    {"TY", "BJ"},
    {"TZ", "ML"},
    {"UA", "RU"},
    {"UA2", "RU"},    // Kaliningrad
    {"UA9", "RU"},
    {"UK", "UZ"},
    {"UN", "KZ"},
    {"UR", "UA"},
    {"V2", "AG"},
    {"V3", "BZ"},
    {"V4", "KN"},
    {"V5", "NA"},
    {"V6", "FM"},
    {"V7", "MH"},
    {"V8", "BN"},
    {"VE", "CA"},
    {"VK", "AU"},
    {"VK0H", ""},     // Heard Island: tzdata has no zone for HM; Australia's lie 4,500 km away
    {"VK0M", "AU"},   // Macquarie: Antarctica/Macquarie
    {"VK9C", "CC"},
    {"VK9L", "AU"},   // Lord Howe
    {"VK9M", "AU"},   // Mellish Reef
    {"VK9N", "NF"},
    {"VK9W", "AU"},   // Willis Island
    {"VK9X", "CX"},
    {"VP2E", "AI"},
    {"VP2M", "MS"},
    {"VP2V", "VG"},
    {"VP5", "TC"},
    {"VP6", "PN"},
    {"VP6/d", "PN"},  // Ducie
    {"VP8", "FK"},
    {"VP8/g", "GS"},
    {"VP8/h", "AQ"},  // South Shetlands: south of 60 S, Antarctica
    {"VP8/o", "AQ"},  // South Orkneys: likewise
    {"VP8/s", "GS"},
    {"VP9", "BM"},
    {"VQ9", "IO"},
    {"VR", "HK"},
    {"VU", "IN"},
    {"VU4", "IN"},    // Andaman & Nicobar
    {"VU7", "IN"},    // Lakshadweep
    {"XE", "MX"},
    {"XF4", "MX"},    // Revillagigedo
    {"XT", "BF"},
    {"XU", "KH"},
    {"XW", "LA"},
    {"XX9", "MO"},
    {"XZ", "MM"},
    {"YA", "AF"},
    {"YB", "ID"},
    {"YI", "IQ"},
    {"YJ", "VU"},
    {"YK", "SY"},
    {"YL", "LV"},
    {"YN", "NI"},
    {"YO", "RO"},
    {"YS", "SV"},
    {"YU", "RS"},
    {"YV", "VE"},
    {"YV0", "VE"},    // Aves Island
    {"Z2", "ZW"},
    {"Z3", "MK"},
    {"Z6", "RS"},     // Kosovo: no code in tzdata; it keeps Belgrade's time
    {"Z8", "SS"},
    {"ZA", "AL"},
    {"ZB", "GI"},
    {"ZC4", "CY"},    // the UK's base areas keep Cyprus time
    {"ZD7", "SH"},
    {"ZD8", "SH"},    // Ascension
    {"ZD9", "SH"},    // Tristan da Cunha & Gough
    {"ZF", "KY"},
    {"ZK3", "TK"},
    {"ZL", "NZ"},
    {"ZL7", "NZ"},    // Chatham Islands
    {"ZL8", "NZ"},    // Kermadec Islands
    {"ZL9", "NZ"},    // Subantarctic islands
    {"ZP", "PY"},
    {"ZS", "ZA"},
    {"ZS8", "ZA"},    // Prince Edward & Marion
};

}  // namespace

std::span<const EntityCountry> EntityCountries() { return kEntityCountries; }

std::optional<EntityCountry> CountryOfEntity(std::string_view primaryPrefix) {
  const auto it = std::find_if(std::begin(kEntityCountries), std::end(kEntityCountries),
                               [&](const EntityCountry& e) { return e.entity == primaryPrefix; });
  if (it == std::end(kEntityCountries)) return std::nullopt;
  return *it;
}

}  // namespace quivora
