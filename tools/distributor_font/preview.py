"""Proof sheets of the distributor font as PNG pictures.

  glyph sheets    every glyph as drawn, with the baseline, the cap line and
                  the left side marked;
  squeezed sheet  every glyph squeezed as the monument shows it, its face
                  framed by the bevel band built the way the monument builds
                  it (each edge moved inwards, neighbours joined where the
                  moved copies meet), so that spikes from sharp points show;
  monument        sample words in rows as the monument stacks them.
"""

import math
import struct
import zlib

import outline as ol

SKY = (14, 16, 30)
FACE = (196, 136, 40)
GUIDE = (60, 80, 130)
INK = (235, 225, 200)
BEVEL_RGB = (255, 170, 50)


class Image:
    def __init__(self, w, h, colour=SKY):
        self.w, self.h = w, h
        self.px = bytearray(bytes(colour) * (w * h))

    def hline(self, y, x0, x1, colour):
        if 0 <= y < self.h:
            x0, x1 = max(0, x0), min(self.w, x1)
            if x1 > x0:
                self.px[(y * self.w + x0) * 3:(y * self.w + x1) * 3] = bytes(colour) * (x1 - x0)

    def vline(self, x, y0, y1, colour):
        for y in range(max(0, y0), min(self.h, y1)):
            self.px[(y * self.w + x) * 3:(y * self.w + x) * 3 + 3] = bytes(colour)

    def fill(self, polys, colour):
        """Fills closed polylines (pixel coordinates) by the even-odd rule."""
        pts = [p for poly in polys for p in poly]
        if not pts:
            return
        y0 = max(0, int(min(p[1] for p in pts)))
        y1 = min(self.h - 1, int(max(p[1] for p in pts)) + 1)
        edges = []
        for poly in polys:
            n = len(poly)
            for i in range(n):
                a, b = poly[i], poly[(i + 1) % n]
                if a[1] != b[1]:
                    edges.append((a, b))
        for py in range(y0, y1 + 1):
            y = py + 0.5
            xs = []
            for a, b in edges:
                if (a[1] <= y < b[1]) or (b[1] <= y < a[1]):
                    xs.append(a[0] + (y - a[1]) / (b[1] - a[1]) * (b[0] - a[0]))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                self.hline(py, int(math.ceil(xs[k] - 0.5)), int(math.ceil(xs[k + 1] - 0.5)),
                           colour)

    def save(self, path):
        raw = b''.join(b'\x00' + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3])
                       for y in range(self.h))

        def chunk(tag, data):
            c = struct.pack('>I', len(data)) + tag + data
            return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)

        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h,
                                                                  8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


def placed(loop_pts, ox, oy, sx, sy):
    """Glyph units to pixels: glyph (x, y) at ox + (x + 1) sx, oy - (y + 1) sy."""
    return [(ox + (x + 1) * sx, oy - (y + 1) * sy) for x, y in loop_pts]


def bevel_quads(pts, d):
    """The bevel band of one closed polyline (y up), as (quad, shade) pairs:
    each edge with its copy moved d to the right of its direction, the ends
    joined where the moved copies of neighbouring edges meet."""
    n = len(pts)
    out = []

    def moved_line(a, b):
        u = ol.unit(ol.sub(b, a))
        nrm = (u[1] * d, -u[0] * d)
        return ol.add(a, nrm), ol.add(b, nrm)

    def joint(a, b, c):
        p, q = moved_line(a, b)
        r, s = moved_line(b, c)
        u, v = ol.sub(q, p), ol.sub(s, r)
        if abs(u[0] * v[1] - u[1] * v[0]) < 1e-12:
            return q
        return ol.meet(p, q, r, s)

    clean = [pts[i] for i in range(n) if ol.length(ol.sub(pts[i], pts[(i + 1) % n])) > 1e-9]
    n = len(clean)
    if n < 3:
        return out
    for i in range(n):
        a, p, e, c = clean[i - 1], clean[i], clean[(i + 1) % n], clean[(i + 2) % n]
        p2, e2 = joint(a, p, e), joint(p, e, c)
        u = ol.unit(ol.sub(e, p))
        f = math.acos(max(-1.0, min(1.0, u[0]))) / math.pi
        out.append(([p, e, e2, p2], 0.95 * f * f + 0.05))
    return out


def draw_glyph(img, g, ox, oy, sx, sy, bevel=0.0, face=FACE):
    """Draws g with its baseline-left corner (glyph -1, -1) at pixel (ox, oy)."""
    flats = [ol.flatten(loop, 8) for loop in g.loops]
    img.fill([placed(f, ox, oy, sx, sy) for f in flats], face)
    if bevel <= 0:
        return
    for f in flats:
        if abs(ol.signed_area(f)) < 1e-12:
            continue
        up = [((x + 1) * sx, (y + 1) * sy) for x, y in f]
        for quad, shade in bevel_quads(up, bevel):
            level = min(1.0, 3.5 * 0.75 * shade)
            colour = tuple(int(c * level) for c in BEVEL_RGB)
            img.fill([[(ox + x, oy - y) for x, y in quad]], colour)


def glyph_sheet(glyphs, path, unit=36, cols=10):
    cell_w, cell_h = int(unit * 3.6), int(unit * 3.8)
    rows = (len(glyphs) + cols - 1) // cols
    img = Image(cell_w * cols, cell_h * rows)
    for k, g in enumerate(glyphs):
        cx, cy = (k % cols) * cell_w, (k // cols) * cell_h
        ox, oy = cx + int(unit * 0.5), cy + int(unit * 2.8)
        for gy in (-1, 1):
            img.hline(oy - int((gy + 1) * unit), cx + 2, cx + cell_w - 2, GUIDE)
        img.vline(ox, cy + 4, cy + cell_h - 4, GUIDE)
        draw_glyph(img, g, ox, oy, unit, unit)
    img.save(path)


def squeezed_sheet(glyphs, path, height=150, squeeze=6.0, bevel=4.0, cols=40):
    sy = height / 2
    sx = sy / squeeze
    cell_w, cell_h = int(sx * 3.2) + 8, int(height * 1.7)
    rows = (len(glyphs) + cols - 1) // cols
    img = Image(cell_w * cols, cell_h * rows)
    for k, g in enumerate(glyphs):
        cx, cy = (k % cols) * cell_w, (k // cols) * cell_h
        ox, oy = cx + 4, cy + int(height * 1.35)
        draw_glyph(img, g, ox, oy, sx, sy, bevel)
    img.save(path)


def monument(by_char, rows_text, path, width=1800, bevel=4.0):
    """The words stacked as the monument stacks them: each row squeezed to
    the same width, upper rows taller."""
    rows = []
    for text in rows_text:
        gs = [by_char.get(ch, by_char['\0']) for ch in text]
        rows.append((gs, sum(g.width() + 0.125 for g in gs)))
    n = len(rows)
    raw = [2.3 - 1.3 * i / (n - 1) if n > 1 else 1.0 for i in range(n)]
    row_w = width * 0.8
    unit = row_w / 2                      # pixels per monument unit
    heights = [r * min(1.0, 2 / w) for r, (_, w) in zip(raw, rows)]
    total = sum(heights)
    heights = [h * (2 - 0.055 - 0.03667 * (n - 1)) / total * unit for h in heights]
    img = Image(width, int(unit * 2.3))
    y = unit * 0.15
    for k, ((gs, w), h) in enumerate(zip(rows, heights)):
        scale = min(1.0, 2 / w)
        # The row's band holds its glyphs from their highest to their lowest
        # point, so accents and tails make the whole row smaller.
        top = max([1.0] + [y for g in gs for _, y in g.points()])
        bottom = min([-1.0] + [y for g in gs for _, y in g.points()])
        sx = scale * unit
        sy = h / (top - bottom)
        x = (width - w * sx) / 2
        base = y + (top + 1) * sy
        for g in gs:
            draw_glyph(img, g, x, base, sx, sy, bevel)
            x += (g.width() + 0.125) * sx
        oy = y + h
        y = oy + (0.03667 + (0.055 if k == 0 else 0)) * unit
        img.hline(int(oy + 3), int((width - row_w) / 2) - 10, int((width + row_w) / 2) + 10,
                  GUIDE)
    img.save(path)
