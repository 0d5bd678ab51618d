#!/usr/bin/env python3
"""Draws the program's 32x32, 16-colour picture: a stopwatch with a green face and a red hand.

Writes resources/icon.xpm (the window icon) and resources/ostrevane.ico (the program file's icon on
Windows) from the same pixels. Run it again after changing the drawing; both outputs are committed.
"""
import math
import pathlib
import struct

SIZE = 32
PALETTE = {
    " ": None,  # transparent
    "k": (0, 0, 0),
    "g": (0, 160, 0),
    "G": (0, 255, 0),
    "r": (255, 0, 0),
    "w": (255, 255, 255),
    "s": (128, 128, 128),
    "y": (255, 255, 0),
}


def draw():
    px = [[" "] * SIZE for _ in range(SIZE)]
    cx, cy, radius = 15.5, 17.5, 13.0
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - cx, y - cy)
            if d <= radius - 2.2:
                px[y][x] = "k"
            elif d <= radius:
                px[y][x] = "s"
    # crown and button
    for y in range(1, 4):
        for x in range(13, 19):
            px[y][x] = "s"
    for y in range(3, 5):
        for x in range(14, 18):
            px[y][x] = "s"
    # minute marks in green
    for i in range(12):
        a = i * math.pi / 6
        for r in (radius - 4.2, radius - 3.4):
            x, y = round(cx + r * math.sin(a)), round(cy - r * math.cos(a))
            px[y][x] = "G"
    # red hand from the centre to two o'clock, and the centre
    a = 2 * math.pi / 12 * 2
    for t in range(0, 90):
        r = t / 10
        x, y = round(cx + r * math.sin(a)), round(cy - r * math.cos(a))
        px[y][x] = "r"
    for t in range(0, 60):
        r = t / 10
        x, y = round(cx + r * math.sin(0)), round(cy - r * math.cos(0))
        px[y][x] = "y"
    for y in (17, 18):
        for x in (15, 16):
            px[y][x] = "w"
    return px


def write_xpm(px, path):
    keys = [k for k in PALETTE]
    lines = ['/* XPM */', 'static const char *const ostrevane_icon[] = {',
             f'"{SIZE} {SIZE} {len(keys)} 1",']
    for k in keys:
        c = PALETTE[k]
        lines.append(f'"{k} c None",' if c is None else f'"{k} c #{c[0]:02X}{c[1]:02X}{c[2]:02X}",')
    for i, row in enumerate(px):
        lines.append('"' + "".join(row) + '"' + ("," if i < SIZE - 1 else ""))
    lines.append("};")
    path.write_text("\n".join(lines) + "\n")


def write_ico(px, path):
    colours = [c for c in PALETTE.values() if c is not None]
    colours += [(0, 0, 0)] * (16 - len(colours))
    index = {c: i for i, c in enumerate(colours) if i < len([c for c in PALETTE.values() if c])}
    xor = bytearray()
    for row in reversed(px):  # bottom-up rows
        nibbles = [index.get(PALETTE[k], 0) if PALETTE[k] else 0 for k in row]
        for i in range(0, SIZE, 2):
            xor.append((nibbles[i] << 4) | nibbles[i + 1])
    mask = bytearray()
    for row in reversed(px):
        bits = 0
        for k in row:
            bits = (bits << 1) | (1 if PALETTE[k] is None else 0)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    image = header + table + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    path.write_bytes(directory + image)


if __name__ == "__main__":
    out = pathlib.Path(__file__).resolve().parent.parent / "resources"
    pixels = draw()
    write_xpm(pixels, out / "icon.xpm")
    write_ico(pixels, out / "ostrevane.ico")
