"""Outline building blocks for the title font: loops of records, shapes made
of rectangles, polygons with rounded corners, spline curves and strokes, and
the walk that turns records into straight edges and quadratic pieces.

Glyph units: x to the right, y up, baseline 0, cap line 54, left side x = 0.

A loop is a list of records:
  ('P', x, y)  plain point (on the outline)
  ('C', x, y)  spline control point (off the outline)
  ('A',)       automatic arc: a rounded corner from the plain point before it
               to the plain point after it, tangent to the edges on both sides
"""

# Shared with the other fonts; the glyph files take them from here.
from font_tools.geometry import (Line, add, flatten_pieces, interior_probe, length, lerp, mul,  # noqa: F401
                                point_in, signed_area, sub, unit)
from font_tools.loops import (ARC_FACTOR, ellipse, mirrored_x, mirrored_y, moved,  # noqa: F401
                              fit_corner_radii, rotated, scaled, spline)

# Gap left between the end of one rounded corner and the start of the next
# when the two radii use up a whole edge: the two points a hair apart still
# tell the arcs which way the edge runs.
HAIR = 0.002


# ---------------------------------------------------------------- geometry

def stroke(p, q, thickness):
    """The two edge lines of a straight stroke whose centre line runs from p
    to q: (left edge, right edge) as seen walking from p to q."""
    centre = Line(p, q)
    return centre.offset(thickness / 2), centre.offset(-thickness / 2)


# ---------------------------------------------------------------- shapes

def poly(*corners):
    """A loop through the given corners. A corner is (x, y) for a sharp
    corner, (x, y, r) for one rounded with radius r along both edges, or
    (x, y, r_in, r_out) for different lengths along the incoming and the
    outgoing edge. Radii that would overlap along an edge are shrunk to fit."""
    cs = []
    for c in corners:
        if len(c) == 2:
            cs.append((c[0], c[1], 0.0, 0.0))
        elif len(c) == 3:
            cs.append((c[0], c[1], c[2], c[2]))
        else:
            cs.append(tuple(c))
    n = len(cs)
    r_in = [c[2] for c in cs]
    r_out = [c[3] for c in cs]
    fit_corner_radii(cs, r_in, r_out, HAIR)
    loop = []
    for i in range(n):
        c = cs[i][:2]
        if r_in[i] <= 0 and r_out[i] <= 0:
            loop.append(('P', c[0], c[1]))
            continue
        prev = cs[(i - 1) % n][:2]
        nxt = cs[(i + 1) % n][:2]
        a = add(c, mul(unit(sub(prev, c)), r_in[i]))
        b = add(c, mul(unit(sub(nxt, c)), r_out[i]))
        loop += [('P', a[0], a[1]), ('A',), ('P', b[0], b[1])]
    return loop


def rect(x0, y0, x1, y1):
    return poly((x0, y0), (x0, y1), (x1, y1), (x1, y0))


def rrect(x0, y0, x1, y1, r, ry=None):
    """A rectangle with all four corners rounded: r along the horizontal
    edges and ry (default r) along the vertical ones. r may also be a list of
    four (rx, ry) pairs for the corners bottom-left, top-left, top-right,
    bottom-right; (0, 0) keeps a corner sharp."""
    if isinstance(r, (int, float)):
        ry = r if ry is None else ry
        r = [(r, ry)] * 4
    bl, tl, tr, br = r
    # Walking up the left side: at bottom-left the incoming edge is the
    # bottom (horizontal), at top-left the incoming edge is vertical.
    return poly((x0, y0, bl[0], bl[1]), (x0, y1, tl[1], tl[0]),
                (x1, y1, tr[0], tr[1]), (x1, y0, br[1], br[0]))


def spline_stroke(centre, thickness):
    """A smooth stroke of about the given thickness along a centre polyline,
    with rounded ends: the control points run along one side and back."""
    h = thickness / 2
    left, right = [], []
    n = len(centre)
    for i in range(n):
        a = centre[max(i - 1, 0)]
        b = centre[min(i + 1, n - 1)]
        d = unit(sub(b, a))
        nrm = (-d[1], d[0])
        left.append(add(centre[i], mul(nrm, h)))
        right.append(add(centre[i], mul(nrm, -h)))
    d0 = unit(sub(centre[1], centre[0]))
    d1 = unit(sub(centre[-1], centre[-2]))
    cap0 = add(centre[0], mul(d0, -h))
    cap1 = add(centre[-1], mul(d1, h))
    pts = [cap0] + left + [cap1] + right[::-1]
    return spline(*pts)


# ---------------------------------------------------------------- pieces

def auto_arc(p0, p1, p2, p3):
    """The two quadratic pieces of a rounded corner from p1 to p2, tangent to
    the lines p0-p1 and p2-p3."""
    d = length(sub(p1, p0))
    c = (p0[0] - p1[0]) / d
    s = (p1[1] - p0[1]) / d

    def rot(v):
        return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)

    a = rot(sub(p2, p1))
    b = rot(sub(p3, p1))
    w = a[1] / (b[1] - a[1])
    x = a[0] + (a[0] - b[0]) * w
    q1 = add(p1, mul(sub(p1, p0), ARC_FACTOR * (-x / d)))
    q2 = add(p2, mul(sub(p2, p3), ARC_FACTOR * w))
    m = lerp(q1, q2, 0.5)
    return [('Q', p1, q1, m), ('Q', m, q2, p2)]


def pieces(loop):
    """The loop's straight edges ('L', a, b) and quadratic pieces
    ('Q', p0, p1, p2), in stored order."""
    return [pc for _, pc in indexed_pieces(loop)]


def indexed_pieces(loop):
    """pieces(), each with the index of the record it starts from."""
    n = len(loop)
    out = []
    for i, r in enumerate(loop):
        nxt = loop[(i + 1) % n]
        if r[0] == 'A':
            continue
        cur = (r[1], r[2])
        if r[0] == 'P':
            if nxt[0] == 'P':
                out.append((i, ('L', cur, (nxt[1], nxt[2]))))
            elif nxt[0] == 'A':
                p0 = loop[(i - 1) % n]
                p2 = loop[(i + 2) % n]
                p3 = loop[(i + 3) % n]
                out += [(i, pc) for pc in auto_arc((p0[1], p0[2]), cur, (p2[1], p2[2]),
                                                    (p3[1], p3[2]))]
            continue
        prev = loop[(i - 1) % n]
        start = (prev[1], prev[2]) if prev[0] == 'P' else lerp((prev[1], prev[2]), cur, 0.5)
        end = (nxt[1], nxt[2]) if nxt[0] == 'P' else lerp(cur, (nxt[1], nxt[2]), 0.5)
        out.append((i, ('Q', start, cur, end)))
    return out


def flatten(loop, steps=12):
    """The loop as a closed polyline."""
    return flatten_pieces(pieces(loop), steps)


def inset_point(p, a, c, d):
    """Moves p inwards by d given its neighbours a and c (either may be None
    for an automatic arc), the way the black core of a letter is built."""
    if a is None and c is None:
        return p
    if a is None:
        a = sub(mul(p, 2), c)
    if c is None:
        c = sub(mul(p, 2), a)
    la, lc = length(sub(p, a)), length(sub(c, p))
    if la == 0 or lc == 0:
        return p
    n = mul((p[1] - a[1], -(p[0] - a[0])), d / la)
    m = mul((c[1] - p[1], -(c[0] - p[0])), d / lc)
    pn, pm = add(p, n), add(p, m)
    if abs(pn[0] - pm[0]) < 1e-12 and abs(pn[1] - pm[1]) < 1e-12:
        return pn
    l1 = Line(add(a, n), pn)
    l2 = Line(pm, add(c, m))
    det = l1.d[0] * l2.d[1] - l1.d[1] * l2.d[0]
    if abs(det) < 1e-12:
        return p
    return l1.meet(l2)


def core_loop(loop, d=2.3):
    n = len(loop)
    out = []
    for i, r in enumerate(loop):
        if r[0] == 'A':
            out.append(r)
            continue
        pr, nx = loop[(i - 1) % n], loop[(i + 1) % n]
        a = None if pr[0] == 'A' else (pr[1], pr[2])
        c = None if nx[0] == 'A' else (nx[1], nx[2])
        q = inset_point((r[1], r[2]), a, c, d)
        out.append((r[0], q[0], q[1]))
    return out
