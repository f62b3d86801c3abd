"""The Cyrillic letters of the film-company face: the alphabets of Russian,
Ukrainian, Belarusian, Serbian, Macedonian and Bulgarian, capitals and small
letters. Letters shaped like a Latin or Greek one share its outline; the
rest are drawn with the capitals' heavy stems, light hairlines and
bracketed serifs. Most small letters are their capitals drawn at the
x-height, as Cyrillic small letters are; the few with their own shape
(б, ф, ђ, ћ) are drawn with the lower case's weights."""

from glyphs import GLYPHS, Glyph, glyph, serif_stem, BASE, CAP, STEM, BAR, REACH, BRACKET
from outline import Line, poly, oval, rect, moved, scaled, mirrored_x, mirrored_y
import accents
import capitals
import greek
import lowercase
from greek import small_cap
from lowercase import lower, XH, DESC, LBAR, LS, LR, LB

R, B = REACH, BRACKET
YS, YH = capitals.YS, capitals.YH
L0, L1 = capitals.L0, capitals.L1
BIG = 99.0
TAIL = -22.4        # foot of the descenders of Д, Ц, Щ

SAME_AS_LATIN = {
    'А': 'A', 'В': 'B', 'Е': 'E', 'К': 'K', 'М': 'M', 'Н': 'H', 'О': 'O', 'Р': 'P', 'С': 'C',
    'Т': 'T', 'Х': 'X', 'Ѕ': 'S', 'І': 'I', 'Ј': 'J', 'Г': 'Γ', 'П': 'Π', 'Ф': 'Φ',
    'а': 'a', 'е': 'e', 'о': 'o', 'р': 'p', 'с': 'c', 'у': 'y', 'х': 'x', 'ѕ': 's', 'і': 'i',
    'ј': 'j',
}

FLAT_FOOT = set('БДЖИЛУЦЧШЩЪЫЬЮЯЂЉЊЋЏҐ')
FITTED_FOOT = set('ЗЭЄ')
FLAT_HEAD = set('БДЖИЛУЦЧШЩЪЫЬЮЯЂЉЊЋЏҐ')
FITTED_HEAD = set('ЗЭЄ')

CAPITALS = 'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЄІЇҐЎЂЈЉЊЋЏЃЌЅ'
SMALL = 'абвгдеёжзийклмнопрстуфхцчшщъыьэюяєіїґўђјљњћџѓќѕ'
LETTERS = CAPITALS + SMALL

greek.share_latin(SAME_AS_LATIN, accents.BASE_OF)


# ---------------------------------------------------------------- capitals

@glyph('Б')
def cap_be():
    outer = poly(*capitals.head_left(), *capitals.foot_left(), (20.5, BASE, 10, 7.6),
                 (20.5, 2.0, 7.2, 6.0), (L1, 2.0), (L1, 12.0, 'b', B), (16.0, 12.0, 'b', 2.0),
                 (16.0, 5.6), (18.4, 5.6), (18.4, CAP))
    counter = poly((L1, -12), (L1, -2), (13.5, -2, 5, 3.6), (13.5, -12, 3.6, 5))
    return Glyph([[outer, counter]], low=-2.001, high=2.001, weight=1.5)


def el_frame(r0, r1, feet=True):
    """The slanted left leg, the top bar and the right stem of Л and Д."""
    lo = Line((-12.0, BASE), (-3.6, CAP))
    li = capitals.shifted(lo, 4.2)
    a, b = lo.at_y(YS), li.at_y(YS)
    if feet:
        foot = [(a[0] - R, BASE), (b[0] + R, BASE), (b[0] + R, YS), (b[0], YS, 'b', B)]
        tail = [(a[0], YS, 'b', B), (a[0] - R, YS)]
        right_foot = [(r0, YS, 'b', B), (r0 - R, YS), (r0 - R, BASE), (r1 + R, BASE),
                      (r1 + R, YS), (r1, YS, 'b', B)]
    else:
        y = -12.6
        foot = [lo.at_y(y), li.at_y(y)]
        tail = []
        right_foot = [(r0, y), (r1, y)]
    return poly(*foot, (li.at_y(12.0)[0], 12.0, 'b', 1.2), (r0, 12.0, 'b', 1.2), *right_foot,
                (r1, YH, 'b', B), (r1 + R, YH), (r1 + R, CAP), (lo.at_y(CAP)[0], CAP), *tail)


@glyph('Л')
def cap_el():
    return Glyph([[el_frame(13.4, 20.4)]], low=0, high=11.999)


@glyph('Д')
def cap_de():
    base = poly((-16.0, TAIL), (-12.6, TAIL), (-12.6, BASE), (20.6, BASE), (20.6, TAIL),
                (24.0, TAIL), (24.0, -12.0), (-16.0, -12.0))
    return Glyph([[el_frame(13.4, 20.4, feet=False)], [base]], low=-11.999, high=11.999)


def k_arms():
    return GLYPHS['K']().sections[1][0]


@glyph('Ж')
def cap_zhe():
    k_axis = (L0 + L1) / 2
    arms = scaled(k_arms(), 0.86, 1.0, k_axis, 0)
    cx = 10.0
    right = moved(arms, cx - k_axis, 0)
    st = serif_stem(cx - STEM / 2, cx + STEM / 2)
    return Glyph([[st], [right], [mirrored_x(right, cx)]], low=-8, high=8, tighten=5)


@glyph('З')
def cap_ze():
    three = GLYPHS['3']()
    return Glyph([[scaled(loop, 1.2, 1.0, -16, 0) for loop in sec] for sec in three.sections],
                 low=-2.001, high=1.601, weight=1.5, overshoot=1)


@glyph('И')
def cap_i():
    n = GLYPHS['N']()
    w = accents.width(n)
    return Glyph([[mirrored_x(loop, -16 + w / 2) for loop in sec] for sec in n.sections])


@glyph('У')
def cap_u():
    long = capitals.slanted_stroke(-7.0, 17.2, 3.8)
    el = Line((-7.0, BASE), (17.2, CAP))
    middle = capitals.shifted(el, 1.9)
    lo = Line((-12.4, CAP), (2.6, -4.0))
    li = capitals.shifted(lo, 8.0)
    a, b = lo.at_y(YH), li.at_y(YH)
    p, q = lo.meet(middle), li.meet(middle)
    arm = poly((a[0] - R, CAP), (b[0] + R, CAP), (b[0] + R, YH), (b[0], YH, 'b', B), q, p,
               (a[0], YH, 'b', B), (a[0] - R, YH))
    return Glyph([[long], [arm]], tighten=2)


def two_stems(r0, r1):
    """Two stems with head serifs joined at the foot by a bar: Ц, Џ."""
    bar = -12.0
    return poly((L0 - R, CAP), (L1 + R, CAP), (L1 + R, YH), (L1, YH, 'b', B), (L1, bar, 'b', 1.2),
                (r0, bar, 'b', 1.2), (r0, YH, 'b', B), (r0 - R, YH), (r0 - R, CAP), (r1 + R, CAP),
                (r1 + R, YH), (r1, YH, 'b', B), (r1, BASE), (L0, BASE), (L0, YH, 'b', B),
                (L0 - R, YH))


def three_stems():
    s = 6.4
    a0, b0, c0 = L0, 6.6, 25.6
    bar = -12.0
    return poly((a0 - R, CAP), (a0 + s + R, CAP), (a0 + s + R, YH), (a0 + s, YH, 'b', B),
                (a0 + s, bar, 'b', 1.2), (b0, bar, 'b', 1.2), (b0, YH, 'b', B), (b0 - R, YH),
                (b0 - R, CAP), (b0 + s + R, CAP), (b0 + s + R, YH), (b0 + s, YH, 'b', B),
                (b0 + s, bar, 'b', 1.2), (c0, bar, 'b', 1.2), (c0, YH, 'b', B), (c0 - R, YH),
                (c0 - R, CAP), (c0 + s + R, CAP), (c0 + s + R, YH), (c0 + s, YH, 'b', B),
                (c0 + s, BASE), (a0, BASE), (a0, YH, 'b', B), (a0 - R, YH)), c0 + s


def right_tail(x_right):
    return rect(x_right - 3.0, TAIL, x_right + 3.6, -12.8)


@glyph('Ц')
def cap_tse():
    r1 = 18.4
    return Glyph([[two_stems(r1 - STEM, r1)], [right_tail(r1)]], low=-11.999, high=0)


@glyph('Џ')
def cap_dzhe():
    r1 = 18.4
    cx = (L0 + r1) / 2
    return Glyph([[two_stems(r1 - STEM, r1)], [rect(cx - 2.8, TAIL, cx + 2.8, -12.8)]],
                 low=-11.999, high=0)


@glyph('Ш')
def cap_sha():
    loop, _ = three_stems()
    return Glyph([[loop]], low=-11.999, high=0)


@glyph('Щ')
def cap_shcha():
    loop, right = three_stems()
    return Glyph([[loop], [right_tail(right)]], low=-11.999, high=0)


@glyph('Ч')
def cap_che():
    a0, a1 = L0, L0 + 6.0
    r0, r1 = 12.0, 19.0
    loop = poly((a0 - R, CAP), (a1 + R, CAP), (a1 + R, YH), (a1, YH, 'b', B), (a1, 1.0, 4.0, 4.0),
                (r0, 1.0, 'b', 1.2), (r0, YH, 'b', B), (r0 - R, YH), (r0 - R, CAP), (r1 + R, CAP),
                (r1 + R, YH), (r1, YH, 'b', B), (r1, YS, 'b', B), (r1 + R, YS), (r1 + R, BASE),
                (r0 - R, BASE), (r0 - R, YS), (r0, YS, 'b', B), (r0, -3.0, 'b', 1.2),
                (a0, -3.0, 7.0), (a0, YH, 'b', B), (a0 - R, YH))
    return Glyph([[loop]], low=-3.001, high=1.001)


def soft_sign_loops(dx=0.0, sx=1.0):
    """Ь: a stem with a bowl at its foot (P turned upside down), moved dx and
    its bowl narrowed by sx."""
    p = GLYPHS['P']()
    loops = [mirrored_y(loop, 0.0) for loop in p.sections[0]]
    return [moved(scaled(loop, sx, 1.0, L0, 0), dx, 0) for loop in loops]


@glyph('Ь')
def cap_soft_sign():
    return Glyph([soft_sign_loops()], low=-1.001, high=3.001, weight=1.4)


@glyph('Ъ')
def cap_hard_sign():
    dx = 10.0
    arm = poly((-16.0, CAP), (L1 + dx - 1.0, CAP), (L1 + dx - 1.0, 12.0), (-13.6, 12.0, 'b', 1.6),
               (-13.6, 5.6), (-16.0, 5.6))
    return Glyph([soft_sign_loops(dx), [arm]], low=-1.001, high=3.001, weight=1.4)


@glyph('Ы')
def cap_yeru():
    st = serif_stem(19.0, 19.0 + STEM)
    return Glyph([soft_sign_loops(0, 0.78), [st]], low=-1.001, high=3.001, weight=1.4)


@glyph('Э')
def cap_e():
    c = GLYPHS['C']()
    w = accents.width(c)
    loops = [mirrored_x(loop, -16 + w / 2) for loop in c.sections[0]]
    return Glyph([loops, [rect(-1.0, -2.0, 16.0, 2.0)]], low=-2.001, high=2.001, weight=1.75,
                 overshoot=1)


@glyph('Є')
def cap_ukrainian_ie():
    c = GLYPHS['C']()
    return Glyph([c.sections[0], [rect(-10.0, -2.0, 7.0, 2.0)]], low=-2.001, high=2.001,
                 weight=1.75, overshoot=1)


@glyph('Ю')
def cap_yu():
    st = serif_stem(L0, L1)
    ring = [oval(2.0, BASE, 34.0, CAP), oval(2.0 + 6.6, BASE + BAR, 34.0 - 6.6, CAP - BAR)]
    bar = rect(L1 - 0.6, -2.0, 3.4, 2.0)
    return Glyph([[st], ring, [bar]], low=-2.001, high=2.001, weight=1.5)


@glyph('Я')
def cap_ya():
    r = GLYPHS['R']()
    w = accents.width(r)
    lo, hi, weight = r.header[:3]
    return Glyph([[mirrored_x(loop, -16 + w / 2) for loop in sec] for sec in r.sections],
                 low=lo, high=hi, weight=weight)


@glyph('Ґ')
def cap_ghe_upturn():
    right = 16.0
    loop = poly(*capitals.head_left(), (L0, YS, 'b', B), (L0 - R, YS), (L0 - R, BASE),
                (L1 + R, BASE), (L1 + R, YS), (L1, YS, 'b', B), (L1, 12.0, 'b', B),
                (right - 3.4, 12.0, 'b', 1.2), (right - 3.4, 23.4), (right, 23.4), (right, CAP))
    return Glyph([[loop]], low=0, high=11.999, tighten=3)


def tshe_arch(x1, descends):
    """The arch of Ћ (ending on a foot serif) and Ђ (hooking below the baseline)
    from the stem of T, whose right edge is x1."""
    s0, s1 = 16.0, 23.0
    if descends:
        leg = [(s0, -15.0, 3.0, 3.0), (12.0, -18.6), (12.0, TAIL), (17.0, TAIL, 3.0, BIG),
               (s1, -14.0, BIG, 6)]
    else:
        leg = [(s0, YS, 'b', B), (s0 - R, YS), (s0 - R, BASE), (s1 + R, BASE), (s1 + R, YS),
               (s1, YS, 'b', B)]
    return poly((x1 - 1.0, -4.0), (x1 + 3.0, 0.0, 2.5, BIG), (s0, 0.0, BIG, 6), *leg,
                (s1, 5.0, 10, BIG), (x1 + 2.0, 5.0, BIG, 2.0), (x1 - 1.0, 2.6))


@glyph('Ћ')
def cap_tshe():
    t = GLYPHS['T']()
    return Glyph(t.sections + [[tshe_arch(7.6, False)]], low=-4.001, high=5.999)


@glyph('Ђ')
def cap_dje():
    t = GLYPHS['T']()
    return Glyph(t.sections + [[tshe_arch(7.6, True)]], low=-4.001, high=5.999)


def with_soft_bowl(base, r0):
    """Љ, Њ: a letter whose right stem (from r0) grows the bowl of Ь."""
    g = GLYPHS[base]()
    # The section lines hold both the bar of Н and the top of the bowl.
    return Glyph(g.sections + [soft_sign_loops(r0 - L0)], low=-2.001, high=3.001, weight=1.4)


@glyph('Љ')
def cap_lje():
    return with_soft_bowl('Л', 13.4)


@glyph('Њ')
def cap_nje():
    return with_soft_bowl('H', 22.0 - R - STEM)


# ---------------------------------------------------------------- small letters

SMALL_CAPS = 'вгджзиклмнптцчшщъыьэюяєґљњџ'


def register_small_caps():
    for ch in SMALL_CAPS:
        GLYPHS[ch] = (lambda c: lambda: small_cap(c))(ch.upper())


register_small_caps()


@glyph('б')
def lower_be():
    o = lowercase.lower_o()
    # Its top stroke keeps above the lower case's section high line.
    flag = poly((-16.0, -8.0), (-10.6, -8.0), (-9.6, 6.0, 3.0, BIG), (-4.0, 13.6, BIG, 3.0),
                (9.0, 13.6), (9.0, CAP), (-3.0, CAP, 3.0, BIG), (-16.0, 6.0, BIG, 3.0))
    return lower([o.sections[0], [flag]], weight=2, overshoot=1)


@glyph('ф')
def lower_ef():
    st = lowercase.stem(-2.8, 2.8, DESC, CAP, head=(LR, 0))
    ring = [oval(-16, BASE, 20.0, XH), oval(-16 + 5.0, BASE + LBAR, 20.0 - 5.0, XH - LBAR)]
    return lower([[st], ring], overshoot=1)


def barred_h(descends):
    h = lowercase.lower_h()
    loop = h.sections[0][0]
    if descends:
        loop = poly((-16, BASE), (-3.2, BASE), (-3.2, BASE + LS), (-6.0, BASE + LS, 'b', LB),
                    (-6.0, -2.0), (-2.0, 1.0, 2.5, BIG), (4.6, 1.0, BIG, 6), (4.6, -18.0, 2.0, 2.0),
                    (0.0, -22.6), (0.0, DESC), (4.0, DESC, 1.0, BIG), (10.2, -18.0, BIG, 4.0),
                    (10.2, XH, 10, BIG), (-2.6, XH, BIG, 2.0), (-6.0, 1.4), (-6.0, CAP),
                    (-15.0, CAP), (-15.0, CAP - LS), (-11.6, CAP - LS, 'b', LB),
                    (-11.6, BASE + LS, 'b', LB), (-16, BASE + LS))
    bar = rect(-15.6, 8.0, -1.6, 10.6)
    return lower([[loop], [bar]])


@glyph('ћ')
def lower_tshe():
    return barred_h(False)


@glyph('ђ')
def lower_dje():
    return barred_h(True)


# ---------------------------------------------------------------- marked letters

MARKED = {
    'Ё': ('Е', accents.dieresis, -2.0), 'Й': ('И', accents.breve, 0),
    'Ї': ('I', accents.dieresis, 0), 'Ў': ('У', accents.breve, 2.0),
    'Ѓ': ('Γ', accents.acute, -3.0), 'Ќ': ('K', accents.acute, -2.0),
    'ё': ('e', accents.dieresis, 0), 'й': ('и', accents.breve, 0),
    'ї': ('ı', accents.dieresis, 0), 'ў': ('y', accents.breve, 0),
    'ѓ': ('г', accents.acute, -2.0), 'ќ': ('к', accents.acute, -2.0),
}


def register_marked():
    for ch, (base, mark, shift) in MARKED.items():
        GLYPHS[ch] = (lambda b, m, s: lambda: accents.compose(b, m, s))(base, mark, shift)
        accents.BASE_OF[ch] = accents.BASE_OF.get(base, base)


register_marked()
