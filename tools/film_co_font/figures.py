"""Figures and punctuation of the film-company face. Figures are lining, at
the capitals' height, so that a number in a studio name stands on the arc
like a letter; punctuation follows the capitals' weights."""

from glyphs import Glyph, glyph, BASE, CAP, STEM, BAR, SERIF, REACH, BRACKET
from outline import poly, oval, rect, spline, scaled, moved, rotated, mirrored_x, mirrored_y, Line
import capitals

S, R, B = SERIF, REACH, BRACKET
BIG = 99.0
DOT = 6.4          # diameter of a full stop


def dot(x, y, d=DOT):
    """A round dot with its lower left at (x, y): four hair edges and four
    automatic arcs."""
    return oval(x, y, x + d, y + d, flat=0.006)


def slanted_bar(x_bottom, y_bottom, x_top, y_top, width):
    return poly((x_bottom, y_bottom), (x_top, y_top), (x_top + width, y_top),
                (x_bottom + width, y_bottom))


# ---------------------------------------------------------------- figures

@glyph('0')
def fig_0():
    return Glyph([[oval(-16, BASE, 10, CAP), oval(-10, BASE + 3.6, 4, CAP - 3.6)]],
                 weight=1.75, overshoot=1)


@glyph('1')
def fig_1():
    loop = poly((-12.4, BASE), (6.0, BASE), (6.0, BASE + S), (1.6, BASE + S, 'b', B),
                (1.6, CAP, 0.6, 0.6), (-2.6, CAP, 0.6, 0.6), (-12.6, 9.0, 0.6, 0.6),
                (-11.6, 7.4, 0.6, 0.6), (-5.4, 10.2), (-5.4, BASE + S, 'b', B), (-12.4, BASE + S))
    return Glyph([[loop]])


@glyph('2')
def fig_2():
    loop = poly((-15.0, 6.0), (-15.0, CAP, 1.0, BIG), (9.6, CAP, BIG), (9.6, 1.0, BIG, 4.0),
                (-6.6, -12.0), (5.4, -12.0), (5.4, -8.0), (9.8, -8.0), (9.8, BASE), (-15.6, BASE),
                (-15.6, -12.0), (2.6, 3.6, 3.0, BIG), (2.6, 12.6, BIG), (-8.6, 12.6, BIG, 3.0),
                (-8.6, 6.0))
    return Glyph([[loop]], low=-7.999, high=12.001, weight=1.5)


@glyph('3')
def fig_3():
    loop = poly((-15.0, 6.0), (-15.0, CAP, 1.0, BIG), (9.0, CAP, BIG), (9.0, 1.6, BIG, 2.0),
                (7.0, 0.0), (10.4, -1.6, 2.0, BIG), (10.4, BASE, BIG), (-15.4, BASE, BIG, 1.0),
                (-15.4, -6.0), (-8.6, -6.0), (-8.6, -12.6, 3.0, BIG), (3.4, -12.6, BIG),
                (3.4, -2.0, BIG, 2.0), (-4.6, -2.0), (-4.6, 1.6), (2.4, 1.6, 2.0, BIG),
                (2.4, 12.6, BIG), (-8.6, 12.6, BIG, 3.0), (-8.6, 6.0))
    return Glyph([[loop]], low=-2.001, high=1.601, weight=1.5, overshoot=1)


@glyph('4')
def fig_4():
    loop = poly((-1.4, BASE), (11.0, BASE), (11.0, BASE + S), (8.0, BASE + S, 'b', B),
                (8.0, -6.0), (11.6, -6.0), (11.6, -9.4), (8.0, -9.4), (8.0, CAP), (3.0, CAP),
                (-15.8, -6.0), (-15.8, -9.4), (1.4, -9.4), (1.4, BASE + S, 'b', B), (-1.4, BASE + S))
    hole = poly((1.4, -6.0), (1.4, 8.6), (-10.4, -6.0))
    return Glyph([[loop, hole]], low=-9.401, high=-5.999)


@glyph('5')
def fig_5():
    loop = poly((-11.6, CAP), (9.0, CAP), (9.0, 11.4), (-6.2, 11.4), (-7.0, 4.6),
                (-1.0, 5.4, 2.0, BIG), (10.4, 5.4, BIG), (10.4, BASE, BIG), (-15.4, BASE, BIG, 1.0),
                (-15.4, -6.0), (-8.6, -6.0), (-8.6, -12.6, 3.0, BIG), (3.4, -12.6, BIG),
                (3.4, 2.0, BIG, 3.0), (-7.4, 2.0), (-13.4, 2.0))
    return Glyph([[loop]], low=0, high=11.399, weight=1.4, overshoot=1)


@glyph('6')
def fig_6():
    # A round bowl, and a hook rising from its left side over the top to a
    # beak: overlapping strokes, so two sections.
    bowl = [oval(-15.6, BASE, 10.4, 4.4), oval(-8.6, -12.6, 3.4, 1.0)]
    hook = poly((-15.6, -6.0), (-15.6, CAP, BIG), (9.0, CAP, BIG, 1.0), (9.0, 8.6), (2.6, 8.6),
                (2.6, 12.6, 1.0, BIG), (-8.6, 12.6, BIG), (-8.6, -6.0))
    return Glyph([bowl, [hook]], low=0.999, high=4.401, weight=1.5, overshoot=1)


@glyph('9')
def fig_9():
    g = fig_6()
    sections = [[mirrored_y(mirrored_x(loop, -3.0), 0) for loop in sec] for sec in g.sections]
    return Glyph(sections, low=-4.401, high=-0.999, weight=1.5, overshoot=1)


@glyph('7')
def fig_7():
    loop = poly((-15.0, 8.0), (-15.0, CAP), (10.4, CAP), (10.4, 12.8), (-1.0, BASE - 1.0, 0.6),
                (-8.6, BASE - 1.0, 0.6), (4.0, 11.6), (-11.6, 11.6), (-11.6, 8.0))
    return Glyph([[loop]], tighten=2)


@glyph('8')
def fig_8():
    top = [oval(-14.4, -1.4, 8.8, CAP), oval(-8.0, 2.2, 2.4, 12.6)]
    bottom = [oval(-16, BASE, 10.4, 1.6), oval(-9.2, -12.6, 3.6, -1.6)]
    return Glyph([top, bottom], low=-1.601, high=2.201, weight=1.5, overshoot=1)


# ---------------------------------------------------------------- punctuation

@glyph('.')
def period():
    # Four tiny edges joined by four automatic arcs: a round dot.
    return Glyph([[dot(-16, BASE)]])


@glyph(',')
def comma():
    tail = poly((-11.2, -11.6), (-9.6, -16.0, 1.0), (-13.0, -21.6, 1.0), (-11.8, -22.4, 0.8),
                (-8.0, -17.0, 1.0), (-9.6, -10.8))
    return Glyph([[dot(-16, BASE)], [tail]])


@glyph(':')
def colon():
    return Glyph([[dot(-16, BASE), dot(-16, -4.0)]], low=-4.001, high=2.401)


@glyph(';')
def semicolon():
    c = comma()
    return Glyph([[dot(-16, -4.0)] + c.sections[0], c.sections[1]], low=-4.001, high=2.401)


@glyph('!')
def exclam():
    return Glyph([[poly((-14.0, CAP, 0.8), (-6.0, CAP, 0.8), (-8.2, -6.4), (-11.8, -6.4)),
                   dot(-13.2, BASE)]])


@glyph('\u00a1')
def exclam_down():
    g = exclam()
    return Glyph([[mirrored_y(loop, -4.0) for loop in g.sections[0]]])


@glyph('?')
def question():
    hook = poly((-15.4, 7.0), (-15.4, CAP, 1.0, BIG), (8.4, CAP, BIG), (8.4, 3.0, BIG, 2.0),
                (-1.6, -1.0), (-1.6, -6.4), (-6.4, -6.4), (-6.4, 2.0), (1.6, 5.4, 1.0, BIG),
                (1.6, 12.6, BIG), (-8.8, 12.6, BIG, 1.0), (-8.8, 7.0))
    return Glyph([[hook, dot(-7.2, BASE)]])


@glyph('\u00bf')
def question_down():
    g = question()
    return Glyph([[mirrored_y(mirrored_x(loop, -3.6), -4.0) for loop in g.sections[0]]])


@glyph('-')
def hyphen():
    return Glyph([[rect(-16, -2, -4, 2)]], low=-2.001, high=2.001)


@glyph('\u2013')
def en_dash():
    return Glyph([[rect(-16, -2, 4, 2)]], low=-2.001, high=2.001)


@glyph('\u2014')
def em_dash():
    return Glyph([[rect(-16, -2, 20, 2)]], low=-2.001, high=2.001)


@glyph('_')
def underscore():
    return Glyph([[rect(-16, -21.0, 8, -18.0)]])


def paren(x_out, x_in, top=19.0, bottom=-21.0, bulge=-12.0):
    return [('P', x_out, top), ('C', bulge, (top + bottom) / 2), ('P', x_out, bottom),
            ('P', x_in, bottom), ('C', bulge + 3.6, (top + bottom) / 2), ('P', x_in, top)]


@glyph('(')
def paren_left():
    return Glyph([[paren(-4.0, -1.6, bulge=-20.0)]])


@glyph(')')
def paren_right():
    return Glyph([[mirrored_x(paren(-4.0, -1.6, bulge=-20.0), -8.0)]])


@glyph('[')
def bracket_left():
    return Glyph([[poly((-14.0, 19.0), (-3.0, 19.0), (-3.0, 16.0), (-9.4, 16.0), (-9.4, -18.0),
                        (-3.0, -18.0), (-3.0, -21.0), (-14.0, -21.0))]])


@glyph(']')
def bracket_right():
    return Glyph([[mirrored_x(bracket_left().sections[0][0], -8.5)]])


@glyph('{')
def brace_left():
    loop = [('P', -2.0, 19.0), ('P', -2.0, 16.6), ('C', -8.0, 16.6), ('C', -8.0, -0.6),
            ('P', -14.0, -1.0), ('P', -14.0, -3.0), ('C', -8.0, -3.4), ('C', -8.0, -18.6),
            ('P', -2.0, -18.6), ('P', -2.0, -21.0), ('C', -11.6, -21.0), ('C', -11.6, -2.0),
            ('C', -11.6, 19.0)]
    return Glyph([[loop]])


@glyph('}')
def brace_right():
    return Glyph([[mirrored_x(brace_left().sections[0][0], -8.0)]])


@glyph('/')
def slash():
    return Glyph([[slanted_bar(-16.0, -19.0, 0.0, 19.0, 3.6)]])


@glyph('\\')
def backslash():
    return Glyph([[mirrored_x(slanted_bar(-16.0, -19.0, 0.0, 19.0, 3.6), -6.2)]])


@glyph('|')
def bar():
    return Glyph([[rect(-16, -21.0, -12.6, 19.0)]])


@glyph('\u2044')
def fraction():
    return Glyph([[slanted_bar(-16.0, -16.0, 4.0, 16.0, 3.0)]])


def cross(cx, cy, arm, w):
    h = w / 2
    return poly((cx - h, cy - arm), (cx + h, cy - arm), (cx + h, cy - h), (cx + arm, cy - h),
                (cx + arm, cy + h), (cx + h, cy + h), (cx + h, cy + arm), (cx - h, cy + arm),
                (cx - h, cy + h), (cx - arm, cy + h), (cx - arm, cy - h), (cx - h, cy - h))


@glyph('+')
def plus():
    return Glyph([[cross(-4.0, 0.0, 12.0, 3.6)]], low=-1.801, high=1.801)


@glyph('\u00b1')
def plus_minus():
    return Glyph([[cross(-4.0, 3.0, 10.0, 3.4), rect(-14.0, -13.0, 6.0, -9.6)]])


@glyph('=')
def equals():
    return Glyph([[rect(-16, 3.0, 8, 6.4), rect(-16, -6.4, 8, -3.0)]])


@glyph('\u2260')
def not_equal():
    return Glyph([equals().sections[0], [slanted_bar(-11.0, -12.0, 0.0, 12.0, 3.2)]])


@glyph('\u00ac')
def not_sign():
    return Glyph([[poly((-16, 3.0), (8, 3.0), (8, -6.4), (4.6, -6.4), (4.6, -0.4), (-16, -0.4))]],
                 low=-0.401, high=3.001)


def chevron(x0, x1, cy, half, w, open_right=True):
    pts = [(x1, cy + half), (x0, cy), (x1, cy - half), (x1, cy - half + w * 1.3), (x0 + w * 1.9, cy),
           (x1, cy + half - w * 1.3)]
    loop = poly(*pts)
    return loop if open_right else mirrored_x(loop, (x0 + x1) / 2)


@glyph('<')
def less():
    return Glyph([[chevron(-16, 8, 0, 11, 2.8)]], low=-11.001, high=11.001)


@glyph('>')
def greater():
    return Glyph([[chevron(-16, 8, 0, 11, 2.8, False)]], low=-11.001, high=11.001)


@glyph('\u2264')
def less_equal():
    return Glyph([[chevron(-16, 6, 4.0, 9, 2.6), rect(-16, -13.0, 6, -9.8)]], low=-5.001,
                 high=13.001)


@glyph('\u2265')
def greater_equal():
    return Glyph([[chevron(-16, 6, 4.0, 9, 2.6, False), rect(-16, -13.0, 6, -9.8)]],
                 low=-5.001, high=13.001)


@glyph('\u2039')
def guil_left():
    return Glyph([[chevron(-16, -6, -4.0, 6, 2.4)]], low=-10.001, high=2.001)


@glyph('\u203a')
def guil_right():
    return Glyph([[chevron(-16, -6, -4.0, 6, 2.4, False)]], low=-10.001, high=2.001)


@glyph('\u00ab')
def guil_left_double():
    return Glyph([[chevron(-16, -6, -4.0, 6, 2.4), chevron(-7, 3, -4.0, 6, 2.4)]], low=-10.001, high=2.001)


@glyph('\u00bb')
def guil_right_double():
    return Glyph([[chevron(-16, -6, -4.0, 6, 2.4, False), chevron(-7, 3, -4.0, 6, 2.4, False)]], low=-10.001, high=2.001)


@glyph('^')
def caret():
    return Glyph([[poly((-16, 2.0), (-6.6, CAP), (-2.4, CAP), (7.0, 2.0), (3.4, 2.0), (-4.5, 11.6),
                        (-12.4, 2.0))]])


@glyph('~')
def tilde_ascii():
    # A wave of control points between squared ends: the ends' plain points
    # give the glyph its width.
    return Glyph([[[('P', -16, -2.0), ('C', -10, 6.0), ('C', -2.0, -4.6), ('C', 4.0, 3.4),
                    ('P', 8.0, 1.6), ('P', 8.0, -1.4), ('C', 3.0, -0.4), ('C', -3.0, -8.6),
                    ('C', -11.0, 2.6), ('P', -16.0, -4.6)]]],
                 low=-8.601, high=7.001)


@glyph('\u2248')
def almost_equal():
    t = tilde_ascii().sections[0][0]
    return Glyph([[moved(t, 0, 5.4), moved(t, 0, -5.4)]], low=-14.001, high=12.401)


@glyph('*')
def asterisk():
    arm = poly((-5.8, 8.0), (-5.8, 16.0, 1.2), (-2.2, 16.0, 1.2), (-2.2, 8.0))
    return Glyph([[rotated(arm, a, -4.0, 8.0)] for a in (0, 72, 144, 216, 288)])


@glyph('#')
def number_sign():
    return Glyph([[slanted_bar(-11.0, -16.0, -3.6, 16.0, 3.4), slanted_bar(0.6, -16.0, 8.0, 16.0, 3.4)],
                  [rect(-15.0, 3.0, 13.0, 6.2), rect(-16.4, -7.0, 11.6, -3.8)]])


@glyph('%')
def percent():
    ring = lambda x, y: [oval(x, y, x + 11, y + 14), oval(x + 3.2, y + 3.2, x + 7.8, y + 10.8)]
    return Glyph([ring(-16, 2.0) + ring(10.0, BASE), [slanted_bar(-6.0, BASE, 14.0, CAP, 3.2)]])


@glyph('\u2030')
def per_mille():
    ring = lambda x, y: [oval(x, y, x + 9, y + 13), oval(x + 2.8, y + 3.0, x + 6.2, y + 10.0)]
    return Glyph([ring(-16, 3.0) + ring(8.0, BASE), ring(19.0, BASE),
                  [slanted_bar(-7.0, BASE, 11.0, CAP, 3.0)]])


@glyph('&')
def ampersand():
    # A small loop on a larger bowl that opens to the upper right in a short
    # arm; the leg runs from the loop down through the bowl to the right foot.
    head = [oval(-11.6, 2.0, 3.0, CAP), oval(-7.4, 5.4, -1.2, 12.8)]
    body = poly((-10.0, 4.0), (-16.0, -5.0, 6.0, BIG), (-16.0, BASE, BIG), (8.0, BASE, BIG, 6.0),
                (14.4, -3.4), (10.8, -2.0), (4.8, -12.0, 3.0, BIG), (-9.6, -12.0, BIG),
                (-9.6, -2.0, BIG, 3.0), (-4.6, 4.6))
    leg = poly((-3.0, 4.6), (2.2, 4.6), (18.0, BASE), (11.6, BASE))
    return Glyph([head, [body], [leg]], low=1.999, high=5.401, overshoot=1)


@glyph('@')
def at_sign():
    ring = [oval(-16, -19.0, 22.0, 17.0), oval(-12.6, -15.8, 18.6, 13.8)]
    inner = [oval(-8.0, -10.0, 6.0, 6.0), oval(-4.6, -7.0, 2.6, 3.0)]
    st = rect(4.0, -10.0, 8.0, 6.0)
    return Glyph([ring, inner, [st]], low=-10.001, high=6.001)


@glyph('$')
def dollar():
    s = capitals.letter_s()
    loops = [scaled(loop, 0.82, 0.86, 3.6, 0.0) for loop in s.sections[0]]
    return Glyph([loops, [rect(0.8, -19.0, 4.4, 19.0)]], low=-6.4, high=6.4, weight=2.46,
                 overshoot=1)


@glyph('\u00a2')
def cent():
    import lowercase
    c = lowercase.lower_c()
    return Glyph([c.sections[0], [rect(-5.6, -19.0, -2.8, 7.0)]], low=-5.0, high=12.0, weight=1.75)


@glyph('\u20ac')
def euro():
    c = capitals.letter_c()
    loops = [moved(loop, 3.0, 0) for loop in c.sections[0]]
    bars = [rect(-16.0, 1.4, 9.0, 4.2), rect(-16.0, -4.2, 7.0, -1.4)]
    return Glyph([loops, bars], weight=1.75, overshoot=1)


@glyph('\u00a3')
def pound():
    loop = poly((-15.0, BASE), (12.0, BASE), (12.0, -7.0), (8.6, -7.0), (8.6, -12.0), (-4.6, -12.0),
                (-1.4, -8.0), (-1.4, -2.4), (6.0, -2.4), (6.0, 0.8), (-1.4, 0.8), (-1.4, 9.0, 3, BIG),
                (3.6, 12.6, BIG, 2), (7.6, 12.6), (7.6, 8.6), (11.0, 8.6), (11.0, CAP, 1.0, BIG),
                (-8.4, CAP, BIG, 6.0), (-8.4, 0.8), (-14.0, 0.8), (-14.0, -2.4), (-8.4, -2.4),
                (-8.4, -9.0), (-15.0, -12.0))
    return Glyph([[loop]], low=-2.401, high=0.801)


@glyph('\u00a5')
def yen():
    y = capitals.letter_y()
    return Glyph([y.sections[0], [rect(-10.0, -7.4, 18.6, -4.6), rect(-10.0, -2.2, 18.6, 0.6)]],
                 low=-7.401, high=0.601)


@glyph('\u00a7')
def section_sign():
    import lowercase
    s = lowercase.lower_s()
    up = [moved(scaled(loop, 0.9, 0.9, -16, BASE), 0, 12.0) for loop in s.sections[0]]
    down = [moved(scaled(loop, 0.9, 0.9, -16, BASE), 0, -4.0) for loop in s.sections[0]]
    return Glyph([up, down], low=-20.001, high=14.001)


@glyph('\u2022')
def bullet():
    return Glyph([[oval(-16, -5.0, -4.0, 7.0, flat=0.006)]], low=-5.001, high=7.001)


@glyph('\u00b7')
def middle_dot():
    return Glyph([[dot(-16, -2.0)]], low=-2.001, high=4.401)


@glyph('\u2026')
def ellipsis():
    return Glyph([[dot(-16, BASE), dot(-6.0, BASE), dot(4.0, BASE)]])


@glyph('\u00b6')
def pilcrow():
    return Glyph([[poly((-2.0, BASE), (1.2, BASE), (1.2, 13.2), (4.6, 13.2), (4.6, BASE), (7.8, BASE),
                        (7.8, CAP), (-6.0, CAP, BIG), (-16, 5.0, BIG), (-6.0, -6.0, BIG, 0), (-2.0, -6.0))]])


@glyph('\u2020')
def dagger():
    return Glyph([[poly((-8.0, -20.0), (-4.4, -20.0), (-4.4, 6.6), (3.0, 6.6), (3.0, 10.0), (-4.4, 10.0),
                        (-4.4, CAP), (-8.0, CAP), (-8.0, 10.0), (-15.4, 10.0), (-15.4, 6.6), (-8.0, 6.6))]])


@glyph('\u2021')
def double_dagger():
    return Glyph([[poly((-8.0, -20.0), (-4.4, -20.0), (-4.4, -10.0), (3.0, -10.0), (3.0, -6.6),
                        (-4.4, -6.6), (-4.4, 6.6), (3.0, 6.6), (3.0, 10.0), (-4.4, 10.0), (-4.4, CAP),
                        (-8.0, CAP), (-8.0, 10.0), (-15.4, 10.0), (-15.4, 6.6), (-8.0, 6.6),
                        (-8.0, -6.6), (-15.4, -6.6), (-15.4, -10.0), (-8.0, -10.0))]])


@glyph('\u00b0')
def degree():
    return Glyph([[oval(-16, 4.0, -4.0, CAP), oval(-12.6, 7.4, -7.4, 12.6)]])


@glyph('\u25ca')
def lozenge():
    return Glyph([[poly((-4.0, -19.0), (8.0, 0.0), (-4.0, 19.0), (-16.0, 0.0)),
                   poly((-4.0, -13.0), (4.2, 0.0), (-4.0, 13.0), (-12.2, 0.0))]],
                 low=-19.001, high=19.001)


@glyph('\u2206')
def increment():
    return Glyph([[poly((-16.0, BASE), (14.0, BASE), (0.6, CAP), (-2.6, CAP)),
                   poly((-10.6, -12.8), (8.6, -12.8), (-1.0, 8.4))]])


@glyph('\u2211')
def summation():
    return Glyph([[poly((-15.0, -19.0), (10.0, -19.0), (12.0, -11.0), (9.6, -11.0), (7.4, -15.4),
                        (-6.6, -15.4), (4.4, 0.0), (-6.0, 13.0), (7.0, 13.0), (9.0, 9.4), (11.4, 9.4),
                        (10.0, 17.0), (-15.0, 17.0), (-15.0, 15.6), (-2.0, 0.0), (-15.0, -17.4))]],
                 low=-15.401, high=13.001)


@glyph('\u220f')
def product():
    return Glyph([[poly((-16, -19.0), (-2.4, -19.0), (-2.4, -16.0), (-5.6, -16.0, 'b', 2.0),
                        (-5.6, 13.0), (8.4, 13.0), (8.4, -16.0, 'b', 2.0), (5.2, -16.0), (5.2, -19.0),
                        (18.8, -19.0), (18.8, -16.0), (15.4, -16.0, 'b', 2.0), (15.4, 13.0, 'b', 2.0),
                        (18.8, 13.0), (18.8, 17.0), (-16, 17.0), (-16, 13.0), (-12.6, 13.0, 'b', 2.0),
                        (-12.6, -16.0, 'b', 2.0), (-16, -16.0))]], low=-16.001, high=13.001)


@glyph('\u03c0')
def pi():
    return Glyph([[poly((-15.0, 1.0), (-15.0, 4.6), (11.0, 4.6), (11.0, 1.0), (7.6, 1.0), (7.6, BASE),
                        (2.6, BASE), (2.6, 1.0), (-5.0, 1.0), (-7.6, BASE), (-12.6, BASE), (-9.6, 1.0))]],
                 low=-5.0, high=12.0)


@glyph('\u222b')
def integral():
    return Glyph([[[('P', 4.0, 19.0), ('C', -6.0, 19.0), ('C', -9.0, 0.0), ('C', -11.0, -21.0),
                    ('P', -16.0, -21.0), ('P', -16.0, -18.6), ('C', -13.0, -18.6), ('C', -5.8, 0.0),
                    ('C', -2.0, 16.6), ('P', 4.0, 16.6)]]])


@glyph('\u221a')
def radical():
    return Glyph([[poly((-16.0, -2.0), (-11.0, -2.0), (-6.6, -12.0), (4.0, 19.0), (16.0, 19.0), (16.0, 16.0),
                        (6.6, 16.0), (-5.0, BASE - 1.0), (-8.4, BASE - 1.0), (-12.4, -5.0), (-16.0, -5.0))]])


@glyph('\u221e')
def infinity():
    return Glyph([[oval(-16, -8.0, 2.0, 8.0), oval(-12.6, -4.8, -1.4, 4.8)],
                  [oval(-1.0, -8.0, 17.0, 8.0), oval(2.4, -4.8, 13.6, 4.8)]], low=-8.001, high=8.001)


@glyph('\u00f7')
def divide():
    return Glyph([[rect(-16, -1.7, 8, 1.7), dot(-7.2, 4.6, 5.6), dot(-7.2, -10.2, 5.6)]],
                 low=-1.701, high=1.701)


@glyph('\uf8ff')
def private_mark():
    # A four-pointed sparkle, the mark of the logo's own light.
    return Glyph([[poly((-4.0, CAP), (-1.6, 2.4), (12.0, 0.0), (-1.6, -2.4), (-4.0, BASE), (-6.4, -2.4),
                        (-20.0 + 4.0, 0.0), (-6.4, 2.4))]], low=-2.401, high=2.401)
