#!/usr/bin/env python3
"""Generates data/worldmap.pic and data/PIXELS.DAT, the world map screen.

Source: the GSHHG coastlines (crude resolution) of the Debian package
gmt-gshhg-low, read through `gmt coast` of the package gmt.
Licence of the source: LGPL-3+, Copyright 2014 The GMT Team
(see /usr/share/doc/gmt-gshhg-low/copyright).

The map fills the 640 x 200 two-colour screen: coastlines (and large lakes)
as outlines in colour 1 over a dotted 30-degree graticule, so that a target
ring drawn in colour 1 stays visible over land. Columns follow the program's
longitude rule, x = 316 - 1.7 * longitude (west positive), so 180 W is at
x = 10 and 180 E at x = 622; the few columns beyond those show the world
continued across the date line, which is what the column-to-longitude rule
reads there.

Rows use a Miller cylindrical projection from 90 N (top of row 0) to 90 S
(bottom of row 167), scaled to those 168 rows: a 640 x 200 screen seen at 4:3
has pixels 2.4 times as tall as wide, and this keeps shapes near their true
look while giving the populated middle latitudes more rows than a plain
equirectangular map. Rows 168-199 stay free for the text rows 22-25 and
repeat the southernmost latitude in PIXELS.DAT.

PIXELS.DAT: 200 lines, the whole-degree latitude of each row's centre in
the free number form (" 90", "-5"), CR LF line ends.
worldmap.pic: a BSAVE image of CGA 640 x 200 video memory: byte 0xFD,
segment 0xB800, offset 0, length 16384 (each little-endian 16 bits), then
the two 8192-byte banks (even rows, odd rows), 80 bytes a row, leftmost
pixel in the most significant bit, 192 zero bytes after each row bank.

Usage: make_worldmap.py [--preview out.png] [data folder]
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 640, 200
MAP_ROWS = 168
PIXELS_PER_DEGREE = 1.7
ZERO_COLUMN = 316


def miller(latitude):
    return 1.25 * math.log(math.tan(math.pi / 4 + 0.4 * math.radians(latitude)))


def inverse_miller(y):
    return math.degrees(2.5 * math.atan(math.exp(0.8 * y)) - 0.625 * math.pi)


MILLER_TOP = miller(90.0)


def row_of(latitude):
    """Continuous row coordinate: 0 at 90 N, MAP_ROWS at 90 S."""
    return (MILLER_TOP - miller(max(-89.999, min(89.999, latitude)))) / (2 * MILLER_TOP) * MAP_ROWS


def latitude_of_row(row):
    return inverse_miller(MILLER_TOP - row / MAP_ROWS * 2 * MILLER_TOP)


def column_of(east_longitude):
    return ZERO_COLUMN + PIXELS_PER_DEGREE * east_longitude


def pixel_latitudes():
    rows = [int(round(latitude_of_row(y + 0.5))) for y in range(MAP_ROWS)]
    rows += [rows[-1]] * (HEIGHT - MAP_ROWS)
    return rows


def coastlines():
    """Coastline polylines as lists of (east longitude, latitude)."""
    with tempfile.TemporaryDirectory() as scratch:  # gmt leaves its session files there
        out = subprocess.run(["gmt", "coast", "-Rd", "-Dc", "-W", "-M", "-A5000/1/2"], cwd=scratch,
                             check=True, capture_output=True, text=True).stdout
    lines, current = [], []
    for text in out.splitlines():
        if text.startswith(">"):
            if current:
                lines.append(current)
            current = []
        elif text.strip():
            lon, lat = map(float, text.split()[:2])
            current.append((lon, lat))
    if current:
        lines.append(current)
    return lines


class Screen:
    def __init__(self):
        self.bits = [[0] * WIDTH for _ in range(HEIGHT)]

    def plot(self, x, y):
        if 0 <= x < WIDTH and 0 <= y < MAP_ROWS:
            self.bits[y][x] = 1

    def line(self, x0, y0, x1, y1):
        steps = max(1, int(math.ceil(max(abs(x1 - x0), abs(y1 - y0)) * 2)))
        for i in range(steps + 1):
            t = i / steps
            self.plot(int(math.floor(x0 + (x1 - x0) * t)), int(math.floor(y0 + (y1 - y0) * t)))

    def video_memory(self):
        memory = bytearray(16384)
        for y in range(HEIGHT):
            base = (y % 2) * 0x2000 + (y // 2) * 80
            for byte in range(80):
                value = 0
                for bit in range(8):
                    value = (value << 1) | self.bits[y][byte * 8 + bit]
                memory[base + byte] = value
        return bytes(memory)


def draw_map(screen):
    for lon in range(-180, 181, 30):
        for shift in (-360, 0, 360):
            x = int(math.floor(column_of(lon + shift)))
            for y in range(0, MAP_ROWS, 3):
                screen.plot(x, y)
    for lat in range(-60, 61, 30):
        y = int(math.floor(row_of(lat)))
        for x in range(0, WIDTH, 4):
            screen.plot(x, y)
    for polyline in coastlines():
        for (lon0, lat0), (lon1, lat1) in zip(polyline, polyline[1:]):
            if abs(lon1 - lon0) > 180:
                continue
            for shift in (-360, 0, 360):
                screen.line(column_of(lon0 + shift), row_of(lat0), column_of(lon1 + shift), row_of(lat1))


def write_png(path, screen):
    """A 640 x 480 preview: each screen row repeated as it shows at 4:3."""
    raw = bytearray()
    for out_row in range(480):
        y = int(out_row * HEIGHT / 480)
        raw.append(0)
        raw.extend(255 if bit else 0 for bit in screen.bits[y])

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, 480, 8, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def free_number(value):
    return (" " if value >= 0 else "") + str(value)


def main():
    args = sys.argv[1:]
    preview = None
    if args[:1] == ["--preview"]:
        preview, args = args[1], args[2:]
    folder = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

    rows = pixel_latitudes()
    assert all(a >= b for a, b in zip(rows, rows[1:]))
    with open(os.path.join(folder, "PIXELS.DAT"), "wb") as f:
        f.write("".join(free_number(v) + "\r\n" for v in rows).encode("ascii"))

    screen = Screen()
    draw_map(screen)
    with open(os.path.join(folder, "worldmap.pic"), "wb") as f:
        f.write(struct.pack("<BHHH", 0xFD, 0xB800, 0, 16384) + screen.video_memory())
    if preview:
        write_png(preview, screen)


if __name__ == "__main__":
    main()
