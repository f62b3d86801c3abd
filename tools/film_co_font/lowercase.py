"""The lower case of the film-company face, for the suffix line: x-height
at y = 4, ascenders to the cap line, descenders to y = -25. Bowls are the
capital O's arcs at a smaller size; the straight letters share the capitals'
bracketed serifs in lighter weights. Lower-case headers put the middle
section around the x-height strokes, so a squeezed letter keeps its x-height
while its strokes thin."""

from glyphs import Glyph, glyph, BASE, CAP
from outline import poly, oval, rect, scaled, moved, mirrored_x
import capitals

XH = 4.0            # x-height
DESC = -25.0        # descender line
LSTEM = 5.6         # lower-case stem
LBAR = 3.0          # lower-case horizontal stroke
LS, LR, LB = 2.4, 2.8, 1.8   # serif height, reach and bracket
BIG = 99.0
LOW, HIGH = -5.0, 13.5       # section lines of the lower case: marks stay below 13.5


def lower(sections, **kw):
    kw.setdefault('low', LOW)
    kw.setdefault('high', HIGH)
    return Glyph(sections, **kw)


def stem(x0, x1, y0, y1, foot=(LR, LR), head=(LR, LR)):
    """A stem with bracketed serifs; foot and head give the reach left and
    right (0 for none on that side, None for no serif at that end)."""
    pts = []
    if foot is None:
        pts += [(x0, y0), (x1, y0)]
    else:
        fl, fr = foot
        pts += [(x0 - fl, y0), (x1 + fr, y0)]
        pts += [(x1 + fr, y0 + LS), (x1, y0 + LS, 'b', LB)] if fr else [(x1, y0)]
    if head is None:
        pts += [(x1, y1), (x0, y1)]
    else:
        hl, hr = head
        pts += [(x1, y1 - LS, 'b', LB), (x1 + hr, y1 - LS), (x1 + hr, y1)] if hr else [(x1, y1)]
        pts += [(x0 - hl, y1)]
        pts += [(x0 - hl, y1 - LS), (x0, y1 - LS, 'b', LB)] if hl else []
    if foot is not None and foot[0]:
        pts += [(x0, y0 + LS, 'b', LB), (x0 - foot[0], y0 + LS)]
    elif foot is not None:
        pts = [(x0, y0)] + pts[1:]
    return poly(*pts)


def bowl(x0, x1, y0=BASE, y1=XH, side=LSTEM - 0.6, top=LBAR):
    return [oval(x0, y0, x1, y1), oval(x0 + side, y0 + top, x1 - side, y1 - top)]


@glyph('o')
def lower_o():
    return lower([bowl(-16, 8)], weight=2, overshoot=1)


@glyph('a')
def lower_a():
    return lower([bowl(-16, 7), [stem(3.6, 9.2, BASE, XH, foot=(0, LR), head=None)]], overshoot=1)


@glyph('d')
def lower_d():
    return lower([bowl(-16, 7), [stem(3.6, 9.2, BASE, CAP, foot=(0, LR), head=(LR, 0))]])


@glyph('q')
def lower_q():
    return lower([bowl(-16, 7), [stem(3.6, 9.2, DESC, XH, foot=(LR, LR), head=None)]],
                 overshoot=1)


@glyph('b')
def lower_b():
    return lower([[stem(-12.4, -6.8, BASE, CAP, foot=None, head=(LR, 0))], bowl(-10.0, 13.0)])


@glyph('p')
def lower_p():
    return lower([[stem(-12.4, -6.8, DESC, XH, foot=(LR, LR), head=(LR, 0))], bowl(-10.0, 13.0)],
                 overshoot=1)


@glyph('g')
def lower_g():
    hook = poly((3.6, -14.0), (9.2, -14.0), (9.2, DESC, 9, BIG), (-14.0, DESC, BIG, 3.0),
                (-14.0, -20.6), (-10.6, -20.6), (-10.6, -22.0, 1.2, BIG), (3.6, -22.0, BIG, 6))
    return lower([bowl(-16, 7), [stem(3.6, 9.2, -14.0, XH, foot=None, head=(0, LR))], [hook]],
                 overshoot=1)


@glyph('c')
def lower_c():
    loop = poly((7.6, -2.4), (7.6, XH, 1.0, BIG), (-16, XH, BIG), (-16, BASE, BIG),
                (8.2, BASE, BIG, 4.5), (8.2, -10.2), (5.4, -10.2), (5.4, -13.0, 2.0, BIG),
                (-10.6, -13.0, BIG), (-10.6, 1.0, BIG), (4.8, 1.0, BIG, 2.0), (4.8, -2.4))
    return lower([[loop]], weight=1.75, overshoot=1)


@glyph('e')
def lower_e():
    loop = poly((8.6, -6.6), (8.6, XH, BIG), (-16, XH, BIG), (-16, BASE, BIG), (9.0, BASE, BIG, 4.0),
                (9.0, -11.0), (6.4, -11.0), (6.4, -13.0, 1.5, BIG), (-10.6, -13.0, BIG),
                (-10.6, -6.6, BIG, 0))
    eye = poly((-10.6, -3.6), (-10.6, 1.0, 3.0, BIG), (3.4, 1.0, BIG, 3.0), (3.4, -3.6))
    return lower([[loop, eye]], low=-6.601, weight=1.6, overshoot=1)


@glyph('n')
def lower_n():
    loop = poly((-16, BASE), (-3.2, BASE), (-3.2, BASE + LS), (-6.0, BASE + LS, 'b', LB),
                (-6.0, -2.0), (-2.0, 1.0, 2.5, BIG), (4.6, 1.0, BIG, 6), (4.6, BASE + LS, 'b', LB),
                (1.8, BASE + LS), (1.8, BASE), (13.0, BASE), (13.0, BASE + LS),
                (10.2, BASE + LS, 'b', LB), (10.2, XH, 10, BIG), (-2.6, XH, BIG, 2.0), (-6.0, 1.4),
                (-6.0, XH), (-15.0, XH), (-15.0, XH - LS), (-11.6, XH - LS, 'b', LB),
                (-11.6, BASE + LS, 'b', LB), (-16, BASE + LS))
    return lower([[loop]])


@glyph('h')
def lower_h():
    loop = poly((-16, BASE), (-3.2, BASE), (-3.2, BASE + LS), (-6.0, BASE + LS, 'b', LB),
                (-6.0, -2.0), (-2.0, 1.0, 2.5, BIG), (4.6, 1.0, BIG, 6), (4.6, BASE + LS, 'b', LB),
                (1.8, BASE + LS), (1.8, BASE), (13.0, BASE), (13.0, BASE + LS),
                (10.2, BASE + LS, 'b', LB), (10.2, XH, 10, BIG), (-2.6, XH, BIG, 2.0), (-6.0, 1.4),
                (-6.0, CAP), (-15.0, CAP), (-15.0, CAP - LS), (-11.6, CAP - LS, 'b', LB),
                (-11.6, BASE + LS, 'b', LB), (-16, BASE + LS))
    return lower([[loop]])


@glyph('m')
def lower_m():
    n = lower_n().sections[0][0]
    arch = poly((3.6, 1.0, 2.5, BIG), (11.6, 1.0, BIG, 6), (11.6, BASE + LS, 'b', LB),
                (8.8, BASE + LS), (8.8, BASE), (20.0, BASE), (20.0, BASE + LS),
                (17.2, BASE + LS, 'b', LB), (17.2, XH, 10, BIG), (4.4, XH, BIG, 2.0), (1.0, 1.4),
                (1.0, -2.0))
    left = [r if r[0] == 'A' else r for r in n]
    # The left arch of n, its right stem trimmed to end under the second arch.
    left = poly((-16, BASE), (-3.2, BASE), (-3.2, BASE + LS), (-6.0, BASE + LS, 'b', LB),
                (-6.0, -2.0), (-2.6, 1.0, 2.2, BIG), (1.6, 1.0, BIG, 4), (1.6, BASE + LS, 'b', LB),
                (-1.0, BASE + LS), (-1.0, BASE), (9.2, BASE), (9.2, BASE + LS),
                (6.6, BASE + LS, 'b', LB), (6.6, XH - 3.0), (4.0, XH, 4.0, 5.0), (-2.6, XH, 4, 2.0),
                (-6.0, 1.4), (-6.0, XH), (-15.0, XH), (-15.0, XH - LS),
                (-11.6, XH - LS, 'b', LB), (-11.6, BASE + LS, 'b', LB), (-16, BASE + LS))
    del n
    return lower([[left], [moved(arch, 0, 0)]])


@glyph('u')
def lower_u():
    loop = poly((-16, XH), (-6.0, XH), (-6.0, -9.0, BIG, 6), (2.0, -13.0, 5, 2.5),
                (4.6, -10.0), (4.6, XH - LS, 'b', LB), (1.8, XH - LS), (1.8, XH), (10.2, XH),
                (10.2, BASE + LS, 'b', LB), (13.0, BASE + LS), (13.0, BASE), (4.6, BASE),
                (4.6, -13.4), (1.0, BASE, 2.0, BIG), (-11.6, BASE, BIG, 10), (-11.6, XH - LS, 'b', LB),
                (-16, XH - LS))
    return lower([[loop]])


@glyph('i')
def lower_i():
    return lower([[stem(-12.0, -6.4, BASE, XH, head=(LR, 0)), oval(-12.2, 7.4, -6.2, 13.4)]])


@glyph('j')
def lower_j():
    body = poly((-12.0 + 3.6, XH), (-6.4 + 3.6, XH), (-2.8, DESC + 4, BIG, 5), (-8.0, DESC, 4, 3),
                (-16.0, DESC), (-16.0, DESC + 3.0), (-10.0, DESC + 3.0, 2.0, 2.0),
                (-8.4, DESC + 5.0, 2.0, BIG), (-8.4, XH - LS, 'b', LB), (-11.0, XH - LS),
                (-11.0, XH))
    return lower([[body, oval(-8.6, 7.4, -2.6, 13.4)]])


@glyph('l')
def lower_l():
    return lower([[stem(-12.0, -6.4, BASE, CAP, head=(LR, 0))]])


@glyph('f')
def lower_f():
    loop = poly((-15.0, BASE), (-0.4, BASE), (-0.4, BASE + LS), (-4.0, BASE + LS, 'b', LB),
                (-4.0, 1.2), (2.0, 1.2), (2.0, XH), (-4.0, XH), (-4.0, 9.6, 4, BIG),
                (0.0, 13.6, BIG, 2.0), (5.0, 13.6), (5.0, 11.0), (8.0, 11.0), (8.0, CAP, 2.0, BIG),
                (-9.6, CAP, BIG, 5), (-9.6, XH), (-14.0, XH), (-14.0, 1.2), (-9.6, 1.2),
                (-9.6, BASE + LS, 'b', LB), (-15.0, BASE + LS))
    return lower([[loop]], tighten=2)


@glyph('t')
def lower_t():
    loop = poly((-9.6, 10.0), (-9.6, XH), (-14.4, XH), (-14.4, 1.2), (-9.6, 1.2),
                (-9.6, -11.0, BIG, BIG), (-1.0, BASE, 6, BIG), (6.4, BASE, BIG, 3.0), (6.4, -11.0),
                (3.6, -11.0), (3.6, -13.0, 1.0, BIG), (-1.4, -13.0, BIG, 3), (-4.0, -10.0),
                (-4.0, 1.2), (2.6, 1.2), (2.6, XH), (-4.0, XH), (-4.0, 12.0))
    return lower([[loop]])


@glyph('r')
def lower_r():
    loop = poly((-16, BASE), (-0.6, BASE), (-0.6, BASE + LS), (-6.0, BASE + LS, 'b', LB),
                (-6.0, -3.0), (-1.0, 0.8, 3.0, BIG), (2.4, 0.8), (2.4, -2.2), (6.0, -2.2),
                (6.0, XH, 1.0, BIG), (-1.6, XH, BIG, 3.0), (-6.0, 1.0), (-6.0, XH), (-15.0, XH),
                (-15.0, XH - LS), (-11.6, XH - LS, 'b', LB), (-11.6, BASE + LS, 'b', LB),
                (-16, BASE + LS))
    return lower([[loop]], tighten=2)


def small_cap(ch, sx=0.74, sy=0.625, low=LOW):
    """A capital drawn at the x-height: the small letters whose shape does not
    differ from the capital's (s, v, w, x, z). They take the lower case's
    section lines, so that a squeezed one keeps the x-height of its
    neighbours."""
    g = capitals.GLYPHS[ch]()
    sections = [[scaled(loop, sx, sy, -16, BASE) for loop in section] for section in g.sections]
    _, _, weight, tighten, over = g.header
    return lower(sections, low=low, weight=weight, tighten=tighten, overshoot=over)


@glyph('s')
def lower_s():
    # The spine lies lower than the lower case's section line: keep it whole.
    return small_cap('S', 0.72, low=-9.001)


@glyph('v')
def lower_v():
    return small_cap('V')


@glyph('w')
def lower_w():
    return small_cap('W')


@glyph('x')
def lower_x():
    return small_cap('X')


@glyph('z')
def lower_z():
    return small_cap('Z')


@glyph('k')
def lower_k():
    st = stem(-12.0, -6.4, BASE, CAP, head=(LR, 0))
    arm = poly((-7.0, -6.4), (3.6, 1.6, 'b', 1.2), (1.0, 1.6), (1.0, XH), (11.0, XH), (11.0, 1.6),
               (8.4, 1.6, 'b', 1.2), (0.4, -4.6, 1.0), (8.6, BASE + LS, 'b', 1.4), (11.6, BASE + LS),
               (11.6, BASE), (0.4, BASE), (0.4, BASE + LS), (2.8, BASE + LS, 'b', 1.4),
               (-3.4, -8.6), (-7.0, -10.2))
    return lower([[st], [arm]], tighten=2)


@glyph('y')
def lower_y():
    v = capitals.vee(-12.4, 21.0, 4.8, 8.0, 3.8)
    v = scaled(v, 0.74, 0.625, -16, BASE)
    tail = poly((2.6, -14.0), (-2.0, -22.0, 1.5), (-5.0, DESC, 1.5, 1.5), (-12.0, DESC),
                (-12.0, -22.2), (-6.0, -22.2, 1.0), (-4.4, -20.6, 1.0), (-1.2, -14.0))
    return lower([[v], [tail]])
