"""The spline outline stream the fonts' tables hold (geometry/outline_stream.h
describes it): its marker values, the values a loop record is written as, and
the rounding of records before they are written."""

END, PART, SECTION, LOOP, AUTO_ARC, CENTRED_ARC, CONTROL = -993, -994, -995, -996, -997, -998, -999


def record_values(r):
    """The values of one loop record: ('A',) an automatic arc, ('R', cx, cy)
    a centred arc, ('C', x, y) a control point, any other (tag, x, y) a plain
    point."""
    if r[0] == 'A':
        return [AUTO_ARC]
    if r[0] == 'R':
        return [CENTRED_ARC, r[1], r[2]]
    if r[0] == 'C':
        return [CONTROL, r[1], r[2]]
    return [r[1], r[2]]


def rounded(loop, places):
    """The loop with its coordinates rounded to places decimals (never -0)."""
    return [r if r[0] == 'A' else (r[0], round(r[1], places) + 0.0, round(r[2], places) + 0.0)
            for r in loop]
