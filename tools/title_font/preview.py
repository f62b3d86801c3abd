"""Proof sheets of the title font as PNG pictures: each glyph is filled the
way the title shows it (a yellow band around a black core, decorations solid
yellow) on a dark sky, with the baseline and the two band lines marked.

The pair sheet sets short words the way a title row joins them: facing bar
ends in the same band are dropped from outline and core alike, so the bars
run through the gap. Letters stand at a plain gap measured row by row,
close to what the title's kerning gives for the straight sides that join."""

import struct
import zlib

import outline as ol

SKY = (24, 26, 52)
INK = (255, 223, 0)
CORE = (0, 0, 0)
GUIDE = (70, 90, 140)
GAP = 3.44
INSET = 2.3


def segments(loops, dx=0.0, skip=(), steps=12):
    """The loops as straight segments shifted by dx, leaving out the straight
    edges that start at the (loop, record) pairs in skip."""
    out = []
    for li, loop in enumerate(loops):
        for ri, pc in ol.indexed_pieces(loop):
            if pc[0] == 'L':
                if (li, ri) in skip:
                    continue
                pts = [pc[1], pc[2]]
            else:
                _, a, b, c = pc
                pts = [ol.lerp(ol.lerp(a, b, k / steps), ol.lerp(b, c, k / steps), k / steps)
                       for k in range(steps + 1)]
            for p, q in zip(pts, pts[1:]):
                out.append((p[0] + dx, p[1], q[0] + dx, q[1]))
    return out


def crossings(segs, y):
    xs = []
    for x0, y0, x1, y1 in segs:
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


def core_loops(g):
    loops = g.loops if g.deco is None else g.loops[:g.deco]
    return [ol.core_loop(loop, INSET) for loop in loops]


def paint(img, x0, x1, oy, ox, scale, top, bottom, outl, cores):
    """Fills one block of pixel rows top .. bottom - 1 (glyph y = 0 at pixel
    row oy, glyph x = 0 at pixel column ox) from the two segment lists."""
    w = len(img[0]) // 3
    for py in range(top, bottom):
        y = (oy - py - 0.5) / scale + 1e-6
        xs = crossings(outl, y)
        if not xs:
            continue
        cs = crossings(cores, y)
        for px in range(max(x0, ox + int(xs[0] * scale) - 1),
                        min(x1, w, ox + int(xs[-1] * scale) + 2)):
            x = (px - ox + 0.5) / scale
            if inside(xs, x):
                img[py][px * 3:px * 3 + 3] = CORE if inside(cs, x) else INK


def guides(img, x0, x1, oy, scale):
    for gy in (0.0, 17.6, 36.4, 54.0):
        py = oy - int(round(gy * scale))
        for px in range(x0, x1):
            img[py][px * 3:px * 3 + 3] = GUIDE


def sheet(glyphs, path, scale=2.0, cols=10):
    cell_w, cell_h = int(110 * scale), int(110 * scale)
    rows_n = (len(glyphs) + cols - 1) // cols
    w, h = cell_w * cols, cell_h * rows_n
    img = [[c for _ in range(w) for c in SKY] for _ in range(h)]
    for gi, g in enumerate(glyphs):
        x0 = (gi % cols) * cell_w
        ox = x0 + int(8 * scale)
        oy = (gi // cols) * cell_h + int(84 * scale)     # pixel row of y = 0
        guides(img, x0, x0 + cell_w - 2, oy, scale)
        paint(img, x0, x0 + cell_w, oy, ox, scale, (gi // cols) * cell_h,
              (gi // cols + 1) * cell_h, segments(g.loops), segments(core_loops(g)))
    write_png(path, w, h, img)


def row_extent(segs, y, right):
    xs = crossings(segs, y)
    if not xs:
        return None
    return xs[-1] if right else xs[0]


def advance(a, b):
    """Width of a plus the gap, tightened row by row to the closest approach."""
    sa, sb = segments(a.loops), segments(b.loops)
    need = None
    for k in range(0, 541):
        y = -18.0 + k * 0.175 + 1e-6
        ra, lb = row_extent(sa, y, True), row_extent(sb, y, False)
        if ra is None or lb is None:
            continue
        d = ra - lb + GAP
        need = d if need is None else max(need, d)
    return need if need is not None else max(x for x, _ in a.points()) + GAP


def joined_skips(word, edges_of, record_of):
    """Per letter, the (loop, record) pairs of the bar ends its neighbours
    join away."""
    skips = []
    for k, g in enumerate(word):
        e = edges_of(g)
        prev = edges_of(word[k - 1]) if k > 0 else None
        nxt = edges_of(word[k + 1]) if k + 1 < len(word) else None
        s = set()
        for mine, theirs, other in (('topLeft', 'topRight', prev),
                                    ('bottomLeft', 'bottomRight', prev),
                                    ('topRight', 'topLeft', nxt),
                                    ('bottomRight', 'bottomLeft', nxt)):
            if other is not None and e[mine] >= 0 and other[theirs] >= 0:
                s.add(record_of(g, e[mine]))
        skips.append(s)
    return skips


def pair_sheet(words, path, edges_of, record_of, scale=2.5, line_width=640.0):
    """Words (lists of glyphs) set in rows, each joined as the title joins a
    row, wrapped at line_width glyph units."""
    placed, x, line = [], 0.0, 0
    for word in words:
        xs, wx = [], 0.0
        for k, g in enumerate(word):
            xs.append(wx)
            if k + 1 < len(word):
                wx += advance(g, word[k + 1])
        wx += max(p[0] for p in word[-1].points())
        if x > 0 and x + wx > line_width:
            x, line = 0.0, line + 1
        placed.append((word, [x + d for d in xs], line))
        x += wx + 24.0
    cell_h = int(100 * scale)
    w, h = int((line_width + 30) * scale), cell_h * (line + 1)
    img = [[c for _ in range(w) for c in SKY] for _ in range(h)]
    for ln in range(line + 1):
        outl, cores = [], []
        for word, xs, wl in placed:
            if wl != ln:
                continue
            skips = joined_skips(word, edges_of, record_of)
            for g, dx, skip in zip(word, xs, skips):
                outl += segments(g.loops, dx, skip)
                cores += segments(core_loops(g), dx, skip)
        oy = ln * cell_h + int(78 * scale)
        guides(img, 0, w, oy, scale)
        paint(img, 0, w, oy, int(12 * scale), scale, ln * cell_h, (ln + 1) * cell_h, outl, cores)
    write_png(path, w, h, img)
