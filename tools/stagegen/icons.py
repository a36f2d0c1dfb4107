#!/usr/bin/env python3
"""Draws the toast icons, one per kind of message, into content/icons/ (a PNG and its sprite).

    python3 tools/stagegen/icons.py           # writes the icons
    python3 tools/stagegen/icons.py --check   # fails if a file differs from what it writes

Each icon is a coloured badge with a white sign, drawn from distance functions so the edges are
smooth at any size the toast shows them.
"""
import argparse
import math
import struct
import sys
import zlib
from scenefiles import ROOT

OUT = ROOT / "content" / "icons"
SIZE = 128


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, rad=0.0):
    qx, qy = abs(x - cx) - (hw - rad), abs(y - cy) - (hh - rad)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - rad


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def ring(x, y, cx, cy, r, w):
    return abs(math.hypot(x - cx, y - cy) - r) - w


# The white sign of each kind, in a 128 x 128 box with y down.
def sign_notification(x, y):  # an "i"
    return min(circle(x, y, 64, 38, 10), box(x, y, 64, 78, 9, 26, 4))


def sign_error(x, y):  # a cross
    return min(segment(x, y, 42, 42, 86, 86, 9), segment(x, y, 86, 42, 42, 86, 9))


def sign_loading(x, y):  # a ring with a gap: something is on its way
    a = math.atan2(y - 64, x - 64)
    d = ring(x, y, 64, 64, 30, 8)
    return d if a < 2.2 or a > 2.9 else max(d, 12.0)


def sign_unlock(x, y):  # an open padlock
    body = box(x, y, 64, 80, 26, 20, 5)
    shackle = ring(x, y, 76, 58, 15, 5) if y < 58 else min(segment(x, y, 91, 58, 91, 64, 5), 99.0)
    return min(body, shackle)


def sign_tip(x, y):  # a light bulb
    bulb = circle(x, y, 64, 54, 22)
    neck = box(x, y, 64, 82, 11, 8, 2)
    base = box(x, y, 64, 96, 8, 4, 2)
    return min(bulb, neck, base)


KINDS = {
    "loading": ((0xff, 0x6b, 0x4a), sign_loading),
    "notification": ((0x3a, 0x8d, 0xff), sign_notification),
    "error": ((0xff, 0x4f, 0x5e), sign_error),
    "unlock": ((0x3e, 0xcf, 0x8e), sign_unlock),
    "tip": ((0xff, 0xc1, 0x2e), sign_tip),
}


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def draw(colour, sign):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            x, y = px + 0.5, py + 0.5
            badge = coverage(circle(x, y, 64, 64, 62))
            mark = coverage(sign(x, y)) * badge
            rgb = [round(c * (1 - mark) + 255 * mark) for c in colour]
            row += bytes(rgb + [round(255 * badge)])
        rows.append(bytes(row))
    return png(SIZE, SIZE, b"".join(rows))


def png(w, h, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def files():
    for kind, (colour, sign) in KINDS.items():
        name = f"toast_{kind}"
        yield OUT / f"{name}.png", draw(colour, sign), f"{SIZE} px {kind} icon"
        sprite = f"// The {kind} toast's icon, drawn by tools/stagegen/icons.py.\n" \
                 f'{{"texture": "icons/{name}.png"}}\n'
        yield OUT / f"{name}.json", sprite.encode(), "its sprite"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check that the icons are up to date")
    args = parser.parse_args()
    OUT.mkdir(parents=True, exist_ok=True)
    stale = []
    for path, data, summary in files():
        if path.exists() and path.read_bytes() == data:
            continue
        if args.check:
            stale.append(path.name)
        else:
            path.write_bytes(data)
            print(f"wrote {path.relative_to(ROOT)} ({summary})")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
