"""The distributor face: a heavy, wide, square-shouldered capital cut for a
monument.

The monument squeezes every letter about six times narrower than it is tall,
so the face is drawn wide: stems are thick across (STEM) and horizontal bars
comparatively thin (BAR); squeezed, the two read as one weight. Round letters
are rectangles with rounded shoulders (a control point in each corner), never
circles, which squeezed would turn into thin ovals.

The monument's bevel moves every edge inwards and joins neighbouring edges
where their moved copies meet, without any limit. A sharp point or a deep
narrow notch would send that meeting point far into the letter, so every such
point is cut by a short flat (FLAT), as the A's top is, and accents sit low
over the capitals.

Design units: baseline 0, cap line 100, left side 0; a capital is 100 wide.
Each entry of GLYPHS maps a character to a function returning its loops;
loops may be given in either direction (the assembly orients them).
"""

from font_tools.registry import registrar
from outline import (poly, rect, box, blocks, cut, rnd, moved, scaled, mirrored_x, mirrored_y,
                     rotated, flatten)

CAP = 100.0
W = 100.0          # width of most capitals
STEM = 30.0        # vertical stem, across
BAR = 16.0         # horizontal bar, up and down
MID0, MID1 = 42.0, 58.0   # the middle bar of E, F, H
SHOULDER = 34.0    # outer corner of round letters, along the horizontal edges
SHOULDER_Y = 26.0  # the same along the vertical edges
INNER = 8.0        # corner of round counters
FLAT = 10.0        # the flat that blunts a point, across

GLYPHS = {}
glyph = registrar(GLYPHS)


def corners(kind, rh, rv, *pts):
    return {p: (kind, rh, rv) for p in pts}


def shoulders(*pts):
    """Outer corners rounded with the square shoulder of the face."""
    return corners('round', SHOULDER, SHOULDER_Y, *pts)


def counters(*pts):
    """Counter corners, rounded a little."""
    return corners('round', INNER, INNER, *pts)


def merged(*dicts):
    out = {}
    for d in dicts:
        out.update(d)
    return out


# ================================================================ capitals

@glyph('A')
def letter_a():
    top = FLAT * 2
    return [poly((0, 0), (50 - top, CAP), (50 + top, CAP), (W, 0), (W - STEM, 0),
                 (W - STEM - 5, 22), (STEM + 5, 22), (STEM, 0)),
            poly((STEM + 8, 22 + BAR), (W - STEM - 8, 22 + BAR), (50 + 4, 70), (50 - 4, 70))]


@glyph('B')
def letter_b():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (0, MID0, 90, MID1),
                   (0, 0, W, BAR), (W - STEM, 54, W, CAP), (W - STEM, 0, W, 46)],
                  merged(shoulders((W, CAP), (W, 0)), corners('round', 10, 6, (W, 54), (W, 46)),
                         counters((W - STEM, CAP - BAR), (W - STEM, MID1), (W - STEM, MID0),
                                  (W - STEM, BAR))))


def c_blocks(w=W, x=0.0):
    return [(x, 0, x + STEM, CAP), (x, CAP - BAR, x + w, CAP), (x, 0, x + w, BAR),
            (x + w - STEM, 66, x + w, CAP), (x + w - STEM, 0, x + w, 34)]


def c_corners(w=W, x=0.0):
    return merged(shoulders((x, 0), (x, CAP)), corners('round', 14, 10, (x + w, CAP), (x + w, 0)),
                  counters((x + STEM, CAP - BAR), (x + STEM, BAR)))


@glyph('C')
def letter_c():
    return blocks(c_blocks(), c_corners())


@glyph('D')
def letter_d():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (0, 0, W, BAR), (W - STEM, 0, W, CAP)],
                  merged(corners('round', 44, 34, (W, CAP), (W, 0)),
                         corners('round', 12, 10, (W - STEM, CAP - BAR), (W - STEM, BAR))))


@glyph('E')
def letter_e():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (0, MID0, 88, MID1), (0, 0, W, BAR)])


@glyph('F')
def letter_f():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (0, MID0, 88, MID1)])


@glyph('G')
def letter_g():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (0, 0, W, BAR),
                   (W - STEM, 66, W, CAP), (W - STEM, 0, W, 52), (48, 38, W, 52)],
                  merged(shoulders((0, 0), (0, CAP), (W, 0)),
                         corners('round', 14, 10, (W, CAP)),
                         counters((STEM, CAP - BAR), (STEM, BAR), (W - STEM, BAR))))


@glyph('H')
def letter_h():
    return blocks([(0, 0, STEM, CAP), (W - STEM, 0, W, CAP), (0, MID0, W, MID1)])


@glyph('I')
def letter_i():
    return [rect(0, 0, 37.5, CAP)]


@glyph('J')
def letter_j():
    return blocks([(W - STEM, 0, W, CAP), (0, 0, W, BAR), (0, 0, STEM, 36), (30, CAP - BAR, W, CAP)],
                  merged(shoulders((0, 0), (W, 0)), counters((STEM, BAR), (W - STEM, BAR))))


@glyph('K')
def letter_k():
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, 68), (44, 68), (64, CAP), (W, CAP),
                 (66, 50), (W, 0), (64, 0), (44, 32), (STEM, 32), (STEM, 0))]


@glyph('L')
def letter_l():
    return blocks([(0, 0, STEM, CAP), (0, 0, W, BAR)])


@glyph('M')
def letter_m():
    w = 130.0
    return [poly((0, 0), (0, CAP), (44, CAP), (59, 52), (71, 52), (86, CAP), (w, CAP), (w, 0),
                 (w - STEM, 0), (w - STEM, 64), (91, 64), (77, 24), (53, 24), (39, 64),
                 (STEM, 64), (STEM, 0))]


@glyph('N')
def letter_n():
    return [poly((0, 0), (0, CAP), (STEM + 4, CAP), (W - STEM - 6, 40), (W - STEM, 40),
                 (W - STEM, CAP), (W, CAP), (W, 0), (W - STEM - 4, 0), (STEM + 6, 60), (STEM, 60),
                 (STEM, 0))]


def o_loops(w=W, x=0.0):
    return [box(x, 0, x + w, CAP, SHOULDER, SHOULDER_Y),
            box(x + STEM, BAR, x + w - STEM, CAP - BAR, INNER, INNER)]


@glyph('O')
def letter_o():
    return o_loops()


@glyph('P')
def letter_p():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (W - STEM, 38, W, CAP), (0, 38, W, 54)],
                  merged(shoulders((W, CAP)), corners('round', SHOULDER, 16, (W, 38)),
                         counters((W - STEM, CAP - BAR), (W - STEM, 54))))


@glyph('Q')
def letter_q():
    # The tail runs out to the right along the baseline, so that Q does not
    # reach below it and shrink its row.
    return [poly(rnd(0, 0, SHOULDER, SHOULDER_Y), rnd(0, CAP, SHOULDER_Y, SHOULDER),
                 rnd(W, CAP, SHOULDER, SHOULDER_Y), (W, 30), (W + 24, 0)),
            box(STEM, BAR, W - STEM, CAP - BAR, INNER, INNER)]


@glyph('R')
def letter_r():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (W - STEM, 52, W, CAP),
                   (0, 40, 90, 56), (W - STEM, 0, W, 44)],
                  merged(shoulders((W, CAP)), corners('round', 10, 6, (W, 52)),
                         counters((W - STEM, CAP - BAR), (W - STEM, 56))))


def s_blocks(top_term=True):
    rects = [(0, CAP - BAR, W, CAP), (0, MID0, STEM, CAP), (0, MID0, W, MID1),
             (W - STEM, 0, W, MID1), (0, 0, W, BAR), (0, 0, STEM, 30)]
    if top_term:
        rects.append((W - STEM, 70, W, CAP))
    return rects


@glyph('S')
def letter_s():
    return blocks(s_blocks(),
                  merged(shoulders((0, CAP), (W, 0)), corners('round', 20, 10, (0, MID0), (W, MID1)),
                         counters((STEM, CAP - BAR), (STEM, MID1), (W - STEM, MID0),
                                  (W - STEM, BAR))))


@glyph('T')
def letter_t():
    x0 = (W - STEM) / 2
    return blocks([(x0, 0, x0 + STEM, CAP), (0, CAP - BAR, W, CAP)])


@glyph('U')
def letter_u():
    return blocks([(0, 0, STEM, CAP), (W - STEM, 0, W, CAP), (0, 0, W, BAR)],
                  merged(shoulders((0, 0), (W, 0)), counters((STEM, BAR), (W - STEM, BAR))))


@glyph('V')
def letter_v():
    return [poly((0, CAP), (STEM, CAP), (46, 26), (54, 26), (W - STEM, CAP), (W, CAP), (58, 0),
                 (42, 0))]


@glyph('W')
def letter_w():
    w = 130.0
    return [poly((0, CAP), (30, CAP), (39, 30), (46, 30), (57, 74), (73, 74), (84, 30), (91, 30),
                 (w - 30, CAP), (w, CAP), (w - 24, 0), (w - 50, 0), (68, 42), (62, 42), (50, 0),
                 (24, 0))]


@glyph('X')
def letter_x():
    return [poly((0, CAP), (STEM, CAP), (45, 66), (55, 66), (W - STEM, CAP), (W, CAP), (68, 50),
                 (W, 0), (W - STEM, 0), (55, 34), (45, 34), (STEM, 0), (0, 0), (32, 50))]


@glyph('Y')
def letter_y():
    return [poly((0, CAP), (STEM, CAP), (45, 66), (55, 66), (W - STEM, CAP), (W, CAP), (67, 46),
                 (67, 0), (33, 0), (33, 46))]


@glyph('Z')
def letter_z():
    return [poly((0, CAP), (W, CAP), (W, CAP - BAR), (38, BAR), (W, BAR), (W, 0), (0, 0), (0, BAR),
                 (62, CAP - BAR), (0, CAP - BAR))]


# ================================================================ digits

@glyph('0')
def digit_0():
    return [box(0, 0, 90, CAP, 26, 20), box(STEM, BAR, 90 - STEM, CAP - BAR, 6, 6)]


@glyph('1')
def digit_1():
    return [poly((4, 0), (4, BAR), (30, BAR), (30, 70), (0, 70), (0, 84), (36, CAP), (64, CAP),
                 (64, BAR), (90, BAR), (90, 0))]


def two_blocks():
    return [(0, CAP - BAR, W, CAP), (0, 70, STEM, CAP), (W - STEM, MID0, W, CAP),
            (0, MID0, W, MID1), (0, 0, STEM, MID1), (0, 0, W, BAR), (W - STEM, 0, W, 26)]


@glyph('2')
def digit_2():
    return blocks(two_blocks(),
                  merged(shoulders((W, CAP)), corners('round', 20, 10, (0, MID1), (W, MID0)),
                         counters((W - STEM, CAP - BAR), (W - STEM, MID1), (STEM, MID0),
                                  (STEM, BAR))))


@glyph('3')
def digit_3():
    return blocks([(0, CAP - BAR, W, CAP), (0, 70, STEM, CAP), (W - STEM, 54, W, CAP),
                   (W - STEM, 0, W, 46), (20, MID0, 90, MID1), (0, 0, W, BAR), (0, 0, STEM, 30)],
                  merged(shoulders((W, CAP), (W, 0)), corners('round', 10, 6, (W, 54), (W, 46)),
                         counters((W - STEM, CAP - BAR), (W - STEM, MID1), (W - STEM, MID0),
                                  (W - STEM, BAR))))


@glyph('4')
def digit_4():
    return blocks([(0, 28, STEM, CAP), (0, 28, W, 44), (58, 0, 92, CAP)])


@glyph('5')
def digit_5():
    return blocks([(0, CAP - BAR, W, CAP), (0, MID0, STEM, CAP), (0, MID0, W, MID1),
                   (W - STEM, 0, W, MID1), (0, 0, W, BAR), (0, 0, STEM, 30)],
                  merged(shoulders((W, 0)), corners('round', SHOULDER, 16, (W, MID1)),
                         counters((W - STEM, MID0), (W - STEM, BAR))))


def six():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (W - STEM, 70, W, CAP),
                   (0, MID0, W, MID1), (W - STEM, 0, W, MID1), (0, 0, W, BAR)],
                  merged(shoulders((0, 0), (0, CAP), (W, 0)),
                         corners('round', SHOULDER, 16, (W, MID1)),
                         corners('round', 14, 10, (W, CAP)),
                         counters((STEM, CAP - BAR), (STEM, BAR), (STEM, MID0), (W - STEM, MID0),
                                  (W - STEM, BAR))))


@glyph('6')
def digit_6():
    return six()


@glyph('7')
def digit_7():
    return [poly((0, 70), (0, CAP), (W, CAP), (W, CAP - BAR), (62, 0), (28, 0), (64, CAP - BAR),
                 (STEM, CAP - BAR), (STEM, 70))]


@glyph('8')
def digit_8():
    return blocks([(0, 54, STEM, CAP), (0, 0, STEM, 46), (W - STEM, 54, W, CAP),
                   (W - STEM, 0, W, 46), (0, CAP - BAR, W, CAP), (0, 0, W, BAR), (10, MID0, 90, MID1)],
                  merged(shoulders((0, 0), (0, CAP), (W, CAP), (W, 0)),
                         corners('round', 10, 6, (0, 54), (0, 46), (W, 54), (W, 46)),
                         counters((STEM, CAP - BAR), (STEM, MID1), (W - STEM, MID1),
                                  (W - STEM, CAP - BAR), (STEM, MID0), (STEM, BAR),
                                  (W - STEM, BAR), (W - STEM, MID0))))


@glyph('9')
def digit_9():
    return [rotated(loop, 180, W / 2, CAP / 2) for loop in six()]


# ================================================================ punctuation

DOT = 20.0         # height of a full stop


@glyph('.')
def full_stop():
    return [rect(0, 0, STEM, DOT)]


def comma_shape(y=0.0):
    return poly((0, y), (0, y + DOT), (STEM, y + DOT), (STEM, y + 2), (22, y - 20), (6, y - 20),
                (14, y))


@glyph(',')
def comma():
    return [comma_shape()]


@glyph(':')
def colon():
    return [rect(0, 0, STEM, DOT), rect(0, 52, STEM, 52 + DOT)]


@glyph(';')
def semicolon():
    return [comma_shape(), rect(0, 52, STEM, 52 + DOT)]


@glyph('!')
def exclamation():
    return [poly((0, CAP), (STEM, CAP), (28, 32), (6, 32)), rect(0, 0, STEM, DOT)]


@glyph('¡')
def inverted_exclamation():
    return [rotated(loop, 180, STEM / 2, CAP / 2) for loop in exclamation()]


@glyph('?')
def question():
    return blocks([(0, CAP - BAR, W, CAP), (0, 70, STEM, CAP), (W - STEM, 46, W, CAP),
                   (30, 46, W, 60), (30, 32, 30 + STEM, 60)],
                  merged(shoulders((0, CAP), (W, CAP)), corners('round', SHOULDER, 10, (W, 46)),
                         counters((STEM, CAP - BAR), (W - STEM, CAP - BAR), (W - STEM, 60)))) + \
        [rect(30, 0, 30 + STEM, DOT)]


@glyph('¿')
def inverted_question():
    return [rotated(loop, 180, W / 2, CAP / 2) for loop in question()]


@glyph('-')
def hyphen():
    return [rect(0, MID0, 60, MID1)]


@glyph('–')
def en_dash():
    return [rect(0, MID0, W, MID1)]


@glyph('—')
def em_dash():
    return [rect(0, MID0, 2 * W, MID1)]


@glyph('_')
def underscore():
    return [rect(0, -18, W, -4)]


@glyph('/')
def slash():
    return [poly((0, -6), (30, -6), (80, 106), (50, 106))]


@glyph('\\')
def backslash():
    return [mirrored_x(slash()[0], 40)]


@glyph('⁄')
def fraction_slash():
    return [poly((0, 0), (24, 0), (70, CAP), (46, CAP))]


@glyph('|')
def bar():
    return [rect(0, -12, STEM, 112)]


def round_bracket():
    return poly(rnd(0, -10, 22, 18), rnd(0, 110, 18, 22), (46, 110), (32, 96), (32, 4), (46, -10))


@glyph('(')
def paren_left():
    return [round_bracket()]


@glyph(')')
def paren_right():
    return [mirrored_x(round_bracket(), 23)]


@glyph('[')
def bracket_left():
    return blocks([(0, -10, STEM, 110), (0, -10, 56, 4), (0, 96, 56, 110)])


@glyph(']')
def bracket_right():
    return [mirrored_x(loop, 28) for loop in bracket_left()]


@glyph('{')
def brace_left():
    return blocks([(18, -10, 18 + 30, 110), (18, -10, 66, 4), (18, 96, 66, 110), (0, 43, 18, 57)],
                  corners('round', 14, 14, (18, -10), (18, 110)))


@glyph('}')
def brace_right():
    return [mirrored_x(loop, 33) for loop in brace_left()]


def quote_shape(x=0.0):
    """The closing single quote: a comma raised to the cap line."""
    return moved(comma_shape(), x, CAP - DOT)


@glyph('’')
def quote_right():
    return [quote_shape()]


@glyph('‘')
def quote_left():
    return [rotated(quote_shape(), 180, STEM / 2, CAP - DOT / 2 - 10)]


@glyph('‚')
def quote_low():
    return [comma_shape()]


@glyph('”')
def quotes_right():
    return [quote_shape(), quote_shape(STEM + 14)]


@glyph('“')
def quotes_left():
    return [rotated(loop, 180, STEM + 7, CAP - DOT / 2 - 10) for loop in quotes_right()]


@glyph('„')
def quotes_low():
    return [comma_shape(), moved(comma_shape(), STEM + 14, 0)]


def chevron(x=0.0, w=60.0, y0=18.0, y1=82.0):
    """A chevron pointing left; its tip is cut flat, its arms end in flats."""
    m = (y0 + y1) / 2
    return moved(poly((0, m - 5), (0, m + 5), (w - 14, y1), (w, y1), (w, y1 - 20), (30, m + 2),
                      (30, m - 2), (w, y0 + 20), (w, y0), (w - 14, y0)), x, 0)


@glyph('‹')
def chevron_left():
    return [chevron()]


@glyph('›')
def chevron_right():
    return [mirrored_x(chevron(), 30)]


@glyph('«')
def guillemets_left():
    return [chevron(), chevron(54)]


@glyph('»')
def guillemets_right():
    return [mirrored_x(loop, 57) for loop in guillemets_left()]


@glyph('<')
def less():
    return [chevron(0, 90, 10, 90)]


@glyph('>')
def greater():
    return [mirrored_x(chevron(0, 90, 10, 90), 45)]


@glyph('≤')
def less_equal():
    return [chevron(0, 90, 30, 100), rect(0, 0, 90, 16)]


@glyph('≥')
def greater_equal():
    return [mirrored_x(loop, 45) for loop in less_equal()]


@glyph('=')
def equals():
    return [rect(0, 24, W, 40), rect(0, 60, W, 76)]


@glyph('≠')
def not_equal():
    # The slash stands apart from the two bars, as separate stones.
    def slash_at(y0, y1):
        return poly((38 + (y0 - 4) * 0.3, y0), (58 + (y0 - 4) * 0.3, y0),
                    (58 + (y1 - 4) * 0.3, y1), (38 + (y1 - 4) * 0.3, y1))
    left = lambda y0, y1: poly((0, y0), (0, y1), (34 + (y1 - 4) * 0.3, y1),
                               (34 + (y0 - 4) * 0.3, y0))
    right = lambda y0, y1: poly((62 + (y0 - 4) * 0.3, y0), (62 + (y1 - 4) * 0.3, y1), (W, y1),
                                (W, y0))
    return [slash_at(4, 96), left(24, 40), right(24, 40), left(60, 76), right(60, 76)]


@glyph('+')
def plus():
    return blocks([(0, MID0, W, MID1), (33, 12, 67, 88)])


@glyph('±')
def plus_minus():
    return blocks([(0, 58, W, 72), (33, 30, 67, CAP)]) + [rect(0, 0, W, 14)]


@glyph('÷')
def divide():
    return [rect(0, MID0, W, MID1), rect(33, 68, 67, 86), rect(33, 14, 67, 32)]


@glyph('¬')
def not_sign():
    return blocks([(0, 44, W, 60), (W - STEM, 22, W, 60)])


@glyph('^')
def caret():
    return [poly((0, 56), (26, 56), (36, 76), (44, 76), (54, 56), (80, 56), (52, CAP), (28, CAP))]


@glyph('~')
def tilde_sign():
    return [moved(tilde_shape(), 0, -62)]


@glyph('≈')
def almost_equal():
    return [moved(tilde_shape(), 10, -80), moved(tilde_shape(), 10, -52)]


@glyph('*')
def asterisk():
    # A raised star cut in steps: a cross with short arms in its corners.
    return blocks([(28, 40, 52, CAP), (0, 62, 80, 78), (8, 78, 28, 92), (52, 78, 72, 92),
                   (8, 48, 28, 62), (52, 48, 72, 62)])


@glyph('#')
def number_sign():
    return blocks([(16, 0, 40, CAP), (60, 0, 84, CAP), (0, 24, W, 38), (0, 62, W, 76)])


@glyph('%')
def percent():
    return [box(0, 56, 42, CAP, 12, 10), box(16, 70, 26, 86, 3, 3),
            box(58, 0, W, 44, 12, 10), box(74, 14, 84, 30, 3, 3),
            poly((6, 0), (30, 0), (94, CAP), (70, CAP))]


@glyph('‰')
def per_mille():
    return percent() + [box(108, 0, 150, 44, 12, 10), box(124, 14, 134, 30, 3, 3)]


@glyph('&')
def ampersand():
    # A small loop on top; from it the leg runs down to the right foot,
    # closing the bowl below, with the arm reaching out to the right.
    def leg_x(y):
        return 76 - y * 36 / 58   # the leg's left edge; its right edge is 24 further
    return [poly(rnd(0, 0, 20, 16), (0, 52), (12, 60), rnd(12, CAP, 16, 20), rnd(64, CAP, 16, 12),
                 (64, 58), (leg_x(48) + 24, 48), (W, 48), (W, 34), (leg_x(34) + 24, 34), (W, 0)),
            box(34, 72, 44, 86, 3, 3),
            poly((30, BAR), (30, 44), (leg_x(44), 44), (leg_x(BAR), BAR))]


@glyph('@')
def at_sign():
    # A square ring whose bottom runs into the small o inside it.
    return blocks([(0, 0, 14, CAP), (0, CAP - 12, 110, CAP), (96, 24, 110, CAP), (0, 0, 80, 12),
                   (30, 26, 44, 74), (30, 62, 80, 74), (30, 26, 80, 38), (66, 0, 80, 74)],
                  merged(corners('round', 30, 24, (0, 0), (0, CAP), (110, CAP)),
                         corners('round', 10, 8, (14, 12), (14, CAP - 12), (96, CAP - 12),
                                 (30, 26), (30, 74))))


@glyph('$')
def dollar():
    rects = s_blocks(False) + [(42, -12, 58, 112)]
    return blocks(rects, merged(shoulders((0, CAP), (W, 0)),
                                corners('round', 20, 10, (0, MID0), (W, MID1)),
                                counters((STEM, CAP - BAR), (W - STEM, BAR))))


@glyph('¢')
def cent():
    return blocks(c_blocks(80) + [(40, -12, 54, 112)], c_corners(80))


@glyph('€')
def euro():
    return blocks(c_blocks(86, 14) + [(0, 56, 70, 68), (0, 32, 64, 44)], c_corners(86, 14))


@glyph('£')
def pound():
    return blocks([(20, BAR, 54, CAP), (20, CAP - BAR, W, CAP), (W - STEM + 10, 70, W, CAP),
                   (0, 40, 80, 54), (0, 0, W, BAR)],
                  merged(shoulders((20, CAP)), corners('round', 14, 10, (W, CAP)),
                         counters((54, CAP - BAR))))


@glyph('¥')
def yen():
    return [poly((33, 0), (33, 12), (6, 12), (6, 24), (33, 24), (33, 30), (6, 30), (6, 42), (33, 42),
                 (0, CAP), (STEM, CAP), (45, 66), (55, 66), (W - STEM, CAP), (W, CAP), (67, 42),
                 (94, 42), (94, 30), (67, 30), (67, 24), (94, 24), (94, 12), (67, 12), (67, 0))]


@glyph('ƒ')
def florin():
    return blocks([(20, -20, 54, 84), (20, 84, W, CAP), (W - 26, 70, W, CAP), (0, 42, 80, 56),
                   (0, -20, 54, -6)],
                  merged(shoulders((20, CAP), (54, -20)), corners('round', 14, 10, (W, CAP)),
                         counters((54, 84), (20, -6))))


@glyph('§')
def section_sign():
    return blocks([(0, 86, 80, CAP), (54, 74, 80, CAP), (0, 40, 26, CAP), (0, 56, 80, 68),
                   (54, 0, 80, 62), (0, 32, 80, 44), (0, -4, 80, 10), (0, -4, 26, 22)],
                  merged(corners('round', 16, 12, (0, CAP), (80, -4)),
                         counters((26, 86), (54, 10))))


@glyph('¶')
def pilcrow():
    return blocks([(0, 44, 44, CAP), (0, CAP - BAR, W, CAP), (44, -4, 64, CAP), (78, -4, W, CAP)],
                  corners('round', 24, 18, (0, CAP), (0, 44)))


@glyph('·')
def middle_dot():
    return [rect(0, MID0 - 2, STEM, MID1 + 2)]


@glyph('•')
def bullet():
    return [box(0, 30, 60, 70, 16, 10)]


@glyph('…')
def ellipsis():
    return [rect(0, 0, STEM, DOT), rect(58, 0, 58 + STEM, DOT), rect(116, 0, 116 + STEM, DOT)]


@glyph('†')
def dagger():
    return blocks([(33, -10, 67, CAP), (0, 64, W, 80)])


@glyph('‡')
def double_dagger():
    return blocks([(33, -10, 67, CAP), (0, 64, W, 80), (0, 14, W, 30)])


@glyph('°')
def degree():
    return [box(0, 62, 56, CAP, 16, 10), box(18, 74, 38, 88, 4, 4)]


def ring_mark():
    """A ring and the small letter it frames: the copyright and registered signs."""
    return [box(0, 0, W, CAP, SHOULDER, SHOULDER_Y), box(12, 10, W - 12, CAP - 10, 26, 20)]


@glyph('©')
def copyright():
    inner = blocks([(28, 24, 48, 76), (28, 64, 72, 76), (28, 24, 72, 36), (58, 58, 72, 76),
                    (58, 24, 72, 42)], corners('round', 10, 8, (28, 24), (28, 76)))
    return ring_mark() + inner


@glyph('®')
def registered():
    inner = blocks([(28, 24, 46, 76), (28, 64, 72, 76), (58, 50, 72, 76), (28, 48, 72, 58),
                    (58, 24, 72, 50)], corners('round', 10, 8, (72, 76)))
    return ring_mark() + inner


@glyph('™')
def trade_mark():
    t = blocks([(14, 60, 34, CAP), (0, 88, 48, CAP)])
    m = blocks([(56, 60, 74, CAP), (56, 88, 120, CAP), (79, 64, 97, CAP), (102, 60, 120, CAP)])
    return t + m


@glyph('ª')
def feminine_ordinal():
    return [moved(scaled(loop, 0.55, 0.5), 0, 50) for loop in letter_a()] + [rect(0, 36, 55, 44)]


@glyph('º')
def masculine_ordinal():
    return [moved(scaled(loop, 0.55, 0.5), 0, 50) for loop in o_loops()] + [rect(0, 36, 55, 44)]


@glyph('µ')
def micro():
    return blocks([(0, -24, STEM, CAP), (W - STEM, 0, W, CAP), (0, 0, W, BAR)],
                  merged(shoulders((W, 0)), counters((STEM, BAR), (W - STEM, BAR))))


@glyph('Ω')
def omega():
    return blocks([(0, 16, STEM, CAP), (W - STEM, 16, W, CAP), (0, CAP - BAR, W, CAP),
                   (0, 0, 44, 16), (56, 0, W, 16)],
                  merged(shoulders((0, CAP), (W, CAP)), counters((STEM, CAP - BAR),
                                                                 (W - STEM, CAP - BAR))))


@glyph('∂')
def partial():
    return [mirrored_x(loop, W / 2) for loop in six()]


@glyph('∆')
def increment():
    return [poly((0, 0), (40, CAP), (60, CAP), (W, 0)),
            poly((37, 16), (63, 16), (53, 62), (47, 62))]


@glyph('∏')
def product():
    return blocks([(0, CAP - BAR, W, CAP), (6, -10, 40, CAP), (60, -10, 94, CAP)])


@glyph('∑')
def summation():
    return [poly((0, CAP), (W, CAP), (W, 84), (40, 84), (68, 50), (40, 16), (W, 16), (W, 0), (0, 0),
                 (0, 14), (32, 50), (0, 86))]


@glyph('√')
def radical():
    return [poly((0, 44), (0, 58), (22, 58), (36, 22), (42, 22), (64, CAP), (W, CAP), (W, 86),
                 (76, 86), (54, 0), (28, 0))]


@glyph('∞')
def infinity():
    return blocks([(0, 24, 130, 76)], corners('round', 28, 20, (0, 24), (0, 76), (130, 76),
                                              (130, 24))) + \
        [box(26, 38, 54, 62, 6, 6), box(76, 38, 104, 62, 6, 6)]


@glyph('∫')
def integral():
    return blocks([(20, -16, 54, 84), (20, 84, 80, CAP), (0, -16, 54, -2)],
                  merged(corners('round', 24, 16, (20, CAP), (54, -16)),
                         counters((54, 84), (20, -2))))


@glyph('◊')
def lozenge():
    return [poly((0, 46), (0, 54), (44, CAP), (56, CAP), (W, 54), (W, 46), (56, 0), (44, 0)),
            poly((34, 47), (34, 53), (48, 74), (52, 74), (66, 53), (66, 47), (52, 26), (48, 26))]


@glyph('\uf8ff')
def stepped_mark():
    # Our own mark for the private-use slot: a stepped plinth.
    return blocks([(0, 0, W, 22), (14, 22, 86, 44), (28, 44, 72, 66), (40, 66, 60, CAP)])


@glyph('\ufb01')
def ligature_fi():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, 150, CAP), (0, MID0, 88, MID1),
                   (150 - 37.5, 0, 150, CAP)])


@glyph('\ufb02')
def ligature_fl():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, 90, CAP), (0, MID0, 88, MID1),
                   (104, 0, 104 + STEM, CAP), (104, 0, 200, BAR)])


# ================================================================ capitals of other alphabets

@glyph('Æ')
def ae():
    return [poly((0, 0), (40, CAP), (150, CAP), (150, 84), (96, 84), (96, MID1), (140, MID1),
                 (140, MID0), (96, MID0), (96, 16), (150, 16), (150, 0), (62, 0), (62, 22),
                 (40, 22), (34, 0)),
            poly((46, 38), (62, 38), (62, 70), (58, 70))]


@glyph('Œ')
def oe():
    return blocks([(0, 0, 72, BAR), (0, CAP - BAR, 160, CAP), (0, 0, STEM, CAP), (72, 0, 106, CAP),
                   (72, 0, 160, BAR), (72, MID0, 150, MID1)],
                  merged(shoulders((0, 0), (0, CAP)), counters((STEM, BAR), (STEM, CAP - BAR))))


@glyph('ÐĐ')
def eth():
    return blocks([(12, 0, 46, CAP), (12, CAP - BAR, 112, CAP), (12, 0, 112, BAR), (78, 0, 112, CAP),
                   (0, MID0, 58, MID1)],
                  merged(corners('round', 44, 34, (112, CAP), (112, 0)),
                         corners('round', 12, 10, (78, CAP - BAR), (78, BAR))))


@glyph('Þ')
def thorn():
    return blocks([(0, 0, STEM, CAP), (0, 68, W, 84), (W - STEM, 22, W, 84), (0, 22, W, 38)],
                  merged(shoulders((W, 84), (W, 22)), counters((W - STEM, 68), (W - STEM, 38))))


@glyph('Ø')
def o_slash():
    return [box(0, 0, W, CAP, SHOULDER, SHOULDER_Y),
            poly((STEM, 36), (STEM, CAP - BAR), (58, CAP - BAR), (42, 36)),
            poly((42, BAR), (58, 64), (W - STEM, 64), (W - STEM, BAR))]


@glyph('ß')
def sharp_s():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, W, CAP), (0, MID0, 90, MID1),
                   (W - STEM, 54, W, CAP), (W - STEM, 0, W, 46), (48, 0, W, BAR)],
                  merged(shoulders((0, CAP), (W, CAP), (W, 0)),
                         corners('round', 10, 6, (W, 54), (W, 46)),
                         counters((W - STEM, CAP - BAR), (W - STEM, MID1), (W - STEM, MID0),
                                  (W - STEM, BAR))))


@glyph('Ł')
def l_stroke():
    # The stroke crosses the stem as a bar, as the bar of Đ does.
    return blocks([(12, 0, 12 + STEM, CAP), (12, 0, 12 + W, BAR), (0, 48, 62, 62)])


@glyph('ı')
def dotless_i():
    return letter_i()


# ================================================================ Greek and Cyrillic capitals

# Capitals that share their shape with a Latin letter share its outline.
for _latin, _others in (('A', 'ΑА'), ('B', 'ΒВ'), ('C', 'С'), ('E', 'ΕЕ'), ('H', 'ΗН'),
                        ('I', 'ΙІ'), ('J', 'Ј'), ('K', 'ΚК'), ('M', 'ΜМ'), ('N', 'Ν'),
                        ('O', 'ΟО'), ('P', 'ΡР'), ('S', 'Ѕ'), ('T', 'ΤТ'), ('X', 'ΧХ'),
                        ('Y', 'Υ'), ('Z', 'Ζ')):
    for _ch in _others:
        GLYPHS[_ch] = GLYPHS[_latin]
GLYPHS['Δ'] = GLYPHS['∆']
GLYPHS['Σ'] = GLYPHS['∑']
GLYPHS['З'] = GLYPHS['3']

DESCENT = -18.0    # foot of the descenders of Д, Ц, Щ, Џ and the hook of Ђ
BOWL = 60.0        # top of the bowl of Б, Ь, Ъ, Ы, Љ, Њ
WIDE = 130.0       # width of Φ and Ψ


@glyph('ΓГ')
def gamma():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, 90, CAP)])


@glyph('Θ')
def theta():
    return blocks([(0, 0, STEM, CAP), (W - STEM, 0, W, CAP), (0, 0, W, BAR), (0, CAP - BAR, W, CAP),
                   (STEM, MID0, W - STEM, MID1)],
                  merged(shoulders((0, 0), (0, CAP), (W, CAP), (W, 0)),
                         counters((STEM, BAR), (STEM, CAP - BAR), (W - STEM, CAP - BAR),
                                  (W - STEM, BAR), (STEM, MID0), (STEM, MID1), (W - STEM, MID0),
                                  (W - STEM, MID1))))


@glyph('Λ')
def lambda_():
    top = FLAT * 2
    return [poly((0, 0), (50 - top, CAP), (50 + top, CAP), (W, 0), (W - STEM, 0), (54, 70),
                 (46, 70), (STEM, 0))]


@glyph('Ξ')
def xi():
    # Three bars, each its own stone.
    return [rect(0, CAP - BAR, W, CAP), rect(10, MID0, 90, MID1), rect(0, 0, W, BAR)]


@glyph('ΠП')
def pi():
    return blocks([(0, 0, STEM, CAP), (W - STEM, 0, W, CAP), (0, CAP - BAR, W, CAP)])


@glyph('ΦФ')
def phi():
    # A stem through a squared bowl.
    stem = (WIDE - STEM) / 2
    return blocks([(stem, 0, stem + STEM, CAP), (0, 14, WIDE, 14 + BAR), (0, 86 - BAR, WIDE, 86),
                   (0, 14, 26, 86), (WIDE - 26, 14, WIDE, 86)],
                  merged(corners('round', 26, 20, (0, 14), (0, 86), (WIDE, 86), (WIDE, 14)),
                         counters((26, 14 + BAR), (26, 86 - BAR), (WIDE - 26, 86 - BAR),
                                  (WIDE - 26, 14 + BAR))))


@glyph('Ψ')
def psi():
    stem = (WIDE - STEM) / 2
    return blocks([(stem, 0, stem + STEM, CAP), (0, 30, WIDE, 30 + BAR), (0, 30, 28, CAP),
                   (WIDE - 28, 30, WIDE, CAP)],
                  merged(corners('round', 24, 16, (0, 30), (WIDE, 30)),
                         counters((28, 30 + BAR), (WIDE - 28, 30 + BAR))))


def soft_sign_blocks(x=0.0, w=W):
    return [(x, 0, x + STEM, CAP), (x, 0, x + w, BAR), (x, BOWL - BAR, x + w, BOWL),
            (x + w - STEM, 0, x + w, BOWL)]


def soft_sign_corners(x=0.0, w=W):
    return merged(shoulders((x + w, 0)), corners('round', SHOULDER, 16, (x + w, BOWL)),
                  counters((x + w - STEM, BAR), (x + w - STEM, BOWL - BAR)))


@glyph('Ь')
def soft_sign():
    return blocks(soft_sign_blocks(), soft_sign_corners())


@glyph('Б')
def be():
    return blocks(soft_sign_blocks() + [(0, CAP - BAR, 94, CAP)], soft_sign_corners())


@glyph('Ъ')
def hard_sign():
    return blocks(soft_sign_blocks(24) + [(0, CAP - BAR, 24 + STEM, CAP)], soft_sign_corners(24))


@glyph('Ы')
def yeru():
    # Ь and a stem of its own.
    return (blocks(soft_sign_blocks(0, 90), soft_sign_corners(0, 90)) +
            [rect(106, 0, 106 + STEM, CAP)])


@glyph('Д')
def de():
    return blocks([(0, 0, 108, BAR), (0, DESCENT, 24, BAR), (84, DESCENT, 108, BAR),
                   (16, 0, 42, CAP), (16, CAP - BAR, 100, CAP), (70, 0, 100, CAP)],
                  counters((42, BAR), (42, CAP - BAR), (70, CAP - BAR), (70, BAR)))


@glyph('Ж')
def zhe():
    # The stem of I between the arms of K and their mirror image.
    s0, s1 = 60.0, 60.0 + STEM
    right = [(s1, 68), (s1 + 12, 68), (s1 + 28, CAP), (s1 + 60, CAP), (s1 + 30, 50), (s1 + 60, 0),
             (s1 + 28, 0), (s1 + 12, 32), (s1, 32)]
    left = [(s0 + s1 - x, y) for x, y in reversed(right)]
    return [poly((s0, 0), *left, (s0, CAP), (s1, CAP), *right, (s1, 0))]


@glyph('И')
def i_cyrillic():
    return [mirrored_x(loop, W / 2) for loop in letter_n()]


def el_blocks():
    """The foot, the left leg, the top bar and the right stem of Л."""
    return [(0, 0, 42, BAR), (14, 0, 42, CAP), (14, CAP - BAR, W, CAP), (W - STEM, 0, W, CAP)]


def el_corners():
    return merged(corners('round', 10, 6, (0, 0)), counters((42, CAP - BAR)))


@glyph('Л')
def el():
    return blocks(el_blocks(), el_corners())


@glyph('Љ')
def lje():
    # Л whose right stem is the stem of Ь.
    return blocks(el_blocks()[:3] + soft_sign_blocks(W - STEM),
                  merged(soft_sign_corners(W - STEM), el_corners()))


@glyph('Њ')
def nje():
    # Н whose right stem is the stem of Ь, its bar at the bowl's top.
    return blocks([(0, 0, STEM, CAP), (0, BOWL - BAR, W, BOWL)] + soft_sign_blocks(W - STEM),
                  merged(soft_sign_corners(W - STEM), counters((STEM, BOWL - BAR))))


@glyph('У')
def u_cyrillic():
    # Squared as the face's U is: the cup of Ч with a tail under it.
    return blocks([(0, 44, STEM, CAP), (0, 44, W, 60), (W - STEM, 0, W, CAP), (8, 0, W, BAR)],
                  merged(shoulders((0, 44), (W, 0)), counters((STEM, 60), (W - STEM, BAR))))


@glyph('Ц')
def tse():
    return blocks([(0, 0, STEM, CAP), (70, 0, 100, CAP), (0, 0, 116, BAR), (92, DESCENT, 116, BAR)],
                  counters((STEM, BAR), (70, BAR)))


@glyph('Ч')
def che():
    return blocks([(0, 44, STEM, CAP), (0, 44, W, 60), (W - STEM, 0, W, CAP)],
                  merged(shoulders((0, 44)), counters((STEM, 60))))


def sha_blocks():
    return [(0, 0, STEM, CAP), (60, 0, 60 + STEM, CAP), (120, 0, 120 + STEM, CAP), (0, 0, 150, BAR)]


@glyph('Ш')
def sha():
    return blocks(sha_blocks(), counters((STEM, BAR), (60, BAR), (90, BAR), (120, BAR)))


@glyph('Щ')
def shcha():
    return blocks(sha_blocks() + [(0, 0, 166, BAR), (142, DESCENT, 166, BAR)],
                  counters((STEM, BAR), (60, BAR), (90, BAR), (120, BAR)))


@glyph('Џ')
def dzhe():
    return blocks([(0, 0, STEM, CAP), (W - STEM, 0, W, CAP), (0, 0, W, BAR),
                   (35, DESCENT, 65, 0)],
                  counters((STEM, BAR), (W - STEM, BAR)))


@glyph('Э')
def e_reversed():
    return [mirrored_x(loop, W / 2) for loop in
            blocks(c_blocks() + [(0, MID0, 76, MID1)],
                   merged(c_corners(), counters((STEM, MID0), (STEM, MID1))))]


@glyph('Є')
def ye_ukrainian():
    return blocks(c_blocks() + [(0, MID0, 76, MID1)],
                  merged(c_corners(), counters((STEM, MID0), (STEM, MID1))))


@glyph('Ю')
def yu():
    # The stem and bar of H joined to an O.
    return blocks([(0, 0, STEM, CAP), (0, MID0, 60, MID1), (50, 0, 80, CAP), (50, 0, 150, BAR),
                   (50, CAP - BAR, 150, CAP), (120, 0, 150, CAP)],
                  merged(shoulders((50, 0), (50, CAP), (150, CAP), (150, 0)),
                         counters((80, BAR), (80, CAP - BAR), (120, CAP - BAR), (120, BAR))))


@glyph('Я')
def ya():
    return [mirrored_x(loop, W / 2) for loop in letter_r()]


def tshe_blocks():
    return [(0, CAP - BAR, 90, CAP), (20, 0, 20 + STEM, CAP), (20, BOWL - BAR, 120, BOWL),
            (90, 0, 120, BOWL)]


@glyph('Ћ')
def tshe():
    return blocks(tshe_blocks(), merged(corners('round', SHOULDER, 16, (120, BOWL)),
                                        counters((50, BOWL - BAR), (90, BOWL - BAR))))


@glyph('Ђ')
def dje():
    # Ћ whose right stem runs on below the baseline into a hook.
    return blocks(tshe_blocks() + [(90, DESCENT, 120, BOWL), (64, DESCENT, 120, DESCENT + 14)],
                  merged(corners('round', SHOULDER, 16, (120, BOWL)),
                         corners('round', 20, 12, (120, DESCENT)),
                         counters((50, BOWL - BAR), (90, BOWL - BAR), (90, DESCENT + 14))))


@glyph('Ґ')
def ghe_upturn():
    return blocks([(0, 0, STEM, CAP), (0, CAP - BAR, 80, CAP), (56, CAP - BAR, 80, 120)])


@glyph('\u0387')
def ano_teleia():
    # The Greek raised stop stands higher than the middle dot.
    return [rect(0, 64, STEM, 64 + DOT)]


GLYPHS['\u037e'] = GLYPHS[';']   # the Greek question mark is drawn as a semicolon


# ================================================================ small letters

# The ordinal suffixes and the c of Mc. Sizes (design units): c is 50 wide and
# 50 tall; d and h 18.75 wide and 50 tall; e, n, r, s 18.75 wide and 25 tall;
# t 12.5 wide and 31.25 tall.
SW = 18.75
SSTEM = 7.0
SBAR = 4.5


@glyph('c')
def small_c():
    return blocks([(0, 0, 17, 50), (0, 42, 50, 50), (0, 0, 50, 8), (33, 34, 50, 50), (33, 0, 50, 16)],
                  merged(corners('round', 14, 10, (0, 0), (0, 50)), counters((17, 42), (17, 8))))


@glyph('d')
def small_d():
    return blocks([(SW - SSTEM, 0, SW, 50), (0, 0, SW, SBAR), (0, 0, SSTEM, 25),
                   (0, 25 - SBAR, SW, 25)],
                  corners('round', 5, 5, (0, 0), (0, 25)))


@glyph('e')
def small_e():
    return blocks([(0, 0, SSTEM, 25), (0, 25 - SBAR, SW, 25), (SW - SSTEM, 10.25, SW, 25),
                   (0, 10.25, SW, 14.75), (0, 0, SW, SBAR)],
                  corners('round', 5, 5, (0, 0), (0, 25), (SW, 25)))


@glyph('h')
def small_h():
    return blocks([(0, 0, SSTEM, 50), (SW - SSTEM, 0, SW, 25), (0, 25 - SBAR, SW, 25)],
                  corners('round', 5, 5, (SW, 25)))


@glyph('n')
def small_n():
    return blocks([(0, 0, SSTEM, 25), (SW - SSTEM, 0, SW, 25), (0, 25 - SBAR, SW, 25)],
                  corners('round', 5, 5, (SW, 25)))


@glyph('r')
def small_r():
    return blocks([(0, 0, SSTEM + 1, 25), (0, 25 - SBAR, SW, 25), (SW - 5, 16, SW, 25)],
                  corners('round', 4, 4, (0, 25)))


@glyph('s')
def small_s():
    return blocks([(0, 25 - SBAR, SW, 25), (0, 10.25, SSTEM, 25), (0, 10.25, SW, 14.75),
                   (SW - SSTEM, 0, SW, 14.75), (0, 0, SW, SBAR)],
                  corners('round', 5, 5, (0, 25), (SW, 0)))


@glyph('t')
def small_t():
    return blocks([(3, 0, 9.5, 31.25), (0, 20, 12.5, 24.5), (3, 0, 12.5, 4)],
                  corners('round', 3, 3, (3, 0)))


# ================================================================ accents

ACC = 105.0        # foot of the accents over the capitals
ACC_TOP = 119.0    # their top (the ring reaches a little higher)


def acute():
    # Both ends are cut twice, so that no corner is sharp however much the
    # monument squeezes the letter.
    return [poly((10, ACC), (32, ACC), (62, ACC_TOP - 4), (62, ACC_TOP), (40, ACC_TOP),
                 (10, ACC + 4))]


def grave():
    return [mirrored_x(acute()[0], 40)]


def circumflex():
    return [poly((0, ACC), (24, ACC), (36, ACC + 6), (44, ACC + 6), (56, ACC), (80, ACC),
                 (80, ACC + 3), (52, ACC_TOP), (28, ACC_TOP), (0, ACC + 3))]


def caron():
    return [mirrored_y(circumflex()[0], (ACC + ACC_TOP) / 2)]


def dieresis(w=80.0, dot=30.0):
    return [rect(0, ACC, dot, ACC_TOP), rect(w - dot, ACC, w, ACC_TOP)]


def tilde_shape():
    return poly((0, ACC), (0, ACC + 8), (22, ACC_TOP), (58, ACC + 8), (72, ACC_TOP), (80, ACC_TOP),
                (80, ACC_TOP - 8), (58, ACC), (22, ACC_TOP - 8), (8, ACC))


def tilde():
    return [tilde_shape()]


def ring():
    return [box(4, 104, 76, 124, 20, 7), box(30, 109.5, 50, 118.5, 3, 3)]


def breve():
    return blocks([(0, ACC, 24, ACC_TOP), (56, ACC, 80, ACC_TOP), (0, ACC, 80, 114)],
                  corners('round', 16, 6, (0, ACC), (80, ACC)))


def dot_above():
    return [rect(0, ACC, STEM, ACC_TOP)]


def double_acute():
    one = poly((4, ACC), (22, ACC), (42, ACC_TOP - 4), (42, ACC_TOP), (24, ACC_TOP), (4, ACC + 4))
    return [one, moved(one, 38, 0)]


def macron():
    return [rect(0, 108, 80, 120)]


def cedilla():
    return [poly((36, -4), (52, -4), (52, -9), (70, -9), (70, -22), (26, -22), (26, -15), (36, -15))]


def ogonek():
    return blocks([(0, -22, 20, -4), (0, -22, 40, -13)], corners('round', 10, 6, (0, -22)))


def comma_below():
    return [poly((0, -4), (30, -4), (30, -11), (18, -22), (4, -22), (12, -11), (0, -11))]


# The spacing accents stand at the cap line instead of above it.
SPACING = 100.0 - ACC_TOP


def spacing(fn):
    return lambda: [moved(loop, 0, SPACING) for loop in fn()]


for _ch, _fn in (('`', grave), ('´', acute), ('ˆ', circumflex), ('ˇ', caron), ('¨', dieresis),
                 ('˜', tilde), ('˘', breve), ('˙', dot_above), ('˝', double_acute), ('¯', macron)):
    GLYPHS[_ch] = spacing(_fn)
GLYPHS['˚'] = lambda: [moved(loop, 0, SPACING - 6) for loop in ring()]
GLYPHS['¸'] = cedilla
GLYPHS['˛'] = ogonek




# ================================================================ accented capitals

def l_caron():
    """The caron of Ľ and Ď: a small comma beside the top of the stem."""
    return [moved(comma_shape(), 0, 80)]


# accented character: (base letter, accent function, horizontal shift of the
# accent from the centre, or None to place it at the given x)
COMPOSITES = {
    'À': ('A', grave, 0), 'Á': ('A', acute, 0), 'Â': ('A', circumflex, 0),
    'Ã': ('A', tilde, 0), 'Ä': ('A', dieresis, 0), 'Å': ('A', ring, 0),
    'Ă': ('A', breve, 0), 'Ą': ('A', ogonek, 24),
    'Ç': ('C', cedilla, 0), 'Ć': ('C', acute, 0), 'Č': ('C', caron, 0),
    'Ď': ('D', caron, 0),
    'È': ('E', grave, 0), 'É': ('E', acute, 0), 'Ê': ('E', circumflex, 0),
    'Ë': ('E', dieresis, 0), 'Ě': ('E', caron, 0), 'Ę': ('E', ogonek, 24),
    'Ğ': ('G', breve, 0),
    'Ì': ('I', lambda: [scaled(l, 0.6, 1, 0, 0) for l in grave()], 0),
    'Í': ('I', lambda: [scaled(l, 0.6, 1, 0, 0) for l in acute()], 0),
    'Î': ('I', lambda: [scaled(l, 0.6, 1, 0, 0) for l in circumflex()], 0),
    'Ï': ('I', lambda: dieresis(48, 18), 0),
    'İ': ('I', dot_above, 0),
    'Ĺ': ('L', acute, -24), 'Ľ': ('L', l_caron, None),
    'Ń': ('N', acute, 0), 'Ň': ('N', caron, 0), 'Ñ': ('N', tilde, 0),
    'Ò': ('O', grave, 0), 'Ó': ('O', acute, 0), 'Ô': ('O', circumflex, 0),
    'Õ': ('O', tilde, 0), 'Ö': ('O', dieresis, 0), 'Ő': ('O', double_acute, 0),
    'Ŕ': ('R', acute, 0), 'Ř': ('R', caron, 0),
    'Ś': ('S', acute, 0), 'Ş': ('S', cedilla, 0), 'Š': ('S', caron, 0),
    'Ș': ('S', comma_below, 0),
    'Ť': ('T', caron, 0), 'Ț': ('T', comma_below, 0),
    'Ù': ('U', grave, 0), 'Ú': ('U', acute, 0), 'Û': ('U', circumflex, 0),
    'Ü': ('U', dieresis, 0), 'Ů': ('U', ring, 0), 'Ű': ('U', double_acute, 0),
    'Ý': ('Y', acute, 0), 'Ÿ': ('Y', dieresis, 0),
    'Ź': ('Z', acute, 0), 'Ż': ('Z', dot_above, 0), 'Ž': ('Z', caron, 0),
    'Ϊ': ('Ι', lambda: dieresis(48, 18), 0), 'Ϋ': ('Υ', dieresis, 0),
    'Ѓ': ('Г', acute, 0), 'Ё': ('Е', dieresis, 0), 'Ї': ('І', lambda: dieresis(48, 18), 0),
    'Й': ('И', breve, 0), 'Ќ': ('К', acute, 0), 'Ў': ('У', breve, 0),
    'Ѐ': ('Е', grave, 0), 'Ѝ': ('И', grave, 0),
}
# Where the accents placed by hand stand (design units).
PLACED = {'Ľ': 48}


def can_compose(ch):
    return ch in COMPOSITES and COMPOSITES[ch][0] in GLYPHS


def composite(ch):
    base, accent_fn, shift = COMPOSITES[ch]
    loops = GLYPHS[base]()
    accent = accent_fn()
    ax = [r[1] for loop in accent for r in loop]
    if shift is None:
        dx = PLACED[ch] - min(ax)
    else:
        bx = [r[1] for loop in loops for r in loop]
        dx = (max(bx) + min(bx) - max(ax) - min(ax)) / 2 + shift
    return loops + [moved(loop, dx, 0) for loop in accent]


# ================================================================ Greek capitals with tonos

# The tonos of a capital stands before the letter's top left, a steep stroke
# a little above the cap line; the letter moves right to make room for it.
TONOS_FOOT, TONOS_TOP = 76.0, 106.0
TONOS_GAP = 6.0    # least room between the tonos and the letter


def tonos():
    # Both ends cut twice, as the acute's are.
    return [poly((0, TONOS_FOOT), (26, TONOS_FOOT), (38, TONOS_TOP - 4), (38, TONOS_TOP),
                 (12, TONOS_TOP), (0, TONOS_FOOT + 4))]


def leftmost_in_band(loops, y0, y1):
    """The least x of the loops' edges between heights y0 and y1."""
    least = float('inf')
    for loop in loops:
        pts = flatten(loop)
        for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
            for y in (ay, by, y0, y1):
                lo, hi = min(ay, by), max(ay, by)
                if not (y0 <= y <= y1 and lo <= y <= hi):
                    continue
                x = ax if ay == by else ax + (bx - ax) * (y - ay) / (by - ay)
                least = min(least, x)
    return least


def with_tonos(base):
    loops = GLYPHS[base]()
    mark = tonos()
    right = max(r[1] for r in mark[0])
    dx = right + TONOS_GAP - leftmost_in_band(loops, TONOS_FOOT, TONOS_TOP)
    return mark + [moved(loop, dx, 0) for loop in loops]


for _ch, _base in (('Ά', 'Α'), ('Έ', 'Ε'), ('Ή', 'Η'), ('Ί', 'Ι'), ('Ό', 'Ο'), ('Ύ', 'Υ'),
                   ('Ώ', 'Ω')):
    GLYPHS[_ch] = (lambda b: lambda: with_tonos(b))(_base)
