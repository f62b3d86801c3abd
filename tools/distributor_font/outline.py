"""Outline building blocks for the distributor font: loops of plain points
and spline control points, corners that are sharp, cut by a short flat or
rounded by a control point, and the walk that turns a loop into straight
edges and quadratic pieces.

Design units: x to the right, y up, baseline 0, cap line 100, left side 0.
The font assembly maps them onto the program's glyph units (x / 50 - 1,
y / 50 - 1), so a capital 100 wide is 2 glyph units wide.

A loop is a list of records:
  ('P', x, y)  plain point (on the outline)
  ('C', x, y)  spline control point (off the outline); two in a row imply an
               on-curve point at their midpoint
"""

# Shared with the other fonts; the glyph files take them from here.
from font_tools.geometry import (add, flatten_pieces, interior_probe, length, lerp, mul,  # noqa: F401
                                point_in, signed_area, sub, unit)
from font_tools.loops import (ellipse, mirrored_x, mirrored_y, moved, rotated,  # noqa: F401
                              scaled, spline)

# Least straight piece left between two corners that share an edge.
GAP = 2.0


# ---------------------------------------------------------------- geometry

def meet(p, q, r, s):
    """Where the line through p and q meets the line through r and s."""
    d1, d2 = sub(q, p), sub(s, r)
    det = d1[0] * d2[1] - d1[1] * d2[0]
    w = sub(r, p)
    t = (w[0] * d2[1] - w[1] * d2[0]) / det
    return add(p, mul(d1, t))


def along(p, q, dist):
    """The point dist from p towards q."""
    return add(p, mul(unit(sub(q, p)), dist))


# ---------------------------------------------------------------- corners

class Corner:
    """A corner of a polygon: kind 'sharp', 'cut' (a short flat from a point
    rin before the corner to a point rout after it) or 'round' (the same two
    points joined by a curve with the corner as its control point)."""

    def __init__(self, x, y, kind='sharp', rin=0.0, rout=None):
        self.p = (float(x), float(y))
        self.kind = kind
        self.rin = float(rin)
        self.rout = float(rin if rout is None else rout)


def cut(x, y, rin, rout=None):
    return Corner(x, y, 'cut', rin, rout)


def rnd(x, y, rin, rout=None):
    return Corner(x, y, 'round', rin, rout)


def poly(*corners):
    """A loop through the given corners; a plain (x, y) pair is a sharp
    corner. Cut and round corners take their lengths along the incoming and
    the outgoing edge."""
    cs = [c if isinstance(c, Corner) else Corner(c[0], c[1]) for c in corners]
    n = len(cs)
    rin = [c.rin if c.kind != 'sharp' else 0.0 for c in cs]
    rout = [c.rout if c.kind != 'sharp' else 0.0 for c in cs]
    # Corners that would use up an edge between them are shrunk to leave a
    # short straight piece, so that no edge has zero length.
    for i in range(n):
        j = (i + 1) % n
        room = length(sub(cs[j].p, cs[i].p)) - GAP
        if rout[i] + rin[j] > room:
            scale = max(room, 0.0) / (rout[i] + rin[j])
            rout[i] *= scale
            rin[j] *= scale
    loop = []
    for i, c in enumerate(cs):
        if c.kind == 'sharp':
            loop.append(('P', c.p[0], c.p[1]))
            continue
        prev, nxt = cs[(i - 1) % n].p, cs[(i + 1) % n].p
        a = along(c.p, prev, rin[i])
        b = along(c.p, nxt, rout[i])
        loop.append(('P', a[0], a[1]))
        if c.kind == 'round':
            loop.append(('C', c.p[0], c.p[1]))
        loop.append(('P', b[0], b[1]))
    return loop


def rect(x0, y0, x1, y1):
    return poly((x0, y0), (x0, y1), (x1, y1), (x1, y0))


def box(x0, y0, x1, y1, r, ry=None, kind='round'):
    """A rectangle whose four corners are rounded (or cut): r along the
    horizontal edges and ry along the vertical ones. r may also be a list of
    four (rx, ry) pairs for the corners bottom-left, top-left, top-right,
    bottom-right; (0, 0) keeps a corner sharp."""
    if isinstance(r, (int, float)):
        ry = r if ry is None else ry
        r = [(r, ry)] * 4
    make = rnd if kind == 'round' else cut

    def corner(x, y, rin, rout):
        return (x, y) if rin == 0 and rout == 0 else make(x, y, rin, rout)

    (blx, bly), (tlx, tly), (trx, try_), (brx, bry) = r
    # Walking up the left side: at the bottom-left corner the incoming edge
    # is the bottom, at the top-left corner it is the left side.
    return poly(corner(x0, y0, blx, bly), corner(x0, y1, tly, tlx),
                corner(x1, y1, trx, try_), corner(x1, y0, bry, brx))


# ---------------------------------------------------------------- pieces

def pieces(loop):
    """The loop's straight edges ('L', a, b) and quadratic pieces
    ('Q', p0, p1, p2), in stored order."""
    n = len(loop)
    out = []
    for i, r in enumerate(loop):
        cur = (r[1], r[2])
        nxt = loop[(i + 1) % n]
        if r[0] == 'P':
            if nxt[0] == 'P':
                out.append(('L', cur, (nxt[1], nxt[2])))
            continue
        prev = loop[(i - 1) % n]
        start = (prev[1], prev[2]) if prev[0] == 'P' else lerp((prev[1], prev[2]), cur, 0.5)
        end = (nxt[1], nxt[2]) if nxt[0] == 'P' else lerp(cur, (nxt[1], nxt[2]), 0.5)
        out.append(('Q', start, cur, end))
    return out


def flatten(loop, steps=12):
    """The loop as a closed polyline."""
    return flatten_pieces(pieces(loop), steps)


# ---------------------------------------------------------------- blocks

def blocks(rects, corners=None):
    """The outline of a union of axis-aligned rectangles (x0, y0, x1, y1), as
    loops: outer loops clockwise, holes anticlockwise. corners maps a corner
    point (x, y) to ('round' or 'cut', along the horizontal edge, along the
    vertical edge)."""
    corners = corners or {}
    xs = sorted({v for r in rects for v in (r[0], r[2])})
    ys = sorted({v for r in rects for v in (r[1], r[3])})

    def filled(i, j):
        if i < 0 or j < 0 or i >= len(xs) - 1 or j >= len(ys) - 1:
            return False
        cx, cy = (xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2
        return any(r[0] < cx < r[2] and r[1] < cy < r[3] for r in rects)

    # Directed boundary edges with the filled cell on their right.
    edges = {}
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            if not filled(i, j):
                continue
            x0, x1, y0, y1 = xs[i], xs[i + 1], ys[j], ys[j + 1]
            if not filled(i - 1, j):
                edges.setdefault((x0, y0), []).append((x0, y1))
            if not filled(i, j + 1):
                edges.setdefault((x0, y1), []).append((x1, y1))
            if not filled(i + 1, j):
                edges.setdefault((x1, y1), []).append((x1, y0))
            if not filled(i, j - 1):
                edges.setdefault((x1, y0), []).append((x0, y0))
    loops = []
    while edges:
        start = min(edges)
        pts = [start]
        cur = start
        while True:
            nxt = edges[cur].pop()
            if not edges[cur]:
                del edges[cur]
            if nxt == start:
                break
            pts.append(nxt)
            cur = nxt
        # Drop the points where the direction does not change.
        n = len(pts)
        keep = []
        for k in range(n):
            a, b, c = pts[k - 1], pts[k], pts[(k + 1) % n]
            if (a[0] == b[0] == c[0]) or (a[1] == b[1] == c[1]):
                continue
            keep.append(b)
        loops.append(keep)

    out = []
    for pts in loops:
        cs = []
        n = len(pts)
        for k, p in enumerate(pts):
            spec = corners.get(p)
            if spec is None:
                cs.append(p)
                continue
            kind, rh, rv = spec
            incoming_horizontal = pts[k - 1][1] == p[1]
            rin, rout = (rh, rv) if incoming_horizontal else (rv, rh)
            cs.append(Corner(p[0], p[1], kind, rin, rout))
        out.append(poly(*cs))
    return out
