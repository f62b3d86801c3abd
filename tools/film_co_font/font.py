"""Assembles the film-company font: the character set and its order in the
table, the character codes as the table stores them, the glyph entries, the
checks of everything the program relies on, and the C++ table."""

import math

import outline as ol
from glyphs import GLYPHS, Glyph
from accents import BASE_OF
import cyrillic
import greek
from font_tools.stream import END, LOOP, SECTION, record_values, rounded
from font_tools.table import value_rows


# ---------------------------------------------------------------- character set

ASCII = ''.join(chr(c) for c in range(33, 127) if chr(c) not in '"\'')
MAC_UPPER = bytes(range(128, 256)).decode('mac_roman')
LATIN1_EXTRA = 'ÐðÝýÞþ'
EXTENDED_A = ('ĂăĄąĆćČčĎďĐđĘęĚěĞğİıĹĺĽľŁłŃńŇňŐőŔŕŘřŚśŞşŠšŤťŮůŰűŹźŻżŽž'
              'ȘșȚț')
# Greek and Cyrillic, by their code points; Ω and π are Mac OS Roman's.
GREEK_CYRILLIC = ''.join(sorted(set(greek.LETTERS + cyrillic.LETTERS) - set(MAC_UPPER)))


def character_list():
    """(character, stored code) in table order: the box and the space first,
    printable ASCII without the straight quotes, the Mac OS Roman upper half
    by its bytes, six Latin-1 letters negated, then the Latin Extended-A
    letters, then the Greek and Cyrillic ones by their code points (the
    dotless i a second time)."""
    out = [('\0', 0), (' ', 32)]
    out += [(ch, ord(ch)) for ch in ASCII]
    out += [(ch, 128 + k) for k, ch in enumerate(MAC_UPPER)]
    out += [(ch, -ord(ch)) for ch in LATIN1_EXTRA]
    out += [(ch, ord(ch)) for ch in EXTENDED_A]
    out += [(ch, ord(ch)) for ch in GREEK_CYRILLIC]
    return out


def unicode_of(code):
    if 128 <= code <= 255:
        return ord(bytes([code]).decode('mac_roman'))
    return abs(code)


# The headers the program's behaviour was tuned with; every glyph named here
# must carry exactly these values (section low, section high, stroke weight,
# tightening, overshoot).
FIXED_HEADERS = {
    '\0': (0, 0, 1, 0, 0), ' ': (0, 0, 1, 0, 0), '-': (-2.001, 2.001, 1, 0, 0),
    'I': (0, 0, 1, 0, 0), 'O': (0, 0, 2, 0, 1), '.': (0, 0, 1, 0, 0),
    'A': (-8, 4, 1, 0, 0), 'K': (-8, 8, 1, 5, 0), 'L': (-9, 0, 1, 7, 0),
    'S': (-6.4, 6.4, 2.46, 0, 1),
}
FIXED_WEIGHTS = {'O': 2, 'S': 2.46, 'C': 1.75, 'E': 1.54545, 'F': 1.54545}

# How each letter must meet the arcs, as its outline gives it: FLAT_FOOT
# letters stand on a flat edge on y = -16 (bent onto the outer arc);
# FITTED_FOOT letters have a round or pointed bottom (fitted to the arc).
# FLAT_HEAD and FITTED_HEAD are the same for the cap line and the inner arc.
FLAT_FOOT = set('ABDEFHIKLMNPRTXYZΩÆŒÐĐŁĽÞ') | greek.FLAT_FOOT | cyrillic.FLAT_FOOT
FITTED_FOOT = set('CGJOQSUVWØ') | greek.FITTED_FOOT | cyrillic.FITTED_FOOT
FLAT_HEAD = set('BDEFHIJKLMNPRTUVWXYZbdhklÆŒÐĐŁĽÞ') | greek.FLAT_HEAD | cyrillic.FLAT_HEAD
FITTED_HEAD = set('ACGOQSΩØ') | greek.FITTED_HEAD | cyrillic.FITTED_HEAD

MAX_CROSSINGS = 10


def box_glyph():
    return Glyph([[[('P', -16, 16), ('P', 16, 16), ('P', 16, -16), ('P', -16, -16)]]])


def space_glyph():
    return Glyph([[[('P', -16, -16), ('P', -4, -16)]]])


class Entry:
    def __init__(self, ch, code, g):
        self.ch = ch
        self.code = code
        self.glyph = g

    def loops(self):
        return [loop for section in self.glyph.sections for loop in section]

    def values(self):
        vals = [self.code] + [v + 0.0 if isinstance(v, float) else v for v in self.glyph.header]
        for si, section in enumerate(self.glyph.sections):
            for li, loop in enumerate(section):
                if si > 0 and li == 0:
                    vals.append(SECTION)
                elif li > 0:
                    vals.append(LOOP)
                for r in loop:
                    vals += record_values(r)
        vals.append(END)
        return vals


def loop_rules(loop):
    """What breaks the spline model's rules in one loop, if anything."""
    n = len(loop)
    kinds = [r[0] for r in loop]
    if n < 2:
        return 'has fewer than two records'
    if kinds[0] in 'AR':
        return 'starts with an arc'
    for k, kind in enumerate(kinds):
        if kind == 'A':
            if k < 2:
                return 'automatic arc right after the loop\'s first record'
            if kinds[k - 1] != 'P' or kinds[k - 2] != 'P':
                return 'automatic arc at %d without two plain points before it' % k
            if kinds[(k + 1) % n] != 'P' or kinds[(k + 2) % n] != 'P':
                return 'automatic arc at %d without two plain points after it' % k
        if kind == 'R':
            if kinds[k - 1] != 'P' or kinds[(k + 1) % n] != 'P':
                return 'centred arc at %d without plain neighbours' % k
    return None


def rotate_start(loop):
    """The same loop, started where the arcs' rules hold."""
    for i in range(len(loop)):
        cand = loop[i:] + loop[:i]
        if loop_rules(cand) is None:
            return cand
    return loop


def build_entry(ch, code):
    if ch == '\0':
        g = box_glyph()
    elif ch == ' ':
        g = space_glyph()
    else:
        g = GLYPHS[ch]()
    g.sections = [[rotate_start(rounded(loop, 6)) for loop in section] for section in g.sections]
    return Entry(ch, code, g)


def build_font():
    return [build_entry(ch, code) for ch, code in character_list()]


# ---------------------------------------------------------------- flags

def flags(entry):
    """The flags the program derives from the outline (flat top, flat bottom,
    reaches top, dips below low) and the width."""
    low = entry.glyph.header[0]
    ft = fb = rt = dl = False
    width = 0.0
    for loop in entry.loops():
        n = len(loop)
        for k, r in enumerate(loop):
            if r[0] != 'P':
                continue
            width = max(width, r[1] + 16)
            nx = loop[(k + 1) % n]
            if nx[0] != 'P':
                continue
            y, ny = r[2], nx[2]
            rt = rt or y >= 16 or ny >= 16
            dl = dl or y < low or ny < low
            if abs(r[1] - nx[1]) > 0.01:
                ft = ft or (y == 16 and ny == 16)
                fb = fb or (y == -16 and ny == -16)
    return ft, fb, rt, dl, width


def max_crossings(entry):
    """The most crossings any sample line makes with the glyph's outline."""
    loops = entry.loops()
    ys = [r[2] for loop in loops for r in loop if r[0] != 'A']
    lo, hi = math.floor(min(ys)) - 1, math.ceil(max(ys)) + 1
    most = 0
    steps = int((hi - lo) * 8)
    for k in range(steps + 1):
        y = lo + k / 8 + 0.0000013
        most = max(most, sum(len(ol.crossings(loop, y)) for loop in loops))
    return most


# ---------------------------------------------------------------- checks

def segments_cross(a, b, c, d):
    """True when segment ab properly crosses segment cd."""
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2 = side(a, b, c), side(a, b, d)
    d3, d4 = side(c, d, a), side(c, d, b)
    return d1 * d2 < 0 and d3 * d4 < 0


def overlapping_loops(entry):
    """Pairs of loops of one section whose outlines cross: the even-odd rule
    would cut a hole where they overlap, so such strokes need sections of
    their own."""
    found = []
    for si, section in enumerate(entry.glyph.sections):
        polys = [ol.flatten(loop, steps=6) for loop in section]
        boxes = [(min(p[0] for p in q), min(p[1] for p in q), max(p[0] for p in q),
                  max(p[1] for p in q)) for q in polys]
        for i in range(len(polys)):
            for j in range(i + 1, len(polys)):
                bi, bj = boxes[i], boxes[j]
                if bi[2] < bj[0] or bj[2] < bi[0] or bi[3] < bj[1] or bj[3] < bi[1]:
                    continue
                a, b = polys[i], polys[j]
                if any(segments_cross(a[k], a[(k + 1) % len(a)], b[m], b[(m + 1) % len(b)])
                       for k in range(len(a)) for m in range(len(b))):
                    found.append((si, i, j))
    return found


def count_kinds(entry):
    kinds = {}
    for loop in entry.loops():
        for r in loop:
            kinds[r[0]] = kinds.get(r[0], 0) + 1
    return kinds


def check_structures(by_char):
    """The structures the logo was designed around."""
    problems = []

    def need(ch, ok, what):
        if ch in by_char and not ok(by_char[ch]):
            problems.append('%s must be %s' % (ch, what))

    need('\0', lambda e: e.values()[6:] == [-16, 16, 16, 16, 16, -16, -16, -16, END],
         'the plain square')
    need(' ', lambda e: e.values()[6:] == [-16, -16, -4, -16, END], 'the two-point loop')
    need('-', lambda e: len(e.loops()) == 1 and set(count_kinds(e)) == {'P'}
         and len(e.loops()[0]) == 4, 'one rectangle')
    need('I', lambda e: len(e.loops()) == 1 and count_kinds(e).get('R') == 4
         and set(count_kinds(e)) == {'P', 'R'}, 'plain points and four centred arcs')
    need('O', lambda e: len(e.loops()) == 2 and set(count_kinds(e)) == {'P', 'A'}
         and all(len(loop) == 3 * loop.count(('A',)) for loop in e.loops()),
         'two loops with every corner an automatic arc')
    need('.', lambda e: len(e.loops()) == 1 and count_kinds(e) == {'P': 8, 'A': 4}
         and len(e.loops()[0]) == 12, 'four tiny edges joined by four automatic arcs')
    need('A', lambda e: len(e.glyph.sections) == 2 and 'A' in count_kinds(e), 'two sections with automatic arcs')
    need('K', lambda e: len(e.glyph.sections) == 2 and 'A' in count_kinds(e)
         and 'R' in count_kinds(e), 'two sections with centred and automatic arcs')
    need('L', lambda e: 'R' in count_kinds(e) and count_kinds(e).get('C') == 1,
         'centred arcs and one control point')
    need('S', lambda e: 'A' in count_kinds(e) and 'C' in count_kinds(e),
         'automatic arcs and control points')
    return problems


def check_font(entries):
    problems = []
    chars = [e.ch for e in entries]
    by_char = {}
    for e in entries:
        by_char[e.ch] = e
    if len(entries) != 449 or len(set(chars)) != 448:
        problems.append('%d entries for %d characters' % (len(entries), len(set(chars))))
    if max(unicode_of(e.code) for e in entries) != 0xFB02:
        problems.append('the highest code is not U+FB02')
    twice = [e for e in entries if e.ch == 'ı']
    if len(twice) != 2 or twice[0].values()[1:] != twice[1].values()[1:]:
        problems.append('the dotless i must be defined twice alike')
    if chars[:2] != ['\0', ' ']:
        problems.append('the box and the space must come first')
    for e in entries:
        name = 'U+%04X' % ord(e.ch)
        if unicode_of(e.code) != ord(e.ch):
            problems.append('%s stored as %d' % (name, e.code))
        if 128 <= ord(e.ch) <= 255 and not (e.code < 0 or 128 <= e.code <= 255):
            problems.append('%s stored as %d, not in case-table notation' % (name, e.code))
        h = e.glyph.header
        if e.ch in FIXED_HEADERS and tuple(h) != FIXED_HEADERS[e.ch]:
            problems.append('%s header %s, want %s' % (name, h, FIXED_HEADERS[e.ch]))
        if e.ch in FIXED_WEIGHTS and h[2] != FIXED_WEIGHTS[e.ch]:
            problems.append('%s stroke weight %s' % (name, h[2]))
        for loop in e.loops():
            why = loop_rules(loop)
            if why:
                problems.append('%s loop %s' % (name, why))
        vals = e.values()
        markers = [v for v in vals[6:] if v <= -993 and v >= -999]
        if any(v == -994 for v in markers):
            problems.append('%s holds a part marker' % name)
        ft, fb, rt, dl, width = flags(e)
        intent = BASE_OF.get(e.ch, e.ch)
        if intent in FLAT_FOOT and not fb:
            problems.append('%s lacks its flat bottom' % name)
        if e.ch.isupper() and intent not in FLAT_FOOT | FITTED_FOOT:
            problems.append('%s: a capital must be either bent or fitted' % name)
        if intent in FITTED_FOOT and (fb or not dl):
            problems.append('%s is not fitted to the arc (flat %d, dips %d)' % (name, fb, dl))
        if intent in FLAT_HEAD and not ft:
            problems.append('%s lacks its flat top' % name)
        if intent in FITTED_HEAD and (ft or not rt):
            problems.append('%s is not fitted under the arc (flat %d, reaches %d)' % (name, ft, rt))
        if e.ch not in '\0' and width <= 0:
            problems.append('%s has no plain point to the right of its cell\'s left edge: '
                            'it would take no room' % name)
        for si, i, j in overlapping_loops(e):
            problems.append('%s section %d: loops %d and %d overlap' % (name, si, i, j))
        if e.ch not in '\0 ' and max_crossings(e) > MAX_CROSSINGS:
            problems.append('%s crosses a sample line %d times' % (name, max_crossings(e)))
    problems += check_structures(by_char)
    return problems


# ---------------------------------------------------------------- output

def describe(e):
    if e.ch == '\0':
        return 'code 0: the box drawn for characters without a glyph'
    if e.ch == ' ':
        return 'space'
    shown = e.ch if e.ch.isprintable() and ord(e.ch) < 0xE000 else ''
    return ('%s U+%04X' % (shown, ord(e.ch))).strip()


def emit_cpp(entries, generator_name):
    lines = [
        '// The built-in film-company font, generated by %s from the glyph' % generator_name,
        '// descriptions beside it. Do not edit by hand: change the generator and run',
        '// it again (its --check keeps this file current).',
        '#include "stages/filmco/film_co_font.h"',
        '',
        'namespace filmco {',
        '',
        'double FilmCoFont[] = {',
    ]
    for e in entries:
        value_rows(lines, describe(e), e.values(), places=6)
    lines.append('    %d,  // end of the table' % END)
    lines.append('};')
    lines.append('int32_t FilmCoFont_elementCount = sizeof(FilmCoFont) / sizeof(FilmCoFont[0]);')
    lines.append('')
    lines.append('}  // namespace filmco')
    return '\n'.join(lines) + '\n'
