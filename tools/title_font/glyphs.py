"""The title face: a heavy geometric display capital for a film title.

Letters are built from stems 19.2 wide and flat bars 17.6 tall that fill the
bottom band (y 0 to 17.6) and the top band (y 36.4 to 54); three-bar letters
(B, S, 3, 6, 8, 9) keep a 9.6 waist bar and slit counters, E (and Æ, Œ) a
12-unit middle bar. Where a bar ends in a straight vertical cut spanning its
band at the glyph's side, the title joins it to the facing bar of the
neighbouring letter, so those cuts are placed exactly on the band lines and
nowhere else, and the outline runs level along the band line into each cut
(a diagonal leg lands on a short foot first): the cut's black core must span
the same rows as the facing one, or the join breaks the core.

Decorations (the dots and commas, currency signs, quotes and every accent)
are drawn solid, without the black core, in a stroke of 7 to 8 units; every
other part gets a core 2.3 units inside its outline and must be at least
about 9 thick. Punctuation and symbols that get a core are drawn at the
weight of the bars (PUNCT) so that they sit with the capitals.

Each entry of GLYPHS maps a character to a function returning its loops;
loops may be given in either direction (the assembly orients them).
"""

import math

from font_tools.registry import registrar
from outline import (Line, stroke, poly, rect, rrect, ellipse, spline, spline_stroke,
                     moved, scaled, mirrored_x, mirrored_y, rotated)

CAP = 54.0
LO = 17.6          # top of the bottom band
HI = 36.4          # bottom of the top band
STEM = 19.2        # vertical stem
WAIST0, WAIST1 = 22.2, 31.8   # waist bar of three-bar letters
MID0, MID1 = 21.0, 33.0       # E's middle bar: as sturdy as the slit counters allow
ROUND = 22.0       # outer corner radius of round letters
INNER = 5.0        # counter corner radius
DECO = 7.0         # stroke of the solid decorations
SYM = 15.0         # stroke of cored symbols (+, ±, the comparison signs)
PUNCT = 17.6       # stroke of cored punctuation: the weight of the bars
DOT = 12.0         # the solid dot of . : ; … and the comma's head
QUOTE = 10.0       # the head of a quote mark
ACC = 59.0         # foot of the accents above the capitals
FOOT = 5.0         # flat foot where a diagonal leg meets a joinable bar end

GLYPHS = {}
glyph = registrar(GLYPHS)


def at(pt):
    return (pt[0], pt[1])


# ================================================================ letters

@glyph('A')
def letter_a():
    return [poly((0, 0), (15.9, 54), (44.5, 54), (60.4, 0), (40.07, 0), (38.15, 8.25),
                 (22.25, 8.25), (20.33, 0)),
            poly((26.7, 22.9), (33.7, 22.9), (30.2, 34.1))]


@glyph('B')
def letter_b():
    outer = [('P', 0, 0), ('P', 0, 54), ('P', 29.7, 54), ('A',), ('P', 55.9, 39.801),
             ('P', 55.9, 39.8), ('A',), ('P', 44.911, 27.3041), ('P', 44.9, 27.3),
             ('P', 44.9133, 27.2973), ('A',), ('P', 58.2, 14.5), ('P', 58.2, 14.499),
             ('A',), ('P', 29.7, 0)]
    return [outer,
            poly((STEM, 31.6), (STEM, HI), (34.0, HI, 2.4), (34.0, 31.6, 2.4)),
            poly((STEM, LO), (STEM, 23.0), (37.0, 23.0, 2.7), (37.0, LO, 2.7))]


@glyph('C')
def letter_c():
    w = 56.0
    return [poly((0, 0, ROUND), (0, CAP, ROUND), (w, CAP), (w, HI), (STEM, HI, INNER),
                 (STEM, LO, INNER), (w, LO), (w, 0))]


@glyph('D')
def letter_d():
    w = 58.0
    return [poly((0, 0), (0, CAP), (w, CAP, 26, ROUND), (w, 0, ROUND, 26)),
            poly((STEM, LO), (STEM, HI), (w - STEM, HI, 7, INNER), (w - STEM, LO, INNER, 7))]


def e_shape(w, mid_short=4.0):
    return poly((0, 0), (0, CAP), (w, CAP), (w, HI), (STEM, HI), (STEM, MID1),
                (w - mid_short, MID1), (w - mid_short, MID0), (STEM, MID0), (STEM, LO),
                (w, LO), (w, 0))


@glyph('E')
def letter_e():
    return [e_shape(50.0)]


@glyph('F')
def letter_f():
    w = 48.0
    return [poly((0, 0), (0, CAP), (w, CAP), (w, HI), (STEM, HI), (STEM, MID1),
                 (w - 6, MID1), (w - 6, 17.0), (STEM, 17.0), (STEM, 0))]


@glyph('G')
def letter_g():
    w = 58.0
    return [poly((0, 0, ROUND), (0, CAP, ROUND), (w, CAP), (w, HI), (STEM, HI, INNER),
                 (STEM, LO, INNER), (w - STEM, LO), (w - STEM, 21.0), (29.0, 21.0),
                 (29.0, 31.0), (w, 31.0), (w, 0, ROUND))]


@glyph('H')
def letter_h():
    w = 58.0
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, 33.4), (w - STEM, 33.4),
                 (w - STEM, CAP), (w, CAP), (w, 0), (w - STEM, 0), (w - STEM, 20.6),
                 (STEM, 20.6), (STEM, 0))]


@glyph('Iı')
def letter_i():
    return [rect(0, 0, STEM, CAP)]


@glyph('J')
def letter_j():
    w = 48.0
    return [poly((0, 0), (0, LO), (w - STEM, LO, INNER), (w - STEM, CAP), (w, CAP),
                 (w, 0, ROUND))]


@glyph('K')
def letter_k():
    w = 58.0
    # The arm's lower edge starts at the top-right corner, so arm and leg
    # both end at the glyph's side.
    # The leg lands on a short foot at the band line, so that its bar end is
    # cut like every other bar's and its core edge spans the same rows.
    arm_r = Line((w, CAP), (w - 20.5, CAP - 27.0))
    arm_l = arm_r.offset(-18.0)
    leg_top = Line((w - FOOT, LO), (w - FOOT - 19.0, LO + 21.0))
    leg_bot = Line((w - 21.5 - FOOT, 0), (w - 21.5 - FOOT - 19.0, 21.0))
    return [poly((0, 0), (0, CAP), (STEM, CAP), at(arm_l.at_x(STEM)), at(arm_l.at_y(CAP)),
                 (w, CAP), at(arm_r.meet(leg_top)), (w - FOOT, LO), (w, LO), (w, 0),
                 at(leg_bot.at_y(0)), at(leg_bot.at_x(STEM)), (STEM, 0))]


@glyph('L')
def letter_l():
    w = 46.0
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, LO), (w, LO), (w, 0))]


@glyph('M')
def letter_m():
    w = 74.0
    mid = w / 2
    inner, outer = stroke((11.0, CAP), (mid, 21.0), 18.5)   # upper-right, lower-left edge

    def mirror(p):
        return (w - p[0], p[1])
    top = inner.at_y(CAP)
    low = outer.at_x(STEM)
    return [poly((0, 0), (0, CAP), at(top), at(inner.at_x(mid)), mirror(top), (w, CAP),
                 (w, 0), (w - STEM, 0), mirror(low), at(outer.at_x(mid)), at(low),
                 (STEM, 0))]


@glyph('N')
def letter_n():
    w = 60.0
    upper, lower = stroke((12.0, CAP), (48.0, 0.0), 19.0)
    return [poly((0, 0), (0, CAP), at(upper.at_y(CAP)), at(upper.at_x(w - STEM)),
                 (w - STEM, CAP), (w, CAP), (w, 0), at(lower.at_y(0)), at(lower.at_x(STEM)),
                 (STEM, 0))]


def o_shape(w):
    return [rrect(0, 0, w, CAP, 24.0, ROUND),
            rrect(STEM, LO, w - STEM, HI, 7.0, INNER)]


@glyph('O')
def letter_o():
    return o_shape(58.0)


@glyph('P')
def letter_p():
    w = 54.0
    return [poly((0, 0), (0, CAP), (w, CAP, 24, ROUND), (w, 14.0, ROUND, 24), (STEM, 14.0),
                 (STEM, 0)),
            poly((STEM, 27.0), (STEM, HI), (w - STEM, HI, 6, 4), (w - STEM, 27.0, 4, 6))]


@glyph('Q')
def letter_q():
    w = 58.0
    return [poly((0, 0, 24, ROUND), (0, CAP, ROUND, 24), (w, CAP, 24, ROUND), (w, LO),
                 (w + 9.0, LO), (w + 9.0, 0)),
            rrect(STEM, LO, w - STEM, HI, 7.0, INNER)]


@glyph('R')
def letter_r():
    w = 58.0
    # The leg lands on a short foot at the band line, as K's does.
    return [poly((0, 0), (0, CAP), (w - 3, CAP, 24, 13), (w - 3, 33.0, 5, 4), (46.0 - FOOT, 27.5),
                 (w - FOOT, LO), (w, LO), (w, 0), (w - 19.6, 0), (w - 19.6, 13.0), (STEM, 13.0), (STEM, 0)),
            poly((STEM, 27.0), (STEM, HI), (34.0, HI, 4), (34.0, 27.0, 4))]


def s_shape(w, top_cut=0.0):
    """S: upper counter opening right, lower one opening left. top_cut slants
    the upper terminal so that it does not read as a joinable bar end."""
    return poly((0, 0), (0, LO), (w - STEM, LO, 2.2), (w - STEM, WAIST0, 2.2),
                (0, WAIST0, 6), (0, CAP, ROUND), (w, CAP), (w - top_cut, HI),
                (STEM, HI, 2.2), (STEM, WAIST1, 2.2), (w, WAIST1, 6), (w, 0, ROUND))


@glyph('S')
def letter_s():
    return [s_shape(56.0)]


@glyph('T')
def letter_t():
    return [[('P', 64, 54), ('P', 64, 36.4), ('P', 41.6, 36.4), ('P', 41.6, 0),
             ('P', 22.4, 0), ('P', 22.4, 36.4), ('P', 0, 36.4), ('P', 0, 54)]]


@glyph('U')
def letter_u():
    w = 58.0
    return [poly((0, 0, 24, ROUND), (0, CAP), (STEM, CAP), (STEM, LO, INNER, 7),
                 (w - STEM, LO, 7, INNER), (w - STEM, CAP), (w, CAP), (w, 0, ROUND, 24))]


@glyph('V')
def letter_v():
    w = 62.0
    mid = w / 2
    inner, outer = stroke((10.0, CAP), (mid, 3.0), 19.0)    # upper-right, lower-left edge

    def mirror(p):
        return (w - p[0], p[1])
    return [poly(at(outer.at_y(CAP)), at(inner.at_y(CAP)), at(inner.at_x(mid)),
                 mirror(inner.at_y(CAP)), mirror(outer.at_y(CAP)), mirror(outer.at_y(0)),
                 at(outer.at_y(0)))]


@glyph('W')
def letter_w():
    t = 17.0
    a = stroke((8.0, CAP), (25.0, 0.0), t)
    b = stroke((25.0, 0.0), (43.5, 48.0), t)
    c = stroke((43.5, 48.0), (62.0, 0.0), t)
    d = stroke((62.0, 0.0), (79.0, CAP), t)
    # For a stroke running p -> q, [0] is its left edge and [1] its right edge.
    pts = [a[1].at_y(CAP), a[0].at_y(CAP), a[0].meet(b[0]), b[0].at_y(CAP),
           c[0].at_y(CAP), c[0].meet(d[0]), d[0].at_y(CAP), d[1].at_y(CAP),
           d[1].at_y(0), c[1].at_y(0), c[1].meet(b[1]), b[1].at_y(0), a[1].at_y(0)]
    return [poly(*[at(p) for p in pts])]


@glyph('X')
def letter_x():
    w = 62.0
    a_l, a_r = stroke((10.5, CAP), (w - 10.5, 0.0), 19.5)
    b_l, b_r = stroke((w - 10.5, CAP), (10.5, 0.0), 19.5)
    pts = [a_r.at_y(CAP), a_l.at_y(CAP), a_l.meet(b_r), b_r.at_y(CAP), b_l.at_y(CAP),
           b_l.meet(a_l), a_l.at_y(0), a_r.at_y(0), a_r.meet(b_l), b_l.at_y(0),
           b_r.at_y(0), b_r.meet(a_r)]
    return [poly(*[at(p) for p in pts])]


@glyph('Y')
def letter_y():
    w = 62.0
    s0, s1 = (w - STEM) / 2, (w + STEM) / 2
    a_l, a_r = stroke((10.0, CAP), (w / 2, 24.0), 19.0)
    b_l, b_r = stroke((w - 10.0, CAP), (w / 2, 24.0), 19.0)
    pts = [a_r.at_y(CAP), a_l.at_y(CAP), a_l.meet(b_r), b_r.at_y(CAP), b_l.at_y(CAP),
           b_l.at_x(s1), (s1, 0), (s0, 0), a_r.at_x(s0)]
    return [poly(*[at(p) for p in pts])]


@glyph('Z')
def letter_z():
    w = 56.0
    lower, upper = stroke((w - 9.0, 46.0), (9.0, 8.0), 18.0)   # lower-right, upper-left edge
    return [poly((0, HI), (0, CAP), (w, CAP), at(lower.at_x(w)), at(lower.at_y(LO)),
                 (w, LO), (w, 0), (0, 0), at(upper.at_x(0)), at(upper.at_y(HI)))]


# ================================================================ letters beyond A-Z

@glyph('Æ')
def letter_ae():
    w = 86.0
    in_l = Line((20.0, 0), (20.0 + 22.0, CAP))   # inner side of the A's leg
    st = 40.0
    hole_top = 40.0
    # The bars stop a little inside the bands: the ligature never joins.
    return [poly((0, 0), (22.0, CAP), (w, CAP), (w, 37.0), (st + STEM, 37.0),
                 (st + STEM, MID1), (w - 4, MID1), (w - 4, MID0), (st + STEM, MID0),
                 (st + STEM, 17.0), (w, 17.0), (w, 0), (st, 0), (st, 8.25),
                 at(in_l.at_y(8.25)), (20.0, 0)),
            poly(at(in_l.at_y(22.9)), (st, 22.9), (st, hole_top), at(in_l.at_y(hole_top)))]


@glyph('Œ')
def letter_oe():
    w = 90.0
    st = 44.0
    return [poly((0, 0, 24, ROUND), (0, CAP, ROUND, 24), (w, CAP), (w, 37.0), (st + STEM, 37.0),
                 (st + STEM, MID1), (w - 4, MID1), (w - 4, MID0), (st + STEM, MID0),
                 (st + STEM, 17.0), (w, 17.0), (w, 0)),
            rrect(STEM, LO, st, HI, [(7, INNER), (7, INNER), (0, 0), (0, 0)])]


@glyph('Ø')
def letter_o_slash():
    w = 58.0
    outer = poly((0, 0, 24, ROUND), (0, CAP, ROUND, 24), (w, CAP, 24, ROUND),
                 (w, 0, ROUND, 24))
    # Each counter is the triangle the slash leaves of the O's counter.
    diag_hi, diag_lo = stroke((STEM - 2, LO - 2), (w - STEM + 2, HI + 2), 8.0)
    upper = poly((STEM, HI), at(diag_hi.at_x(STEM)), at(diag_hi.at_y(HI)))
    lower = poly((w - STEM, LO), at(diag_lo.at_x(w - STEM)), at(diag_lo.at_y(LO)))
    return [outer, upper, lower]


def d_bar_shape():
    """D with a bar right through its stem (Ð, Đ): it stands out on the left
    and reaches into the counter, so it reads across the stem's core."""
    w, sh, into = 58.0, 11.0, 9.0
    b0, b1 = 22.0, 32.0
    return [poly((sh, 0), (sh, b0), (0, b0), (0, b1), (sh, b1), (sh, CAP),
                 (sh + w, CAP, 26, ROUND), (sh + w, 0, ROUND, 26)),
            poly((sh + STEM, LO), (sh + STEM, b0), (sh + STEM + into, b0),
                 (sh + STEM + into, b1), (sh + STEM, b1), (sh + STEM, HI),
                 (sh + w - STEM, HI, 7, INNER), (sh + w - STEM, LO, INNER, 7))]


GLYPHS['Ð'] = d_bar_shape
GLYPHS['Đ'] = d_bar_shape


@glyph('Þ')
def letter_thorn():
    w = 52.0
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, 45.0), (w, 45.0, 20, 16),
                 (w, 9.0, 16, 20), (STEM, 9.0), (STEM, 0)),
            poly((STEM, 21.0), (STEM, 33.0), (w - STEM, 33.0, 4), (w - STEM, 21.0, 4))]


@glyph('ß')
def letter_sharp_s():
    # The stem meets the bowls only over the top, and the lower bowl ends in
    # a terminal short of the stem, so the open counter tells it from B and R.
    return [poly((0, 0), (0, CAP, 16), (46.0, CAP, 16, 14), (46.0, 34.0, 5), (39.5, 28.5),
                 (54.0, 23.0, 6), (54.0, 0, 14), (29.0, 0), (29.0, 11.0), (34.5, 11.0, 2),
                 (34.5, 19.5, 2), (27.0, 24.0), (27.0, 37.0, 2), (STEM, 37.0), (STEM, 0))]


@glyph('Ł')
def letter_l_stroke():
    w, sh = 52.0, 6.0
    return [poly((sh, 0), (sh, 20.0), (0, 17.0), (0, 26.0), (sh, 29.0), (sh, CAP),
                 (sh + STEM, CAP), (sh + STEM, 40.0), (sh + STEM + 8.0, 44.0),
                 (sh + STEM + 8.0, 35.0), (sh + STEM, 31.0), (sh + STEM, LO), (w, LO), (w, 0))]


@glyph('Ω')
def letter_omega():
    w = 64.0
    leg = 18.5
    return [poly((0, 0), (0, LO), (4.0, LO), (4.0, CAP, 20, ROUND), (w - 4.0, CAP, ROUND, 20),
                 (w - 4.0, LO), (w, LO), (w, 0), (w - 4.0 - leg, 0),
                 (w - 4.0 - leg, HI, 0, INNER), (4.0 + leg, HI, INNER, 0), (4.0 + leg, 0))]


@glyph('µ')
def letter_mu():
    w = 52.0
    return [poly((0, -14.0), (0, CAP), (STEM, CAP), (STEM, LO, INNER, 6), (w - STEM, LO, 6, INNER),
                 (w - STEM, CAP), (w, CAP), (w, 0, 14, ROUND), (STEM, 0), (STEM, -14.0))]


@glyph('ƒ')
def florin():
    left = Line((6.0, -12.0), (22.0, 46.0))
    right = left.offset(-9.5)
    bar0, bar1 = 25.0, 33.0
    return [poly(at(left.at_y(-12.0 + 9.0)), (0, -12.0 + 9.0), (0, -12.0),
                 at(right.at_y(-12.0)), at(right.at_y(bar0)), (right.at_y(bar0)[0] + 8, bar0),
                 (right.at_y(bar1)[0] + 8, bar1), at(right.at_y(bar1)),
                 at(right.at_y(CAP - 9.0)), (40.0, CAP - 9.0), (40.0, CAP),
                 (left.at_y(CAP)[0], CAP, 0, 6), at(left.at_y(bar1)),
                 (left.at_y(bar1)[0] - 8, bar1), (left.at_y(bar0)[0] - 8, bar0),
                 at(left.at_y(bar0)))]


# ================================================================ digits

@glyph('0')
def digit_0():
    w = 50.0
    return [rrect(0, 0, w, CAP, 21.0, ROUND), rrect(STEM, LO, w - STEM, HI, 5.0, INNER)]


@glyph('1')
def digit_1():
    w = 38.0
    flag = stroke((1.0, 36.0), (w - STEM / 2, CAP - 1.0), 12.0)
    return [poly(at(flag[1].at_x(0)), at(flag[0].at_x(0)), at(flag[0].at_y(CAP)), (w, CAP),
                 (w, 0), (w - STEM, 0), at(flag[1].at_x(w - STEM)))]


@glyph('2')
def digit_2():
    w = 52.0
    return [poly((0, HI), (0, CAP), (w, CAP, ROUND), (w, WAIST0, 6), (STEM, WAIST0, 2.2),
                 (STEM, LO, 2.2), (w, LO), (w, 0), (0, 0), (0, WAIST1, 6),
                 (w - STEM, WAIST1, 2.2), (w - STEM, HI, 2.2))]


@glyph('3')
def digit_3():
    w = 52.0
    return [poly((0, 0), (0, LO), (w - STEM, LO, 2.2), (w - STEM, WAIST0, 2.2), (12.0, WAIST0),
                 (12.0, WAIST1), (w - STEM, WAIST1, 2.2), (w - STEM, HI, 2.2), (0, HI),
                 (0, CAP), (w, CAP, ROUND), (w, 27.0 + 2.0), (w - 3.0, 27.0), (w, 27.0 - 2.0),
                 (w, 0, ROUND))]


@glyph('4')
def digit_4():
    # Closed at the top: a diagonal runs from the stem's top to the bar's end.
    w = 60.0
    st = 36.0
    b0, b1 = 11.0, 26.0
    outer = Line((0, b1), (st, CAP))
    inner = outer.offset(-16.0)
    return [poly((0, b0), (0, b1), (st, CAP), (st + STEM, CAP), (st + STEM, b1), (w, b1),
                 (w, b0), (st + STEM, b0), (st + STEM, 0), (st, 0), (st, b0)),
            poly(at(inner.at_y(b1)), (st, b1), at(inner.at_x(st)))]


@glyph('5')
def digit_5():
    w = 52.0
    return [poly((0, 0), (0, LO), (w - STEM, LO, 2.2), (w - STEM, WAIST0, 2.2), (0, WAIST0),
                 (0, CAP), (w, CAP), (w, HI), (STEM, HI), (STEM, WAIST1),
                 (w, WAIST1, 18, 14), (w, 0, ROUND))]


@glyph('6')
def digit_6():
    w = 52.0
    return [poly((0, 0, 21, ROUND), (0, CAP, ROUND, 21), (w, CAP), (w, HI), (STEM, HI, 2.2),
                 (STEM, WAIST1), (w, WAIST1, 16, 12), (w, 0, ROUND)),
            poly((STEM, LO), (STEM, WAIST0), (w - STEM, WAIST0, 2.2), (w - STEM, LO, 2.2))]


@glyph('7')
def digit_7():
    w = 52.0
    left, right = stroke((w - 10.0, 46.0), (18.0, 0.0), 19.0)
    return [poly((0, HI), (0, CAP), (w, CAP), at(left.at_x(w)), at(left.at_y(0)),
                 at(right.at_y(0)), at(right.at_y(HI)))]


@glyph('8')
def digit_8():
    w = 54.0
    return [poly((0, 0, 21, ROUND), (0, 24.5), (3.0, 27.0), (0, 29.5), (0, CAP, ROUND, 21),
                 (w, CAP, 21, ROUND), (w, 29.5), (w - 3.0, 27.0), (w, 24.5), (w, 0, ROUND, 21)),
            poly((STEM, LO), (STEM, WAIST0), (w - STEM, WAIST0, 2.2), (w - STEM, LO, 2.2)),
            poly((STEM, WAIST1), (STEM, HI), (w - STEM, HI, 2.2), (w - STEM, WAIST1, 2.2))]


@glyph('9')
def digit_9():
    w = 52.0
    return [poly((0, 0), (0, LO), (w - STEM, LO, 2.2), (w - STEM, WAIST0), (0, WAIST0, 12, 16),
                 (0, CAP, ROUND, 21), (w, CAP, 21, ROUND), (w, 0, ROUND, 21)),
            poly((STEM, WAIST1), (STEM, HI), (w - STEM, HI, 2.2), (w - STEM, WAIST1, 2.2))]


# ================================================================ accents
# Each accent is drawn with its left at x = 0; the composites centre it.

def acute(w=22.0):
    t = 10.5
    return [poly((0, ACC), (t, ACC), (w, ACC + 12.0), (w - t, ACC + 12.0))]


def grave(w=22.0):
    return [mirrored_x(acute(w)[0], w / 2)]


def dieresis(w=26.0, dot=9.0):
    return [rrect(0, ACC, dot, ACC + dot, 2.5), rrect(w - dot, ACC, w, ACC + dot, 2.5)]


def circumflex(w=26.0):
    t, h, flat = 7.5, 13.0, 4.0
    outer = Line((0, ACC), (w / 2 - flat / 2, ACC + h))
    inner = outer.offset(-t)
    foot = inner.at_y(ACC)[0]
    notch = inner.at_x(w / 2)
    return [poly((0, ACC), (w / 2 - flat / 2, ACC + h), (w / 2 + flat / 2, ACC + h), (w, ACC),
                 (w - foot, ACC), at(notch), (foot, ACC))]


def caron(w=26.0):
    return [mirrored_y(circumflex(w)[0], ACC + 6.5)]


def tilde(w=28.0):
    y = ACC + 5.0
    return [spline_stroke([(3.0, y - 1.0), (8.0, y + 5.0), (15.0, y + 1.0), (21.0, y - 2.5),
                           (w - 2.5, y + 4.0)], DECO)]


def ring(w=18.0, top=76.0):
    r = w / 2
    return [ellipse(r, top - r, r), ellipse(r, top - r, 3.2)]


def breve(w=26.0):
    return [poly((0, ACC + 12.0), (0, ACC, 8), (w, ACC, 8), (w, ACC + 12.0),
                 (w - 7.5, ACC + 12.0), (w - 7.5, ACC + 7.0, 2.5), (7.5, ACC + 7.0, 2.5),
                 (7.5, ACC + 12.0))]


def dot_above(w=10.0):
    return [rrect(0, ACC, w, ACC + w, 2.5)]


def double_acute(w=28.0):
    one = poly((0, ACC), (8.5, ACC), (15.0, ACC + 12.0), (6.5, ACC + 12.0))
    return [one, moved(one, w - 15.0, 0)]


def macron(w=26.0):
    return [rect(0, ACC + 1.0, w, ACC + 9.0)]


# The cedilla and the ogonek hang from the letter: their top edge lies on the
# baseline, along the letter's flat bottom, so the solid hook and the letter's
# band meet without a gap (and without overlapping, which would cut a hole).

def cedilla():
    return [poly((3.0, 0), (10.0, 0), (10.0, -4.5), (16.0, -4.5, 5.5), (16.0, -16.0, 5.5),
                 (1.0, -16.0), (1.0, -11.0), (8.5, -11.0, 1.5), (8.5, -9.5, 1.5),
                 (3.0, -9.5))]


def ogonek():
    return [poly((6.0, 0), (14.0, 0), (14.0, -6.0, 3), (9.0, -8.0, 2), (9.0, -10.0, 2),
                 (16.0, -10.0), (16.0, -16.0), (6.0, -16.0, 5), (1.0, -10.0, 4))]


def comma_shape(x, y, d=7.0):
    """A teardrop comma whose dot spans x .. x+d, y .. y+d."""
    pts = [(2.05, 7), (4.95, 7), (7, 4.95), (7, 1.5), (3.0, -8.5), (1.0, -7.5), (3.0, 0.5),
           (0, 2.05), (0, 4.95)]
    s = d / 7.0
    return spline(*[(x + px * s, y + py * s) for px, py in pts])


def comma_below():
    return [comma_shape(0, -9.0)]


@glyph('´')
def sp_acute():
    return acute()


@glyph('`')
def sp_grave():
    return grave()


@glyph('¨')
def sp_dieresis():
    return dieresis()


@glyph('ˆ')
def sp_circumflex():
    return circumflex()


@glyph('ˇ')
def sp_caron():
    return caron()


@glyph('˜')
def sp_tilde():
    return tilde()


@glyph('˚')
def sp_ring():
    return ring()


@glyph('˘')
def sp_breve():
    return breve()


@glyph('˙')
def sp_dot():
    return dot_above()


@glyph('˝')
def sp_double_acute():
    return double_acute()


@glyph('¯')
def sp_macron():
    return macron()


@glyph('¸')
def sp_cedilla():
    return cedilla()


@glyph('˛')
def sp_ogonek():
    return ogonek()


# ================================================================ punctuation

def period_dot(x=0.0, y=0.0, d=DOT):
    """A round dot of diameter d: the spline through the tangent octagon."""
    k = round(d * 0.29289322, 8)
    c = round(d * 0.70710678, 8)
    return spline((x + c, y + d), (x + d, y + c), (x + d, y + k), (x + c, y), (x + k, y),
                  (x, y + k), (x, y + c), (x + k, y + d))


@glyph('.')
def period():
    return [period_dot()]


@glyph(',')
def comma():
    return [comma_shape(0, 0, DOT)]


@glyph(':')
def colon():
    return [period_dot(0, 0), period_dot(0, 26.0)]


@glyph(';')
def semicolon():
    return [comma_shape(0, 0, DOT), period_dot(0, 26.0)]


@glyph('…')
def ellipsis():
    return [period_dot(0, 0), period_dot(DOT + 6.0, 0), period_dot(2 * DOT + 12.0, 0)]


@glyph('!')
def exclam():
    t = PUNCT
    return [poly((0, CAP), (t, CAP), (t - 2.0, 21.0), (2.0, 21.0)),
            rrect(0.8, 0, t - 0.8, 15.0, 4)]


@glyph('¡')
def exclam_down():
    return [mirrored_y(loop, 27.0) for loop in exclam()]


@glyph('?')
def question():
    # A bar over the top that turns down the right side and swings back into
    # a short stem over the dot.
    s0, s1 = 15.0, 15.0 + PUNCT
    return [poly((0, HI), (0, CAP, 5), (48.0, CAP, 18), (48.0, 35.0, 8), (s1, 26.0),
                 (s1, 21.0), (s0, 21.0), (s0, 29.0, 3), (30.4, HI)),
            rrect(s0, 0, s1, 15.0, 4)]


@glyph('¿')
def question_down():
    return [mirrored_y(mirrored_x(loop, 24.0), 27.0) for loop in question()]


def quote_mark(x, y, turned=False):
    """A comma-shaped quote whose dot sits at x .. x+QUOTE, y .. y+QUOTE."""
    if turned:
        return moved(rotated(comma_shape(0, 0, QUOTE), 180.0, QUOTE / 2, QUOTE / 2), x, y)
    return comma_shape(x, y, QUOTE)


# The right quotes' dots sit on the cap line; the turned left ones end their
# tails there. Double quotes stand QUOTE_STEP apart.
QUOTE_HI = CAP - QUOTE
QUOTE_TURNED = CAP - QUOTE - 8.5 * QUOTE / 7.0
QUOTE_STEP = QUOTE + 5.0


@glyph('’')
def quote_right():
    return [quote_mark(0, QUOTE_HI)]


@glyph('‘')
def quote_left():
    return [quote_mark(0, QUOTE_TURNED, True)]


@glyph('‚')
def quote_low():
    return [quote_mark(0, 0)]


@glyph('”')
def dquote_right():
    return [quote_mark(0, QUOTE_HI), quote_mark(QUOTE_STEP, QUOTE_HI)]


@glyph('“')
def dquote_left():
    return [quote_mark(0, QUOTE_TURNED, True), quote_mark(QUOTE_STEP, QUOTE_TURNED, True)]


@glyph('„')
def dquote_low():
    return [quote_mark(0, 0), quote_mark(QUOTE_STEP, 0)]


def chevron(x, tip_left=True):
    pts = [(0, 20.5), (0, 32.5), (14.0, 46.0), (27.0, 46.0), (12.0, 26.5), (27.0, 7.0),
           (14.0, 7.0)]
    loop = poly(*pts)
    if not tip_left:
        loop = mirrored_x(loop, 13.5)
    return moved(loop, x, 0)


@glyph('‹')
def guil_single_left():
    return [chevron(0)]


@glyph('›')
def guil_single_right():
    return [chevron(0, False)]


@glyph('«')
def guil_left():
    return [chevron(0), chevron(21.0)]


@glyph('»')
def guil_right():
    return [chevron(0, False), chevron(21.0, False)]


@glyph('-')
def hyphen():
    return [rect(0, 20.5, 26.0, 33.5)]


@glyph('–')
def en_dash():
    return [rect(0, 21.0, 40.0, 33.0)]


@glyph('—')
def em_dash():
    return [rect(0, 21.0, 72.0, 33.0)]


@glyph('_')
def underscore():
    return [rect(0, -13.0, 44.0, -2.0)]


@glyph('·')
def middle_dot():
    return [rrect(0, 20.5, 13.0, 33.5, 3)]


@glyph('•')
def bullet():
    return [ellipse(10.0, 27.0, 10.0)]


@glyph('(')
def paren_left():
    t, w, arm = PUNCT, 29.0, 12.0
    return [poly((0, -6.0, 14, 16), (0, 60.0, 16, 14), (w, 60.0), (w, 60.0 - arm),
                 (t, 60.0 - arm, 5), (t, -6.0 + arm, 5), (w, -6.0 + arm), (w, -6.0))]


@glyph(')')
def paren_right():
    return [mirrored_x(paren_left()[0], 14.5)]


@glyph('[')
def bracket_left():
    t, w, arm = PUNCT, 29.0, 12.0
    return [poly((0, -6.0), (0, 60.0), (w, 60.0), (w, 60.0 - arm), (t, 60.0 - arm),
                 (t, -6.0 + arm), (w, -6.0 + arm), (w, -6.0))]


@glyph(']')
def bracket_right():
    return [mirrored_x(bracket_left()[0], 14.5)]


@glyph('{')
def brace_left():
    # Stem 14 and arms 12 thick: a full-weight brace still needs its point.
    return [poly((31.0, 60.0), (31.0, 48.0), (22.0, 48.0, 3), (22.0, 34.0, 4), (15.0, 27.0),
                 (22.0, 20.0, 4), (22.0, 6.0, 3), (31.0, 6.0), (31.0, -6.0), (8.0, -6.0, 9),
                 (8.0, 19.0, 4), (0, 27.0), (8.0, 35.0, 4), (8.0, 60.0, 9))]


@glyph('}')
def brace_right():
    return [mirrored_x(brace_left()[0], 15.5)]


@glyph('/')
def slash():
    return [poly((0, -4.0), (26.0, 58.0), (44.0, 58.0), (18.0, -4.0))]


@glyph('\\')
def backslash():
    return [mirrored_x(slash()[0], 22.0)]


@glyph('⁄')
def fraction_slash():
    return [poly((0, 0), (22.0, CAP), (31.0, CAP), (9.0, 0))]


@glyph('|')
def bar():
    return [rect(0, -8.0, 14.0, 62.0)]


@glyph('^')
def caret():
    return [poly((0, 27.0), (16.0, CAP), (30.0, CAP), (46.0, 27.0), (32.5, 27.0), (23.0, 43.0),
                 (13.5, 27.0))]


@glyph('~')
def ascii_tilde():
    y = 27.0
    return [spline_stroke([(3.0, y - 2.0), (10.0, y + 6.0), (19.0, y + 1.0), (27.0, y - 4.0),
                           (35.0, y + 4.0)], DECO)]


@glyph('≈')
def approx():
    loops = []
    for y in (20.0, 34.0):
        loops.append(spline_stroke([(3.0, y - 2.0), (10.0, y + 6.0), (19.0, y + 1.0),
                                    (27.0, y - 4.0), (35.0, y + 4.0)], DECO))
    return loops


def plus_shape(cx, cy, arm, t):
    h = t / 2
    return poly((cx - h, cy - arm), (cx - h, cy - h), (cx - arm, cy - h), (cx - arm, cy + h),
                (cx - h, cy + h), (cx - h, cy + arm), (cx + h, cy + arm), (cx + h, cy + h),
                (cx + arm, cy + h), (cx + arm, cy - h), (cx + h, cy - h), (cx + h, cy - arm))


@glyph('+')
def plus():
    return [plus_shape(21.0, 27.0, 21.0, SYM)]


@glyph('±')
def plus_minus():
    return [plus_shape(20.0, 35.0, 18.0, 12.0), rect(0, 0, 40.0, 11.0)]


@glyph('=')
def equals():
    return [rect(0, 9.0, 40.0, 21.0), rect(0, 33.0, 40.0, 45.0)]


@glyph('≠')
def not_equal():
    # The bars of = with a slash through them.
    hi_l, hi_r = stroke((11.0, 0.0), (29.0, CAP), 12.0)     # left edge, right edge
    pts = [(0, 9.0), (0, 21.0), hi_l.at_y(21.0), hi_l.at_y(33.0), (0, 33.0), (0, 45.0),
           hi_l.at_y(45.0), hi_l.at_y(CAP), hi_r.at_y(CAP), hi_r.at_y(45.0), (40.0, 45.0),
           (40.0, 33.0), hi_r.at_y(33.0), hi_r.at_y(21.0), (40.0, 21.0), (40.0, 9.0),
           hi_r.at_y(9.0), hi_r.at_y(0.0), hi_l.at_y(0.0), hi_l.at_y(9.0)]
    return [poly(*[at(p) for p in pts])]


def less_shape():
    return poly((0, 20.0), (0, 34.0), (40.0, 52.0), (40.0, 37.0), (19.0, 27.0), (40.0, 17.0),
                (40.0, 2.0))


@glyph('<')
def less():
    return [less_shape()]


@glyph('>')
def greater():
    return [mirrored_x(less_shape(), 20.0)]


@glyph('≤')
def less_equal():
    return [moved(scaled(less_shape(), 1.0, 0.8), 0, 13.0), rect(0, 0, 40.0, 10.0)]


@glyph('≥')
def greater_equal():
    return [moved(scaled(mirrored_x(less_shape(), 20.0), 1.0, 0.8), 0, 13.0),
            rect(0, 0, 40.0, 10.0)]


@glyph('¬')
def logical_not():
    return [poly((0, 27.0), (0, 39.0), (42.0, 39.0), (42.0, 13.0), (30.0, 13.0), (30.0, 27.0))]


@glyph('÷')
def divide():
    return [rect(0, 21.0, 40.0, 33.0), rrect(13.5, 38.0, 26.5, 51.0, 3),
            rrect(13.5, 3.0, 26.5, 16.0, 3)]


@glyph('*')
def asterisk():
    cx, cy, arm, h = 14.0, 41.0, 13.0, 3.5
    angles = [90.0 + 60.0 * k for k in range(6)]
    pts = []
    for k, a in enumerate(angles):
        u = (math.cos(math.radians(a)), math.sin(math.radians(a)))
        n = (-u[1], u[0])
        tip = (cx + u[0] * arm, cy + u[1] * arm)
        pts.append((tip[0] - n[0] * h, tip[1] - n[1] * h))
        pts.append((tip[0] + n[0] * h, tip[1] + n[1] * h))
        b = math.radians(angles[(k + 1) % 6])
        v = (math.cos(b), math.sin(b))
        m = (-v[1], v[0])
        l1 = Line((cx + n[0] * h, cy + n[1] * h), (tip[0] + n[0] * h, tip[1] + n[1] * h))
        l2 = Line((cx - m[0] * h, cy - m[1] * h), (cx - m[0] * h + v[0], cy - m[1] * h + v[1]))
        pts.append(l1.meet(l2))
    return [poly(*pts)]


@glyph('#')
def number_sign():
    t = DECO
    v0, v1 = 10.0, 26.0
    h0, h1 = 15.0, 32.0
    w = v1 + t + 10.0
    loops = [rect(v0, 4.0, v0 + t, 50.0), rect(v1, 4.0, v1 + t, 50.0)]
    for y in (h0, h1):
        loops += [rect(0, y, v0, y + t), rect(v0 + t, y, v1, y + t), rect(v1 + t, y, w, y + t)]
    return loops


def ring_box(x0, y0, size, t):
    return [poly((x0, y0, 6), (x0, y0 + size, 6), (x0 + size, y0 + size, 6),
                 (x0 + size, y0, 6)),
            poly((x0 + t, y0 + t, 2), (x0 + t, y0 + size - t, 2),
                 (x0 + size - t, y0 + size - t, 2), (x0 + size - t, y0 + t, 2))]


def percent_loops(per_mille):
    # The slash passes between the rings without touching them.
    size, t = 24.0, 9.5
    loops = ring_box(0, CAP - size, size, t)
    loops += ring_box(44.0, 0, size, t)
    if per_mille:
        loops += ring_box(72.0, 0, size, t)
    loops.append(poly((14.0, 0), (42.0, CAP), (56.0, CAP), (28.0, 0)))
    return loops


@glyph('%')
def percent():
    return percent_loops(False)


@glyph('‰')
def per_mille():
    return percent_loops(True)


@glyph('&')
def ampersand():
    # A small upper bowl, a large lower one and the diagonal that leaves the
    # upper bowl for the tail, with an arm standing up off the tail.
    return [poly((0, 0, 14), (0, 24.0, 6), (6.0, 30.0), (3.0, 35.0), (3.0, CAP, 11),
                 (38.0, CAP, 11), (38.0, 38.0, 4), (28.0, 30.5), (38.0, 21.0), (43.0, 30.0),
                 (59.0, 30.0), (48.0, 12.0), (62.0, 0), (42.0, 0), (37.5, 4.0), (32.0, 0)),
            poly((16.0, 39.5), (16.0, 45.5, 2), (25.0, 45.5, 2), (25.0, 41.0), (20.5, 37.0)),
            poly((13.0, 10.0, 3), (13.0, 18.0, 2), (17.0, 22.5), (28.5, 11.5), (25.0, 10.0))]


@glyph('@')
def at_sign():
    return [ellipse(29.0, 25.0, 29.0, 29.0), ellipse(29.0, 25.0, 22.0, 22.0),
            poly((16.0, 12.0, 7), (16.0, 38.0, 7), (42.0, 38.0), (42.0, 12.0)),
            rrect(23.0, 19.0, 35.0, 31.0, 3)]


@glyph('$')
def dollar():
    t = DECO
    w = 36.0
    body = poly((0, 0), (0, t), (w - t, t, 2), (w - t, 23.5, 2), (0, 23.5, 6), (0, 48.0, 12),
                (w, 48.0), (w, 48.0 - t), (t, 48.0 - t, 2), (t, 30.5, 2), (w, 30.5, 6),
                (w, 0, 12))
    return [moved(body, 0, 3.0), rect(w / 2 - t / 2, 53.0, w / 2 + t / 2, 59.0),
            rect(w / 2 - t / 2, -5.0, w / 2 + t / 2, 1.0)]


@glyph('¢')
def cent():
    t = DECO
    w = 36.0
    body = poly((0, 0, 12), (0, 40.0, 12), (w, 40.0), (w, 40.0 - t), (t, 40.0 - t, 4),
                (t, t, 4), (w, t), (w, 0))
    return [moved(body, 0, 7.0), rect(w / 2 - t / 2, 49.0, w / 2 + t / 2, 56.0),
            rect(w / 2 - t / 2, -2.0, w / 2 + t / 2, 5.0)]


@glyph('€')
def euro():
    return [poly((42.0, 0), (8.0, 0, 12), (8.0, 19.0), (0, 19.0), (0, 25.0), (8.0, 25.0),
                 (8.0, 29.0), (0, 29.0), (0, 35.0), (8.0, 35.0), (8.0, CAP, 12), (42.0, CAP),
                 (42.0, 47.0), (15.0, 47.0, 5), (15.0, 35.0), (30.0, 35.0), (30.0, 29.0),
                 (15.0, 29.0), (15.0, 25.0), (30.0, 25.0), (30.0, 19.0), (15.0, 19.0),
                 (15.0, 7.0, 5), (42.0, 7.0))]


@glyph('£')
def pound():
    return [poly((0, 0), (0, 7.0), (7.0, 7.0), (7.0, 21.0), (1.0, 21.0), (1.0, 28.0),
                 (7.0, 28.0), (7.0, CAP, 12), (36.0, CAP), (36.0, 47.0), (14.0, 47.0, 4),
                 (14.0, 28.0), (26.0, 28.0), (26.0, 21.0), (14.0, 21.0), (14.0, 7.0),
                 (38.0, 7.0), (38.0, 0))]


@glyph('¥')
def yen():
    w = 56.0
    s0, s1 = (w - 17.0) / 2, (w + 17.0) / 2
    a_l, a_r = stroke((9.0, CAP), (w / 2, 27.0), 17.0)
    b_l, b_r = stroke((w - 9.0, CAP), (w / 2, 27.0), 17.0)
    pts = [a_r.at_y(CAP), a_l.at_y(CAP), a_l.meet(b_r), b_r.at_y(CAP), b_l.at_y(CAP),
           b_l.at_x(s1), (s1, 24.0), (w - 6.0, 24.0), (w - 6.0, 17.0), (s1, 17.0), (s1, 14.0),
           (w - 6.0, 14.0), (w - 6.0, 7.0), (s1, 7.0), (s1, 0), (s0, 0), (s0, 7.0), (6.0, 7.0),
           (6.0, 14.0), (s0, 14.0), (s0, 17.0), (6.0, 17.0), (6.0, 24.0), (s0, 24.0),
           a_r.at_x(s0)]
    return [poly(*[at(p) for p in pts])]


@glyph('§')
def section():
    # A ring in the middle, a hook rising from its left side and one falling
    # from its right side.
    t, w = 9.0, 34.0
    return [poly((w, CAP), (w, CAP - t), (t, CAP - t, 3), (t, 36.0), (w, 36.0, 10),
                 (w, -18.0, 10), (0, -18.0), (0, -18.0 + t), (w - t, -18.0 + t, 3), (w - t, 0),
                 (0, 0, 10), (0, CAP, 10)),
            rrect(t, t, w - t, 36.0 - t, 3)]


@glyph('¶')
def pilcrow():
    return [poly((15.0, -10.0), (15.0, 26.0), (0, 26.0, 14, 14), (0, CAP, 14, 14),
                 (40.0, CAP), (40.0, -10.0), (31.0, -10.0), (31.0, 46.0), (24.0, 46.0),
                 (24.0, -10.0))]


@glyph('©')
def copyright_sign():
    c = poly((0, 0, 8), (0, 26.0, 8), (20.0, 26.0), (20.0, 18.0), (8.5, 18.0, 2),
             (8.5, 8.0, 2), (20.0, 8.0), (20.0, 0))
    return [ellipse(28.0, 27.0, 28.0), ellipse(28.0, 27.0, 20.5), moved(c, 18.0, 14.0)]


@glyph('®')
def registered():
    # The small R keeps strokes of 8 so that its core stays open.
    r = poly((0, 0), (0, 26.0), (15.0, 26.0, 7), (15.0, 11.0, 6), (11.5, 10.5), (19.0, 0),
             (10.0, 0), (8.0, 3.5), (8.0, 0))
    hole = poly((8.0, 15.5), (8.0, 19.0), (10.0, 19.0, 1.0), (10.0, 15.5, 1.0))
    return [ellipse(28.0, 27.0, 28.0), ellipse(28.0, 27.0, 20.5), moved(r, 18.5, 14.0),
            moved(hole, 18.5, 14.0)]


@glyph('ª')
def ordfeminine():
    a = [scaled(loop, 0.42, 0.42) for loop in letter_a()]
    return [moved(loop, 0, 30.0) for loop in a] + [rect(0, 21.0, 25.4, 27.0)]


@glyph('º')
def ordmasculine():
    o = [poly((0, 0, 9), (0, 22.0, 9), (24.0, 22.0, 9), (24.0, 0, 9)),
         poly((8.0, 7.5, 2), (8.0, 14.5, 2), (16.0, 14.5, 2), (16.0, 7.5, 2))]
    return [moved(loop, 0, 32.0) for loop in o] + [rect(0, 21.0, 24.0, 27.0)]


@glyph('°')
def degree():
    return [ellipse(10.0, 44.0, 10.0), ellipse(10.0, 44.0, 3.5)]


@glyph('†')
def dagger():
    return [poly((12.0, -10.0), (12.0, 32.0), (0, 32.0), (0, 44.0), (12.0, 44.0), (12.0, CAP),
                 (26.0, CAP), (26.0, 44.0), (38.0, 44.0), (38.0, 32.0), (26.0, 32.0),
                 (26.0, -10.0))]


@glyph('‡')
def double_dagger():
    return [poly((12.0, -10.0), (12.0, 2.0), (0, 2.0), (0, 14.0), (12.0, 14.0), (12.0, 32.0),
                 (0, 32.0), (0, 44.0), (12.0, 44.0), (12.0, CAP), (26.0, CAP), (26.0, 44.0),
                 (38.0, 44.0), (38.0, 32.0), (26.0, 32.0), (26.0, 14.0), (38.0, 14.0),
                 (38.0, 2.0), (26.0, 2.0), (26.0, -10.0))]


@glyph('™')
def trademark():
    t = 7.0
    tee = poly((0, 47.0), (0, CAP), (22.0, CAP), (22.0, 47.0), (14.5, 47.0), (14.5, 32.0),
               (7.5, 32.0), (7.5, 47.0))
    m = poly((26.0, 32.0), (26.0, CAP), (33.0, CAP), (38.5, 44.0), (44.0, CAP), (51.0, CAP),
             (51.0, 32.0), (44.0, 32.0), (44.0, 41.0), (40.5, 35.0), (36.5, 35.0),
             (33.0, 41.0), (33.0, 32.0))
    return [tee, m]


@glyph('∂')
def partial():
    return [poly((0, 0, 14), (0, 31.0, 13), (26.0, 31.0), (26.0, 38.0, 5), (13.0, 43.0),
                 (16.0, CAP), (28.0, CAP, 12), (37.0, 42.0, 10), (37.0, 0, 14)),
            poly((10.0, 9.0, 3), (10.0, 22.0, 3), (27.0, 22.0, 3), (27.0, 9.0, 3))]


@glyph('∆')
def increment():
    return [poly((0, 0), (24.0, CAP), (32.0, CAP), (56.0, 0)),
            poly((16.5, 10.0), (28.0, 37.0), (39.5, 10.0))]


@glyph('∏')
def product():
    return [poly((6.0, 0), (6.0, 42.0), (0, 42.0), (0, CAP), (62.0, CAP), (62.0, 42.0),
                 (56.0, 42.0), (56.0, 0), (39.0, 0), (39.0, 42.0), (23.0, 42.0), (23.0, 0))]


@glyph('∑')
def summation():
    return [poly((0, 0), (0, 10.0), (21.0, 27.0), (0, 44.0), (0, CAP), (46.0, CAP),
                 (46.0, 44.0), (19.0, 44.0), (34.0, 27.0), (19.0, 10.0), (46.0, 10.0),
                 (46.0, 0))]


@glyph('√')
def square_root():
    return [poly((0, 27.0), (9.0, 31.0), (18.0, 13.0), (37.0, 62.0), (47.0, 62.0), (23.0, 0),
                 (14.0, 0))]


@glyph('∞')
def infinity():
    return [poly((0, 8.0, 10), (0, 38.0, 10), (25.0, 38.0), (31.0, 32.0), (37.0, 38.0),
                 (62.0, 38.0, 10), (62.0, 8.0, 10), (37.0, 8.0), (31.0, 14.0), (25.0, 8.0)),
            rrect(9.0, 16.0, 24.0, 30.0, 5), rrect(38.0, 16.0, 53.0, 30.0, 5)]


@glyph('∫')
def integral():
    return [spline_stroke([(33.0, 62.0), (27.0, 66.0), (20.0, 59.0), (16.0, 0.0), (10.0, -10.0),
                           (3.0, -7.0)], 11.0)]


@glyph('◊')
def lozenge():
    return [poly((0, 27.0), (22.0, 58.0), (44.0, 27.0), (22.0, -4.0)),
            poly((12.0, 27.0), (22.0, 41.0), (32.0, 27.0), (22.0, 13.0))]


@glyph('\uf8ff')
def star_mark():
    # Our own mark for the private-use slot: a five-pointed star.
    cx, cy, r_out, r_in = 29.0, 27.5, 30.0, 13.0
    pts = []
    for k in range(10):
        a = math.radians(90.0 - 36.0 * k)
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [poly(*pts)]
