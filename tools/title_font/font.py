"""Assembles the title font: the accented capitals, the order of the table,
the direction of every loop, the checks the program relies on, and the
stream of values that the program builds in."""

import outline as ol
from font_tools.stream import AUTO_ARC, CONTROL, END, LOOP, PART, record_values, rounded
from font_tools.table import describe, table_code, value_rows
from glyphs import GLYPHS, acute, grave, dieresis, circumflex, caron, tilde, ring, breve, \
    dot_above, double_acute, cedilla, ogonek, comma_below, s_shape, STEM
from glyphs_greek_cyrillic import tonos, TONOS_GAP
from outline import spline_stroke, moved

MAX_VALUES = 500
LO, HI = 17.6, 36.4

# Glyphs drawn entirely as solid decoration: the dots, commas and quotes, a
# few symbols, and every spacing accent.
DECORATION_GLYPHS = set('ˆˇ~≈˜.…:,‚„;*˛¸@#€£¢$“”‘’´`¨˘˙˚˝¯\u037e')


# Which characters must carry each joinable bar end; every other glyph must
# have none, or it would join bars that are not there.
EDGE_CHARS = {
    'topLeft': '237TZŤŹŻŽȚΖΞΠΣΤЂЋЗПТЪЭ',
    'topRight': '56CEFGSTÇÈÉÊËĆČĘĚĞŞŠŤȘȚΈΓΕΞΠΣΤЁЂЃЄЅЋБГЕПСТҐ',
    'bottomLeft': '359JSŚŞŠȘΩΞΣЅЈЖЗЭЯ',
    'bottomRight': '2CEKLQRZÇÈÉÊËĆČĘĚĹĽŁŔŘŹŻŽΈΏΕΖΚΞΣΩЁЄЌЕЖКС',
}

# The character set, in table order. Code 0 (the box) and the space come
# first; ß is defined a second time at the end with the same outline.
CHARSET = ("\0 !#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`{|}~"
           "¡¢£¥§¨©ª«¬®¯°±´µ¶·¸º»¿"
           "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞß÷"
           "ĂĄĆČĎĐĘĚĞİıĹĽŁŃŇŐŒŔŘŚŞŠŤŮŰŸŹŻŽƒȘȚ"
           "ˆˇ˘˙˚˛˜˝\u037eΆ\u0387ΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫ"
           "ЁЂЃЄЅІЇЈЉЊЋЌЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯҐ"
           "–—‘’‚“”„†‡•…‰‹›⁄€™∂∆∏∑√∞∫≈≠≤≥◊\uf8ff")
DUPLICATED = 'ß'


def accent_over(base_loops, accent_loops, shift=0.0):
    """Centres an accent above (or below) a base glyph."""
    xs = [r[1] for loop in base_loops for r in loop if r[0] != 'A']
    ax = [r[1] for loop in accent_loops for r in loop if r[0] != 'A']
    base_w = max(xs)
    acc_w = max(ax) - min(ax)
    dx = (base_w - acc_w) / 2 - min(ax) + shift
    return [moved(loop, dx, 0) for loop in accent_loops]


def narrow(fn, w):
    return lambda: fn(w)


# base letter, accent, horizontal shift of the accent from the centre
COMPOSITES = {
    'À': ('A', grave, 0), 'Á': ('A', acute, 0), 'Â': ('A', circumflex, 0),
    'Ã': ('A', tilde, 0), 'Ä': ('A', dieresis, 0), 'Å': ('A', lambda: ring(18.0, 76.0), 0),
    'Ă': ('A', breve, 0), 'Ą': ('A', ogonek, 22.0),
    'Ç': ('C', cedilla, 4.0), 'Ć': ('C', acute, 2.0), 'Č': ('C', caron, 2.0),
    'Ď': ('D', caron, -2.0),
    'È': ('E', grave, 0), 'É': ('E', acute, 0), 'Ê': ('E', circumflex, 0),
    'Ë': ('E', dieresis, 0), 'Ě': ('E', caron, 0), 'Ę': ('E', ogonek, 14.0),
    'Ğ': ('G', breve, 2.0),
    'Ì': ('I', narrow(grave, 19.0), 0), 'Í': ('I', narrow(acute, 19.0), 0),
    'Î': ('I', narrow(circumflex, 19.2), 0), 'Ï': ('I', lambda: dieresis(19.2, 8.0), 0),
    'İ': ('I', dot_above, 0),
    'Ĺ': ('L', narrow(acute, 19.0), -13.5),
    'Ń': ('N', acute, 0), 'Ň': ('N', caron, 0), 'Ñ': ('N', tilde, 0),
    'Ò': ('O', grave, 0), 'Ó': ('O', acute, 0), 'Ô': ('O', circumflex, 0),
    'Õ': ('O', tilde, 0), 'Ö': ('O', dieresis, 0), 'Ő': ('O', double_acute, 0),
    'Ŕ': ('R', acute, -3.0), 'Ř': ('R', caron, -3.0),
    'Ś': ('Ś', acute, 0), 'Ş': ('S', cedilla, 0), 'Š': ('S', caron, 0),
    'Ș': ('S', comma_below, 0),
    'Ť': ('T', caron, 0), 'Ț': ('T', comma_below, 0),
    'Ù': ('U', grave, 0), 'Ú': ('U', acute, 0), 'Û': ('U', circumflex, 0),
    'Ü': ('U', dieresis, 0), 'Ů': ('U', ring, 0), 'Ű': ('U', double_acute, 0),
    'Ý': ('Y', acute, 0), 'Ÿ': ('Y', dieresis, 0),
    'Ź': ('Z', acute, 0), 'Ż': ('Z', dot_above, 0), 'Ž': ('Z', caron, 0),
    'Ľ': ('L', lambda: [spline_stroke([(0.0, 53.0), (-0.5, 46.0), (-3.5, 40.0)], 6.0)], 0),
    'Ϊ': ('I', lambda: dieresis(19.2, 8.0), 0), 'Ϋ': ('Y', dieresis, 0),
    'Ё': ('E', dieresis, 0), 'Ї': ('I', lambda: dieresis(19.2, 8.0), 0),
    'Й': ('И', breve, 0), 'Ў': ('У', breve, 0), 'Ѓ': ('Г', acute, 0), 'Ќ': ('K', acute, 0),
}

# Greek capitals with the tonos, which stands before the letter's top left.
TONOS = {'Ά': 'A', 'Έ': 'E', 'Ή': 'H', 'Ί': 'I', 'Ό': 'O', 'Ύ': 'Y', 'Ώ': 'Ω'}


def base_loops(ch):
    if ch == 'Ś':
        # The acute sits over the top terminal, so Ś's top arm ends in a slanted
        # cut instead of a bar end that would join its neighbour's bar.
        return [s_shape(56.0, top_cut=4.0)]
    return GLYPHS[ch]()


def glyph_loops(ch):
    """(loops, index of the first decoration loop or None)."""
    if ch == '\0':
        return [ol.rect(0, 0, 54, 54)], None
    if ch == ' ':
        return [[('P', 0, 0), ('P', 20, 0)]], None
    if ch in TONOS:
        mark = tonos()
        right = max(r[1] for loop in mark for r in loop if r[0] != 'A') + TONOS_GAP
        letter = GLYPHS[TONOS[ch]]()
        left = min(r[1] for loop in letter for r in loop if r[0] != 'A')
        loops = [moved(loop, right - left, 0) for loop in letter]
        return loops + mark, len(loops)
    if ch in COMPOSITES:
        base, accent_fn, shift = COMPOSITES[ch]
        loops = base_loops(base)
        accent = accent_over(loops, accent_fn(), shift)
        if ch == 'Ľ':
            # The caron of Ľ is a small stroke beside the stem, not above it.
            accent = [moved(loop, STEM + 8.5, 0) for loop in accent_fn()]
        # Every accent (cedilla, ogonek and comma too) is solid: one style
        # for all, and small marks keep their shape without a core.
        deco = len(loops)
        return loops + accent, deco
    loops = GLYPHS[ch]()
    return loops, (0 if ch in DECORATION_GLYPHS else None)


# ---------------------------------------------------------------- assembly

def reverse_loop(loop):
    return loop[::-1]


def start_ok(loop):
    """An automatic arc needs two plain points of its loop stored before it."""
    if all(r[0] == 'C' for r in loop):
        return True
    return loop[0][0] == 'P' and loop[1][0] == 'P'


def rotate_start(loop):
    if start_ok(loop):
        return loop
    for i in range(len(loop)):
        cand = loop[i:] + loop[:i]
        if start_ok(cand):
            return cand
    raise ValueError('loop has no two plain points in a row')


def orient(loops):
    """Outer loops clockwise, holes anticlockwise (y up): a loop is a hole
    when it lies inside an odd number of the glyph's other loops."""
    flats = [ol.flatten(loop) for loop in loops]
    out = []
    for i, loop in enumerate(loops):
        area = ol.signed_area(flats[i])
        if abs(area) < 1e-9:
            out.append(loop)
            continue
        px, py = ol.interior_probe(flats[i], 0.05)
        depth = sum(1 for j, f in enumerate(flats)
                    if j != i and abs(ol.signed_area(f)) > 1e-9 and ol.point_in(f, px, py))
        want_clockwise = depth % 2 == 0
        if (area < 0) != want_clockwise:
            loop = reverse_loop(loop)
        out.append(rotate_start(loop))
    return out


class Glyph:
    def __init__(self, ch, loops, deco):
        self.ch = ch
        self.loops = loops
        self.deco = deco

    def points(self):
        return [(r[1], r[2]) for loop in self.loops for r in loop if r[0] != 'A']

    def values(self):
        vals = []
        for i, loop in enumerate(self.loops):
            if i > 0:
                vals.append(LOOP)
            if self.deco is not None and i == self.deco:
                vals.append(PART)
            for r in loop:
                vals += record_values(r)
        vals.append(END)
        return vals


def build_glyph(ch):
    loops, deco = glyph_loops(ch)
    loops = [rounded(loop, 8) for loop in loops]
    xs = [r[1] for loop in loops for r in loop if r[0] != 'A']
    if min(xs) != 0:
        dx = -min(xs)
        loops = [rounded(moved(loop, dx, 0), 8) for loop in loops]
    loops = orient(loops)
    return Glyph(ch, loops, deco)


def build_font():
    glyphs = [build_glyph(ch) for ch in CHARSET]
    glyphs.append(build_glyph(DUPLICATED))
    return glyphs


# ---------------------------------------------------------------- checks

def edges(g):
    """The offsets (from the glyph's first value) of the points that begin
    its joinable bar ends, found the way the program finds them."""
    found = {'topLeft': -1, 'topRight': -1, 'bottomLeft': -1, 'bottomRight': -1}
    best_tr, best_br = 0.0, 0.0
    vals = g.values()
    # Walk the stream of values, tracking record starts per loop.
    i, loop_start_rec = 0, 0
    recs = []   # (kind, offset, x, y) per record of the current loop
    loops = []
    while True:
        v = vals[i]
        if v == END or v == LOOP:
            loops.append(recs)
            recs = []
            if v == END:
                break
            i += 1
            continue
        if v == PART:
            i += 1
            continue
        if v == AUTO_ARC:
            recs.append(('A', i, None, None))
            i += 1
        elif v == CONTROL:
            recs.append(('C', i, vals[i + 1], vals[i + 2]))
            i += 3
        else:
            recs.append(('P', i, vals[i], vals[i + 1]))
            i += 2
    for recs in loops:
        n = len(recs)
        for k, r in enumerate(recs):
            nx = recs[(k + 1) % n]
            if r[0] != 'P' or nx[0] != 'P':
                continue
            x, y, x2, y2 = r[2], r[3], nx[2], nx[3]
            if x == 0 and y == 0 and x2 == 0 and y2 == LO:
                found['bottomLeft'] = r[1]
            if x == 0 and y == HI and x2 == 0 and y2 == 54:
                found['topLeft'] = r[1]
            if y == 54 and x2 == x and y2 == HI and x > best_tr:
                best_tr, found['topRight'] = x, r[1]
            if y == LO and x2 == x and y2 == 0 and x > best_br:
                best_br, found['bottomRight'] = x, r[1]
    return found


CORE_INSET = 2.3
# The span every joinable core edge must cover: that of a plain bar's core.
# The title drops the facing edges of a joined pair from the core too, so
# if the two spans differ, the rows between them keep one core edge of the
# pair and the core's inside and outside swap for the rest of the row.
CORE_SPANS = {
    'topLeft': (HI + CORE_INSET, 54 - CORE_INSET),
    'topRight': (HI + CORE_INSET, 54 - CORE_INSET),
    'bottomLeft': (CORE_INSET, LO - CORE_INSET),
    'bottomRight': (CORE_INSET, LO - CORE_INSET),
}


def record_at(g, offset):
    """(loop index, record index) of the record at a value offset."""
    pos = 0
    for li, loop in enumerate(g.loops):
        if li > 0:
            pos += 1
        if g.deco is not None and li == g.deco:
            pos += 1
        for ri, r in enumerate(loop):
            if pos == offset:
                return li, ri
            pos += {'A': 1, 'C': 3, 'P': 2}[r[0]]
    raise ValueError('no record at offset %d' % offset)


def core_edge_span(g, offset):
    """The y extent of the black core's copy of the edge starting at offset."""
    li, ri = record_at(g, offset)
    core = ol.core_loop(g.loops[li], CORE_INSET)
    a, b = core[ri], core[(ri + 1) % len(core)]
    return min(a[2], b[2]), max(a[2], b[2])


def spikes(loop):
    """Plain points where the outline turns straight back on itself: a
    zero-width spike, whose band tapers to nothing and whose core folds."""
    n = len(loop)
    found = []
    for k in range(n):
        a, b, c = loop[k - 1], loop[k], loop[(k + 1) % n]
        if a[0] != 'P' or b[0] != 'P' or c[0] != 'P':
            continue
        u = (b[1] - a[1], b[2] - a[2])
        v = (c[1] - b[1], c[2] - b[2])
        cross = u[0] * v[1] - u[1] * v[0]
        dot = u[0] * v[0] + u[1] * v[1]
        if dot < 0 and abs(cross) <= 1e-9 * ol.length(u) * ol.length(v):
            found.append((b[1], b[2]))
    return found


def crossing_loops(g):
    """(loop, loop) index pairs of a glyph whose outlines properly cross,
    a loop with itself included: the fill's even-odd rule would cut a hole
    where they overlap."""
    segs = []
    for li, loop in enumerate(g.loops):
        pts = ol.flatten(loop, 6)
        for k in range(len(pts)):
            a, b = pts[k], pts[(k + 1) % len(pts)]
            segs.append((min(a[0], b[0]), max(a[0], b[0]), min(a[1], b[1]), max(a[1], b[1]),
                         li, a, b))
    segs.sort(key=lambda s: s[0])

    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    found = set()
    for i, s in enumerate(segs):
        for t in segs[i + 1:]:
            if t[0] > s[1]:
                break
            if t[2] > s[3] or s[2] > t[3]:
                continue
            a, b, c, d = s[5], s[6], t[5], t[6]
            if side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0:
                found.add((min(s[4], t[4]), max(s[4], t[4])))
    return sorted(found)


def check_font(glyphs):
    problems = []
    for g in glyphs:
        name = 'U+%04X' % ord(g.ch)
        n = len(g.values())
        if n > MAX_VALUES:
            problems.append('%s holds %d values' % (name, n))
        e = edges(g)
        for kind, chars in EDGE_CHARS.items():
            want = g.ch in chars
            if (e[kind] >= 0) != want:
                problems.append('%s %s edge %s' % (name, kind, 'missing' if want else 'unwanted'))
            if e[kind] >= 0:
                lo, hi = core_edge_span(g, e[kind])
                want_lo, want_hi = CORE_SPANS[kind]
                if abs(lo - want_lo) > 1e-6 or abs(hi - want_hi) > 1e-6:
                    problems.append('%s %s core edge spans y %.4f .. %.4f, not %.1f .. %.1f '
                                    'like the bars it joins' % (name, kind, lo, hi, want_lo, want_hi))
        for li, loop in enumerate(g.loops):
            if len(loop) < 2:
                problems.append('%s loop %d is empty' % (name, li))
            for x, y in spikes(loop) if len(loop) > 2 else []:
                problems.append('%s loop %d turns back on itself at (%g, %g)' % (name, li, x, y))
            for k, r in enumerate(loop):
                if r[0] != 'A':
                    continue
                before = [loop[k - 1], loop[k - 2]] if k >= 2 else []
                after = [loop[(k + 1) % len(loop)], loop[(k + 2) % len(loop)]]
                if k < 2 or any(b[0] != 'P' for b in before + after):
                    problems.append('%s loop %d: arc at %d lacks plain neighbours' % (name, li, k))
        for li, lj in crossing_loops(g):
            problems.append('%s loops %d and %d cross' % (name, li, lj) if li != lj
                            else '%s loop %d crosses itself' % (name, li))
        ys = [y for _, y in g.points()]
        if max(ys) > 76 or min(ys) < -18:
            problems.append('%s reaches outside y -18 .. 76' % name)
        if min(x for x, _ in g.points()) != 0:
            problems.append('%s does not start at x = 0' % name)
    return problems


# ---------------------------------------------------------------- output

def emit_cpp(glyphs, generator_name):
    lines = []
    lines.append('// The built-in title font, generated by %s from the glyph' % generator_name)
    lines.append('// descriptions beside it. Do not edit by hand: change the generator and run')
    lines.append('// it again (the table test checks that this file is what it produces).')
    lines.append('#include "stages/title/title_font.h"')
    lines.append('')
    lines.append('namespace title {')
    lines.append('')
    lines.append('double TitleFont[] = {')
    for g in glyphs:
        vals = [table_code(g.ch)] + g.values()
        value_rows(lines, describe(g.ch), vals)
    lines.append('    %d,  // end of the table' % END)
    lines.append('};')
    lines.append('int32_t TitleFont_elementCount = sizeof(TitleFont) / sizeof(TitleFont[0]);')
    lines.append('')
    lines.append('}  // namespace title')
    return '\n'.join(lines) + '\n'
