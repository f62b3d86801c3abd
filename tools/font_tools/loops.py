"""Loops made of spline control points, and the transforms of a loop of
records ('P', x, y), ('C', x, y) and the like. Records without coordinates
(an automatic arc, ('A',)) pass through unchanged."""

import math

# How far along a corner's tangents the two quadratic pieces of a rounded
# corner put their control points (tan 22.5 degrees, a close quarter circle).
ARC_FACTOR = 0.41421356


def ellipse(cx, cy, rx, ry=None):
    """An ellipse as eight spline control points (the tangent octagon)."""
    ry = rx if ry is None else ry
    k = ARC_FACTOR
    pts = [(k, 1), (1, k), (1, -k), (k, -1), (-k, -1), (-1, -k), (-1, k), (-k, 1)]
    return [('C', cx + rx * a, cy + ry * b) for a, b in pts]


def spline(*points):
    """A closed loop of spline control points: a smooth curve that touches
    the midpoints of the control polygon's sides."""
    return [('C', x, y) for x, y in points]


def moved(loop, dx, dy):
    return [r if r[0] == 'A' else (r[0], r[1] + dx, r[2] + dy) for r in loop]


def scaled(loop, sx, sy, cx=0.0, cy=0.0):
    return [r if r[0] == 'A' else (r[0], cx + (r[1] - cx) * sx, cy + (r[2] - cy) * sy)
            for r in loop]


def mirrored_x(loop, axis):
    """Mirror about the vertical line x = axis (reverses the direction; each
    font's assembly puts every loop back into its proper direction)."""
    return [r if r[0] == 'A' else (r[0], 2 * axis - r[1], r[2]) for r in loop]


def mirrored_y(loop, axis):
    return [r if r[0] == 'A' else (r[0], r[1], 2 * axis - r[2]) for r in loop]


def rotated(loop, angle_deg, cx, cy):
    a = math.radians(angle_deg)
    c, s = math.cos(a), math.sin(a)
    out = []
    for r in loop:
        if r[0] == 'A':
            out.append(r)
            continue
        x, y = r[1] - cx, r[2] - cy
        out.append((r[0], cx + x * c - y * s, cy + x * s + y * c))
    return out
