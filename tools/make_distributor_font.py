#!/usr/bin/env python3
"""Builds the distributor font table tables/distributor_font_table.cpp from
the glyph descriptions in tools/distributor_font/.

  make_distributor_font.py                 write the table
  make_distributor_font.py --check         exit 1 if the font breaks a rule the
                                           program relies on or the committed
                                           table differs from what it produces
  make_distributor_font.py --sheet DIR     also draw proof sheets into DIR
  make_distributor_font.py --sheet DIR --only "ABC"   proof only those characters
  make_distributor_font.py --sheet DIR --words "FIRST LIGHT|PICTURES"
                                           monument rows to proof (| splits rows)

To change a glyph: edit its function in distributor_font/glyphs.py, draw proof
sheets to look at it (the squeezed sheet shows it as the monument does, with
its bevel), run the script and commit the description and the table together.
The script refuses to write a table that breaks the rules: the character set,
the box glyph first, the space, the left side, the widths of I and the small
letters, the capitals from the baseline to the cap line, the loop directions,
no loops of a glyph that touch or cross (the even-odd rule would cut one out
of the other), and no sharp point that the bevel would spike.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, 'distributor_font'))

import font  # noqa: E402
from font_tools import table  # noqa: E402

LABEL = 'distributor font'
GENERATOR = 'tools/make_distributor_font.py'
TABLE = os.path.join(HERE, '..', 'tables', 'distributor_font_table.cpp')
SAMPLE = 'THE GRAND|PICTURE HOUSE|OF 1928'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--check', action='store_true',
                    help='check the font and compare with the committed table instead of '
                         'writing it')
    ap.add_argument('--table', default=TABLE)
    ap.add_argument('--sheet', metavar='DIR')
    ap.add_argument('--only', default='')
    ap.add_argument('--words', default=SAMPLE)
    ap.add_argument('--allow-missing', action='store_true',
                    help='build from the glyphs drawn so far (work in progress only)')
    args = ap.parse_args()

    glyphs = font.build_font(args.allow_missing)
    problems = font.check_font(glyphs, args.allow_missing)
    if table.refused(LABEL, problems):
        return 1
    text = font.emit_cpp(glyphs, GENERATOR)

    if args.sheet:
        import preview
        os.makedirs(args.sheet, exist_ok=True)
        chosen = [g for g in glyphs if not args.only or g.ch in args.only]
        for k in range(0, len(chosen), 70):
            preview.glyph_sheet(chosen[k:k + 70], os.path.join(args.sheet, 'glyphs%d.png' % (k // 70)))
        preview.squeezed_sheet(chosen, os.path.join(args.sheet, 'squeezed.png'))
        by_char = {g.ch: g for g in glyphs}
        preview.monument(by_char, args.words.split('|'), os.path.join(args.sheet, 'monument.png'))

    return table.write_or_check(LABEL, args.table, text, args.check, GENERATOR)


if __name__ == '__main__':
    sys.exit(main())
