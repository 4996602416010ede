#!/usr/bin/python3
"""Writes resources/Scrivel/invisible_glyphs.ttf (run from the repository's root): the symbols
that text editing shows for invisible characters, one glyph per digit character:

  1 space (a centred dot)          6 layout break
  2 tab (an arrow)                 7 page break
  3 line break (a hooked arrow)    8 section break
  4 paragraph end (a pilcrow)      9 no-break space (a hollow square)
  5 container break                0 hidden deleted text (a diamond)
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def shape(*contours):
    pen = TTGlyphPen(None)
    for points in contours:
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def box(x0, y0, x1, y1):
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]


glyphs = {
    ".notdef": shape(box(50, 0, 450, 700)),
    "one": shape(box(200, 300, 300, 400)),
    "two": shape(box(50, 320, 350, 380), [(350, 200), (350, 500), (500, 350)]),
    "three": shape(box(400, 250, 460, 600), box(150, 250, 460, 310), [(150, 130), (150, 430), (20, 280)]),
    "four": shape(box(250, 0, 310, 700), box(370, 0, 430, 700), box(250, 640, 480, 700),
                  [(250, 350), (100, 420), (100, 580), (250, 700)]),
    "five": shape(box(50, 100, 110, 600), box(50, 100, 450, 160)),
    "six": shape(box(50, 100, 110, 600), box(200, 100, 260, 600)),
    "seven": shape(box(50, 100, 450, 160), box(50, 500, 450, 560)),
    "eight": shape(box(50, 100, 450, 160), box(50, 300, 450, 360), box(50, 500, 450, 560)),
    "nine": shape(box(150, 250, 350, 270), box(150, 430, 350, 450), box(150, 250, 170, 450), box(330, 250, 350, 450)),
    "zero": shape([(250, 150), (100, 350), (250, 550), (400, 350)]),
}
names = list(glyphs)
digits = {ord(str(d)): name for d, name in enumerate(
    ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"])}

fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap(digits)
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({name: (500, 20) for name in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Invisible Glyphs", "styleName": "Regular", "psName": "InvisibleGlyphs",
                   "fullName": "Invisible Glyphs", "uniqueFontIdentifier": "InvisibleGlyphs"})
fb.setupOS2(usWeightClass=400, fsSelection=0x40, achVendID="TLVN", sTypoAscender=800, sTypoDescender=-200,
            usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save("resources/Scrivel/invisible_glyphs.ttf")
