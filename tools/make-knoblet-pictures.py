#!/usr/bin/env python3
"""Draws the controls library's pictures and writes them as uncompressed RGBA TIFF files into
resources/Knoblet (the spinner's frames as one animated GIF). The artwork is ours: flat dark-panel shapes drawn from a few primitives, each
pixel sampled 4 × 4 times for smooth edges. Run it again after changing a picture:

    python3 tools/make-knoblet-pictures.py
"""

import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "resources", "Knoblet")
SS = 4  # samples per pixel along each axis


def write_tiff(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a) with unassociated alpha."""
    data = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            data += bytes((r, g, b, a))
    entries = []
    header_size = 8
    # Layout: header, pixel data, bits-per-sample array, resolutions, IFD.
    data_offset = header_size
    bps_offset = data_offset + len(data)
    res_offset = bps_offset + 8
    ifd_offset = res_offset + 16
    def entry(tag, kind, count, value):
        entries.append((tag, kind, count, value))
    entry(256, 3, 1, width)
    entry(257, 3, 1, height)
    entry(258, 3, 4, bps_offset)
    entry(259, 3, 1, 1)          # no compression
    entry(262, 3, 1, 2)          # RGB
    entry(273, 4, 1, data_offset)
    entry(277, 3, 1, 4)
    entry(278, 3, 1, height)
    entry(279, 4, 1, len(data))
    entry(282, 5, 1, res_offset)
    entry(283, 5, 1, res_offset + 8)
    entry(284, 3, 1, 1)          # interleaved
    entry(296, 3, 1, 2)          # inches
    entry(338, 3, 1, 2)          # unassociated alpha
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd_offset))
    out += data
    out += struct.pack("<4H", 8, 8, 8, 8)
    out += struct.pack("<2I2I", 72, 1, 72, 1)
    out += struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    with open(path, "wb") as f:
        f.write(out)


def write_gif(path, width, height, frames, delay):
    """frames: lists of rows from the top of (r, g, b, a) with unassociated alpha, drawn as greys
    over nothing; delay in hundredths of a second. Each pixel is one 9-bit literal code, the code
    table cleared before it could grow, so no compression is needed to write a valid file."""
    transparent = 255
    palette = bytearray()
    for i in range(256):
        v = min(255, i * 2) if i != transparent else 0
        palette += bytes((v, v, v))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, transparent, 0)
    out += palette
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for rows in frames:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, delay, transparent, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
        codes = [256]
        since_clear = 0
        for row in rows:
            for r, g, b, a in row:
                if since_clear == 250:
                    codes.append(256)
                    since_clear = 0
                grey_level = (r + g + b) / 3
                codes.append(transparent if a < 128 else min(254, int(grey_level) // 2))
                since_clear += 1
        codes.append(257)
        data = bytearray()
        bits = 0
        count = 0
        for code in codes:
            bits |= code << count
            count += 9
            while count >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        if count:
            data.append(bits & 0xFF)
        out.append(8)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out.append(len(block))
            out += block
        out.append(0)
    out.append(0x3B)
    with open(path, "wb") as f:
        f.write(out)


def write_blocky_jpeg(path, width, height, block_value):
    """A baseline greyscale JPEG whose 8 × 8 blocks are each one grey, block_value(bx, by) in
    0–255: every block is its DC coefficient alone, so no DCT or AC coding is needed. Width and
    height are whole multiples of 8."""
    dc_counts = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]  # the standard luminance DC table
    dc_codes = {}
    code, k = 0, 0
    for length, count in enumerate(dc_counts, start=1):
        for _ in range(count):
            dc_codes[k] = (code, length)
            code += 1
            k += 1
        code <<= 1

    def segment_of(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    out = bytearray(b"\xFF\xD8")
    out += segment_of(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment_of(0xDB, b"\x00" + bytes([1] * 64))  # quantiser 1: the DC is the level itself
    out += segment_of(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    out += segment_of(0xC4, b"\x00" + bytes(dc_counts) + bytes(range(12)))
    out += segment_of(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")  # one AC code: end of block
    out += segment_of(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    bits = []
    previous = 0
    for by in range(height // 8):
        for bx in range(width // 8):
            dc = 8 * (int(block_value(bx, by)) - 128)
            diff = dc - previous
            previous = dc
            category = 0 if diff == 0 else abs(diff).bit_length()
            code, length = dc_codes[category]
            bits += [(code >> (length - 1 - i)) & 1 for i in range(length)]
            magnitude = diff if diff >= 0 else diff + (1 << category) - 1
            bits += [(magnitude >> (category - 1 - i)) & 1 for i in range(category)]
            bits.append(0)  # end of block
    bits += [1] * (-len(bits) % 8)
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        out.append(byte)
        if byte == 0xFF:
            out.append(0)
    out += b"\xFF\xD9"
    with open(path, "wb") as f:
        f.write(out)


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def paint(self, inside, colour):
        """inside(x, y) -> bool in picture coordinates, y down from the top; colour (r, g, b, a) or
        a function of (x, y) giving one, components 0–1."""
        for j in range(self.h):
            for i in range(self.w):
                hits = 0
                for sj in range(SS):
                    for si in range(SS):
                        if inside(i + (si + 0.5) / SS, j + (sj + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                c = colour(i + 0.5, j + 0.5) if callable(colour) else colour
                cov = hits / (SS * SS) * c[3]
                r0, g0, b0, a0 = self.px[j][i]
                a = cov + a0 * (1 - cov)
                if a <= 0:
                    continue
                mix = lambda s, d: (s * cov + d * a0 * (1 - cov)) / a
                self.px[j][i] = (mix(c[0], r0), mix(c[1], g0), mix(c[2], b0), a)

    def rows(self):
        return [[tuple(int(round(max(0, min(1, v)) * 255)) for v in p) for p in row] for row in self.px]

    def save(self, name):
        write_tiff(os.path.join(HERE, name + ".tiff"), self.w, self.h, self.rows())


def grey(v, a=1.0):
    return (v, v, v, a)


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for k in range(n):
            (ax, ay), (bx, by) = points[k], points[(k + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                c = not c
        return c
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def vertical_gradient(top, bottom, height, alpha=1.0):
    return lambda x, y: tuple(top[k] + (bottom[k] - top[k]) * (y / height) for k in range(3)) + (alpha,)


def horizontal_gradient(left, right, width, alpha=1.0):
    return lambda x, y: tuple(left[k] + (right[k] - left[k]) * (x / width) for k in range(3)) + (alpha,)


# Title-bar buttons of the heads-up panels: 13 × 13 discs with a white mark.
def title_button(name, mark):
    c = Canvas(13, 13)
    c.paint(disc(6.5, 6.5, 6.2), grey(0.55, 0.9))
    c.paint(disc(6.5, 6.5, 5.2), grey(0.28))
    mark(c)
    c.save(name)


title_button("hud_titlebar-close", lambda c: (c.paint(segment(4, 4, 9, 9, 1.6), grey(1)),
                                              c.paint(segment(9, 4, 4, 9, 1.6), grey(1))))
title_button("hud_titlebar-i", lambda c: (c.paint(disc(6.5, 3.8, 1.1), grey(1)),
                                          c.paint(rounded(5.7, 5.6, 7.3, 10, 0.6), grey(1))))
title_button("hud_titlebar-menu", lambda c: c.paint(polygon([(3.5, 5), (9.5, 5), (6.5, 9)]), grey(1)))


# Three-part push buttons: 8-wide caps and a 10-wide fill, 22 high.
def button_parts(prefix, suffix, top, bottom):
    fill = vertical_gradient(top, bottom, 22)
    left = Canvas(8, 22)
    left.paint(rounded(0.5, 1, 16, 21, 6), grey(0.75, 0.6))
    left.paint(rounded(1.5, 2, 16, 20, 5), fill)
    left.save(prefix + "Left" + suffix)
    right = Canvas(8, 22)
    right.paint(rounded(-8, 1, 7.5, 21, 6), grey(0.75, 0.6))
    right.paint(rounded(-8, 2, 6.5, 20, 5), fill)
    right.save(prefix + "Right" + suffix)
    middle = Canvas(10, 22)
    middle.paint(lambda x, y: 1 <= y <= 21, grey(0.75, 0.6))
    middle.paint(lambda x, y: 2 <= y <= 20, fill)
    middle.save(prefix + "Fill" + suffix)


button_parts("hud_button", "-N", (0.35, 0.35, 0.35), (0.15, 0.15, 0.15))
button_parts("hud_button", "-P", (0.55, 0.55, 0.55), (0.3, 0.3, 0.3))


# Check boxes, 14 × 14.
def check_box(name, on, pressed):
    c = Canvas(14, 14)
    c.paint(rounded(1, 1, 13, 13, 2.5), grey(0.8, 0.8))
    c.paint(rounded(2, 2, 12, 12, 2), grey(0.45 if pressed else 0.22))
    if on:
        c.paint(segment(4, 7.5, 6.3, 10, 1.8), grey(1))
        c.paint(segment(6.3, 10, 10.5, 4, 1.8), grey(1))
    c.save(name)


for state, on in (("On", True), ("Off", False)):
    for suffix, pressed in (("-N", False), ("-P", True)):
        check_box("HUD-Checkbox_%s%s" % (state, suffix), on, pressed)


# Pop-up buttons: an 8-wide left cap, a 4-wide fill and an 18-wide right end with the arrows.
def popup_parts(suffix, top, bottom):
    fill = vertical_gradient(top, bottom, 18)
    left = Canvas(8, 18)
    left.paint(rounded(0.5, 0.5, 16, 17.5, 5), grey(0.75, 0.6))
    left.paint(rounded(1.5, 1.5, 16, 16.5, 4), fill)
    left.save("HUD-PopupLeft" + suffix)
    middle = Canvas(4, 18)
    middle.paint(lambda x, y: 0.5 <= y <= 17.5, grey(0.75, 0.6))
    middle.paint(lambda x, y: 1.5 <= y <= 16.5, fill)
    middle.save("HUD-PopupFill" + suffix)
    right = Canvas(18, 18)
    right.paint(rounded(-8, 0.5, 17.5, 17.5, 5), grey(0.75, 0.6))
    right.paint(rounded(-8, 1.5, 16.5, 16.5, 4), fill)
    right.paint(polygon([(6, 7.5), (12, 7.5), (9, 4)]), grey(1))
    right.paint(polygon([(6, 10.5), (12, 10.5), (9, 14)]), grey(1))
    right.save("HUD-PopupRight" + suffix)


popup_parts("-N", (0.35, 0.35, 0.35), (0.15, 0.15, 0.15))
popup_parts("-P", (0.55, 0.55, 0.55), (0.3, 0.3, 0.3))


def arrow_picture(name, w, h, direction, background, mark, cap=None):
    c = Canvas(w, h)
    c.paint(lambda x, y: True, background)
    cx, cy = w / 2, h / 2
    s = min(w, h) * 0.22
    shapes = {
        "up": [(cx - s, cy + s * 0.6), (cx + s, cy + s * 0.6), (cx, cy - s * 0.8)],
        "down": [(cx - s, cy - s * 0.6), (cx + s, cy - s * 0.6), (cx, cy + s * 0.8)],
        "left": [(cx + s * 0.6, cy - s), (cx + s * 0.6, cy + s), (cx - s * 0.8, cy)],
        "right": [(cx - s * 0.6, cy - s), (cx - s * 0.6, cy + s), (cx + s * 0.8, cy)],
    }
    c.paint(polygon(shapes[direction]), mark)
    c.save(name)


# The heads-up scroller: 11 wide, arrows 11 × 14, knob caps 7 × 5 and a 7 × 4 fill.
for suffix, background in (("", grey(0.16)), ("-pressed", grey(0.32))):
    arrow_picture("HUD-ScrollBar_Arrow_down" + suffix, 11, 14, "down", background, grey(0.85))
    arrow_picture("HUD-ScrollBar_Arrow_up" + suffix, 11, 14, "up", background, grey(0.85))


def knob_caps(top_name, bottom_name, fill_name, w, cap, fill_h, colour):
    top = Canvas(w, cap)
    top.paint(rounded(0.5, 0.5, w - 0.5, cap * 3, w / 2 - 0.5), colour)
    top.save(top_name)
    bottom = Canvas(w, cap)
    bottom.paint(rounded(0.5, -cap * 2, w - 0.5, cap - 0.5, w / 2 - 0.5), colour)
    bottom.save(bottom_name)
    fill = Canvas(w, fill_h)
    fill.paint(lambda x, y: 0.5 <= x <= w - 0.5, colour)
    fill.save(fill_name)


knob_caps("HUD-Scroller-topCap", "HUD-Scroller-bottomCap", "HUD-Scroller_Vertical-fill", 7, 5, 4,
          horizontal_gradient((0.75, 0.75, 0.75), (0.55, 0.55, 0.55), 7))


# The media-browser scroller: 15 wide; arrows 15 × 16, end caps 15 × 8, knob caps 11 × 6.
for suffix, background, mark in (("-N", grey(0.22), grey(0.8)), ("-P", grey(0.4), grey(1)),
                                 ("-D", grey(0.22), grey(0.5))):
    for name, direction in (("TT", "up"), ("BB", "down"), ("TB", "up"), ("BB2", "down")):
        arrow_picture("ScrollBar_Arrow_%s%s" % (name, suffix), 15, 16, direction, background, mark)
    for name, direction in (("LL", "left"), ("RR", "right"), ("LR", "left"), ("RR2", "right")):
        arrow_picture("ScrollBar_Arrow_%s%s" % (name, suffix), 16, 15, direction, background, mark)

cap_t = Canvas(15, 8)
cap_t.paint(lambda x, y: True, grey(0.22))
cap_t.paint(rounded(3, 2, 12, 16, 4), grey(0.14))
cap_t.save("ScrollBar_noArrow_T")
cap_l = Canvas(8, 15)
cap_l.paint(lambda x, y: True, grey(0.22))
cap_l.paint(rounded(2, 3, 16, 12, 4), grey(0.14))
cap_l.save("ScrollBar_noArrow_L")

for suffix, light, dark in (("-N", 0.78, 0.58), ("-D", 0.45, 0.38)):
    shade = horizontal_gradient((light,) * 3, (dark,) * 3, 11)
    knob_caps("Scroller-topCap" + suffix, "Scroller-bottomCap" + suffix, "Scroller_Vertical-fill" + suffix,
              11, 6, 4, shade)
    shade_v = vertical_gradient((light,) * 3, (dark,) * 3, 11)
    left = Canvas(6, 11)
    left.paint(rounded(0.5, 0.5, 18, 10.5, 5), shade_v)
    left.save("Scroller-leftCap" + suffix)
    right = Canvas(6, 11)
    right.paint(rounded(-12, 0.5, 5.5, 10.5, 5), shade_v)
    right.save("Scroller-rightCap" + suffix)
    fill = Canvas(4, 11)
    fill.paint(lambda x, y: 0.5 <= y <= 10.5, shade_v)
    fill.save("Scroller-fill" + suffix)

track_v = Canvas(15, 4)
track_v.paint(lambda x, y: True, grey(0.16))
track_v.paint(lambda x, y: 6 <= x <= 9, grey(0.1))
track_v.save("ScrollerTrack_Vertical-fill")
track_h = Canvas(4, 15)
track_h.paint(lambda x, y: True, grey(0.16))
track_h.paint(lambda x, y: 6 <= y <= 9, grey(0.1))
track_h.save("ScrollerTrack_fil")

# The media-browser slider: a 15 × 15 knob and a 13-high track of 5-wide caps and a 4-wide fill.
for suffix, v in (("-N", 0.85), ("-H", 1.0), ("-D", 0.5)):
    k = Canvas(15, 15)
    k.paint(disc(7.5, 7.5, 7), grey(0.2, 0.8))
    k.paint(disc(7.5, 7.5, 6), vertical_gradient((v,) * 3, (v * 0.7,) * 3, 15))
    k.save("Slider-Knob" + suffix)
for name, shape in (("LeftCap", rounded(1, 4, 12, 9, 2.5)), ("RightCap", rounded(-8, 4, 4, 9, 2.5)),
                    ("Fill", lambda x, y: 4 <= y <= 9)):
    t = Canvas(5 if name != "Fill" else 4, 13)
    t.paint(shape, grey(0.1))
    t.save("Slider-Track-" + name)


# Heads-up sliders: a 150 × 6 track and 11 × 13 knobs.
def slider_track(name, colour, dashed=False, height=6):
    t = Canvas(150, height)
    inside = rounded(0.5, 1, 149.5, height - 1, (height - 2) / 2)
    if dashed:
        t.paint(lambda x, y: inside(x, y) and int(x) % 6 < 3, colour)
    else:
        t.paint(inside, colour)
    t.save(name)


def slider_knob(name, fill, round_knob=False, w=11, h=13):
    k = Canvas(w, h)
    if round_knob:
        k.paint(disc(w / 2, h / 2, w / 2 - 0.5), grey(0.1, 0.7))
        k.paint(disc(w / 2, h / 2, w / 2 - 1.5), fill)
    else:
        k.paint(polygon([(0.5, 0.5), (w - 0.5, 0.5), (w - 0.5, h - 5), (w / 2, h - 0.5), (0.5, h - 5)]),
                grey(0.1, 0.7))
        k.paint(polygon([(1.5, 1.5), (w - 1.5, 1.5), (w - 1.5, h - 5.4), (w / 2, h - 1.8), (1.5, h - 5.4)]), fill)
    k.save(name)


slider_track("hud_slider-track", grey(0.6, 0.9))
slider_track("hud_slider-track-alt", horizontal_gradient((0.2, 0.2, 0.2), (0.85, 0.85, 0.85), 150))
slider_knob("hud_slider-knob", vertical_gradient((0.95,) * 3, (0.7,) * 3, 13), w=12)
slider_knob("hud_slider-knob-round", vertical_gradient((0.95,) * 3, (0.7,) * 3, 13), round_knob=True, w=12)
slider_track("edit_double_slider_dash_bg", grey(0.7), dashed=True, height=8)
slider_knob("hud_slider-knobBlack-N", grey(0.05))
slider_knob("hud_slider-knobWhite-N", grey(0.97))

slider_track("double_slider_background", grey(0.55), height=10)
slider_track("double_slider_background-d", grey(0.35), height=10)
for side, points in (("L", [(0.5, 0.5), (7.5, 0.5), (7.5, 17.5), (0.5, 12)]),
                     ("R", [(0.5, 0.5), (7.5, 0.5), (7.5, 12), (0.5, 17.5)])):
    for name, colour in (("double_slider_%s-N" % side, grey(0.85)), ("double_slider_%s-P" % side, grey(0.6)),
                         ("double_slider_%s-dis" % side, grey(0.45)),
                         ("double_slider_graphite_%s-N" % side, (0.62, 0.66, 0.72, 1)),
                         ("double_slider_graphite_%s-P" % side, (0.45, 0.49, 0.55, 1))):
        k = Canvas(8, 18)
        k.paint(polygon(points), grey(0.1, 0.7))
        inner = [(x + (0.8 if x < 4 else -0.8), y + (0.8 if y < 9 else -0.8)) for x, y in points]
        k.paint(polygon(inner), colour)
        k.save(name)


# The angle picker: a 32 × 32 dial and a 6 × 6 dimple; the dragging frames pulse.
def dial(name, face, rim):
    c = Canvas(32, 32)
    c.paint(disc(16, 16, 15.5), rim)
    c.paint(disc(16, 16, 14), face)
    c.save(name)


def dimple(name, colour):
    c = Canvas(6, 6)
    c.paint(disc(3, 3, 2.8), colour)
    c.paint(disc(3, 2.4, 1.2), grey(1, 0.35))
    c.save(name)


dial("rotate_knob_normal", vertical_gradient((0.97,) * 3, (0.8,) * 3, 32), grey(0.45))
dial("rotate_knob_disabled", grey(0.9), grey(0.7))
dimple("rotate_dimple_normal", grey(0.35))
dimple("rotate_dimple_disabled", grey(0.7))
for prefix, tint in (("", (0.45, 0.62, 0.9)), ("g_", (0.55, 0.6, 0.68))):
    for suffix, k in (("", 1.0), ("-a", 0.9), ("-b", 0.8)):
        colour = tuple(t * k for t in tint)
        dial(prefix + "rotate_knob_select" + suffix,
             vertical_gradient(tuple(min(1, t + 0.3) for t in colour), colour, 32), grey(0.35))
        dimple(prefix + "rotate_dimple_select" + suffix, tuple(t * 0.5 for t in colour) + (1,))


# The 3-D rotation widget: a 64 × 64 ball with a centre spot and four arrows; each mode lights its part.
def rotation_picture(name, lit, base_colour, lit_colour, alpha=1.0):
    c = Canvas(64, 64)
    c.paint(disc(32, 32, 30), base_colour)
    c.paint(ring(32, 32, 26, 27), grey(1, 0.25 * alpha))
    arrows = {
        "up": polygon([(24, 18), (40, 18), (32, 8)]),
        "down": polygon([(24, 46), (40, 46), (32, 56)]),
        "left": polygon([(18, 24), (18, 40), (8, 32)]),
        "right": polygon([(46, 24), (46, 40), (56, 32)]),
    }
    parts = {"free": ["centre"], "horizontal": ["left", "right"], "vertical": ["up", "down"]}
    shown = parts.get(lit, [])
    for key, shape in arrows.items():
        c.paint(shape, lit_colour if key in shown else grey(0.85, alpha))
    c.paint(disc(32, 32, 5), lit_colour if "centre" in shown else grey(0.85, alpha))
    c.save(name)


normal_base = vertical_gradient((0.55, 0.55, 0.58), (0.3, 0.3, 0.33), 64)
hud_base = vertical_gradient((0.3, 0.3, 0.3), (0.12, 0.12, 0.12), 64)
rotation_picture("3d_rotate_base", None, normal_base, grey(1))
rotation_picture("3d_rotate_disabled", None, grey(0.6), grey(0.8), 0.6)
for lit in ("free", "horizontal", "vertical"):
    rotation_picture("3d_rotate_" + lit, lit, normal_base, (0.45, 0.7, 1.0, 1))
    rotation_picture("3d_rotate_%sOver" % lit, lit, normal_base, (0.7, 0.85, 1.0, 1))
    rotation_picture("3d-rotate-HUD-" + lit, lit, hud_base, (0.45, 0.7, 1.0, 1))
rotation_picture("3d-rotate-HUD-disabled", None, hud_base, grey(0.6), 0.6)

# The small pull-down arrow of picture pop-up buttons, 7 × 5.
arrow = Canvas(7, 5)
arrow.paint(polygon([(0.5, 0.5), (6.5, 0.5), (3.5, 4.5)]), grey(0.1))
arrow.save("pulldown_arrow_small")

# The disclosure triangle, 13 × 13: pointing right while closed, down while open.
arrow_picture("KRCDisclosureArrowRight", 13, 13, "right", (0, 0, 0, 0), grey(0.3))
arrow_picture("KRCDisclosureArrowDown", 13, 13, "down", (0, 0, 0, 0), grey(0.3))

# The audio well's picture for several files, 32 × 32: a sheet with a list of lines and a note.
playlist = Canvas(32, 32)
playlist.paint(rounded(5, 2, 27, 30, 2), grey(0.97))
playlist.paint(rounded(5, 2, 27, 30, 2), grey(0.5, 0.15))
for row in range(5):
    playlist.paint(rounded(9, 7 + row * 4, 23, 8.5 + row * 4, 0.5), grey(0.45))
playlist.paint(disc(14, 26, 2.2), (0.2, 0.35, 0.75, 1))
playlist.paint(segment(16, 26, 16, 19.5, 1.2), (0.2, 0.35, 0.75, 1))
playlist.save("playlist32")
# The indeterminate spinner, 16 × 16 in twelve frames: twelve spokes, the lit one turning clockwise
# and the ones behind it fading.
spinner_frames = []
for frame in range(12):
    c = Canvas(16, 16)
    for spoke in range(12):
        angle = math.radians(spoke * 30 - 90)
        age = (frame - spoke) % 12
        level = 0.25 + 0.6 * age / 11
        ax, ay = 8 + 3.5 * math.cos(angle), 8 + 3.5 * math.sin(angle)
        bx, by = 8 + 7 * math.cos(angle), 8 + 7 * math.sin(angle)
        c.paint(segment(ax, ay, bx, by, 1.6), grey(level))
    spinner_frames.append(c.rows())
write_gif(os.path.join(HERE, "IndeterminateSpinner.gif"), 16, 16, spinner_frames, 8)

# The tab view's transitions: a soft white shine for the page curl and ripple shading, and a
# mask of grey cells in random order for the disintegration.
shine = Canvas(64, 64)
shine.paint(lambda x, y: True, lambda x, y: (1, 1, 1, max(0.0, 1 - math.hypot(x - 20, y - 20) / 44) ** 2))
shine.save("restrictedshine")
mask_random = __import__("random").Random(7)
mask_cells = {(bx, by): mask_random.randrange(256) for bx in range(16) for by in range(16)}
write_blocky_jpeg(os.path.join(HERE, "transitionmask.jpg"), 128, 128, lambda bx, by: mask_cells[(bx, by)])
