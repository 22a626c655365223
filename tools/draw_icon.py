#!/usr/bin/env python3
"""Draws Bannerfall's application icon: a blue war banner with a golden sword on a pole, planted
on a green hill under an evening sky, inside a rounded tile.

Standard library only, deterministic: the same size always gives the same bytes. Each pixel is
sampled 4x4 times, so the small sizes stay smooth.

    python3 tools/draw_icon.py SIZE OUTPUT.png
"""

import math
import struct
import sys
import zlib

SAMPLES = 4


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def in_polygon(px, py, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


# The banner cloth: a swallow-tailed flag waving to the right of the pole (unit square, y down).
def banner_edge(y):
    return 0.80 + 0.03 * math.sin(y * 9.0)


def banner_cloth(x, y):
    if y < 0.20 or y > 0.66 or x < 0.33:
        return False
    wave = 0.025 * math.sin((x - 0.33) * 11.0)
    top, bottom = 0.20 + wave, 0.66 + wave
    if y < top or y > bottom:
        return False
    right = banner_edge(y)
    notch = 0.10 * (1.0 - abs((y - (top + bottom) / 2) / ((bottom - top) / 2)))
    return x < right - notch


SWORD_BLADE = [(0.555, 0.26), (0.585, 0.30), (0.585, 0.50), (0.525, 0.50), (0.525, 0.30)]


def colour_at(x, y):
    """The icon's colour (r, g, b, a) at a point of the unit square."""
    tile = rounded_box(x, y, 0.5, 0.5, 0.47, 0.47, 0.16)
    if tile > 0:
        return None
    # Sky: dusk blue to warm gold toward the horizon.
    c = mix((0.22, 0.36, 0.70), (0.98, 0.78, 0.45), min(1.0, max(0.0, (y - 0.05) / 0.65)))
    # A low sun behind the hill.
    d = math.hypot(x - 0.28, y - 0.70)
    if d < 0.11:
        c = mix(c, (1.0, 0.93, 0.62), 1.0 - d / 0.11)
    # The hill.
    hill = 0.74 + 0.06 * math.cos((x - 0.55) * 3.2)
    if y > hill:
        c = mix((0.36, 0.66, 0.28), (0.20, 0.44, 0.18), min(1.0, (y - hill) / 0.2))
    # The pole, with a gold knob.
    if 0.305 < x < 0.345 and 0.15 < y < 0.86:
        c = mix((0.45, 0.30, 0.16), (0.65, 0.46, 0.26), (x - 0.305) / 0.04)
    if math.hypot(x - 0.325, y - 0.14) < 0.035:
        c = (0.98, 0.80, 0.25)
    if banner_cloth(x, y):
        shade = 0.85 + 0.15 * math.sin((x - 0.33) * 11.0 + 1.2)
        c = tuple(v * shade for v in (0.16, 0.38, 0.86))
        # Gold trim along the top and the pole side.
        if y < 0.235 + 0.025 * math.sin((x - 0.33) * 11.0) or x < 0.36:
            c = (0.98, 0.80, 0.25)
        # The sword emblem: blade, guard and grip.
        if in_polygon(x, y, SWORD_BLADE):
            c = (0.93, 0.95, 0.98)
        if 0.49 < x < 0.62 and 0.50 < y < 0.525:
            c = (0.98, 0.80, 0.25)
        if 0.542 < x < 0.568 and 0.525 < y < 0.60:
            c = (0.55, 0.33, 0.18)
    # A dark rim so the tile reads on light and dark desktops.
    if tile > -0.025:
        c = mix(c, (0.10, 0.12, 0.22), 0.8)
    return c + (1.0,)


def draw(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    c = colour_at(x, y)
                    if c is None:
                        continue
                    for k in range(3):
                        acc[k] += c[k] * c[3]
                    acc[3] += c[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [acc[k] / acc[3] if acc[3] > 0 else 0.0 for k in range(3)]
            row += bytes(int(round(min(1.0, v) * 255)) for v in rgb + [alpha])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = zlib.compress(b"".join(rows), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 3 or not argv[1].isdigit() or not 8 <= int(argv[1]) <= 1024:
        print("usage: draw_icon.py SIZE(8-1024) OUTPUT.png", file=sys.stderr)
        return 2
    size = int(argv[1])
    write_png(argv[2], size, draw(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
