"""The Greek letters of the film-company face: the capitals and the small
letters of monotonic Greek with tonos and dialytika, and the ano teleia and
the question mark. Letters shaped like a Latin one share its outline; the
rest are drawn with the capitals' heavy stems, light hairlines and
bracketed serifs, and the small letters with the lower case's weights.

The tonos of a capital stands before the letter, level with its top: the
letter moves right to make room, as Greek typesetting does. Over a small
letter it stands centred, steeper than the acute."""

from glyphs import GLYPHS, Glyph, glyph, serif_stem, BASE, CAP, STEM, BAR, REACH, BRACKET
from outline import Line, poly, oval, rect, moved, scaled, mirrored_x, mirrored_y
import accents
import capitals
import lowercase
from lowercase import lower, bowl, XH, DESC, LSTEM, LBAR, LOW

R, B = REACH, BRACKET
YS, YH = capitals.YS, capitals.YH
L0, L1 = capitals.L0, capitals.L1
BIG = 99.0
TONOS_ROOM = 8.0     # how far a capital moves right to make room for its tonos

# Greek letters whose outline is a Latin letter's.
SAME_AS_LATIN = {
    'Α': 'A', 'Β': 'B', 'Ε': 'E', 'Ζ': 'Z', 'Η': 'H', 'Ι': 'I', 'Κ': 'K', 'Μ': 'M',
    'Ν': 'N', 'Ο': 'O', 'Ρ': 'P', 'Τ': 'T', 'Υ': 'Y', 'Χ': 'X',
    'α': 'a', 'γ': 'y', 'ν': 'v', 'ο': 'o', 'μ': 'µ', '\u0387': '·', '\u037e': ';',
}

# How the capitals drawn here meet the arcs.
FLAT_FOOT = set('ΓΔΛΞΠΣΦΨ')
FITTED_FOOT = set('Θ')
FLAT_HEAD = set('ΓΞΠΣΦΨ')
FITTED_HEAD = set('ΔΛΘ')

CAPITALS = 'ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ'
SMALL = 'αβγδεζηθικλμνξοπρσςτυφχψω'
ACCENTED = 'ΆΈΉΊΌΎΏάέήίόύώΪΫϊϋΐΰ'
PUNCTUATION = '\u0387\u037e'
LETTERS = CAPITALS + SMALL + ACCENTED + PUNCTUATION


def share_latin(table, base_of):
    for ch, latin in table.items():
        GLYPHS[ch] = (lambda l: lambda: GLYPHS[l]())(latin)
        base_of[ch] = latin


share_latin(SAME_AS_LATIN, accents.BASE_OF)


# ---------------------------------------------------------------- capitals

@glyph('Γ')
def cap_gamma():
    right = 18.0
    loop = poly(*capitals.head_left(), (L0, YS, 'b', B), (L0 - R, YS), (L0 - R, BASE),
                (L1 + R, BASE), (L1 + R, YS), (L1, YS, 'b', B), (L1, 12.0, 'b', B),
                (right - 2.4, 12.0, 'b', 2.0), (right - 2.4, 5.6), (right, 5.6), (right, CAP))
    return Glyph([[loop]], low=0, high=5.599, tighten=3)


def a_strokes():
    """The edges of A's two strokes, as Lines: the apex, the thin stroke's
    outer and inner edges, the heavy stroke's outer and inner edges."""
    apex = (4.2, 17.2)
    outer_l = Line((-12.4, BASE), apex)
    thin_r = outer_l.offset(-3.4)
    thick_r = Line(apex, (20.6, BASE))
    thick_l = thick_r.offset(-7.0)
    return apex, outer_l, thin_r, thick_r, thick_l


@glyph('Λ')
def cap_lambda():
    apex, outer_l, thin_r, thick_r, thick_l = a_strokes()
    crotch = thin_r.meet(thick_l)
    tip = thick_l.meet(outer_l)
    lo, ro = outer_l.at_y(YS), thin_r.at_y(YS)
    thin = poly((lo[0] - R, BASE), (ro[0] + R, BASE), (ro[0] + R, YS), (ro[0], YS, 'b', B),
                (crotch[0], crotch[1], 0.8), (apex[0], apex[1], 0.9), (lo[0], YS, 'b', B),
                (lo[0] - R, YS))
    li, ri = thick_l.at_y(YS), thick_r.at_y(YS)
    thick = poly((apex[0], apex[1], 0.9), (ri[0], YS, 'b', B), (ri[0] + R, YS), (ri[0] + R, BASE),
                 (li[0] - R, BASE), (li[0] - R, YS), (li[0], YS, 'b', B), (tip[0], tip[1]))
    return Glyph([[thin], [thick]], low=-8, high=4)


@glyph('Δ')
def cap_delta():
    apex, outer_l, thin_r, thick_r, thick_l = a_strokes()
    floor = BASE + BAR
    outer = poly((outer_l.at_y(BASE)[0] - 1.6, BASE), (thick_r.at_y(BASE)[0] + 1.6, BASE),
                 (apex[0], apex[1], 0.9))
    hole = poly(thin_r.at_y(floor), thick_l.at_y(floor), thin_r.meet(thick_l))
    return Glyph([[outer, hole]], low=floor + 0.001, high=4)


@glyph('Θ')
def cap_theta():
    o = GLYPHS['O']()
    bar = poly((-10.4, -2.0), (-10.4, 2.0), (16.4, 2.0), (16.4, -2.0))
    ticks = [rect(-6.0, -4.4, -3.8, 4.4), rect(9.8, -4.4, 12.0, 4.4)]
    # The bar and its ticks keep to the middle section when the letter is squeezed.
    return Glyph([o.sections[0], [bar], ticks], low=-4.401, high=4.401, weight=2, overshoot=1)


def beaked_bar(x0, x1, down=True):
    """A horizontal bar on the cap line (down=True: its beaks hang down) or
    on the baseline (its beaks stand up), a beak serif at each end."""
    loop = poly((x0, CAP), (x1, CAP), (x1, 5.6), (x1 - 2.4, 5.6), (x1 - 2.4, 12.0, 'b', 1.6),
                (x0 + 2.4, 12.0, 'b', 1.6), (x0 + 2.4, 5.6), (x0, 5.6))
    return loop if down else mirrored_y(loop, 0.0)


@glyph('Ξ')
def cap_xi():
    middle = poly((-9.0, -4.4), (-6.6, -4.4), (-6.6, -2.0), (13.6, -2.0), (13.6, -4.4),
                  (16.0, -4.4), (16.0, 4.4), (13.6, 4.4), (13.6, 2.0), (-6.6, 2.0), (-6.6, 4.4),
                  (-9.0, 4.4))
    return Glyph([[beaked_bar(-14.0, 21.0), middle, beaked_bar(-14.6, 21.6, down=False)]],
                 low=-4.401, high=4.401, weight=1.54545)


@glyph('Π')
def cap_pi():
    r1 = 22.0 - R
    r0 = r1 - STEM
    loop = poly((L0 - R, BASE), (L1 + R, BASE), (L1 + R, YS), (L1, YS, 'b', B), (L1, 12.0, 'b', B),
                (r0, 12.0, 'b', B), (r0, YS, 'b', B), (r0 - R, YS), (r0 - R, BASE), (r1 + R, BASE),
                (r1 + R, YS), (r1, YS, 'b', B), (r1, 12.0), (r1 + 2.0, 12.0), (r1 + 2.0, CAP),
                (L0 - 2.0, CAP), (L0 - 2.0, 12.0), (L0, 12.0), (L0, YS, 'b', B), (L0 - R, YS))
    return Glyph([[loop]], low=0, high=11.999)


@glyph('Σ')
def cap_sigma():
    # The heavy stroke runs down from the top bar to the point, the light
    # one back to the bottom bar.
    heavy_l = Line((-14.6, 12.6), (3.0, -0.6))
    heavy_r = heavy_l.offset(7.4)
    light_l = Line((-15.2, -12.0), (3.0, -0.6))
    light_r = light_l.offset(-4.2)
    inner = heavy_l.meet(light_l)
    point = heavy_r.meet(light_r)
    loop = poly((-14.6, CAP), (20.0, CAP), (20.0, 5.6), (17.6, 5.6), (17.6, 12.0, 'b', 1.6),
                (heavy_r.at_y(12.0)[0], 12.0), (point[0], point[1], 0.8),
                (light_r.at_y(-12.0)[0], -12.0), (18.2, -12.0, 'b', 1.6), (18.2, -5.6),
                (20.6, -5.6), (20.6, BASE), (-15.2, BASE), (-15.2, -12.0),
                (inner[0], inner[1], 0.6), (-14.6, heavy_l.at_x(-14.6)[1]))
    return Glyph([[loop]], low=-5.601, high=5.601, weight=1.4)


def phi_sections(cx, half, rise):
    """A stem on cx with serifs and a wide ring round its middle: Φ, Ф."""
    st = serif_stem(cx - STEM / 2, cx + STEM / 2)
    ring = [oval(cx - half, -rise, cx + half, rise),
            oval(cx - half + 6.4, -rise + 2.8, cx + half - 6.4, rise - 2.8)]
    return [[st], ring]


@glyph('Φ')
def cap_phi():
    # Squeezed, the ring grows tall as O does.
    return Glyph(phi_sections(6.0, 22.0, 11.0))


@glyph('Ψ')
def cap_psi():
    cx = 6.0
    st = serif_stem(cx - STEM / 2, cx + STEM / 2)
    a0, a1, b0, b1 = -12.4, -8.4, 20.4, 24.4
    cup = poly((a0 - R, CAP), (a1 + R, CAP), (a1 + R, YH), (a1, YH, 'b', B), (a1, -0.6, 6, BIG),
               (b0, -0.6, BIG, 6), (b0, YH, 'b', B), (b0 - R, YH), (b0 - R, CAP), (b1 + R, CAP),
               (b1 + R, YH), (b1, YH, 'b', B), (b1, -4.6, 9, BIG), (a0, -4.6, BIG, 9),
               (a0, YH, 'b', B), (a0 - R, YH))
    return Glyph([[st], [cup]], low=-4.601, high=-0.599)


# ---------------------------------------------------------------- small letters

def small_cap(ch, sx=0.74):
    """A capital drawn at the x-height, its middle strokes kept above its
    section low line as the capital keeps them."""
    lo = GLYPHS[ch]().header[0]
    return lowercase.small_cap(ch, sx, low=min(LOW, BASE + (lo - BASE) * 0.625))


@glyph('β')
def lower_beta():
    b = GLYPHS['ß']()
    tail = rect(-12.6, DESC, -7.4, -12.0)
    return Glyph(b.sections + [[tail]], low=b.header[0], high=b.header[1], weight=b.header[2])


@glyph('δ')
def lower_delta():
    o = lowercase.lower_o()
    hook = poly((0.8, 2.0), (6.6, 2.0, 1.0), (-1.0, 13.6), (8.0, 13.6), (8.0, CAP),
                (-7.0, CAP, 1.0))
    return lower([o.sections[0], [hook]], weight=2, overshoot=1)


@glyph('ε')
def lower_epsilon():
    z = small_cap('З', 0.74)
    w = accents.width(z)
    return Glyph([[mirrored_x(loop, -16 + w / 2) for loop in sec] for sec in z.sections],
                 low=z.header[0], high=z.header[1], weight=z.header[2], overshoot=1)


def final_sigma_sections():
    c = lowercase.lower_c()
    tail = poly((-12.4, -12.2), (-6.8, -13.0), (4.6, -16.6, 3, 3), (6.0, -21.4, 2, 2),
                (0.6, DESC), (-4.6, DESC), (-4.6, -21.6), (0.4, -20.4, 1, 1), (-10.0, -16.2))
    return [c.sections[0], [tail]]


@glyph('ς')
def lower_final_sigma():
    return lower(final_sigma_sections(), weight=1.75, overshoot=1)


def zeta_loop():
    """The bar on the cap line, the heavy stroke falling from it to the left
    side, the light foot and its hook below the baseline."""
    return poly((-12.0, CAP), (8.6, CAP), (8.6, 13.6), (-0.4, 13.6), (-10.2, 0.0, 4, BIG),
                (-10.2, -8.0, BIG, 4), (-5.0, -12.6, 3, 3), (2.0, -12.6, 3, BIG),
                (8.0, -17.5, BIG, 2), (4.0, DESC, 2, 1), (0.6, DESC), (0.6, -22.4),
                (3.2, -19.0, 1.5, 1.5), (-1.0, BASE, 2, BIG), (-10.0, BASE, BIG, 5),
                (-16.0, -8.0, 5, BIG), (-16.0, 0.0, BIG, 4), (-7.4, 13.6), (-12.0, 13.6))


@glyph('ζ')
def lower_zeta():
    return lower([[zeta_loop()]])


@glyph('ξ')
def lower_xi():
    return lower([[zeta_loop()], [rect(-12.0, 1.6, 3.0, 4.4)]])


@glyph('η')
def lower_eta():
    n = lowercase.lower_n()
    leg = rect(4.6, DESC, 10.2, -12.0)
    return lower(n.sections + [[leg]])


@glyph('θ')
def lower_theta():
    ring = [oval(-16, BASE, 6.0, CAP), oval(-16 + 5.0, BASE + 2.6, 6.0 - 5.0, CAP - 2.6)]
    return lower([ring, [rect(-12.0, -1.4, 2.0, 1.4)]], weight=2, overshoot=1)


def iota_loop(x0=-12.0):
    return poly((x0, XH), (x0 + LSTEM, XH), (x0 + LSTEM, -10.0, BIG, 4),
                (x0 + LSTEM + 4.0, BASE + LBAR, 1.0, 1.0), (x0 + LSTEM + 4.0, BASE, 1.0, BIG),
                (x0, BASE, BIG, 5))


@glyph('ι')
def lower_iota():
    return lower([[iota_loop()]])


@glyph('κ')
def lower_kappa():
    return small_cap('K')


@glyph('λ')
def lower_lambda():
    g = cap_lambda()
    return lower([[scaled(loop, 0.74, 1.0, -16, BASE) for loop in sec] for sec in g.sections])


@glyph('ρ')
def lower_rho():
    st = rect(-12.4, DESC, -7.0, -6.0)
    return lower([[st], bowl(-12.4, 10.6)], overshoot=1)


@glyph('σ')
def lower_sigma():
    ring = bowl(-16, 8)
    top = rect(-4.0, XH - LBAR, 12.0, XH)
    return lower([ring, [top]], weight=2, overshoot=1)


@glyph('τ')
def lower_tau():
    return small_cap('T')


def upsilon_loop(x0=-15.0, x1=9.0):
    """A cup with a heavy left side and a light right one, open at the x-height."""
    m = (x0 + x1 + 0.6) / 2
    return poly((x0, XH), (x0 + LSTEM, XH), (x0 + LSTEM, -8.0, BIG, 5), (m, BASE + LBAR, 5, 5),
                (x1 - 4.0, -8.0, 4, BIG), (x1 - 4.0, XH), (x1 + 0.6, XH, 1.0, 1.0),
                (x1 + 0.6, -6.0, BIG, 7), (m, BASE, 9, 9), (x0, -6.0, 7, BIG))


@glyph('υ')
def lower_upsilon():
    return lower([[upsilon_loop()]], overshoot=1)


@glyph('φ')
def lower_phi():
    st = rect(-3.4, DESC, 2.2, CAP - 3.0)
    ring = [oval(-16, BASE, 11.0, XH), oval(-16 + 4.4, BASE + LBAR, 11.0 - 4.4, XH - LBAR)]
    return lower([[st], ring], overshoot=1)


@glyph('χ')
def lower_chi():
    x = GLYPHS['X']()
    # From the descender line to the x-height.
    return lower([[moved(scaled(loop, 0.74, (XH - DESC) / 32, -16, BASE), 0, DESC - BASE)
                   for loop in sec] for sec in x.sections])


@glyph('ψ')
def lower_psi():
    cup = upsilon_loop(-15.0, 15.0)
    st = rect(-2.6, DESC, 2.6, CAP - 3.0)
    return lower([[cup], [st]])


@glyph('ω')
def lower_omega():
    # Two cups sharing their middle stroke.
    left = upsilon_loop(-16.0, 3.0)
    return lower([[left], [mirrored_x(left, 1.3)]], overshoot=1)


# ---------------------------------------------------------------- tonos and dialytika

def tonos(cx, y):
    """A steep wedge, its foot at (cx, y)."""
    return [poly((cx - 2.2, y, 0.6), (cx + 0.4, y, 0.6), (cx + 3.2, y + 6.4, 1.0),
                 (cx - 0.8, y + 6.4, 1.0))]


def with_tonos_before(base):
    """A capital moved right, its tonos standing before its top left."""
    g = GLYPHS[base]()
    sections = [[moved(loop, TONOS_ROOM, 0) for loop in sec] for sec in g.sections]
    sections[0] = sections[0] + tonos(-13.4, 8.8)
    lo, hi, weight, tighten, over = g.header
    return Glyph(sections, low=lo, high=hi, weight=weight, tighten=tighten, overshoot=over)


TONOS_CAPITALS = {'Ά': 'A', 'Έ': 'E', 'Ή': 'H', 'Ί': 'I', 'Ό': 'O', 'Ύ': 'Y', 'Ώ': 'Ω'}
TONOS_SMALL = {'ά': ('a', -2.0), 'έ': ('ε', 0), 'ή': ('η', -2.0), 'ί': ('ι', -2.0),
               'ό': ('o', 0), 'ύ': ('υ', 0), 'ώ': ('ω', 0)}
DIALYTIKA = {'Ϊ': ('I', 0), 'Ϋ': ('Y', 0), 'ϊ': ('ι', -1.0), 'ϋ': ('υ', 0)}


def dialytika_tonos(cx, y):
    return accents.dieresis(cx - 3.0, y)[:1] + tonos(cx, y) + accents.dieresis(cx + 3.0, y)[1:]


def register_marked():
    for ch, base in TONOS_CAPITALS.items():
        GLYPHS[ch] = (lambda b: lambda: with_tonos_before(b))(base)
        accents.BASE_OF[ch] = base
    marked = {ch: (b, tonos, s) for ch, (b, s) in TONOS_SMALL.items()}
    marked.update({ch: (b, accents.dieresis, s) for ch, (b, s) in DIALYTIKA.items()})
    marked.update({'ΐ': ('ι', dialytika_tonos, -1.0), 'ΰ': ('υ', dialytika_tonos, 0)})
    for ch, (base, mark, shift) in marked.items():
        GLYPHS[ch] = (lambda b, m, s: lambda: accents.compose(b, m, s))(base, mark, shift)
        accents.BASE_OF[ch] = accents.BASE_OF.get(base, base)


register_marked()
