"""The capitals of the film-company face, the letters of the studio name.

Wide proportions (H is 38 units wide on a 32-unit cap height), heavy stems
and light hairlines, slab serifs joined to their stems by centred-arc
brackets. Round letters stop a hair short of the cap line and the baseline
with a tangent edge too short to count as flat, pointed ones reach past
them, so the layout fits them to the arcs instead of bending them.
"""

from glyphs import (GLYPHS, Glyph, glyph, serif_stem, BASE, CAP, STEM, THIN, BAR, SERIF,
                    REACH, BRACKET)
from outline import Line, poly, oval, rect

S, R, B = SERIF, REACH, BRACKET
YS, YH = BASE + S, CAP - S          # tops of the foot serifs, bottoms of the head serifs
L0, L1 = -16 + R, -16 + R + STEM    # the usual left stem
BIG = 99.0                          # a radius poly() shrinks to meet the next one


def head_left():
    """Corners of a left stem's head serif reaching left only, walking
    from the stem's top across the cap line and down its outer side."""
    return [(-16, CAP), (-16, YH), (L0, YH, 'b', B)]


def foot_left():
    return [(L0, YS, 'b', B), (-16, YS), (-16, BASE)]


@glyph('I')
def letter_i():
    return Glyph([[serif_stem(L0, L1)]])


@glyph('H')
def letter_h():
    r1 = 22.0 - R
    r0 = r1 - STEM
    h = BAR / 2
    loop = poly((L0 - R, BASE), (L1 + R, BASE), (L1 + R, YS), (L1, YS, 'b', B), (L1, -h, 'b', 1.2),
                (r0, -h, 'b', 1.2), (r0, YS, 'b', B), (r0 - R, YS), (r0 - R, BASE), (r1 + R, BASE),
                (r1 + R, YS), (r1, YS, 'b', B), (r1, YH, 'b', B), (r1 + R, YH), (r1 + R, CAP),
                (r0 - R, CAP), (r0 - R, YH), (r0, YH, 'b', B), (r0, h, 'b', 1.2), (L1, h, 'b', 1.2),
                (L1, YH, 'b', B), (L1 + R, YH), (L1 + R, CAP), (L0 - R, CAP), (L0 - R, YH),
                (L0, YH, 'b', B), (L0, YS, 'b', B), (L0 - R, YS))
    return Glyph([[loop]], low=-h - 0.001, high=h + 0.001)


@glyph('O')
def letter_o():
    outer = oval(-16, BASE, 23, CAP)
    # Vertical stress: heavy sides, light top and bottom.
    inner = oval(-16 + STEM + 0.4, BASE + BAR, 23 - STEM - 0.4, CAP - BAR)
    return Glyph([[outer, inner]], weight=2, overshoot=1)


@glyph('A')
def letter_a():
    apex = (4.2, 17.2)
    outer_l = Line((-12.4, BASE), apex)            # the thin stroke's outer edge
    thin_r = outer_l.offset(-3.2)                  # its inner edge, 3.2 away
    thick_r = Line(apex, (20.6, BASE))             # the heavy stroke's outer edge
    thick_l = thick_r.offset(-7.0)                 # its inner edge
    crotch = thin_r.meet(thick_l)
    tip = thick_l.meet(outer_l)
    bar0, bar1 = -7.0, -3.0
    lo, ro = outer_l.at_y(YS), thin_r.at_y(YS)
    thin = poly((lo[0] - R, BASE), (ro[0] + R, BASE), (ro[0] + R, YS), (ro[0], YS, 'b', B),
                (thin_r.at_y(bar0)[0], bar0, 'b', 1.2), (thick_l.at_y(bar0)[0] + 1.5, bar0),
                (thick_l.at_y(bar1)[0] + 1.5, bar1), (thin_r.at_y(bar1)[0], bar1, 'b', 1.2),
                (crotch[0], crotch[1], 0.8), (apex[0], apex[1], 0.9), (lo[0], YS, 'b', B),
                (lo[0] - R, YS))
    li, ri = thick_l.at_y(YS), thick_r.at_y(YS)
    thick = poly((apex[0], apex[1], 0.9), (ri[0], YS, 'b', B), (ri[0] + R, YS), (ri[0] + R, BASE),
                 (li[0] - R, BASE), (li[0] - R, YS), (li[0], YS, 'b', B), (tip[0], tip[1]))
    return Glyph([[thin], [thick]], low=-8, high=4)


@glyph('B')
def letter_b():
    outer = poly(*head_left(), *foot_left(), (20.5, BASE, 10, 7.6), (20.5, -0.8, 7.2, 2.5),
                 (15.5, -0.8), (15.5, 0.8), (18.5, 0.8, 2.0, 6.6), (18.5, CAP, 7.2, 9))
    low = poly((L1, -12), (L1, -2), (13.5, -2, 5, 3.6), (13.5, -12, 3.6, 5))
    up = poly((L1, 2), (L1, 12), (11.8, 12, 5, 3.6), (11.8, 2, 3.6, 5))
    return Glyph([[outer, low, up]], low=-2.001, high=2.001, weight=1.5)


@glyph('C')
def letter_c():
    loop = poly((21.5, 4.5), (21.5, CAP, 6, BIG), (-16, CAP, BIG), (-16, BASE, BIG),
                (22, BASE, BIG, 6.5), (22, -7.5), (18.4, -7.5), (18.4, -12, 3.2, BIG),
                (-8.6, -12, BIG), (-8.6, 12, BIG), (18.0, 12, BIG, 3.2), (18.0, 4.5))
    return Glyph([[loop]], weight=1.75, overshoot=1)


@glyph('D')
def letter_d():
    outer = poly(*head_left(), *foot_left(), (23.5, BASE, 15, BIG), (23.5, CAP, BIG, 15))
    inner = poly((L1, -12), (L1, 12), (16.5, 12, 11, BIG), (16.5, -12, BIG, 11))
    return Glyph([[outer, inner]], weight=1.3)


def arms(right_low, right_high, mid_end, foot_arm=True):
    """The right side of E and F: the arms with their beak serifs and the
    middle bar with its tip serif, from the foot round to the head."""
    h = BAR / 2
    pts = []
    if foot_arm:
        pts += [(right_low, BASE), (right_low, -5.6), (right_low - 2.4, -5.6),
                (right_low - 2.4, -12, 'b', 2.0), (L1, -12, 'b', B)]
    else:
        pts += [(L1 + R, BASE), (L1 + R, YS), (L1, YS, 'b', B)]
    pts += [(L1, -h, 'b', 1.4), (mid_end, -h, 'b', 1.2), (mid_end, -4.4), (mid_end + 2.4, -4.4),
            (mid_end + 2.4, 4.4), (mid_end, 4.4), (mid_end, h, 'b', 1.2), (L1, h, 'b', 1.4),
            (L1, 12, 'b', B), (right_high - 2.4, 12, 'b', 2.0), (right_high - 2.4, 5.6),
            (right_high, 5.6), (right_high, CAP)]
    return pts


@glyph('E')
def letter_e():
    loop = poly(*head_left(), *foot_left(), *arms(20.0, 19.0, 10.6))
    return Glyph([[loop]], low=-4.401, high=4.401, weight=1.54545)


@glyph('F')
def letter_f():
    loop = poly(*head_left(), (L0, YS, 'b', B), (L0 - R, YS), (L0 - R, BASE),
                *arms(0, 19.0, 10.6, foot_arm=False))
    return Glyph([[loop]], low=-4.401, high=4.401, weight=1.54545, tighten=3)


@glyph('G')
def letter_g():
    loop = poly((21.5, 4.5), (21.5, CAP, 6, BIG), (-16, CAP, BIG), (-16, BASE, BIG),
                (22, BASE, BIG, 7), (22, -0.6, 'b', 1.2), (24.4, -0.6), (24.4, 2.6), (10.6, 2.6),
                (10.6, -0.6), (15.0, -0.6, 'b', 1.2), (15.0, -12, 5, BIG), (-8.6, -12, BIG),
                (-8.6, 12, BIG), (18.0, 12, BIG, 3.2), (18.0, 4.5))
    return Glyph([[loop]], low=-0.601, high=2.601, weight=1.75, overshoot=1)


@glyph('J')
def letter_j():
    x0, x1 = 1.6, 8.6
    loop = poly((x0 - R, CAP), (x1 + R, CAP), (x1 + R, YH), (x1, YH, 'b', B), (x1, BASE, 12, BIG),
                (-15.4, BASE, BIG, 5.0), (-15.4, -7.0), (-9.2, -7.0), (-9.2, -12, 3.0, BIG),
                (x0, -12, BIG, 8), (x0, YH, 'b', B), (x0 - R, YH))
    return Glyph([[loop]], overshoot=1)


@glyph('K')
def letter_k():
    stem = serif_stem(L0, L1)
    arms_loop = poly((-6.5, 2.6), (11.0, YH, 'b', 1.6), (7.4, YH), (7.4, CAP), (19.0, CAP),
                     (19.0, YH), (15.4, YH, 'b', 1.6), (3.6, 3.4, 1.2), (17.8, YS, 'b', 2.0),
                     (21.4, YS), (21.4, BASE), (5.8, BASE), (5.8, YS), (9.4, YS, 'b', 2.0),
                     (-5.4, -1.0), (-6.5, -1.0))
    return Glyph([[stem], [arms_loop]], low=-8, high=8, tighten=5)


@glyph('L')
def letter_l():
    loop = poly((-16, CAP), (-1.8, CAP), (-1.8, YH), (L1, YH, 'b', B), (L1, -12, 'b', B),
                (13.5, -12)) + [('C', 18.0, -11.6)] + poly((19.0, -4.0), (21.0, -4.0),
                                                            (21.0, BASE), (-16, BASE), (-16, YS),
                                                            (L0, YS, 'b', B), (L0, YH, 'b', B),
                                                            (-16, YH))
    return Glyph([[loop]], low=-9, high=0, tighten=7)


@glyph('M')
def letter_m():
    sl0, sl1 = -12.0, -8.6                # thin left stem
    sr0, sr1 = 21.0, 28.0                 # heavy right stem
    d1_out = Line((-3.0, CAP), (10.6, BASE))      # heavy diagonal, upper edge
    d1_in = Line((-10.4, CAP), (3.8, BASE))       # its lower edge
    d2_r = Line((sr0, 11.0), (11.4, BASE))        # thin diagonal, right edge
    d2_l = Line((sr0 - 4.0, 11.0), (7.6, BASE))   # its left edge
    crotch = d1_out.meet(d2_l)
    inner_top_l = d1_in.at_x(sl1)
    d2_top = d2_l.at_y(CAP)
    loop = poly((sl0 - R, BASE), (sl1 + R, BASE), (sl1 + R, YS), (sl1, YS, 'b', B),
                (sl1, inner_top_l[1], 0.8), (d1_in.at_y(BASE)[0], BASE),
                (d2_r.at_y(BASE)[0], BASE), (sr0, 11.0, 0.8), (sr0, YS, 'b', B), (sr0 - R, YS),
                (sr0 - R, BASE), (sr1 + R, BASE), (sr1 + R, YS), (sr1, YS, 'b', B),
                (sr1, YH, 'b', B), (sr1 + R, YH), (sr1 + R, CAP), (d2_top[0], CAP),
                (crotch[0], crotch[1], 0.8), (d1_out.at_y(CAP)[0], CAP), (sl0 - R, CAP),
                (sl0 - R, YH), (sl0, YH, 'b', B), (sl0, YS, 'b', B), (sl0 - R, YS))
    return Glyph([[loop]])


@glyph('N')
def letter_n():
    sl0, sl1 = -12.4, -9.0                # thin stems
    sr0, sr1 = 17.6, 21.0
    d_l = Line((sl0, CAP), (sr0 - 4.6, BASE - 1.0))   # heavy diagonal, left edge
    d_r = Line((sl1 + 5.4, CAP), (sr1, BASE - 1.0))   # its right edge
    foot = d_r.at_y(BASE - 1.0)
    loop = poly((sl0 - R, BASE), (sl1 + R, BASE), (sl1 + R, YS), (sl1, YS, 'b', B),
                (sl1, d_l.at_x(sl1)[1], 0.8), (d_l.at_y(BASE - 1.0)[0], BASE - 1.0, 0.6),
                (foot[0], foot[1], 0.6), (sr1, YH, 'b', B), (sr1 + R, YH), (sr1 + R, CAP),
                (sr0 - R, CAP), (sr0 - R, YH), (sr0, YH, 'b', B), (sr0, d_r.at_x(sr0)[1], 0.8),
                (d_r.at_y(CAP)[0], CAP), (sl0 - R, CAP), (sl0 - R, YH), (sl0, YH, 'b', B),
                (sl0, YS, 'b', B), (sl0 - R, YS))
    return Glyph([[loop]])


@glyph('P')
def letter_p():
    outer = poly(*head_left(), (L0, YS, 'b', B), (L0 - R, YS), (L0 - R, BASE), (L1 + R, BASE),
                 (L1 + R, YS), (L1, YS, 'b', B), (L1, -3.0), (12.0, -3.0, 3, 9.4),
                 (21.0, -3.0, 9, 9.6), (21.0, CAP, 9.6, 10))
    inner = poly((L1, 1.0), (L1, 12), (10.0, 12, 5, 5.2), (14.0, 12, 2, 4.8),
                 (14.0, 1.0, 4.8, 2), (10.0, 1.0, 5, 5))
    return Glyph([[outer, inner]], low=-3.001, high=1.001, weight=1.4, tighten=3)


@glyph('Q')
def letter_q():
    o = letter_o()
    tail = poly((7.0, -12.6, 0.8), (12.0, -15.4), (23.0, -19.6, 1.4), (22.2, -22.0, 1.4),
                (9.0, -19.2), (3.0, -15.6, 0.8))
    return Glyph([o.sections[0], [tail]], weight=2, overshoot=1)


@glyph('R')
def letter_r():
    leg_l = Line((5.0, -2.6), (12.8, YS))
    leg_r = Line((12.4, -1.0), (20.0, YS))
    outer = poly(*head_left(), (L0, YS, 'b', B), (L0 - R, YS), (L0 - R, BASE), (L1 + R, BASE),
                 (L1 + R, YS), (L1, YS, 'b', B), (L1, -2.6, 'b', 1.0), (5.0, -2.6),
                 (12.8, YS, 'b', 1.4), (9.6, YS), (9.6, BASE), (23.6, BASE), (23.6, YS),
                 (20.0, YS, 'b', 1.4), (leg_r.p[0], leg_r.p[1], 0.6), (20.5, 1.4, 6, 8.6),
                 (20.5, CAP, 8.6, 10))
    inner = poly((L1, 1.0), (L1, 12), (13.6, 12, 5, 4.8), (13.6, 1.0, 4.8, 5))
    return Glyph([[outer, inner]], low=-2.601, high=1.001, weight=1.4)


@glyph('S')
def letter_s():
    # Point-symmetric about (3.6, 0): the spine's two sides are spline
    # curves, the bowls automatic arcs, the terminals squared beaks.
    loop = poly((21.6, 6.0), (21.6, CAP, 1.0, BIG), (-14.8, CAP, BIG), (-14.8, 6.0),
                (-14.8, -2.0, 'c'), (15.0, -3.0, 'c'), (15.0, -4.6), (15.0, -12, BIG),
                (-11.0, -12, BIG, 4.0), (-11.0, -6.0), (-14.4, -6.0), (-14.4, BASE, 1.0, BIG),
                (22.0, BASE, BIG), (22.0, -6.0), (22.0, 2.0, 'c'), (-7.8, 3.0, 'c'),
                (-7.8, 4.6), (-7.8, 12, BIG), (18.2, 12, BIG, 4.0), (18.2, 6.0))
    return Glyph([[loop]], low=-6.4, high=6.4, weight=2.46, overshoot=1)


@glyph('T')
def letter_t():
    x0, x1 = 0.6, 7.6
    loop = poly((x0 - R, BASE), (x1 + R, BASE), (x1 + R, YS), (x1, YS, 'b', B), (x1, 12.0, 'b', 1.6),
                (20.0, 12.0, 'b', 1.6), (20.0, 6.0), (22.2, 6.0), (22.2, CAP), (-14.0, CAP),
                (-14.0, 6.0), (-11.8, 6.0), (-11.8, 12.0, 'b', 1.6), (x0, 12.0, 'b', 1.6),
                (x0, YS, 'b', B), (x0 - R, YS))
    return Glyph([[loop]], low=0, high=5.999, tighten=3)


@glyph('U')
def letter_u():
    a0, a1 = L0, L1
    b0, b1 = 19.0, 22.4
    loop = poly((a0 - R, CAP), (a1 + R, CAP), (a1 + R, YH), (a1, YH, 'b', B), (a1, -12.0, 6, BIG),
                (b0, -12.0, BIG, 7), (b0, YH, 'b', B), (b0 - R, YH), (b0 - R, CAP), (b1 + R, CAP),
                (b1 + R, YH), (b1, YH, 'b', B), (b1, BASE, 12, BIG), (a0, BASE, BIG, 12),
                (a0, YH, 'b', B), (a0 - R, YH))
    return Glyph([[loop]], overshoot=1)


def shifted(line, dx):
    """The same line moved dx to the right: a stroke's other edge, with its
    width measured horizontally."""
    return Line((line.p[0] + dx, line.p[1]), (line.p[0] + line.d[0] + dx, line.p[1] + line.d[1]))


def vee(left_outer_top, right_outer_top, point_x, thick, thin):
    """A V from its two top corners down to a point a little below the
    baseline: heavy left stroke, light right stroke, head serifs on both.
    The stroke widths are horizontal."""
    tip = (point_x, BASE - 1.2)
    lo = Line((left_outer_top, CAP), tip)
    li = shifted(lo, thick)
    ro = Line(tip, (right_outer_top, CAP))
    ri = shifted(ro, -thin)
    crotch = li.meet(ri)
    lo_h, li_h, ri_h, ro_h = lo.at_y(YH), li.at_y(YH), ri.at_y(YH), ro.at_y(YH)
    return poly((lo_h[0] - R, CAP), (li_h[0] + R, CAP), (li_h[0] + R, YH), (li_h[0], YH, 'b', B),
                (crotch[0], crotch[1], 0.7), (ri_h[0], YH, 'b', B), (ri_h[0] - R, YH),
                (ri_h[0] - R, CAP), (ro_h[0] + R, CAP), (ro_h[0] + R, YH), (ro_h[0], YH, 'b', B),
                (tip[0], tip[1], 0.8), (lo_h[0], YH, 'b', B), (lo_h[0] - R, YH))


@glyph('V')
def letter_v():
    return Glyph([[vee(-12.4, 21.0, 4.8, 8.0, 3.8)]], tighten=2)


@glyph('W')
def letter_w():
    left = vee(-12.4, 14.0, -1.6, 7.4, 3.6)
    right = vee(6.2, 33.0, 18.0, 7.4, 3.6)
    return Glyph([[left], [right]], tighten=2)


def slanted_stroke(bottom_x, top_x, width):
    """A straight stroke from the baseline to the cap line with slab serifs
    at both ends; its left edge runs from bottom_x to top_x."""
    el = Line((bottom_x, BASE), (top_x, CAP))
    er = shifted(el, width)
    a, b = el.at_y(YS), er.at_y(YS)
    c, d = el.at_y(YH), er.at_y(YH)
    return poly((a[0] - R, BASE), (b[0] + R, BASE), (b[0] + R, YS), (b[0], YS, 'b', B),
                (d[0], YH, 'b', B), (d[0] + R, YH), (d[0] + R, CAP), (c[0] - R, CAP),
                (c[0] - R, YH), (c[0], YH, 'b', B), (a[0], YS, 'b', B), (a[0] - R, YS))


@glyph('X')
def letter_x():
    heavy = slanted_stroke(13.0, -12.0, 8.0)
    light = slanted_stroke(-11.4, 17.6, 3.8)
    return Glyph([[heavy], [light]], low=-4, high=4)


@glyph('Y')
def letter_y():
    x0, x1 = 0.8, 7.8
    lo = Line((-12.0, CAP), (x0, -1.0))
    li = shifted(lo, 8.0)
    ro = Line((x1, -1.0), (21.0, CAP))
    ri = shifted(ro, -3.8)
    crotch = li.meet(ri)
    lo_h, li_h, ri_h, ro_h = lo.at_y(YH), li.at_y(YH), ri.at_y(YH), ro.at_y(YH)
    loop = poly((x0 - R, BASE), (x1 + R, BASE), (x1 + R, YS), (x1, YS, 'b', B), (x1, -1.0, 'b', 1.0),
                (ro_h[0], YH, 'b', B), (ro_h[0] + R, YH), (ro_h[0] + R, CAP), (ri_h[0] - R, CAP),
                (ri_h[0] - R, YH), (ri_h[0], YH, 'b', B), (crotch[0], crotch[1], 0.7),
                (li_h[0], YH, 'b', B), (li_h[0] + R, YH), (li_h[0] + R, CAP), (lo_h[0] - R, CAP),
                (lo_h[0] - R, YH), (lo_h[0], YH, 'b', B), (x0, -1.0, 'b', 1.0), (x0, YS, 'b', B),
                (x0 - R, YS))
    return Glyph([[loop]], low=-1.001, high=0, tighten=2)


@glyph('Z')
def letter_z():
    diag_l = Line((-14.8, BASE + 4.0), (12.6, CAP - 4.0))
    diag_r = diag_l.offset(-7.4)
    a = diag_l.at_y(BASE + 4.0)
    b = diag_r.at_y(CAP - 4.0)
    loop = poly((-15.2, BASE), (20.6, BASE), (20.6, -5.6), (18.2, -5.6), (18.2, -12, 'b', 2.0),
                (diag_r.at_y(-12)[0], -12), (b[0], CAP - 4.0), (b[0], CAP), (-13.4, CAP),
                (-13.4, 5.6), (-11.0, 5.6), (-11.0, 12, 'b', 2.0), (diag_l.at_y(12)[0], 12),
                (a[0], BASE + 4.0))
    return Glyph([[loop]], low=-5.601, high=5.601, weight=1.4)
