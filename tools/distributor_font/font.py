"""Assembles the distributor font: the glyph set in table order, the accented
capitals, the move into the program's glyph units, the direction of every
loop, the checks the program relies on, and the stream of values that the
program builds in."""

import math
import unicodedata

import outline as ol
import glyphs as gl
from font_tools.stream import END, LOOP, record_values
from font_tools.table import describe, table_code, value_rows


# Design units to glyph units: baseline -1, cap line 1, left side -1.
UNIT = 50.0

# The character set, in table order. Code 0 (the box) and the space come
# first; the small letters serve the ordinal suffixes and the prefix Mc. The
# Greek and Cyrillic letters are capitals only: the monument's case rule
# shows every other letter of those scripts as its capital.
CHARSET = ("\0 !#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
           "cdehnrst{|}~"
           "¡¢£¥§¨©ª«¬®¯°±´µ¶·¸º»¿"
           "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞß÷"
           "ĂĄĆČĎĐĘĚĞİıĹĽŁŃŇŐŒŔŘŚŞŠŤŮŰŸŹŻŽƒȘȚ"
           "ˆˇ˘˙˚˛˜˝"
           "\u037e\u0387ΆΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫ"
           "ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯҐ"
           "–—‘’‚“”„†‡•…‰‹›⁄€™∂∆∏∑√∞∫≈≠≤≥◊\uf8ff\ufb01\ufb02")
GLYPH_COUNT = 288
HIGHEST_CODE = 0xFB02

# Width and top (glyph units) of the small letters, which the ordinal
# suffixes and the prefix Mc are laid out with.
SMALL_LETTERS = {'c': (1.0, 0.0), 'd': (0.375, 0.0), 'h': (0.375, 0.0), 'e': (0.375, -0.5),
                 'n': (0.375, -0.5), 'r': (0.375, -0.5), 's': (0.375, -0.5),
                 't': (0.25, -0.375)}
I_WIDTH = 0.75
# The capitals without an accent stand on the baseline and reach the cap
# line, but for these: the descenders, and the upturn of Ґ.
DESCENDING = 'ЂДЏЦЩ'
RISING = 'Ґ'
# How far accents and tails may reach (glyph units).
TOP_LIMIT, BOTTOM_LIMIT = 1.7, -1.55

# The monument squeezes letters horizontally, about six times for a typical
# name, hardly at all for a single short word and twelve times for a long
# one; at each of these the bevel's moved edges must meet at most
# MITRE_LIMIT bevel widths from their corner.
SQUEEZES = (1.0, 3.0, 6.0, 12.0)
MITRE_LIMIT = 4.0


def glyph_loops(ch):
    """The glyph's loops in design units."""
    if ch == '\0':
        return [ol.poly((0, 100), (100, 100), (100, 0), (0, 0))]
    if ch == ' ':
        return [[('P', 0.0, 0.0), ('P', 37.5, 0.0)]]
    if ch in gl.COMPOSITES:
        return gl.composite(ch)
    return gl.GLYPHS[ch]()


# ---------------------------------------------------------------- assembly

def to_glyph_units(loop):
    return [(r[0], round(r[1] / UNIT - 1, 8) + 0.0, round(r[2] / UNIT - 1, 8) + 0.0)
            for r in loop]


def nesting(loops):
    """For each loop, how many of the glyph's other loops it lies inside
    (None for a loop without area)."""
    flats = [ol.flatten(loop) for loop in loops]
    depths = []
    for i, f in enumerate(flats):
        if abs(ol.signed_area(f)) < 1e-12:
            depths.append(None)
            continue
        px, py = ol.interior_probe(f, 0.002)
        depths.append(sum(1 for j, g in enumerate(flats)
                          if j != i and abs(ol.signed_area(g)) > 1e-12 and ol.point_in(g, px, py)))
    return depths


def orient(loops):
    """Outer loops clockwise, holes anticlockwise (y up)."""
    out = []
    for loop, depth in zip(loops, nesting(loops)):
        if depth is not None:
            clockwise = ol.signed_area(ol.flatten(loop)) < 0
            if clockwise != (depth % 2 == 0):
                loop = loop[::-1]
        out.append(loop)
    return out


class Glyph:
    def __init__(self, ch, loops):
        self.ch = ch
        self.loops = loops

    def points(self):
        return [(r[1], r[2]) for loop in self.loops for r in loop]

    def width(self):
        w = max(x for x, _ in self.points()) + 1
        return w if w != 0 else 2.0

    def values(self):
        vals = []
        for i, loop in enumerate(self.loops):
            if i > 0:
                vals.append(LOOP)
            for r in loop:
                vals += record_values(r)
        vals.append(END)
        return vals


def build_glyph(ch):
    loops = glyph_loops(ch)
    # Every glyph starts at the left side.
    left = min(r[1] for loop in loops for r in loop)
    loops = [to_glyph_units(ol.moved(loop, -left, 0)) for loop in loops]
    return Glyph(ch, orient(loops))


def build_font(allow_missing=False):
    chars = CHARSET
    if allow_missing:
        chars = [ch for ch in CHARSET if ch in '\0 ' or ch in gl.GLYPHS or gl.can_compose(ch)]
    return [build_glyph(ch) for ch in chars]


# ---------------------------------------------------------------- checks

def name(ch):
    return 'U+%04X' % ord(ch)


def turning_ratio(a, b, c, squeeze):
    """How far (in bevel widths) the inward copies of edges a->b and b->c
    meet from b, with x squeezed as on the monument."""
    a, b, c = [(p[0] / squeeze, p[1]) for p in (a, b, c)]
    u, v = ol.sub(b, a), ol.sub(c, b)
    if ol.length(u) == 0 or ol.length(v) == 0:
        return float('inf')
    u, v = ol.unit(u), ol.unit(v)
    cos_turn = max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1]))
    half = math.acos(cos_turn) / 2
    return 1 / max(math.cos(half), 1e-12)


def segments_meet(p, q, r, s):
    """True when segment p-q touches or crosses segment r-s."""
    def orient3(a, b, c):
        v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        return 0 if abs(v) < 1e-12 else (1 if v > 0 else -1)

    def on(a, b, c):
        return (min(a[0], b[0]) - 1e-12 <= c[0] <= max(a[0], b[0]) + 1e-12 and
                min(a[1], b[1]) - 1e-12 <= c[1] <= max(a[1], b[1]) + 1e-12)

    o1, o2, o3, o4 = orient3(p, q, r), orient3(p, q, s), orient3(r, s, p), orient3(r, s, q)
    if o1 != o2 and o3 != o4:
        return True
    return ((o1 == 0 and on(p, q, r)) or (o2 == 0 and on(p, q, s)) or
            (o3 == 0 and on(r, s, p)) or (o4 == 0 and on(r, s, q)))


def loops_meet(a, b):
    """True when two closed polylines touch or cross anywhere: the even-odd
    rule would then cut one out of the other, or join them by a seam."""
    na, nb = len(a), len(b)
    for i in range(na):
        p, q = a[i], a[(i + 1) % na]
        for j in range(nb):
            if segments_meet(p, q, b[j], b[(j + 1) % nb]):
                return True
    return False


def check_glyph(g, problems):
    nm = name(g.ch)
    pts = g.points()
    xs = [x for x, _ in pts]
    ys = [y for _, y in pts]
    if min(xs) != -1:
        problems.append('%s: leftmost point at x = %g, not -1' % (nm, min(xs)))
    if max(ys) > TOP_LIMIT or min(ys) < BOTTOM_LIMIT:
        problems.append('%s reaches outside y %g .. %g' % (nm, BOTTOM_LIMIT, TOP_LIMIT))
    flats = [ol.flatten(loop, 6) for loop in g.loops]
    for i in range(len(flats)):
        for j in range(i + 1, len(flats)):
            if loops_meet(flats[i], flats[j]):
                problems.append('%s loops %d and %d touch or cross' % (nm, i, j))
    for li, (loop, depth) in enumerate(zip(g.loops, nesting(g.loops))):
        if len(loop) < 2:
            problems.append('%s loop %d has fewer than two records' % (nm, li))
            continue
        if any(r[0] not in 'PC' for r in loop):
            problems.append('%s loop %d holds a record other than points' % (nm, li))
        if depth is None:
            if g.ch != ' ':
                problems.append('%s loop %d encloses nothing' % (nm, li))
            continue
        clockwise = ol.signed_area(ol.flatten(loop)) < 0
        if clockwise != (depth % 2 == 0):
            problems.append('%s loop %d runs the wrong way' % (nm, li))
        n = len(loop)
        for k in range(n):
            a, b, c = loop[k - 1], loop[k], loop[(k + 1) % n]
            for squeeze in SQUEEZES:
                ratio = turning_ratio(a[1:], b[1:], c[1:], squeeze)
                if ratio > MITRE_LIMIT:
                    problems.append('%s loop %d: sharp point at (%g, %g) sends the bevel %.1f '
                                    'widths in when squeezed %g times' %
                                    (nm, li, b[1], b[2], ratio, squeeze))
                    break


def check_font(glyphs, allow_missing=False):
    problems = []
    chars = [g.ch for g in glyphs]
    if not allow_missing:
        if len(glyphs) != GLYPH_COUNT or len(set(chars)) != GLYPH_COUNT:
            problems.append('%d glyphs (%d distinct), not %d' %
                            (len(glyphs), len(set(chars)), GLYPH_COUNT))
        if set(chars) != set(CHARSET):
            problems.append('character set differs: %r' % sorted(set(chars) ^ set(CHARSET)))
        if max(ord(c) for c in chars) != HIGHEST_CODE:
            problems.append('highest code is not U+%04X' % HIGHEST_CODE)
    if glyphs[0].ch != '\0' or glyphs[0].values() != [-1, 1, 1, 1, 1, -1, -1, -1, END]:
        problems.append('the box glyph is not the first glyph, the square (-1,1) (1,1) (1,-1) (-1,-1)')
    space = [g for g in glyphs if g.ch == ' ']
    if not space or space[0].values() != [-1, -1, -0.25, -1, END]:
        problems.append('the space is not the outline (-1,-1) (-0.25,-1)')
    for g in glyphs:
        check_glyph(g, problems)
        if g.ch in SMALL_LETTERS:
            width, top = SMALL_LETTERS[g.ch]
            if g.width() != width or max(y for _, y in g.points()) != top:
                problems.append('%s is %g wide and reaches y = %g, not %g and %g' %
                                (name(g.ch), g.width(), max(y for _, y in g.points()),
                                 width, top))
        if g.ch == 'I' and g.width() != I_WIDTH:
            problems.append('I is %g wide, not %g' % (g.width(), I_WIDTH))
        if unicodedata.category(g.ch) == 'Lu' and not unicodedata.decomposition(g.ch):
            ys = [y for _, y in g.points()]
            if ((max(ys) != 1 and g.ch not in RISING) or
                    (min(ys) != -1 and g.ch not in DESCENDING)):
                problems.append('%s does not stand on the baseline up to the cap line' % g.ch)
    return problems


# ---------------------------------------------------------------- output

def emit_cpp(glyphs, generator_name):
    lines = [
        '// The built-in distributor font, generated by %s from the glyph' % generator_name,
        '// descriptions beside it. Do not edit by hand: change the generator and run',
        '// it again (the table test checks that this file is what it produces).',
        '#include "stages/distributor/distributor_font.h"',
        '',
        'namespace distributor {',
        '',
        'double DistributorFont[] = {',
    ]
    for g in glyphs:
        vals = [table_code(g.ch)] + g.values()
        value_rows(lines, describe(g.ch), vals)
    lines.append('    %d, 0, 0, 0,  // end of the table' % END)
    lines.append('};')
    lines.append('int32_t DistributorFont_elementCount =')
    lines.append('    sizeof(DistributorFont) / sizeof(DistributorFont[0]);')
    lines.append('')
    lines.append('}  // namespace distributor')
    return '\n'.join(lines) + '\n'
