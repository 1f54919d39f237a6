#include "world/call_areas.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "world/portable_call.h"

namespace quivora {
namespace {

constexpr std::array kAreas = {
    // United States.
    CallArea{"K", "", '1', "New England", 41.70, 72.73},
    CallArea{"K", "", '2', "New York & New Jersey", 40.71, 74.01},
    CallArea{"K", "", '3', "PA, MD, DE & DC", 40.27, 76.88},
    CallArea{"K", "", '4', "Southeast USA", 33.75, 84.39},
    CallArea{"K", "", '5', "South Central USA", 32.78, 96.80},
    CallArea{"K", "", '6', "California", 36.78, 119.42},
    CallArea{"K", "", '7', "Northwest & Mountain USA", 43.62, 116.20},
    CallArea{"K", "", '8', "MI, OH & WV", 39.96, 83.00},
    CallArea{"K", "", '9', "IL, IN & WI", 41.88, 87.63},
    CallArea{"K", "", '0', "Central Plains USA", 40.81, 96.68},
    // Canada.
    CallArea{"VE", "", '1', "Nova Scotia", 44.65, 63.57},
    CallArea{"VE", "", '2', "Quebec", 45.50, 73.57},
    CallArea{"VE", "", '3', "Ontario", 43.65, 79.38},
    CallArea{"VE", "", '4', "Manitoba", 49.90, 97.14},
    CallArea{"VE", "", '5', "Saskatchewan", 50.45, 104.61},
    CallArea{"VE", "", '6', "Alberta", 51.05, 114.07},
    CallArea{"VE", "", '7', "British Columbia", 49.28, 123.12},
    CallArea{"VE", "", '8', "Northwest Territories", 62.45, 114.37},
    CallArea{"VE", "", '9', "New Brunswick", 45.96, 66.64},
    CallArea{"VE", "VO", '1', "Newfoundland", 47.56, 52.71},
    CallArea{"VE", "VO", '2', "Labrador", 53.30, 60.33},
    CallArea{"VE", "VY", '0', "Nunavut", 63.75, 68.52},
    CallArea{"VE", "VY", '1', "Yukon", 60.72, 135.06},
    CallArea{"VE", "VY", '2', "Prince Edward Island", 46.24, 63.13},
    // Australia.
    CallArea{"VK", "", '1', "Australian Capital Terr.", -35.28, -149.13},
    CallArea{"VK", "", '2', "New South Wales", -33.87, -151.21},
    CallArea{"VK", "", '3', "Victoria", -37.81, -144.96},
    CallArea{"VK", "", '4', "Queensland", -27.47, -153.03},
    CallArea{"VK", "", '5', "South Australia", -34.93, -138.60},
    CallArea{"VK", "", '6', "Western Australia", -31.95, -115.86},
    CallArea{"VK", "", '7', "Tasmania", -42.88, -147.33},
    CallArea{"VK", "", '8', "Northern Territory", -12.46, -130.84},
    // Japan.
    CallArea{"JA", "", '1', "Japan (Kanto)", 35.68, -139.69},
    CallArea{"JA", "", '2', "Japan (Tokai)", 35.18, -136.91},
    CallArea{"JA", "", '3', "Japan (Kansai)", 34.69, -135.50},
    CallArea{"JA", "", '4', "Japan (Chugoku)", 34.39, -132.46},
    CallArea{"JA", "", '5', "Japan (Shikoku)", 33.84, -132.77},
    CallArea{"JA", "", '6', "Japan (Kyushu, Okinawa)", 33.59, -130.40},
    CallArea{"JA", "", '7', "Japan (Tohoku)", 38.27, -140.87},
    CallArea{"JA", "", '8', "Japan (Hokkaido)", 43.06, -141.35},
    CallArea{"JA", "", '9', "Japan (Hokuriku)", 36.56, -136.66},
    CallArea{"JA", "", '0', "Japan (Shinetsu)", 37.92, -139.04},
    // European Russia; its 8 and 9 are the Perm region the country file counts here.
    CallArea{"UA", "", '1', "European Russia (NW)", 59.94, -30.31},
    CallArea{"UA", "", '3', "European Russia (Central)", 55.76, -37.62},
    CallArea{"UA", "", '4', "European Russia (Volga)", 53.20, -50.15},
    CallArea{"UA", "", '6', "European Russia (South)", 45.04, -38.98},
    CallArea{"UA", "", '8', "European Russia (Perm)", 58.01, -56.25},
    CallArea{"UA", "", '9', "European Russia (Perm)", 58.01, -56.25},
    // Asiatic Russia.
    CallArea{"UA9", "", '9', "Asiatic Russia (Ural, W)", 56.84, -60.61},
    CallArea{"UA9", "", '8', "Asiatic Russia (Siberia)", 55.03, -82.92},
    CallArea{"UA9", "", '0', "Asiatic Russia (East)", 52.29, -104.30},
    // Brazil.
    CallArea{"PY", "", '1', "Brazil (Rio de Janeiro)", -22.91, 43.17},
    CallArea{"PY", "", '2', "Brazil (Sao Paulo)", -23.55, 46.63},
    CallArea{"PY", "", '3', "Brazil (Rio Grande do Sul)", -30.03, 51.23},
    CallArea{"PY", "", '4', "Brazil (Minas Gerais)", -19.92, 43.94},
    CallArea{"PY", "", '5', "Brazil (Parana, Sta Cat.)", -25.43, 49.27},
    CallArea{"PY", "", '6', "Brazil (Bahia, Sergipe)", -12.97, 38.51},
    CallArea{"PY", "", '7', "Brazil (Northeast)", -8.05, 34.88},
    CallArea{"PY", "", '8', "Brazil (North)", -1.46, 48.49},
    // South Africa.
    CallArea{"ZS", "", '1', "South Africa (W Cape)", -33.92, -18.42},
    CallArea{"ZS", "", '2', "South Africa (E Cape)", -33.96, -25.60},
    CallArea{"ZS", "", '3', "South Africa (N Cape)", -28.74, -24.76},
    CallArea{"ZS", "", '4', "South Africa (Free State)", -29.12, -26.21},
    CallArea{"ZS", "", '5', "S. Africa (KwaZulu-Natal)", -29.86, -31.02},
    CallArea{"ZS", "", '6', "South Africa (Gauteng)", -26.20, -28.05},
    // New Zealand.
    CallArea{"ZL", "", '1', "New Zealand (Auckland)", -36.85, -174.76},
    CallArea{"ZL", "", '2', "New Zealand (Wellington)", -41.29, -174.78},
    CallArea{"ZL", "", '3', "New Zealand (Canterbury)", -43.53, -172.64},
    CallArea{"ZL", "", '4', "New Zealand (Otago)", -45.87, -170.50},
    // Mexico.
    CallArea{"XE", "", '1', "Mexico (Central)", 19.43, 99.13},
    CallArea{"XE", "", '2', "Mexico (North)", 25.69, 100.32},
    CallArea{"XE", "", '3', "Mexico (Southeast)", 20.97, 89.62},
    // Chile.
    CallArea{"CE", "", '1', "Chile (Antofagasta)", -23.65, 70.40},
    CallArea{"CE", "", '2', "Chile (Valparaiso)", -33.05, 71.62},
    CallArea{"CE", "", '3', "Chile (Santiago)", -33.45, 70.67},
    CallArea{"CE", "", '4', "Chile (Maule)", -35.43, 71.67},
    CallArea{"CE", "", '5', "Chile (Biobio)", -36.83, 73.05},
    CallArea{"CE", "", '6', "Chile (Los Rios)", -39.81, 73.24},
    CallArea{"CE", "", '7', "Chile (Aysen)", -45.57, 72.07},
    CallArea{"CE", "", '8', "Chile (Magallanes)", -53.16, 70.91},
};

}  // namespace

std::span<const CallArea> CallAreas() { return kAreas; }

const CallArea* CallAreaOf(std::string_view entityPrefix, std::string_view call) {
  const std::size_t at = AreaDigitPosition(call);
  if (at == std::string_view::npos) return nullptr;
  const CallArea* found = nullptr;
  for (const CallArea& area : kAreas) {
    if (area.entity != entityPrefix || area.digit != call[at] || !call.starts_with(area.letters)) continue;
    if (found == nullptr || area.letters.size() > found->letters.size()) found = &area;
  }
  return found;
}

namespace {

// The blocks of calls one country holds: a first text alone (when alone is
// set) or followed by one of the second letters, then the digit (one of
// digits, or any when empty). A call of such a block reads as the country's
// base with the same digit: in the countries numbered by call area the digit
// is the area, in the others it keeps what it names there (EA8 the Canary
// Islands, OH0 Aland), and elsewhere the base's own line serves. Letters a
// country gives another place are left out of its main blocks (the United
// States' H, L and P, which are read as KH, KL and KP; Canada's VO, VY and
// CY; Finland's OJ0, Market Reef). The first block that fits decides, so
// the narrower ones come first.
struct AreaBlock {
  std::string_view first;
  std::string_view seconds;
  bool alone = false;
  std::string_view base;
  std::string_view digits = "";
  // Digits whose line of the base names a place these calls are not (VK0
  // Antarctica, while VJ0 calls are on the mainland): the base alone serves.
  std::string_view baseOnly = "";
  // Digits whose line goes by the letter after the digit as well: Russia's
  // R9F (Perm, counted in Europe) beside R9, Brazil's PY0F (Fernando de
  // Noronha) beside the mainland's PY0.
  std::string_view byLetter = "";
};

constexpr std::string_view kAnyDigit = "0123456789";

constexpr AreaBlock kAreaBlocks[] = {
    // United States: K, N and W alone and with a second letter, AA-AK.
    {"K", "ABCDEFGIJKMNOQRSTUVWXYZ", true, "K"},
    {"N", "ABCDEFGIJKMNOQRSTUVWXYZ", true, "K"},
    {"W", "ABCDEFGIJKMNOQRSTUVWXYZ", true, "K"},
    {"A", "ABCDEFGIJK", false, "K"},
    // The United States' Pacific (KH6 Hawaii, KH2 Guam), Alaska and
    // Caribbean (KP4 Puerto Rico) blocks, whose digit names the island.
    {"A", "H", false, "KH"},
    {"N", "H", false, "KH"},
    {"W", "H", false, "KH"},
    {"A", "L", false, "KL"},
    {"N", "L", false, "KL"},
    {"W", "L", false, "KL"},
    {"N", "P", false, "KP"},
    {"W", "P", false, "KP"},
    // Kaliningrad's district 2 (RA2, UA2-UI2), then Russia: R and U alone
    // (U5 is Ukraine's), RA-RZ, UA-UI.
    {"R", "A", false, "UA", "2"},
    {"U", "ABCDEFGHI", false, "UA", "2"},
    {"R", "ACDEFGIJKLMNOQTUVWXYZ", true, "R", "", "", kAnyDigit},
    {"U", "", true, "UR", "5"},
    {"U", "ABCDEFGHI", true, "R", "", "", kAnyDigit},
    // Japan.
    {"J", "AEFGHIJKLMNOPQRS", false, "JA"},
    {"7", "JKLMN", false, "JA"},
    {"8", "JKLMN", false, "JA"},
    // Canada.
    {"V", "ABCDEFGX", false, "VE"},
    {"C", "FGHIJKZ", false, "VE"},
    {"X", "JKLMNO", false, "VE"},
    // Australia.
    {"V", "I", false, "VK"},
    {"V", "JL", false, "VK", "", "09"},
    {"A", "X", false, "VK"},
    // Brazil.
    {"P", "PQRSTUVWXY", false, "PY", "", "", "0"},
    {"Z", "VWXYZ", false, "PY", "", "", "0"},
    // South Africa, New Zealand.
    {"Z", "RTU", false, "ZS", "", "7"},
    {"Z", "K", false, "ZL", "", "5789"},
    {"Z", "M", false, "ZL", "", "9"},
    // Mexico.
    {"X", "ABCDEFGHI", false, "XE"},
    {"4", "ABC", false, "XE"},
    {"6", "DEFGHIJ", false, "XE"},
    // Chile.
    {"C", "ABCD", false, "CE", "", "9"},
    {"X", "Q", false, "CE", "", "9"},
    {"X", "R", false, "CE"},
    {"3", "G", false, "CE", "", "9"},
    // Countries whose digit names the island group whatever the block:
    // Spain (EA6 Balearic, EA8 Canary, EA9 Ceuta & Melilla), Portugal (CT3
    // Madeira, CT8 Azores), Greece (SV5 Dodecanese, SV9 Crete), Malaysia
    // (9M2 West, 9M6 and 9M8 East), Finland (OH0 Aland), Colombia (HK0 San
    // Andres), Ecuador (HC8 Galapagos), Costa Rica (TI9 Cocos), Venezuela
    // (YV0 Aves), India (VU4 Andaman, VU7 Lakshadweep).
    {"E", "ABCDEFGH", false, "EA"},
    {"A", "MNO", false, "EA"},
    {"C", "QRST", false, "CT"},
    {"S", "VWXYZ", false, "SV"},
    {"9", "MW", false, "9M"},
    {"O", "FGI", false, "OH"},
    {"O", "J", false, "OH", "123456789"},
    {"H", "JK", false, "HK"},
    {"5", "JK", false, "HK"},
    {"H", "CD", false, "HC"},
    {"T", "EI", false, "TI"},
    {"Y", "VWXY", false, "YV"},
    {"4", "M", false, "YV"},
    {"A", "TUVW", false, "VU", "", "47"},
    {"V", "TUVW", false, "VU", "", "47"},
    {"8", "TUVWXY", false, "VU", "", "47"},
    // Countries with several blocks and one line.
    {"L", "ABCDEFGHIJKLMN", false, "LA"},
    {"S", "ABCDEFGHIJKLM", false, "SM"},
    {"7", "S", false, "SM"},
    {"8", "S", false, "SM"},
    {"D", "ABCDEFGHIJKLMNOPQR", false, "DL"},
    {"Y", "", true, "DL", "23456789"},
    {"E", "IJ", false, "EI"},
    {"U", "RSTUVWXYZ", false, "UR"},
    {"E", "MNO", false, "UR"},
    {"B", "MNOPQUVWX", false, "BV"},
    {"D", "ST", false, "HL"},
    {"D", "", true, "HL", "789"},
    {"6", "KLMN", false, "HL"},
    {"D", "UVWXYZ", false, "DU"},
    {"4", "DEFGHI", false, "DU"},
    {"Y", "BCDEFGH", false, "YB"},
    {"7", "ABCDEFGHI", false, "YB"},
    {"8", "ABCDEFGHI", false, "YB"},
    {"P", "KLMNO", false, "YB"},
    {"5", "CDEFG", false, "CN"},
    {"H", "OP", false, "HP"},
    {"3", "EF", false, "HP"},
    {"H", "", true, "HP", "389"},
    {"O", "ABC", false, "OA"},
    {"4", "T", false, "OA"},
    {"C", "VWX", false, "CX"},
    {"L", "OPQRSTUVW", false, "LU"},
    {"A", "YZ", false, "LU"},
    {"H", "Z", false, "HZ"},
    {"7", "Z", false, "HZ"},
    {"8", "Z", false, "HZ"},
    {"S", "NOQR", false, "SP"},
    {"3", "Z", false, "SP"},
    {"H", "F", false, "SP"},
    {"T", "HMOPQVX", false, "F"},
    {"P", "ABCDEFGHI", false, "PA"},
    {"O", "NOPQRST", false, "ON"},
    {"O", "UV", false, "OZ"},
    {"O", "L", false, "OK"},
    {"T", "BC", false, "TA"},
    {"Y", "M", false, "TA"},
    {"Y", "PQR", false, "YO"},
    {"Y", "T", false, "YU"},
    {"H", "G", false, "HA"},
    {"H", "E", false, "HB"},
    {"E", "VW", false, "EU"},
    {"U", "OPQ", false, "UN"},
    {"U", "JLM", false, "UK"},
    {"4", "Z", false, "4X"},
    {"C", "LM", false, "CO"},
    {"H", "Q", false, "HR"},
    {"4", "K", false, "4J"},
    {"A", "QRS", false, "AP"},
    {"6", "PQRS", false, "AP"},
    {"9", "BCD", false, "EP"},
    {"E", "Q", false, "EP"},
    {"9", "OPRST", false, "9Q"},
    {"5", "Y", false, "5Z"},
    {"9", "EF", false, "ET"},
    {"5", "I", false, "5H"},
    {"5", "O", false, "5N"},
    {"5", "S", false, "5R"},
    {"6", "X", false, "5R"},
    {"T", "S", false, "3V"},
    {"4", "V", false, "HH"},
    {"5", "LM", false, "EL"},
    {"6", "Z", false, "EL"},
    {"9", "I", false, "9J"},
};

bool BlockFits(const AreaBlock& block, std::string_view letters) {
  if (!letters.starts_with(block.first)) return false;
  const std::string_view rest = letters.substr(block.first.size());
  return rest.empty() ? block.alone : rest.size() == 1 && block.seconds.find(rest[0]) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> MainPrefixOfBlock(std::string_view letters) {
  if (letters.empty() || AreaDigitPosition(letters) != std::string_view::npos) return std::nullopt;
  for (const AreaBlock& block : kAreaBlocks) {
    // Blocks of some digits only (UA2 Kaliningrad, U5 Ukraine) are not the
    // block's letters alone.
    if (!block.digits.empty() || !BlockFits(block, letters)) continue;
    if (letters == block.base) return std::nullopt;
    return std::string(block.base);
  }
  return std::nullopt;
}

std::optional<AreaReading> ReadAreaCall(std::string_view call) {
  const std::size_t at = AreaDigitPosition(call);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view letters = call.substr(0, at);
  for (const AreaBlock& block : kAreaBlocks) {
    if (!BlockFits(block, letters)) continue;
    if (!block.digits.empty() && block.digits.find(call[at]) == std::string_view::npos) continue;
    if (letters == block.base) return std::nullopt;
    AreaReading reading;
    reading.read = std::string(block.base) + std::string(call.substr(at));
    reading.blockLength = block.first.size() + (block.alone ? 0 : 1);
    reading.baseLength = block.base.size();
    // The line searched: the base alone, with the digit, or with the digit
    // and the letter after it.
    const std::size_t keyDigits = block.baseOnly.find(call[at]) != std::string_view::npos ? 0
                                  : block.byLetter.find(call[at]) != std::string_view::npos ? 2
                                                                                           : 1;
    reading.keyText = reading.read.substr(0, reading.baseLength + keyDigits);
    constexpr std::string_view kNumberedByArea[] = {"K", "R", "JA", "VE", "VK", "PY", "ZS", "ZL", "XE", "CE"};
    reading.callArea = std::find(std::begin(kNumberedByArea), std::end(kNumberedByArea), block.base) !=
                       std::end(kNumberedByArea);
    return reading;
  }
  return std::nullopt;
}

}  // namespace quivora
