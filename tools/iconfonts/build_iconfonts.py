#!/usr/bin/python3
"""Builds the icon fonts "iPhoneIcon2" and "iPhoneIcon3" from Font Awesome.

    build_iconfonts.py TABLE FONT CSS OUTDIR

TABLE is resources/fonts/iconletters.tsv (font, letter, glyph name, turn, meaning; the turn may
be followed by a comma and a size factor, "0,0.8"); FONT the
Font Awesome TrueType file and CSS its style sheet (which gives each glyph name's code point).
Each font of the table is written to OUTDIR/<font>.ttf holding only its letters, each letter
mapped to its Font Awesome glyph (turned and sized where the table says so).
"""
import math
import re
import sys
from collections import OrderedDict

from fontTools import subset
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4


def fail(message):
    sys.stderr.write("build_iconfonts: %s\n" % message)
    sys.exit(1)


def read_table(path):
    fonts = OrderedDict()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 5 or len(cols[1]) != 1:
                fail("%s:%d: expected font, one letter, glyph, turn, meaning" % (path, number))
            font, letter, glyph, turn, _meaning = cols
            turn, _, size = turn.partition(",")
            try:
                turn = float(turn)
                size = float(size) if size else 1.0
            except ValueError:
                fail("%s:%d: the turn (or its size factor) is not a number" % (path, number))
            if not 0 < size <= 4:
                fail("%s:%d: the size factor is out of range" % (path, number))
            letters = fonts.setdefault(font, OrderedDict())
            if letter in letters:
                fail("%s:%d: %s has the letter %r twice" % (path, number, font, letter))
            letters[letter] = (glyph, turn, size)
    return fonts


def read_code_points(css_path):
    points = {}
    with open(css_path, encoding="utf-8") as f:
        css = f.read()
    # ".fa-phone:before { content: "\f095"; }", several names may share one rule
    for names, code in re.findall(r"((?:\.fa-[a-z0-9-]+:before,?\s*)+)\{\s*content:\s*\"\\([0-9a-f]+)\"", css):
        for name in re.findall(r"\.fa-([a-z0-9-]+):before", names):
            points[name] = int(code, 16)
    return points


def turned_glyph(font, name, degrees, size=1.0):
    """A copy of a glyph turned about the centre of its advance box and sized by `size`
    (its advance with it, so that the glyph stays centred in its box)."""
    glyph_set = font.getGlyphSet()
    advance, _lsb = font["hmtx"][name]
    cx = advance / 2.0
    cy = (font["hhea"].ascent + font["hhea"].descent) / 2.0
    a = math.radians(degrees)
    c, s = math.cos(a) * size, math.sin(a) * size
    new_advance = int(round(advance * size))
    # translate(new_advance / 2, cy) * rotate(a) * scale(size) * translate(-cx, -cy)
    matrix = (c, s, -s, c, new_advance / 2.0 - c * cx + s * cy, cy - s * cx - c * cy)
    advance = new_advance
    pen = TTGlyphPen(glyph_set)
    glyph_set[name].draw(TransformPen(pen, matrix))
    glyph = pen.glyph()
    glyph.recalcBounds(font["glyf"])
    return glyph, advance


def build(font_name, letters, source_path, points, out_dir):
    font = TTFont(source_path)
    cmap = font.getBestCmap()
    mapping = {}
    extra = []
    for letter, (glyph_name, turn, size) in letters.items():
        if glyph_name not in points:
            fail("%s %r: Font Awesome has no glyph %s" % (font_name, letter, glyph_name))
        source = cmap.get(points[glyph_name])
        if source is None:
            fail("%s %r: the font has no glyph at U+%04X" % (font_name, letter, points[glyph_name]))
        if turn or size != 1.0:
            new_name = "%s.turn%d" % (source, int(turn))
            if size != 1.0:
                new_name += ".size%d" % int(round(size * 100))
            if new_name not in font["glyf"].glyphs:
                glyph, advance = turned_glyph(font, source, turn, size)
                extra.append((new_name, glyph, advance))
                font["glyf"].glyphs[new_name] = glyph
                font["hmtx"].metrics[new_name] = (advance, getattr(glyph, "xMin", 0))
            source = new_name
        mapping[ord(letter)] = source
    if extra:
        font.setGlyphOrder(font.getGlyphOrder() + [name for name, _, _ in extra])

    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = []
    for platform_id, encoding_id in ((0, 3), (3, 1)):
        sub = cmap_format_4(4)
        sub.platformID, sub.platEncID, sub.language = platform_id, encoding_id, 0
        sub.cmap = dict(mapping)
        table.tables.append(sub)
    font["cmap"] = table

    options = subset.Options()
    options.glyph_names = True
    options.name_IDs = []
    options.notdef_outline = True
    options.layout_features = []
    options.hinting = False
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(mapping.keys()))
    subsetter.subset(font)

    name = font["name"]
    name.names = []
    for name_id, text in ((1, font_name), (2, "Regular"), (3, font_name + " 1.0"), (4, font_name),
                          (5, "Version 1.0"), (6, font_name)):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    # The same bytes from the same input on every machine.
    font["head"].created = font["head"].modified = 0x7B000000
    font.save("%s/%s.ttf" % (out_dir, font_name), reorderTables=True)


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    table_path, source_path, css_path, out_dir = argv[1:]
    fonts = read_table(table_path)
    points = read_code_points(css_path)
    if not points:
        fail("no glyph names in " + css_path)
    for font_name, letters in fonts.items():
        build(font_name, letters, source_path, points, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
