"""Proof sheets of the title font as PNG pictures: each glyph is filled the
way the title shows it (a yellow band around a black core, decorations solid
yellow) on a dark sky, with the baseline and the two band lines marked."""

import struct
import zlib

import outline as ol

SKY = (24, 26, 52)
INK = (255, 223, 0)
CORE = (0, 0, 0)
GUIDE = (70, 90, 140)


def crossings(polys, y):
    xs = []
    for pts in polys:
        n = len(pts)
        for i in range(n):
            x0, y0 = pts[i]
            x1, y1 = pts[(i + 1) % n]
            if (y0 < y <= y1) or (y1 < y <= y0):
                xs.append((y - y0) / (y1 - y0) * (x1 - x0) + x0)
    xs.sort()
    return xs


def inside(xs, x):
    k = 0
    for c in xs:
        if c < x:
            k += 1
        else:
            break
    return k % 2 == 1


def write_png(path, w, h, rows):
    raw = b''.join(b'\x00' + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def sheet(glyphs, path, scale=2.0, cols=10):
    cell_w, cell_h = int(110 * scale), int(110 * scale)
    rows_n = (len(glyphs) + cols - 1) // cols
    w, h = cell_w * cols, cell_h * rows_n
    img = [[c for _ in range(w) for c in SKY] for _ in range(h)]
    for gi, g in enumerate(glyphs):
        ox = (gi % cols) * cell_w + int(8 * scale)
        oy = (gi // cols) * cell_h + int(84 * scale)     # pixel row of y = 0
        outl = [ol.flatten(loop) for loop in g.loops]
        core_loops = g.loops if g.deco is None else g.loops[:g.deco]
        cores = [ol.flatten(ol.core_loop(loop)) for loop in core_loops]
        for gy in (0.0, 17.6, 36.4, 54.0):
            py = oy - int(round(gy * scale))
            for px in range((gi % cols) * cell_w, (gi % cols + 1) * cell_w - 2):
                img[py][px * 3:px * 3 + 3] = GUIDE
        for py in range((gi // cols) * cell_h, (gi // cols + 1) * cell_h):
            y = (oy - py - 0.5) / scale + 1e-6
            xs = crossings(outl, y)
            if not xs:
                continue
            cs = crossings(cores, y)
            for px in range(max(0, ox + int(xs[0] * scale) - 1),
                            min(w, ox + int(xs[-1] * scale) + 2)):
                x = (px - ox + 0.5) / scale
                if inside(xs, x):
                    img[py][px * 3:px * 3 + 3] = CORE if inside(cs, x) else INK
    write_png(path, w, h, img)
