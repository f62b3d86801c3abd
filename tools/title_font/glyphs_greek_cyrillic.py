"""The Greek and Cyrillic capitals of the title face.

The title shows its text in capitals, so only capitals are drawn. Letters
that look like a Latin capital take its outline (SAME_AS_LATIN at the end);
the rest are drawn here from the same stems, bands and bars as the Latin
letters. Bars that end at the glyph's side are cut on the band lines with a
level run into the cut (a short foot under an overhang), so that they join
the neighbour's bar as the Latin bars do: the top bar of Г, Ґ, Ѓ, Б, Π/П, Ђ,
Ћ, Ъ, the bars of Ξ and Σ on both sides, the left-hand bars of Э, the feet of
Ж and Я. Letters whose sides reach below the baseline (Д, Ц, Щ, Џ) have no
bar end at the bottom.
"""

from glyphs import (CAP, LO, HI, STEM, WAIST0, WAIST1, MID0, MID1, ROUND, INNER, FOOT, glyph, at,
                    GLYPHS, letter_a, letter_k, letter_n, letter_r)
from outline import Line, stroke, poly, rect, rrect, moved, mirrored_x

DESC = -12.0       # foot of the descenders of Д, Ц, Щ, Џ
OVERHANG = FOOT    # a top bar standing out over its legs (Π, П)
SHOULDER = 31.0    # top of the shoulder of Ђ and Ћ, under the top bar
BOWL_TOP = 40.0    # top of the lower bowl of Ь, Ъ, Ы, Љ, Њ
BOWL_HOLE = 27.0   # top of that bowl's counter


def from_zero(loops):
    """The loops moved to start at x = 0, as the composites that put an
    accent over them expect."""
    left = min(r[1] for loop in loops for r in loop if r[0] != 'A')
    return [moved(loop, -left, 0) for loop in loops]


def mirror_loops(loops):
    return from_zero([mirrored_x(loop, 0) for loop in loops])


# ================================================================ shapes shared by both scripts

def gamma_shape(w=46.0):
    return poly((0, 0), (0, CAP), (w, CAP), (w, HI), (STEM, HI), (STEM, 0))


@glyph('ΓГ')
def letter_gamma():
    return [gamma_shape()]


@glyph('Ґ')
def letter_ghe_upturn():
    # The upturn stands on the bar short of its end, so the bar still ends in
    # a cut that joins.
    w, up, top = 46.0, 15.0, 66.0
    return [poly((0, 0), (0, CAP), (w - FOOT - up, CAP), (w - FOOT - up, top), (w - FOOT, top),
                 (w - FOOT, CAP), (w, CAP), (w, HI), (STEM, HI), (STEM, 0))]


def lambda_points():
    """A's outline without its bar: (outer left, apex left, apex right, outer
    right, inner right foot, crotch, inner left foot)."""
    a = letter_a()[0]
    pts = [(r[1], r[2]) for r in a]
    (p0, p1, p2, p3, p4, _, _, p7) = pts
    left_in = Line(p7, (p7[0] + p1[0] - p0[0], CAP))
    right_in = Line(p4, (p4[0] - (p3[0] - p2[0]), CAP))
    return p0, p1, p2, p3, p4, left_in, right_in


@glyph('Λ')
def letter_lambda():
    p0, p1, p2, p3, p4, left_in, right_in = lambda_points()
    return [poly(p0, p1, p2, p3, p4, at(left_in.meet(right_in)), at(left_in.at_y(0)))]


@glyph('Δ')
def letter_delta():
    p0, p1, p2, p3, _, left_in, right_in = lambda_points()
    return [poly(p0, p1, p2, p3),
            poly(at(left_in.at_y(LO)), at(left_in.meet(right_in)), at(right_in.at_y(LO)))]


@glyph('Θ')
def letter_theta():
    w = 58.0
    return [rrect(0, 0, w, CAP, 24.0, ROUND),
            rrect(STEM, LO, w - STEM, WAIST0, [(7, INNER), (2.2, 2.2), (2.2, 2.2), (7, INNER)]),
            rrect(STEM, WAIST1, w - STEM, HI, [(2.2, 2.2), (7, INNER), (7, INNER), (2.2, 2.2)])]


@glyph('Ξ')
def letter_xi():
    w, inset = 52.0, 6.0
    return [rect(0, HI, w, CAP), rect(inset, MID0, w - inset, MID1), rect(0, 0, w, LO)]


@glyph('ΠП')
def letter_pi():
    w = 70.0
    a, b = OVERHANG, w - OVERHANG
    return [poly((0, HI), (0, CAP), (w, CAP), (w, HI), (b, HI), (b, 0), (b - STEM, 0),
                 (b - STEM, HI), (a + STEM, HI), (a + STEM, 0), (a, 0), (a, HI))]


@glyph('Σ')
def letter_sigma():
    # Two arms meet at a point right of the middle; the bars' left ends are
    # cut on the band lines with a foot before each arm leaves them.
    w, t, mid = 52.0, 18.0, 27.0
    rise = mid - LO                                   # the arms run at 45 degrees
    low_l = Line((FOOT, LO), (FOOT + rise, mid))      # lower arm, its upper-left edge
    low_r = low_l.offset(-t)                          # its lower-right edge
    up_l = Line((FOOT, HI), (FOOT + rise, mid))       # upper arm, its lower-left edge
    up_r = up_l.offset(t)                             # its upper-right edge
    return [poly((0, 0), (0, LO), (FOOT, LO), at(low_l.meet(up_l)), (FOOT, HI), (0, HI), (0, CAP),
                 (w, CAP), (w, HI), at(up_r.at_y(HI)), at(up_r.meet(low_r)), at(low_r.at_y(LO)),
                 (w, LO), (w, 0))]


@glyph('ΦФ')
def letter_phi():
    w, lid, side = 76.0, 12.0, 15.0
    cx, h = w / 2, STEM / 2
    y0, y1 = 7.0, 47.0
    return [poly((cx - h, 0), (cx - h, y0), (0, y0, 18, 16), (0, y1, 16, 18), (cx - h, y1),
                 (cx - h, CAP), (cx + h, CAP), (cx + h, y1), (w, y1, 18, 16), (w, y0, 16, 18),
                 (cx + h, y0), (cx + h, 0)),
            rrect(side, y0 + lid, cx - h, y1 - lid, [(6, 6), (6, 6), (0, 0), (0, 0)]),
            rrect(cx + h, y0 + lid, w - side, y1 - lid, [(0, 0), (0, 0), (6, 6), (6, 6)])]


@glyph('Ψ')
def letter_psi():
    w, arm, low, floor = 76.0, 17.0, 12.0, 26.0
    cx, h = w / 2, STEM / 2
    return [poly((0, CAP), (arm, CAP), (arm, floor, INNER), (cx - h, floor), (cx - h, CAP),
                 (cx + h, CAP), (cx + h, floor), (w - arm, floor, INNER), (w - arm, CAP),
                 (w, CAP), (w, low, ROUND, 20), (cx + h, low), (cx + h, 0), (cx - h, 0),
                 (cx - h, low), (0, low, 20, ROUND))]


# ================================================================ Cyrillic

@glyph('Б')
def letter_be():
    w = 54.0
    return [poly((0, 0), (0, CAP), (w, CAP), (w, HI), (STEM, HI), (STEM, WAIST1),
                 (w, WAIST1, 16, 12), (w, 0, ROUND)),
            poly((STEM, LO), (STEM, WAIST0), (w - STEM, WAIST0, 2.2), (w - STEM, LO, 2.2))]


@glyph('Д')
def letter_de():
    # The left leg leans in; the base stands out past both legs and ends in
    # feet below the baseline.
    w, out, lean, ft = 68.0, 6.0, 10.0, 13.0
    leg_out = Line((out, LO), (out + lean * (CAP - LO) / CAP, CAP))
    leg_in = leg_out.offset(-STEM)
    r = w - out
    return [poly((0, DESC), (0, LO), at(leg_out.at_y(LO)), at(leg_out.at_y(CAP)), (r, CAP),
                 (r, LO), (w, LO), (w, DESC), (w - ft, DESC), (w - ft, 0), (ft, 0), (ft, DESC)),
            poly(at(leg_in.at_y(LO)), at(leg_in.at_y(HI)), (r - STEM, HI), (r - STEM, LO))]


ZHE_SQUEEZE = 0.82   # Ж's arms: K's, narrowed so the letter is not wider than W


def k_right(squeeze):
    """K's arm and leg as points from the top of its stem's right side round
    to the bottom of it, narrowed towards the stem by squeeze."""
    pts = [(r[1], r[2]) for r in letter_k()[0]]
    return [(STEM + (x - STEM) * squeeze, y) for x, y in pts[2:]]


@glyph('Ж')
def letter_zhe():
    right = k_right(ZHE_SQUEEZE)
    cx = STEM / 2
    left = [(2 * cx - x, y) for x, y in reversed(right)]
    return [poly(*(right + left))]


@glyph('З')
def letter_ze():
    return GLYPHS['3']()


@glyph('ИЙ')
def letter_i_cyr():
    return mirror_loops(letter_n())


@glyph('Л')
def letter_el():
    return [el_shape(60.0)]


def el_shape(w, bowl_w=None):
    """Л: a leaning leg, the top bar and the right stem; with bowl_w, the
    stem carries the lower bowl of Љ, that far right of the stem's left side."""
    leg_out = Line((0, 0), (12.0, CAP))
    leg_in = Line((20.0, 0), (32.0, CAP))
    s = w - STEM
    if bowl_w is None:
        return poly((0, 0), at(leg_out.at_y(CAP)), (w, CAP), (w, 0), (s, 0), (s, HI),
                    at(leg_in.at_y(HI)), (20.0, 0))
    e = s + bowl_w
    return poly((0, 0), at(leg_out.at_y(CAP)), (w, CAP), (w, BOWL_TOP), (e, BOWL_TOP, 24, ROUND),
                (e, 0, ROUND, 24), (s, 0), (s, HI), at(leg_in.at_y(HI)), (20.0, 0))


def bowl_hole(s, e):
    """The counter of a lower bowl whose stem's left side is at s and whose
    right side is at e."""
    return poly((s + STEM, LO), (s + STEM, BOWL_HOLE), (e - STEM, BOWL_HOLE, 6, 4),
                (e - STEM, LO, 4, 6))


def soft_sign(s, e, flag=0.0):
    """Ь with its stem at s and its bowl out to e; with a flag, the top bar
    of Ъ stands out that far left of the stem (s is then the flag)."""
    if flag:
        outer = poly((0, HI), (0, CAP), (s + STEM, CAP), (s + STEM, BOWL_TOP),
                     (e, BOWL_TOP, 24, ROUND), (e, 0, ROUND, 24), (s, 0), (s, HI))
    else:
        outer = poly((s, 0), (s, CAP), (s + STEM, CAP), (s + STEM, BOWL_TOP),
                     (e, BOWL_TOP, 24, ROUND), (e, 0, ROUND, 24))
    return [outer, bowl_hole(s, e)]


@glyph('Ь')
def letter_soft_sign():
    return soft_sign(0, 54.0)


@glyph('Ъ')
def letter_hard_sign():
    return soft_sign(16.0, 70.0, flag=True)


@glyph('Ы')
def letter_yeru():
    return soft_sign(0, 51.0) + [rect(58.0, 0, 58.0 + STEM, CAP)]


@glyph('Љ')
def letter_lje():
    w = 60.0
    return [el_shape(w, 54.0), bowl_hole(w - STEM, w - STEM + 54.0)]


@glyph('Њ')
def letter_nje():
    s = STEM + 19.6
    e = s + 54.0
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, BOWL_TOP), (s, BOWL_TOP), (s, CAP),
                 (s + STEM, CAP), (s + STEM, BOWL_TOP), (e, BOWL_TOP, 24, ROUND),
                 (e, 0, ROUND, 24), (s, 0), (s, BOWL_HOLE), (STEM, BOWL_HOLE), (STEM, 0)),
            bowl_hole(s, e)]


def u_square(counters, tail):
    """Stems on a bottom bar (Ц, Ш, Щ), with a tail below the baseline under
    the right-hand end when tail is set."""
    pts = [(0, 0), (0, CAP)]
    x = 0.0
    for k, gap in enumerate(counters):
        pts += [(x + STEM, CAP), (x + STEM, LO), (x + STEM + gap, LO), (x + STEM + gap, CAP)]
        x += STEM + gap
    right = x + STEM
    pts.append((right, CAP))
    if tail:
        w = right + 8.0
        pts += [(right, LO), (w, LO), (w, DESC), (w - 14.0, DESC), (w - 14.0, 0)]
    else:
        pts.append((right, 0))
    return [poly(*pts)]


@glyph('Ц')
def letter_tse():
    return u_square([19.6], True)


@glyph('Ш')
def letter_sha():
    return u_square([15.0, 15.0], False)


@glyph('Щ')
def letter_shcha():
    return u_square([15.0, 15.0], True)


@glyph('Џ')
def letter_dzhe():
    w, tail = 58.0, 14.0
    c = w / 2
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, LO), (w - STEM, LO), (w - STEM, CAP),
                 (w, CAP), (w, 0), (c + tail / 2, 0), (c + tail / 2, DESC), (c - tail / 2, DESC),
                 (c - tail / 2, 0))]


@glyph('Ч')
def letter_che():
    w, low, floor = 56.0, 16.0, 32.0
    return [poly((0, CAP), (STEM, CAP), (STEM, floor, INNER, 7), (w - STEM, floor), (w - STEM, CAP),
                 (w, CAP), (w, 0), (w - STEM, 0), (w - STEM, low), (0, low, 20, ROUND))]


@glyph('Э')
def letter_e_rev():
    # C turned round, with a tongue from the bowl into the counter.
    w = 56.0
    return [poly((0, 0), (0, LO), (w - STEM, LO, INNER), (w - STEM, MID0), (16.0, MID0),
                 (16.0, MID1), (w - STEM, MID1), (w - STEM, HI, INNER), (0, HI), (0, CAP),
                 (w, CAP, ROUND), (w, 0, ROUND))]


@glyph('Є')
def letter_ukr_ie():
    w = 56.0
    return [poly((0, 0, ROUND), (0, CAP, ROUND), (w, CAP), (w, HI), (STEM, HI, INNER),
                 (STEM, MID1), (w - 16.0, MID1), (w - 16.0, MID0), (STEM, MID0),
                 (STEM, LO, INNER), (w, LO), (w, 0))]


@glyph('Ю')
def letter_yu():
    w, gap = 54.0, 9.0
    ox = STEM + gap
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, WAIST1), (ox, WAIST1),
                 (ox, CAP, ROUND, 24), (ox + w, CAP, 24, ROUND), (ox + w, 0, ROUND, 24),
                 (ox, 0, 24, ROUND), (ox, WAIST0), (STEM, WAIST0), (STEM, 0)),
            rrect(ox + STEM, LO, ox + w - STEM, HI, 7.0, INNER)]


@glyph('Я')
def letter_ya():
    return mirror_loops(letter_r())


@glyph('УЎ')
def letter_u_cyr():
    # The right stroke runs on to the baseline; the left arm meets it there
    # where Y's arms meet.
    w = 62.0
    b_l, b_r = stroke((w - 10.0, CAP), (16.0, 0.0), 19.0)     # outer (right), inner edge
    meet_y = 22.0
    mid = Line((w - 10.0, CAP), (16.0, 0.0)).at_y(meet_y)
    a_l, a_r = stroke((10.0, CAP), mid, 19.0)                  # inner, outer edge
    pts = [a_r.at_y(CAP), a_l.at_y(CAP), a_l.meet(b_r), b_r.at_y(CAP), b_l.at_y(CAP),
           b_l.at_y(0), b_r.at_y(0), b_r.meet(a_r)]
    return from_zero([poly(*[at(p) for p in pts])])


def tshe_shape(hook):
    """Ћ (and Ђ with hook): a T's bar standing out left of a stem, and a
    shoulder under it that runs down on the right (Ђ: and turns back left
    along the baseline)."""
    sx = 14.0
    s = sx + STEM
    if not hook:
        w, inner = s + 15.0 + STEM, 18.0
        return [poly((0, HI), (0, CAP), (w, CAP), (w, HI), (s, HI), (s, SHOULDER),
                     (w, SHOULDER, 12, 14), (w, 0), (w - STEM, 0), (w - STEM, inner, 6, INNER),
                     (s, inner), (s, 0), (sx, 0), (sx, HI))]
    w, inner, base, end = s + 17.0 + STEM, 20.0, 11.0, s + 6.0
    return [poly((0, HI), (0, CAP), (w, CAP), (w, HI), (s, HI), (s, SHOULDER),
                 (w, SHOULDER, 12, 12), (w, 0, 12, 14), (end, 0), (end, base),
                 (w - STEM, base, 6, 3), (w - STEM, inner, 3, 6), (s, inner), (s, 0), (sx, 0),
                 (sx, HI))]


@glyph('Ћ')
def letter_tshe():
    return tshe_shape(False)


@glyph('Ђ')
def letter_dje():
    return tshe_shape(True)


# ================================================================ accents of the Greek capitals

def tonos():
    """The Greek accent on a capital: a steep stroke standing before the
    letter's top left."""
    t = 8.5
    return [poly((0, 41.0), (t, 41.0), (t + 6.0, 57.0), (6.0, 57.0))]


TONOS_GAP = 3.0    # between the tonos and the letter after it


# Letters drawn as the Latin capital of the same shape.
SAME_AS_LATIN = {
    'Α': 'A', 'Β': 'B', 'Ε': 'E', 'Ζ': 'Z', 'Η': 'H', 'Ι': 'I', 'Κ': 'K', 'Μ': 'M', 'Ν': 'N',
    'Ο': 'O', 'Ρ': 'P', 'Τ': 'T', 'Υ': 'Y', 'Χ': 'X',
    'А': 'A', 'В': 'B', 'Е': 'E', 'К': 'K', 'М': 'M', 'Н': 'H', 'О': 'O', 'Р': 'P', 'С': 'C',
    'Т': 'T', 'Х': 'X', 'Ѕ': 'S', 'І': 'I', 'Ј': 'J',
}
for _ch, _latin in SAME_AS_LATIN.items():
    GLYPHS[_ch] = GLYPHS[_latin]

# The Greek question mark is the semicolon and the ano teleia the middle dot
# (composing a text turns them into those anyway).
GLYPHS['\u037e'] = GLYPHS[';']
GLYPHS['\u0387'] = GLYPHS['·']
