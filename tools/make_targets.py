#!/usr/bin/env python3
"""Generates data/TARGETS.DAT, the shipped target database.

Source: cty.dat, the amateur radio country file by Jim Reisert AD1C
(https://www.country-files.com), as shipped in the Debian package
hamradio-files at /usr/share/hamradio-files/cty.dat.
Licence of the source: MIT, Copyright (c) 1994- Jim Reisert AD1C
(see /usr/share/doc/hamradio-files/copyright).

What the file holds, at most 580 lines (the program holds 600; the rest is
left for the operator's own entries):
  1. every entity of cty.dat under its primary prefix (upper-cased; the "*"
     of prefixes that count for one award list only is dropped), with the
     entity's position and UTC offset;
  2. call areas of large countries (W0..W9 and others) with representative
     positions chosen here, so that ordinary call signs find their region by
     the longest matching prefix;
  3. alternative prefixes of big countries taken from cty.dat's alias lists,
     in the order of ALIASES below, as long as lines remain. An alias that
     the table already resolves to the same entity is left out.

Line layout (columns from 1): key 1-16, name 17-56, blank 57, latitude text
right-aligned in 58-65, blanks in 66-67, longitude text right-aligned in
68-75, whole-hour UTC offset right-aligned in 76-80; CR LF line ends; lines
sorted by key in character-code order. A three-digit longitude has no blank
before its hemisphere letter ("151d12mE") so that column 67 stays blank.

cty.dat longitudes are positive west, like TARGETS.DAT; its UTC offsets have
the opposite sign (Japan -9.0 there is +9 here). Offsets are rounded to whole
hours, halves to the even hour, as the program does when it loads them.

Usage: make_targets.py [cty.dat] [output]
"""

import os
import re
import sys

# The program holds 600 lines; 20 are left free for the operator's own
# entries, which the database editor could not add to a full file.
MAX_LINES = 600 - 20

# Call areas: key, name, latitude (north +), longitude (west +), UTC offset.
CALL_AREAS = [
    # United States: the W areas and the same areas under K.
    ("W1", "New England", 41.70, 72.73, -5),
    ("W2", "New York & New Jersey", 40.71, 74.01, -5),
    ("W3", "PA, MD, DE & DC", 40.27, 76.88, -5),
    ("W4", "Southeast USA", 33.75, 84.39, -5),
    ("W5", "South Central USA", 32.78, 96.80, -6),
    ("W6", "California", 36.78, 119.42, -8),
    ("W7", "Northwest & Mountain USA", 43.62, 116.20, -7),
    ("W8", "MI, OH & WV", 39.96, 83.00, -5),
    ("W9", "IL, IN & WI", 41.88, 87.63, -6),
    ("W0", "Central Plains USA", 40.81, 96.68, -6),
    # Canada.
    ("VE1", "Nova Scotia", 44.65, 63.57, -4),
    ("VE2", "Quebec", 45.50, 73.57, -5),
    ("VE3", "Ontario", 43.65, 79.38, -5),
    ("VE4", "Manitoba", 49.90, 97.14, -6),
    ("VE5", "Saskatchewan", 50.45, 104.61, -6),
    ("VE6", "Alberta", 51.05, 114.07, -7),
    ("VE7", "British Columbia", 49.28, 123.12, -8),
    ("VE8", "Northwest Territories", 62.45, 114.37, -7),
    ("VE9", "New Brunswick", 45.96, 66.64, -4),
    ("VO1", "Newfoundland", 47.56, 52.71, -3.5),
    ("VO2", "Labrador", 53.30, 60.33, -4),
    ("VY0", "Nunavut", 63.75, 68.52, -5),
    ("VY1", "Yukon", 60.72, 135.06, -7),
    ("VY2", "Prince Edward Island", 46.24, 63.13, -4),
    # Australia.
    ("VK1", "Australian Capital Terr.", -35.28, -149.13, 10),
    ("VK2", "New South Wales", -33.87, -151.21, 10),
    ("VK3", "Victoria", -37.81, -144.96, 10),
    ("VK4", "Queensland", -27.47, -153.03, 10),
    ("VK5", "South Australia", -34.93, -138.60, 9.5),
    ("VK6", "Western Australia", -31.95, -115.86, 8),
    ("VK7", "Tasmania", -42.88, -147.33, 10),
    ("VK8", "Northern Territory", -12.46, -130.84, 9.5),
    # Japan.
    ("JA1", "Japan (Kanto)", 35.68, -139.69, 9),
    ("JA2", "Japan (Tokai)", 35.18, -136.91, 9),
    ("JA3", "Japan (Kansai)", 34.69, -135.50, 9),
    ("JA4", "Japan (Chugoku)", 34.39, -132.46, 9),
    ("JA5", "Japan (Shikoku)", 33.84, -132.77, 9),
    ("JA6", "Japan (Kyushu, Okinawa)", 33.59, -130.40, 9),
    ("JA7", "Japan (Tohoku)", 38.27, -140.87, 9),
    ("JA8", "Japan (Hokkaido)", 43.06, -141.35, 9),
    ("JA9", "Japan (Hokuriku)", 36.56, -136.66, 9),
    ("JA0", "Japan (Shinetsu)", 37.92, -139.04, 9),
    # Russia: European areas and the far eastern one (UA9 is an entity).
    ("UA1", "European Russia, NW", 59.94, -30.31, 3),
    ("UA3", "European Russia, Central", 55.76, -37.62, 3),
    ("UA4", "European Russia, Volga", 53.20, -50.15, 4),
    ("UA6", "European Russia, South", 45.04, -38.98, 3),
    ("UA0", "Asiatic Russia, East", 52.29, -104.30, 8),
    # Brazil.
    ("PY1", "Brazil (Rio de Janeiro)", -22.91, 43.17, -3),
    ("PY2", "Brazil (Sao Paulo)", -23.55, 46.63, -3),
    ("PY3", "Brazil (Rio Grande do Sul)", -30.03, 51.23, -3),
    ("PY4", "Brazil (Minas Gerais)", -19.92, 43.94, -3),
    ("PY5", "Brazil (Parana, Sta Cat.)", -25.43, 49.27, -3),
    ("PY6", "Brazil (Bahia, Sergipe)", -12.97, 38.51, -3),
    ("PY7", "Brazil (Northeast)", -8.05, 34.88, -3),
    ("PY8", "Brazil (North)", -1.46, 48.49, -3),
    # South Africa.
    ("ZS1", "South Africa (W Cape)", -33.92, -18.42, 2),
    ("ZS2", "South Africa (E Cape)", -33.96, -25.60, 2),
    ("ZS3", "South Africa (N Cape)", -28.74, -24.76, 2),
    ("ZS4", "South Africa (Free State)", -29.12, -26.21, 2),
    ("ZS5", "S. Africa (KwaZulu-Natal)", -29.86, -31.02, 2),
    ("ZS6", "South Africa (Gauteng)", -26.20, -28.05, 2),
    # New Zealand.
    ("ZL1", "New Zealand (Auckland)", -36.85, -174.76, 12),
    ("ZL2", "New Zealand (Wellington)", -41.29, -174.78, 12),
    ("ZL3", "New Zealand (Canterbury)", -43.53, -172.64, 12),
    ("ZL4", "New Zealand (Otago)", -45.87, -170.50, 12),
    # Mexico.
    ("XE1", "Mexico (Central)", 19.43, 99.13, -6),
    ("XE2", "Mexico (North)", 25.69, 100.32, -6),
    ("XE3", "Mexico (Southeast)", 20.97, 89.62, -6),
]

# K0..K9 share the positions of W0..W9.
CALL_AREAS += [("K" + key[1], name, lat, lon, off)
               for key, name, lat, lon, off in CALL_AREAS if re.fullmatch(r"W\d", key)]

# Alternative prefixes, most useful first; each must be a plain alias in
# cty.dat, and the entity it belongs to comes from cty.dat.
ALIASES = """
W N AA AB AC AD AE AF AG AI AJ AK AL NL WL
M 2E MM 2M MW 2W MI 2I MJ 2J MU 2U MD 2D
DB DC DD DF DG DH DJ DK DM DN DO DA
R U R0 R8 R9 RA0 RA9 RK9 RN9 RU9 RV9 RW9 RX9 RZ9 RV0 RW0 RZ0 UA8 RA2 UP UQ
JE JF JG JH JI JJ JK JL JM JN JO JP JQ JR JS 7K 7L 7M 7N
EB EC ED EE EF EG EH EC8
US UT UX UY UZ EM EN EO UU
SQ SO SN SR HF 3Z
VA IW9 IU9 TM
PP PR PS PT PU PV PW
LW
PB PD PE PH PI
OO OT
SA SK SL
OF OG OU OV 5P 5Q
4Z ZR ZU CQ CR CS EJ
OL HE HG
BA BD BG BH BI BM BU BX
DV DW DX DY DZ 4F 4G 4I
YC YD YE YF YG YH
DS 6K 6L
YP YQ YR SX SY SZ SW J4
XA XB XC XF 4A 4B 4C 6D 6E 6F 6J
AT AU VT VV VW 8T 8U
CA CB CC CD XQ XR 3G
EV EW UO UJ UL UM TB TC YM YT CV CW
ZT ZM VI AX
YW YX YY 4M OB OC 4T HJ 5J 5K CL CO T4
SS 6A 6B 7Z 8Z EQ 9B 9C 9D 9W E2 4P 4Q 4R
6P 6Q 6R 6S AQ AR AS 5C 5D 5E 5F 5G 7R 7T 7U 7V 7W 7Y TS
""".split()


def read_cty(path):
    """Entities of cty.dat: name, latitude, longitude (west +), offset (east +),
    primary prefix and the plain alias prefixes (exact calls left out)."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    entities = []
    for record in text.split(";"):
        if not record.strip():
            continue
        head, _, rest = record.strip("\r\n").partition("\n")
        fields = [x.strip() for x in head.split(":")]
        name, lat, lon, off, prefix = fields[0], fields[4], fields[5], fields[6], fields[7]
        aliases = []
        for alias in re.sub(r"\s", "", rest).split(","):
            if alias and not alias.startswith("="):
                aliases.append(re.sub(r"[(\[<{~].*", "", alias).upper())
        entities.append({
            "name": name,
            "lat": float(lat),
            "lon": float(lon),
            "off": -float(off),
            "key": prefix.lstrip("*").upper(),
            "aliases": aliases,
        })
    return entities


def degrees_text(value, positive, negative, width):
    """Degrees and minutes such as "42d58m N"; squeezed to width if needed."""
    total = round(abs(value) * 60)
    text = "%dd%02dm %s" % (total // 60, total % 60, positive if value >= 0 else negative)
    if len(text) > width:
        text = text.replace(" ", "")
    assert len(text) <= width, text
    return text.rjust(width)


def whole_hours(offset):
    return int(round(offset))  # Python rounds halves to even


def format_line(key, name, lat, lon, off):
    assert "-" not in key and 0 < len(key) <= 16, key
    assert len(name) <= 40, name
    line = (key.ljust(16) + name.ljust(40) + " " + degrees_text(lat, "N", "S", 8) + "  "
            + degrees_text(lon, "W", "E", 8) + str(whole_hours(off)).rjust(5))
    assert len(line) == 80, line
    return line


def resolve(table, call):
    """Longest matching key, as the program's prefix search finds it."""
    while call:
        if call in table:
            return table[call]
        call = call[:-1]
    return None


def build(entities):
    owner = {}
    for index, entity in enumerate(entities):
        owner[entity["key"]] = index
    for index, entity in enumerate(entities):
        for alias in entity["aliases"]:
            owner.setdefault(alias, index)

    table = {}  # key -> (entity index or None, name, lat, lon, offset)
    for index, entity in enumerate(entities):
        assert entity["key"] not in table, entity["key"]
        table[entity["key"]] = (index, entity["name"], entity["lat"], entity["lon"], entity["off"])

    # A call area counts as its country's entity.
    for key, name, lat, lon, off in CALL_AREAS:
        country = resolve(owner, key)
        assert country is not None and key not in table, key
        table[key] = (country, name, lat, lon, off)

    left_out = []
    for alias in ALIASES:
        index = owner.get(alias)
        assert index is not None, "not an alias in cty.dat: " + alias
        assert alias in entities[index]["aliases"] or alias == entities[index]["key"], alias
        found = resolve(table, alias)
        if alias in table or (found is not None and found[0] == index):
            continue
        if len(table) >= MAX_LINES:
            left_out.append(alias)
            continue
        entity = entities[index]
        table[alias] = (index, entity["name"], entity["lat"], entity["lon"], entity["off"])
    return table, owner, left_out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hamradio-files/cty.dat"
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "data", "TARGETS.DAT")
    entities = read_cty(source)
    table, owner, left_out = build(entities)

    keys = sorted(table, key=lambda k: k.encode("ascii"))
    lines = [format_line(k, *table[k][1:]) for k in keys]
    with open(target, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))

    # How well plain cty.dat prefixes resolve to their own entity.
    hits = sum(1 for alias, index in owner.items() if (resolve(table, alias) or (None,))[0] == index)
    print("%s: %d lines (%d entities, %d call areas, %d alternative prefixes)"
          % (target, len(lines), len(entities), len(CALL_AREAS),
             len(lines) - len(entities) - len(CALL_AREAS)))
    print("cty.dat prefixes resolving to their own country: %d of %d" % (hits, len(owner)))
    if left_out:
        print("left out for lack of room: " + " ".join(left_out))


if __name__ == "__main__":
    main()
