#!/usr/bin/python3
"""Writes the tiny fixture fonts of the font tests (run from this folder).

Each font has a box glyph for every character it maps, of three widths; the character maps are what the tests
are about:
  TolvaneTestSans-{Regular,Bold,Italic}.ttf  family "Tolvane Test Sans", a Unicode map (3, 1) only
  TolvaneTestSymbol.ttf                      "Tolvane Test Symbol", maps (1, 0) and (3, 0)
  TolvaneTestStars.ttf                       "Tolvane Test Stars", covers U+2605 besides ASCII
  TolvaneTestPi.ttf                          "Tolvane Test Pi", maps (3, 0) and (3, 1): symbolic,
                                             yet with a Unicode map
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_0, cmap_format_4


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def build(path, family, style, weight, italic, codes, symbol=False, unicode_too=False):
    names = [".notdef"] + ["g%04X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    mapping = {c: "g%04X" % c for c in codes}
    fb.setupCharacterMap(mapping)
    fb.setupGlyf({n: box() for n in names})
    # Three advances, so that fontconfig takes none of them for fixed pitch.
    fb.setupHorizontalMetrics({n: (300 + 150 * (i % 3), 50) for i, n in enumerate(names)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    ps = (family + "-" + style).replace(" ", "")
    fb.setupNameTable({"familyName": family, "styleName": style, "psName": ps,
                       "fullName": family + " " + style, "uniqueFontIdentifier": ps})
    fs = 0x01 if italic else 0
    fs |= 0x20 if weight >= 700 else 0
    fs |= 0x40 if not fs else 0
    fb.setupOS2(usWeightClass=weight, fsSelection=fs, achVendID="TLVN",
                sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost(italicAngle=-12 if italic else 0)
    fb.setupHead(macStyle=(1 if weight >= 700 else 0) | (2 if italic else 0))
    if symbol:
        cmap = fb.font["cmap"]
        mac = cmap_format_0(0)
        mac.platformID, mac.platEncID, mac.language = 1, 0, 0
        mac.cmap = {c - 0xF000: "g%04X" % c for c in codes if 0xF000 <= c <= 0xF0FF}
        win = cmap_format_4(4)
        win.platformID, win.platEncID, win.language = 3, 0, 0
        win.cmap = mapping
        cmap.tables = [mac, win]
        if unicode_too:
            uni = cmap_format_4(4)
            uni.platformID, uni.platEncID, uni.language = 3, 1, 0
            uni.cmap = mapping
            cmap.tables = [win, uni]
    else:
        fb.font["cmap"].tables = [t for t in fb.font["cmap"].tables if t.platformID == 3]
    fb.save(path)


ascii_codes = list(range(0x20, 0x7F))
build("TolvaneTestSans-Regular.ttf", "Tolvane Test Sans", "Regular", 400, False, ascii_codes)
build("TolvaneTestSans-Bold.ttf", "Tolvane Test Sans", "Bold", 700, False, ascii_codes)
build("TolvaneTestSans-Italic.ttf", "Tolvane Test Sans", "Italic", 400, True, ascii_codes)
build("TolvaneTestSymbol.ttf", "Tolvane Test Symbol", "Regular", 400, False, list(range(0xF020, 0xF100)),
      symbol=True)
build("TolvaneTestStars.ttf", "Tolvane Test Stars", "Regular", 400, False, ascii_codes + [0x2605])
build("TolvaneTestPi.ttf", "Tolvane Test Pi", "Regular", 400, False, list(range(0xF020, 0xF100)), symbol=True,
      unicode_too=True)
