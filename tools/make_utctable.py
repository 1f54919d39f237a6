#!/usr/bin/env python3
"""Write data/UTCTABLE.DAT, the local time to UTC table of the UTC
Conversion viewer, from the system's tzdata time-zone rules.

The table has one row per UTC hour and one column of local times per
North American zone, once for standard time and once for daylight time.
Before writing, the script checks the facts the file states in words:
that each daylight-saving zone changes at 2 AM local time on the second
Sunday of March and the first Sunday of November, and that the zones
said to keep standard time all year do so.

Usage: tools/make_utctable.py [--updated YYYY-MM-DD] [--output PATH]
"""

import argparse
import datetime as dt
import pathlib
import sys
from zoneinfo import ZoneInfo

# (tz name, region shown in the legend); the column titles are the
# zones' own abbreviations from tzdata.
ZONES = [
    ("America/St_Johns", "Newfoundland"),
    ("America/Halifax", "Atlantic"),
    ("America/New_York", "Eastern"),
    ("America/Chicago", "Central"),
    ("America/Denver", "Mountain"),
    ("America/Los_Angeles", "Pacific"),
    ("America/Anchorage", "Alaska"),
    ("Pacific/Honolulu", "Hawaii"),
]

# Places said in the file to keep standard time all year.
NO_DAYLIGHT = [
    ("Pacific/Honolulu", "Hawaii"),
    ("America/Phoenix", "most of Arizona"),
    ("America/Regina", "most of Saskatchewan"),
]

MAX_COLUMNS = 68
CELL = 7
UTC = dt.timezone.utc


def nth_sunday(year, month, n):
    first = dt.date(year, month, 1)
    return first + dt.timedelta(days=(6 - first.weekday()) % 7 + 7 * (n - 1))


def transitions(zone, year):
    """Local wall-clock times (in the offset in force before the change)
    at which the zone's UTC offset changes during the year."""
    found = []
    t = dt.datetime(year, 1, 1, tzinfo=UTC)
    end = dt.datetime(year + 1, 1, 1, tzinfo=UTC)
    before = t.astimezone(zone).utcoffset()
    while t < end:
        nxt = t + dt.timedelta(hours=1)
        after = nxt.astimezone(zone).utcoffset()
        if after != before:
            # The change falls on a whole minute inside this hour.
            change = t
            while change.astimezone(zone).utcoffset() == before:
                change += dt.timedelta(minutes=1)
            found.append((change + before).replace(tzinfo=None))
        before = after
        t = nxt
    return found


def check_daylight_rule(name, year):
    """Return the (start, end) dates of daylight time for the zone in the
    year, or stop if its changes differ from the rule the file states."""
    zone = ZoneInfo(name)
    changes = transitions(zone, year)
    expected = [nth_sunday(year, 3, 2), nth_sunday(year, 11, 1)]
    got = [c.date() for c in changes]
    hours = [(c.hour, c.minute) for c in changes]
    if got != expected or hours != [(2, 0), (2, 0)]:
        sys.exit(f"{name} {year}: changes {changes} differ from the "
                 "second-Sunday-of-March / first-Sunday-of-November rule")
    return expected


def check_no_daylight(name, year):
    zone = ZoneInfo(name)
    if transitions(zone, year):
        sys.exit(f"{name} {year}: has offset changes, expected none")


def offset_text(offset):
    minutes = int(offset.total_seconds() // 60)
    sign = "-" if minutes < 0 else "+"
    h, m = divmod(abs(minutes), 60)
    return f"{sign}{h}" + (f":{m:02d}" if m else "")


def table(day, title):
    """Rows for one reference day: UTC hour and the local time in each
    zone, a '*' marking a local time on the day before the UTC date."""
    utc_day = dt.datetime(day.year, day.month, day.day, tzinfo=UTC)
    zones = [ZoneInfo(name) for name, _ in ZONES]
    heads = ["UTC"] + [utc_day.astimezone(z).tzname() for z in zones]
    offs = [""] + [offset_text(utc_day.astimezone(z).utcoffset())
                   for z in zones]
    lines = [title, ""]
    lines.append("".join(h.rjust(CELL) for h in heads).rstrip())
    lines.append("".join(o.rjust(CELL) for o in offs).rstrip())
    lines.append("".join(("-" * 5).rjust(CELL) for _ in heads))
    for hour in range(24):
        t = utc_day + dt.timedelta(hours=hour)
        cells = [f"{hour:02d}00 "]
        for z in zones:
            local = t.astimezone(z)
            if local.date() > t.date():
                sys.exit(f"{local.tzname()} is ahead of UTC; the table "
                         "has no mark for the next day")
            mark = "*" if local.date() < t.date() else " "
            cells.append(f"{local.hour:02d}{local.minute:02d}{mark}")
        lines.append("".join(c.rjust(CELL) for c in cells).rstrip())
    return lines


def tzdata_version():
    zi = pathlib.Path("/usr/share/zoneinfo/tzdata.zi")
    if zi.exists():
        first = zi.read_text(encoding="ascii").splitlines()[0]
        if first.startswith("# version "):
            return first[len("# version "):].strip()
    return "system"


def build(updated):
    # The two daylight periods that have not yet ended on the date of
    # the file, and the years of the two reference days.
    dst_zones = [n for n, _ in ZONES if n != "Pacific/Honolulu"]
    years = []
    year = updated.year
    while len(years) < 2:
        periods = {n: check_daylight_rule(n, year) for n in dst_zones}
        if periods[dst_zones[0]][1] > updated:
            years.append((year, periods[dst_zones[0]]))
        year += 1
    for y, _ in years:
        for name, _ in NO_DAYLIGHT:
            check_no_daylight(name, y)
    ref_year = years[0][0]

    def fmt(d):
        return f"{d.day} {('Mar', 'Nov')[d.month == 11]}"

    legend = []
    for name, region in ZONES:
        z = ZoneInfo(name)
        std = dt.datetime(ref_year, 1, 15, tzinfo=UTC).astimezone(z)
        day = dt.datetime(ref_year, 7, 15, tzinfo=UTC).astimezone(z)
        names = std.tzname()
        if day.tzname() != std.tzname():
            names += "/" + day.tzname()
        legend.append(f"  {names:<10}{region:<14}{name:<21}"
                      f"UTC{offset_text(std.utcoffset())}"
                      + (f" / {offset_text(day.utcoffset())}"
                         if day.utcoffset() != std.utcoffset() else ""))

    lines = [
        "LOCAL TIME TO UTC - NORTH AMERICAN TIME ZONES",
        "Source: computed from the tzdata time-zone rules "
        f"(tzdata {tzdata_version()})",
        f"Updated: {updated.isoformat()}",
        "",
        "Find your local time in your zone's column; the UTC time is at",
        "the left of that row.  UTC = local time minus the zone offset.",
        "A \"*\" after a local time means the PREVIOUS day: at 0200 UTC",
        "on a Tuesday it is 2100* EST, that is 9 PM Monday in New York.",
        "",
        "Daylight time (United States and Canada): from 2 AM local time",
        "on the second Sunday of March until 2 AM local time on the",
        "first Sunday of November; clocks are one hour ahead of standard",
        "time.  Use the STANDARD table outside those dates.",
    ]
    line = "  "
    for y, (start, end) in years:
        line += f"{y}: {fmt(start)} to {fmt(end)}".ljust(26)
    lines.append(line.rstrip())
    no_dst = ", ".join(r for _, r in NO_DAYLIGHT[:-1]) + \
        " and " + NO_DAYLIGHT[-1][1]
    lines += [
        f"{no_dst[0].upper()}{no_dst[1:]} keep",
        "standard time all year: use the STANDARD table there.",
        "",
        "Zones:",
    ]
    lines += legend
    lines.append("")
    lines += table(dt.date(ref_year, 1, 15),
                   "STANDARD TIME (early November to mid March)")
    lines.append("")
    lines += table(dt.date(ref_year, 7, 15),
                   "DAYLIGHT TIME (mid March to early November)")
    lines += [
        "",
        "Hawaii keeps HST all year, so its column is the same in both",
        "tables.",
    ]
    for line in lines:
        if len(line) > MAX_COLUMNS or not line.isascii():
            sys.exit(f"line too wide or not ASCII: {line!r}")
    return lines


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--updated", default="2026-12-21",
                        help="date written into the file (YYYY-MM-DD)")
    parser.add_argument("--output", default=str(root / "data" /
                                                "UTCTABLE.DAT"))
    args = parser.parse_args()
    updated = dt.date.fromisoformat(args.updated)
    lines = build(updated)
    data = "".join(line.rstrip() + "\r\n" for line in lines)
    pathlib.Path(args.output).write_bytes(data.encode("ascii"))


if __name__ == "__main__":
    main()
