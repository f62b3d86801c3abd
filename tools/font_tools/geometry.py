"""Plane geometry on (x, y) tuples for the font generators: vector sums,
lines for placing stroke edges, and areas and inside tests of polylines."""

import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, s):
    return (a[0] * s, a[1] * s)


def length(a):
    return math.hypot(a[0], a[1])


def unit(a):
    d = length(a)
    return (a[0] / d, a[1] / d)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


class Line:
    """An infinite line through p in direction d, for placing stroke edges."""

    def __init__(self, p, q):
        self.p = p
        self.d = unit(sub(q, p))

    def offset(self, dist):
        """The parallel line dist units to the left of the direction."""
        n = (-self.d[1], self.d[0])
        p = add(self.p, mul(n, dist))
        return Line(p, add(p, self.d))

    def at_y(self, y):
        t = (y - self.p[1]) / self.d[1]
        return (self.p[0] + self.d[0] * t, y)

    def at_x(self, x):
        t = (x - self.p[0]) / self.d[0]
        return (x, self.p[1] + self.d[1] * t)

    def meet(self, other):
        det = self.d[0] * other.d[1] - self.d[1] * other.d[0]
        w = sub(other.p, self.p)
        t = (w[0] * other.d[1] - w[1] * other.d[0]) / det
        return add(self.p, mul(self.d, t))


def flatten_pieces(pieces, steps=12):
    """Straight edges ('L', a, b) and quadratic pieces ('Q', p0, p1, p2) as a
    closed polyline, each quadratic cut into steps straight parts."""
    pts = []
    for pc in pieces:
        if pc[0] == 'L':
            pts.append(pc[1])
        else:
            _, a, b, c = pc
            for k in range(steps):
                t = k / steps
                pts.append(lerp(lerp(a, b, t), lerp(b, c, t), t))
    return pts


def signed_area(pts):
    """Positive for an anticlockwise polyline."""
    s = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        s += x0 * y1 - x1 * y0
    return s / 2


def interior_probe(pts, depth):
    """A point just inside a closed polyline, next to its longest edge: at
    most depth in from the middle of that edge."""
    area = signed_area(pts)
    best, bi = -1.0, 0
    n = len(pts)
    for i in range(n):
        d = length(sub(pts[(i + 1) % n], pts[i]))
        if d > best:
            best, bi = d, i
    a, b = pts[bi], pts[(bi + 1) % n]
    m = lerp(a, b, 0.5)
    u = unit(sub(b, a))
    inward = (-u[1], u[0]) if area > 0 else (u[1], -u[0])
    return add(m, mul(inward, min(depth, best / 4)))


def point_in(pts, x, y):
    """Whether (x, y) lies inside the closed polyline (even-odd rule)."""
    inside = False
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        if (y0 < y <= y1) or (y1 < y <= y0):
            xc = (y - y0) / (y1 - y0) * (x1 - x0) + x0
            if xc < x:
                inside = not inside
    return inside
