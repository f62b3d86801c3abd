"""Outline building blocks for the film-company font: loops of records,
polygons whose corners are sharp, rounded by automatic arcs or bracketed by
centred arcs, spline curves, and the cut of a loop into straight edges and
quadratic pieces that the checks and the crossing counts use.

Glyph units: x to the right, y up; the cell runs from x = -16 at its left
edge and from y = -16 (bottom) to y = 16 (top).

A loop is a list of records:
  ('P', x, y)      plain point (on the outline)
  ('C', x, y)      spline control point (off the outline)
  ('A',)           automatic arc: a rounded corner from the plain point
                   before it to the plain point after it, tangent to the
                   straight edges on both sides
  ('R', cx, cy)    centred arc about (cx, cy) from the plain point before it
                   to the plain point after it
"""

import math

# Shared with the other fonts; the glyph files take them from here.
from font_tools.geometry import (Line, add, flatten_pieces, length, lerp, mul,  # noqa: F401
                                signed_area, sub, unit)
from font_tools.loops import (ARC_FACTOR, mirrored_x, mirrored_y, moved, rotated,  # noqa: F401
                              fit_corner_radii, scaled, spline)

# Gap left between the end of one rounded corner and the start of the next
# when the two radii use up a whole edge: the two points a hair apart still
# tell the arcs which way the edge runs, and an edge this short never counts
# as a flat top or bottom.
HAIR = 0.002


# ---------------------------------------------------------------- vectors

def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def meet(p, d, q, e):
    """Intersection of the line through p along d with the line through q along e."""
    t = cross(sub(q, p), e) / cross(d, e)
    return add(p, mul(d, t))


# ---------------------------------------------------------------- shapes

def poly(*corners):
    """A loop through the given corners. A corner is
      (x, y)                a sharp corner;
      (x, y, r)             rounded by an automatic arc that starts r before
                            the corner and ends r after it;
      (x, y, r_in, r_out)   the same with different lengths on both edges;
      (x, y, 'b', r)        bracketed: a concave corner filled by a centred
                            arc tangent to both edges r from the corner (the
                            join of a stem and its serif);
      (x, y, 'c')           a spline control point (its neighbours should be
                            sharp corners, as the arcs' rules demand).
    Rounding radii that would overlap along an edge are shrunk to fit."""
    cs = []
    for c in corners:
        if len(c) == 2:
            cs.append((c[0], c[1], 'a', 0.0, 0.0))
        elif len(c) == 3 and c[2] == 'c':
            cs.append((c[0], c[1], 'c', 0.0, 0.0))
        elif len(c) == 3:
            cs.append((c[0], c[1], 'a', c[2], c[2]))
        elif c[2] == 'b':
            cs.append((c[0], c[1], 'b', c[3], c[3]))
        else:
            cs.append((c[0], c[1], 'a', c[2], c[3]))
    n = len(cs)
    r_in = [c[3] for c in cs]
    r_out = [c[4] for c in cs]
    fit_corner_radii(cs, r_in, r_out, HAIR)
    loop = []
    for i in range(n):
        c = cs[i][:2]
        if cs[i][2] == 'c':
            loop.append(('C', c[0], c[1]))
            continue
        if r_in[i] <= 0 and r_out[i] <= 0:
            loop.append(('P', c[0], c[1]))
            continue
        prev = cs[(i - 1) % n][:2]
        nxt = cs[(i + 1) % n][:2]
        d_in = unit(sub(prev, c))
        d_out = unit(sub(nxt, c))
        a = add(c, mul(d_in, r_in[i]))
        b = add(c, mul(d_out, r_out[i]))
        if cs[i][2] == 'b':
            # The centre lies where the normals at both tangent points meet.
            centre = meet(a, (-d_in[1], d_in[0]), b, (-d_out[1], d_out[0]))
            loop += [('P', a[0], a[1]), ('R', centre[0], centre[1]), ('P', b[0], b[1])]
        else:
            loop += [('P', a[0], a[1]), ('A',), ('P', b[0], b[1])]
    return loop


def rect(x0, y0, x1, y1):
    return poly((x0, y0), (x0, y1), (x1, y1), (x1, y0))


def oval(x0, y0, x1, y1, flat=HAIR):
    """An oval inside the box, its four quarters automatic arcs: the sides
    are hair-thin straight edges at the extremes, so it has no flat edge."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    h = flat / 2
    return [('P', cx - h, y0), ('P', cx + h, y0), ('A',),
            ('P', x1, cy - h), ('P', x1, cy + h), ('A',),
            ('P', cx + h, y1), ('P', cx - h, y1), ('A',),
            ('P', x0, cy + h), ('P', x0, cy - h), ('A',)]


# ---------------------------------------------------------------- pieces

def corner_arc(p1, c, p2):
    k = ARC_FACTOR
    q1 = add(p1, mul(sub(c, p1), k))
    q2 = add(p2, mul(sub(c, p2), k))
    m = lerp(q1, q2, 0.5)
    return [('Q', p1, q1, m), ('Q', m, q2, p2)]


def auto_arc(p0, p1, p2, p3):
    """The two quadratic pieces of a rounded corner from p1 to p2, tangent to
    the lines p0-p1 and p2-p3 (a straight chord when they are parallel)."""
    d1, d2 = sub(p1, p0), sub(p2, p3)
    if abs(cross(d1, d2)) < 1e-12:
        return [('L', p1, p2)]
    return corner_arc(p1, meet(p1, d1, p2, d2), p2)


def centred_arc(p1, centre, p2):
    t1 = (-(p1[1] - centre[1]), p1[0] - centre[0])
    t2 = (-(p2[1] - centre[1]), p2[0] - centre[0])
    if abs(cross(t1, t2)) < 1e-12:
        return [('L', p1, p2)]
    return corner_arc(p1, meet(p1, t1, p2, t2), p2)


def pieces(loop):
    """The loop's straight edges ('L', a, b) and quadratic pieces
    ('Q', p0, p1, p2), in stored order."""
    n = len(loop)
    out = []

    def pt(r):
        return (r[1], r[2])

    for i, r in enumerate(loop):
        nxt = loop[(i + 1) % n]
        if r[0] in 'AR':
            continue
        cur = pt(r)
        if r[0] == 'P':
            if nxt[0] == 'P':
                out.append(('L', cur, pt(nxt)))
            elif nxt[0] == 'A':
                p0 = pt(loop[(i - 1) % n])
                p2 = pt(loop[(i + 2) % n])
                p3 = pt(loop[(i + 3) % n])
                out += auto_arc(p0, cur, p2, p3)
            elif nxt[0] == 'R':
                out += centred_arc(cur, pt(nxt), pt(loop[(i + 2) % n]))
            continue
        prev = loop[(i - 1) % n]
        start = pt(prev) if prev[0] == 'P' else lerp(pt(prev), cur, 0.5)
        end = pt(nxt) if nxt[0] == 'P' else lerp(cur, pt(nxt), 0.5)
        out.append(('Q', start, cur, end))
    return out


def flatten(loop, steps=12):
    """The loop as a closed polyline."""
    return flatten_pieces(pieces(loop), steps)


def crossings(loop, y):
    """x values where the horizontal line at y crosses the loop's pieces,
    by the same rules as the program (edges half-open, piece ends inclusive)."""
    xs = []
    for pc in pieces(loop):
        if pc[0] == 'L':
            (x0, y0), (x1, y1) = pc[1], pc[2]
            if (y0 < y <= y1) or (y1 < y <= y0):
                xs.append((y - y0) / (y1 - y0) * (x1 - x0) + x0)
            continue
        (x0, y0), (x1, y1), (x2, y2) = pc[1], pc[2], pc[3]
        a2 = 2 * (y0 - 2 * y1 + y2)
        if a2 == 0:
            y1 += 0.0001
            a2 -= 0.0004
        disc = (2 * (y1 - y0)) ** 2 - 2 * a2 * (y0 - y)
        if disc < 0:
            continue
        for t in ((2 * (y0 - y1) + math.sqrt(disc)) / a2, (2 * (y0 - y1) - math.sqrt(disc)) / a2):
            if 0 <= t <= 1:
                xa = x0 + t * (x1 - x0)
                xb = x1 + t * (x2 - x1)
                xs.append(xa + t * (xb - xa))
    return xs


