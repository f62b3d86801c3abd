"""Accents of the film-company face, and the accented and combined letters
built from a base glyph and marks. Marks sit above the cap line for
capitals and above the x-height for the lower case, centred on the base
glyph's width unless a shift is given; marks below sit under the baseline.
A mark never touches the cap line or the baseline exactly, so an accented
letter meets the arcs the way its base letter does."""

from glyphs import GLYPHS, Glyph, glyph, BASE, CAP
from outline import poly, oval, rect, spline, moved, scaled, mirrored_x, mirrored_y, rotated
from figures import dot, slanted_bar, comma
import capitals
import lowercase

BIG = 99.0
CAP_MARK = 18.6      # foot of a mark over a capital
LOW_MARK = 7.4       # foot of a mark over a small letter


def acute(cx, y):
    return [poly((cx - 3.0, y, 0.6), (cx - 0.2, y, 0.6), (cx + 4.2, y + 5.6, 1.0),
                 (cx + 0.4, y + 5.6, 1.0))]


def grave(cx, y):
    return [mirrored_x(acute(cx, y)[0], cx)]


def circumflex(cx, y):
    return [poly((cx - 6.0, y), (cx - 1.8, y + 5.6), (cx + 1.8, y + 5.6), (cx + 6.0, y), (cx + 3.0, y),
                 (cx, y + 3.2), (cx - 3.0, y))]


def caron(cx, y):
    return [mirrored_y(circumflex(cx, y)[0], y + 2.8)]


def dieresis(cx, y):
    return [dot(cx - 6.6, y, 4.6), dot(cx + 2.0, y, 4.6)]


def dot_above(cx, y):
    return [dot(cx - 2.4, y, 4.8)]


def ring(cx, y):
    return [oval(cx - 3.6, y, cx + 3.6, y + 6.0), oval(cx - 1.6, y + 1.8, cx + 1.6, y + 4.2)]


def tilde(cx, y):
    import figures
    wave = figures.tilde_ascii().sections[0][0]
    # The wave spans x -16 .. 8 and y -8.6 .. 7: bring it to 13 by 6.
    return [moved(scaled(wave, 0.54, 0.42, -4.0, -0.8), cx + 4.0, y + 3.0)]


def macron(cx, y):
    return [rect(cx - 6.0, y + 1.6, cx + 6.0, y + 4.2)]


def breve(cx, y):
    return [[('P', cx - 6.0, y + 5.6), ('C', cx, y - 4.0), ('P', cx + 6.0, y + 5.6),
             ('P', cx + 3.8, y + 5.6), ('C', cx, y - 0.4), ('P', cx - 3.8, y + 5.6)]]


def double_acute(cx, y):
    return [moved(scaled(acute(0, 0)[0], 0.85, 1.0), cx - 3.4, y),
            moved(scaled(acute(0, 0)[0], 0.85, 1.0), cx + 3.4, y)]


def cedilla(cx, y=None):
    return [poly((cx - 1.2, -16.4), (cx + 1.4, -16.4), (cx + 1.0, -18.4), (cx + 4.4, -19.4, 1.4),
                 (cx + 3.6, -23.6, 1.4), (cx - 4.4, -24.2), (cx - 4.4, -22.4), (cx + 0.8, -21.8, 0.8),
                 (cx + 0.8, -20.6, 0.6), (cx - 1.8, -19.8))]


def ogonek(cx, y=None):
    return [[('P', cx + 2.4, -16.4), ('C', cx - 4.8, -20.0), ('P', cx + 2.6, -24.6),
             ('P', cx + 3.2, -22.8), ('C', cx - 1.4, -20.4), ('P', cx + 5.6, -16.4)]]


class Sections(list):
    """A mark whose parts overlap (a comma's dot and tail): one section per
    part, added after the base's sections."""


def comma_below(cx, y=None):
    c = comma()
    return Sections([[moved(loop, cx + 12.8, -8.6) for loop in sec] for sec in c.sections])


def apostrophe_mark(x, y):
    """The caron of ď, ľ, ť and Ľ: a small comma beside the stem."""
    c = comma()
    return Sections([[moved(scaled(loop, 0.8, 0.8, -16, BASE), x + 16, y - BASE) for loop in sec]
                     for sec in c.sections])


def base_glyph(ch):
    if ch == 'ı':
        return dotless_i()
    return GLYPHS[ch]()


def width(g):
    return max(r[1] for sec in g.sections for loop in sec for r in loop if r[0] != 'A') + 16


def compose(base, mark, shift=0.0):
    """base plus a mark centred over it (or under it): the mark joins the
    base's first section (marks stay clear of their letters); a mark of
    overlapping parts adds a section per part."""
    g = base_glyph(base)
    cx = -16 + width(g) / 2 + shift
    y = CAP_MARK if base.isupper() else LOW_MARK
    loops = mark(cx, y)
    sections = [list(sec) for sec in g.sections]
    if isinstance(loops, Sections):
        sections += loops
    else:
        sections[0] = sections[0] + loops
    lo, hi, weight, tighten, over = g.header
    return Glyph(sections, low=lo, high=hi, weight=weight, tighten=tighten, overshoot=over)


def dotless_i():
    return lowercase.lower(
        [[lowercase.stem(-12.0, -6.4, BASE, lowercase.XH, head=(lowercase.LR, 0))]])


COMPOSITES = {
    # base, mark, horizontal shift of the mark
    'À': ('A', grave, 0), 'Á': ('A', acute, 0), 'Â': ('A', circumflex, 0), 'Ã': ('A', tilde, 0),
    'Ä': ('A', dieresis, 0), 'Å': ('A', ring, 0), 'Ă': ('A', breve, 0), 'Ą': ('A', ogonek, 13.0),
    'Ç': ('C', cedilla, 0), 'Ć': ('C', acute, 1.0), 'Č': ('C', caron, 1.0),
    'Ď': ('D', caron, -2.0),
    'È': ('E', grave, -2.0), 'É': ('E', acute, -2.0), 'Ê': ('E', circumflex, -2.0),
    'Ë': ('E', dieresis, -2.0), 'Ě': ('E', caron, -2.0), 'Ę': ('E', ogonek, 12.0),
    'Ğ': ('G', breve, 0),
    'Ì': ('I', grave, 0), 'Í': ('I', acute, 0), 'Î': ('I', circumflex, 0), 'Ï': ('I', dieresis, 0),
    'İ': ('I', dot_above, 0),
    'Ĺ': ('L', acute, -10.0),
    'Ñ': ('N', tilde, 0), 'Ń': ('N', acute, 0), 'Ň': ('N', caron, 0),
    'Ò': ('O', grave, 0), 'Ó': ('O', acute, 0), 'Ô': ('O', circumflex, 0), 'Õ': ('O', tilde, 0),
    'Ö': ('O', dieresis, 0), 'Ő': ('O', double_acute, 0),
    'Ŕ': ('R', acute, -3.0), 'Ř': ('R', caron, -3.0),
    'Ś': ('S', acute, 0), 'Ş': ('S', cedilla, 0), 'Š': ('S', caron, 0), 'Ș': ('S', comma_below, 0),
    'Ť': ('T', caron, 0), 'Ț': ('T', comma_below, 0),
    'Ù': ('U', grave, 0), 'Ú': ('U', acute, 0), 'Û': ('U', circumflex, 0), 'Ü': ('U', dieresis, 0),
    'Ů': ('U', ring, 0), 'Ű': ('U', double_acute, 0),
    'Ý': ('Y', acute, 0), 'Ÿ': ('Y', dieresis, 0),
    'Ź': ('Z', acute, 0), 'Ż': ('Z', dot_above, 0), 'Ž': ('Z', caron, 0),
    'à': ('a', grave, -2.0), 'á': ('a', acute, -2.0), 'â': ('a', circumflex, -2.0),
    'ã': ('a', tilde, -2.0), 'ä': ('a', dieresis, -2.0), 'å': ('a', ring, -2.0),
    'ă': ('a', breve, -2.0), 'ą': ('a', ogonek, 8.0),
    'ç': ('c', cedilla, 0), 'ć': ('c', acute, 0), 'č': ('c', caron, 0),
    'è': ('e', grave, 0), 'é': ('e', acute, 0), 'ê': ('e', circumflex, 0), 'ë': ('e', dieresis, 0),
    'ě': ('e', caron, 0), 'ę': ('e', ogonek, 4.0),
    'ğ': ('g', breve, -2.0),
    'ì': ('ı', grave, 0), 'í': ('ı', acute, 0), 'î': ('ı', circumflex, 0), 'ï': ('ı', dieresis, 0),
    'ĺ': ('l', lambda cx, y: acute(cx, CAP_MARK), 0),
    'ñ': ('n', tilde, 0), 'ń': ('n', acute, 0), 'ň': ('n', caron, 0),
    'ò': ('o', grave, 0), 'ó': ('o', acute, 0), 'ô': ('o', circumflex, 0), 'õ': ('o', tilde, 0),
    'ö': ('o', dieresis, 0), 'ő': ('o', double_acute, 0),
    'ŕ': ('r', acute, -2.0), 'ř': ('r', caron, -2.0),
    'ś': ('s', acute, 0), 'ş': ('s', cedilla, 0), 'š': ('s', caron, 0), 'ș': ('s', comma_below, 0),
    'ț': ('t', comma_below, 0),
    'ù': ('u', grave, 0), 'ú': ('u', acute, 0), 'û': ('u', circumflex, 0), 'ü': ('u', dieresis, 0),
    'ů': ('u', ring, 0), 'ű': ('u', double_acute, 0),
    'ý': ('y', acute, 0), 'ÿ': ('y', dieresis, 0),
    'ź': ('z', acute, 0), 'ż': ('z', dot_above, 0), 'ž': ('z', caron, 0),
}


def register_composites():
    for ch, (base, mark, shift) in COMPOSITES.items():
        GLYPHS[ch] = (lambda b, m, s: lambda: compose(b, m, s))(base, mark, shift)


register_composites()
BASE_OF = {ch: entry[0] for ch, entry in COMPOSITES.items()}


# ---------------------------------------------------------------- combined and special letters

@glyph('ı')
def lower_dotless_i():
    return dotless_i()


def with_extra(base, loops, **changes):
    g = base_glyph(base)
    lo, hi, weight, tighten, over = g.header
    kw = dict(low=lo, high=hi, weight=weight, tighten=tighten, overshoot=over)
    kw.update(changes)
    extra = list(loops) if isinstance(loops, Sections) else [loops]
    return Glyph([list(sec) for sec in g.sections] + extra, **kw)


@glyph('ĐÐ')
def cap_d_bar():
    return with_extra('D', [rect(-15.6, -1.6, 0.0, 1.6)], low=-1.601, high=1.601)


@glyph('đ')
def lower_d_bar():
    return with_extra('d', [rect(0.0, 9.0, 12.4, 11.6)])


@glyph('Ł')
def cap_l_slash():
    return with_extra('L', [slanted_bar(-15.0, -6.0, -3.0, 4.0, 3.2)])


@glyph('ł')
def lower_l_slash():
    return with_extra('l', [slanted_bar(-15.4, -2.0, -6.0, 6.0, 2.8)])


@glyph('Ľ')
def cap_l_caron():
    return with_extra('L', apostrophe_mark(0.4, 9.6))


@glyph('ľ')
def lower_l_caron():
    return with_extra('l', apostrophe_mark(-4.6, 10.0))


@glyph('ď')
def lower_d_caron():
    return with_extra('d', apostrophe_mark(11.6, 10.0))


@glyph('ť')
def lower_t_caron():
    return with_extra('t', apostrophe_mark(0.4, 6.6))


@glyph('Ø')
def cap_o_slash():
    return with_extra('O', [slanted_bar(-15.0, -19.0, 18.6, 19.0, 3.2)])


@glyph('ø')
def lower_o_slash():
    return with_extra('o', [slanted_bar(-15.4, -18.6, 4.0, 6.6, 2.8)])


@glyph('µ')
def micro():
    return with_extra('u', [rect(-11.6, -25.0, -6.0, -10.0)])


@glyph('Þ')
def cap_thorn():
    stem = capitals.serif_stem(capitals.L0, capitals.L1)
    outer = poly((-6.0, -8.6), (19.0, -8.6, 9.0, 8.4), (19.0, 9.0, 8.4, 9.0), (-6.0, 9.0))
    inner = poly((capitals.L1, -5.0), (12.0, -5.0, 4.0, 4.4), (12.0, 5.4, 4.4, 4.0),
                 (capitals.L1, 5.4))
    return Glyph([[stem], [outer, inner]])


@glyph('þ')
def lower_thorn():
    st = lowercase.stem(-12.4, -6.8, lowercase.DESC, CAP, head=(lowercase.LR, 0))
    return lowercase.lower([[st], lowercase.bowl(-10.0, 13.0)], overshoot=1)


@glyph('ð')
def lower_eth():
    o = lowercase.lower_o()
    stroke = poly((0.8, 2.0), (6.6, 2.0, 1.0), (-2.0, CAP, 1.0), (-7.0, CAP, 1.0))
    bar = slanted_bar(-9.0, 8.0, 3.0, 13.0, 2.6)
    return Glyph([o.sections[0], [stroke], [bar]], low=lowercase.LOW, high=lowercase.HIGH,
                 weight=2, overshoot=1)


@glyph('Æ')
def cap_ae():
    e = capitals.letter_e()
    e_loops = [moved(loop, 14.0, 0) for loop in e.sections[0]]
    thin = capitals.Line((-12.4, BASE), (1.6, CAP))
    pts_r = capitals.shifted(thin, 3.6)
    a, b = thin.at_y(BASE + 3.0), pts_r.at_y(BASE + 3.0)
    stroke = poly((a[0] - 3.6, BASE), (b[0] + 3.6, BASE), (b[0] + 3.6, BASE + 3.0),
                  (b[0], BASE + 3.0, 'b', 2.4), (pts_r.at_y(-7.0)[0], -7.0, 'b', 1.2), (3.0, -7.0),
                  (3.0, -3.0), (pts_r.at_y(-3.0)[0], -3.0, 'b', 1.2), (4.0, CAP - 3.0), (4.0, CAP),
                  (0.4, CAP), (a[0], BASE + 3.0, 'b', 2.4), (a[0] - 3.6, BASE + 3.0))
    return Glyph([[stroke], e_loops], low=-4.401, high=4.401, weight=1.54545)


@glyph('Œ')
def cap_oe():
    ring = [oval(-16, BASE, 18.0, CAP), oval(-8.8, BASE + 4.0, 12.0, CAP - 4.0)]
    e = capitals.letter_e()
    return Glyph([ring, [moved(loop, 24.0, 0) for loop in e.sections[0]]],
                 low=-4.401, high=4.401, weight=1.54545, overshoot=1)


@glyph('œ')
def lower_oe():
    o = lowercase.lower_o()
    e = lowercase.lower_e()
    return Glyph([o.sections[0], [moved(loop, 20.0, 0) for loop in e.sections[0]]],
                 low=-6.601, high=lowercase.HIGH, weight=1.6, overshoot=1)


@glyph('æ')
def lower_ae():
    a = lowercase.lower_a()
    e = lowercase.lower_e()
    return Glyph(a.sections + [[moved(loop, 18.0, 0) for loop in e.sections[0]]],
                 low=-6.601, high=lowercase.HIGH, weight=1.6, overshoot=1)


@glyph('ß')
def sharp_s():
    b = capitals.letter_b()
    return Glyph([[scaled(loop, 0.72, 1.0, -16, 0) for loop in b.sections[0]]],
                 low=-2.001, high=2.001, weight=1.5)


@glyph('\ufb01')
def fi():
    f = lowercase.lower_f()
    i = dotless_i()
    return Glyph([f.sections[0], [moved(loop, 20.0, 0) for loop in i.sections[0]]],
                 low=lowercase.LOW, high=lowercase.HIGH)


@glyph('\ufb02')
def fl():
    f = lowercase.lower_f()
    l = lowercase.lower_l()
    return Glyph([f.sections[0], [moved(loop, 20.0, 0) for loop in l.sections[0]]],
                 low=lowercase.LOW, high=lowercase.HIGH)


@glyph('ƒ')
def florin():
    j = lowercase.lower_j()
    body = [moved(j.sections[0][0], 2.0, 0)]
    top = poly((-6.4, 0.0), (-0.8, 0.0), (-0.8, 9.6, 2.0, BIG), (3.0, 13.6, BIG, 2.0), (6.0, 13.6),
               (6.0, 11.0), (9.0, 11.0), (9.0, CAP, 2.0, BIG), (-6.4, CAP, BIG, 5.0))
    return Glyph([body, [top], [rect(-12.0, 1.0, 4.0, 3.8)]], low=lowercase.LOW,
                 high=lowercase.HIGH)


@glyph('∂')
def partial():
    import figures
    g = figures.fig_6()
    return Glyph([[mirrored_x(loop, -3.0) for loop in g.sections[0]]], weight=1.5, overshoot=1)


@glyph('Ω')
def omega():
    loop = poly((-16, BASE), (-2.6, BASE), (-2.6, -12.6), (-8.6, -7.0, 2.0, BIG), (-8.6, 12.6, BIG),
                (14.6, 12.6, BIG), (14.6, -7.0, BIG, 2.0), (8.6, -12.6), (8.6, BASE), (22.2, BASE),
                (22.2, -12.6), (17.0, -12.6), (22.0, -7.0, 2.0, BIG), (22.0, CAP, BIG),
                (-16.0, CAP, BIG), (-16.0, -7.0, BIG, 2.0), (-10.8, -12.6), (-16, -12.6))
    return Glyph([[loop]])


def ordinal(base):
    g = base_glyph(base)
    loops = [moved(scaled(loop, 0.55, 0.55, -16, BASE), 0, 19.0) for sec in g.sections for loop in sec]
    # The underline keeps to the middle section, the letter above it to the top one.
    return Glyph([loops[:2], loops[2:] + [rect(-16, -1.0, -2.0, 1.2)]] if len(loops) > 2
                 else [loops + [rect(-16, -1.0, -2.0, 1.2)]], low=-1.001, high=1.201)


@glyph('ª')
def ordinal_a():
    return ordinal('a')


@glyph('º')
def ordinal_o():
    return ordinal('o')


def enclosed(letter):
    ring = [oval(-16, BASE, 18.0, CAP), oval(-13.2, BASE + 2.8, 15.2, CAP - 2.8)]
    g = base_glyph(letter)
    w = width(g) * 0.5
    loops = [moved(scaled(loop, 0.5, 0.5, -16, 0.0), 17.0 - w / 2, 0)
             for sec in g.sections for loop in sec]
    return Glyph([ring, loops], low=-8.001, high=8.001, overshoot=1)


@glyph('®')
def registered():
    return enclosed('R')


@glyph('©')
def copyright_sign():
    return enclosed('C')


@glyph('™')
def trade_mark():
    y0, y1 = 4.0, CAP
    t = poly((-16, y1), (-3.6, y1), (-3.6, y1 - 2.4), (-8.6, y1 - 2.4), (-8.6, y0), (-11.0, y0),
             (-11.0, y1 - 2.4), (-16, y1 - 2.4))
    m = poly((-2.0, y0), (-2.0, y1), (1.0, y1), (5.0, y0 + 4.0), (9.0, y1), (12.0, y1), (12.0, y0),
             (9.8, y0), (9.8, y1 - 5.0), (6.0, y0 + 1.0), (4.0, y0 + 1.0), (0.2, y1 - 5.0), (0.2, y0))
    return Glyph([[t, m]])


# ---------------------------------------------------------------- quotes and spacing marks

def high_comma(dx=0.0):
    c = comma()
    return [moved(loop, dx, 26.4) for sec in c.sections for loop in sec]


@glyph('\u2019')
def quote_right():
    c = comma()
    return Glyph([[moved(loop, 0, 26.4) for loop in c.sections[0]],
                  [moved(loop, 0, 26.4) for loop in c.sections[1]]])


@glyph('\u2018')
def quote_left():
    g = quote_right()
    return Glyph([[rotated(loop, 180, -12.8, 12.6) for loop in sec] for sec in g.sections])


@glyph('\u201d')
def quote_double_right():
    g = quote_right()
    return Glyph([g.sections[0] + [moved(l, 8.6, 0) for l in g.sections[0]],
                  g.sections[1] + [moved(l, 8.6, 0) for l in g.sections[1]]])


@glyph('\u201c')
def quote_double_left():
    g = quote_left()
    return Glyph([g.sections[0] + [moved(l, 8.6, 0) for l in g.sections[0]],
                  g.sections[1] + [moved(l, 8.6, 0) for l in g.sections[1]]])


@glyph('\u201a')
def quote_low():
    return comma()


@glyph('\u201e')
def quote_low_double():
    c = comma()
    return Glyph([c.sections[0] + [moved(l, 8.6, 0) for l in c.sections[0]],
                  c.sections[1] + [moved(l, 8.6, 0) for l in c.sections[1]]])


@glyph('\u00a0')
def no_break_space():
    return Glyph([[[('P', -16, -16), ('P', -4, -16)]]])


def spacing(mark):
    return lambda: Glyph([[moved(loop, 0, 0) for loop in mark(-9.0, LOW_MARK)]])


for _ch, _mark in {'`': grave, '´': acute, '¨': dieresis, 'ˆ': circumflex, '˜': tilde,
                   '¯': macron, '˘': breve, '˙': dot_above, '˚': ring, '˝': double_acute,
                   'ˇ': caron}.items():
    GLYPHS[_ch] = spacing(_mark)
GLYPHS['¸'] = lambda: Glyph([cedilla(-9.0)])
GLYPHS['˛'] = lambda: Glyph([ogonek(-9.0)])
