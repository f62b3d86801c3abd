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

from outline import poly, rect, box, cut, rnd, ellipse, moved, scaled, mirrored_x, mirrored_y

CAP = 100.0
W = 100.0          # width of most capitals
STEM = 34.0        # vertical stem, across
BAR = 16.0         # horizontal bar, up and down
MID0, MID1 = 42.0, 58.0   # the middle bar of E, F, H
SHOULDER = 34.0    # outer corner of round letters, along the horizontal edges
SHOULDER_Y = 26.0  # the same along the vertical edges
INNER = 8.0        # corner of round counters
FLAT = 10.0        # the flat that blunts a point, across

GLYPHS = {}


def glyph(chars):
    def register(fn):
        for ch in chars:
            GLYPHS[ch] = fn
        return fn
    return register


# ================================================================ capitals

@glyph('A')
def letter_a():
    half = FLAT * 2
    return [poly((0, 0), (50 - half, CAP), (50 + half, CAP), (W, 0), (W - STEM, 0),
                 (W - STEM - 5, 22), (STEM + 5, 22), (STEM, 0)),
            poly((STEM + 9, 22 + BAR), (W - STEM - 9, 22 + BAR), (50 + 3, 66), (50 - 3, 66))]


@glyph('E')
def letter_e():
    return [poly((0, 0), (0, CAP), (W, CAP), (W, CAP - BAR), (STEM, CAP - BAR), (STEM, MID1),
                 (W - 12, MID1), (W - 12, MID0), (STEM, MID0), (STEM, BAR), (W, BAR), (W, 0))]


@glyph('H')
def letter_h():
    return [poly((0, 0), (0, CAP), (STEM, CAP), (STEM, MID1), (W - STEM, MID1), (W - STEM, CAP),
                 (W, CAP), (W, 0), (W - STEM, 0), (W - STEM, MID0), (STEM, MID0), (STEM, 0))]


@glyph('I')
def letter_i():
    return [rect(0, 0, 37.5, CAP)]


@glyph('O')
def letter_o():
    return [box(0, 0, W, CAP, SHOULDER, SHOULDER_Y),
            box(STEM, BAR, W - STEM, CAP - BAR, INNER, INNER)]


@glyph('T')
def letter_t():
    x0 = (W - STEM) / 2
    return [poly((x0, 0), (x0, CAP - BAR), (0, CAP - BAR), (0, CAP), (W, CAP), (W, CAP - BAR),
                 (x0 + STEM, CAP - BAR), (x0 + STEM, 0))]


# ================================================================ accented capitals

# accented character: (base letter, accent function, horizontal shift)
COMPOSITES = {}


def can_compose(ch):
    return ch in COMPOSITES and COMPOSITES[ch][0] in GLYPHS


def composite(ch):
    base, accent, shift = COMPOSITES[ch]
    loops = GLYPHS[base]()
    return loops + accent(loops, shift)
