"""Loops made of spline control points, and the transforms of a loop of
records ('P', x, y), ('C', x, y) and the like. Records without coordinates
(an automatic arc, ('A',)) pass through unchanged."""

import math

from font_tools.geometry import length, sub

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


def fit_corner_radii(corners, r_in, r_out, hair):
    """Shrinks, in place, the rounding radii of a loop's corners (x, y, ...)
    where the outgoing radius of one corner and the incoming radius of the
    next would overlap along their edge, leaving a hair between the two."""
    n = len(corners)
    for i in range(n):
        j = (i + 1) % n
        room = length(sub(corners[j][:2], corners[i][:2])) - hair
        if r_out[i] + r_in[j] > room:
            scale = room / (r_out[i] + r_in[j])
            r_out[i] *= scale
            r_in[j] *= scale
