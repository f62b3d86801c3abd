"""The film-company face: wide, high-contrast capitals with bracketed serifs
for a studio name cast in polished metal, and a lower case, figures and
punctuation in the same manner for the suffix line.

Every glyph is drawn in the letter cell, x from -16 at its left edge, y from
-16 (the baseline) to 16 (the cap line). Stems are heavy, horizontal strokes
and hairlines light; every serif joins its stem through a centred-arc bracket.
What the outlines give the layout:
  - a letter with a serif or bar lying on y = -16 has a flat bottom and is
    bent onto the base arc; a round or pointed bottom (O, V, ...) stops just
    short of a flat edge (a hair-thin tangent edge), so it is fitted instead;
  - the same on y = 16 decides how a suffix letter meets the inner arc.

Each entry of GLYPHS maps a character to a function returning a Glyph: its
header and its sections, each a list of loops. Overlapping strokes go into
separate sections; loops within one section combine by the even-odd rule.
"""

from font_tools.registry import registrar
from outline import Line, poly, rect, oval, spline, moved, mirrored_x, mirrored_y, scaled, rotated

BASE, CAP = -16.0, 16.0
STEM = 7.0        # heavy vertical stem
THIN = 3.4        # hairline (thin diagonals and thin stems)
BAR = 4.0         # horizontal bar, centred on the letter's middle line
SERIF = 3.0       # serif slab height
REACH = 3.6       # how far a serif reaches past its stem
BRACKET = 2.4     # bracket radius where a serif joins its stem
ROUND = 6.0       # outer corner radius of rounded strokes

GLYPHS = {}
glyph = registrar(GLYPHS)


class Glyph:
    def __init__(self, sections, low=0.0, high=0.0, weight=1.0, tighten=0.0, overshoot=0):
        self.sections = sections
        self.header = (low, high, weight, tighten, overshoot)


# ---------------------------------------------------------------- stems

def serif_stem(x0, x1, foot=True, head=True, reach_l=REACH, reach_r=REACH,
               y0=BASE, y1=CAP):
    """A vertical stem from x0 to x1 with bracketed slab serifs at the foot
    and the head: one loop, the shape of I."""
    s, b = SERIF, BRACKET
    pts = []
    if foot:
        pts += [(x0 - reach_l, y0), (x1 + reach_r, y0), (x1 + reach_r, y0 + s),
                (x1, y0 + s, 'b', b)]
    else:
        pts += [(x0, y0), (x1, y0)]
    if head:
        pts += [(x1, y1 - s, 'b', b), (x1 + reach_r, y1 - s), (x1 + reach_r, y1),
                (x0 - reach_l, y1), (x0 - reach_l, y1 - s), (x0, y1 - s, 'b', b)]
    else:
        pts += [(x1, y1), (x0, y1)]
    if foot:
        pts += [(x0, y0 + s, 'b', b), (x0 - reach_l, y0 + s)]
    return poly(*pts)


# ================================================================ letters

from capitals import *  # noqa: E402,F401,F403
from lowercase import *  # noqa: E402,F401,F403
from figures import *  # noqa: E402,F401,F403
from accents import *  # noqa: E402,F401,F403
import greek  # noqa: E402,F401
import cyrillic  # noqa: E402,F401


