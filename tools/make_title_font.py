#!/usr/bin/env python3
"""Builds the title font table tables/title_font_table.cpp from the glyph
descriptions in tools/title_font/.

  make_title_font.py                 write the table
  make_title_font.py --check         exit 1 if the committed table differs
  make_title_font.py --sheet DIR     also draw proof sheets into DIR
  make_title_font.py --sheet DIR --only "ABC"   proof only those characters
  make_title_font.py --sheet DIR --pairs "RS KE"  joined words to proof

To change a glyph: edit its function in title_font/glyphs.py (or the accent
placement in title_font/font.py), draw proof sheets to look at it, run the
script and commit the description and the table together. The script refuses
to write a table that breaks the rules the title relies on (joinable bar ends
on exactly the letters that have them, each with a black core spanning the
same rows as a plain bar's, no outline turning back on itself or crossing
another loop or itself, loop order, the 500-value limit).
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, 'title_font'))

import font  # noqa: E402
from font_tools import table  # noqa: E402

LABEL = 'title font'
GENERATOR = 'tools/make_title_font.py'
TABLE = os.path.join(HERE, '..', 'tables', 'title_font_table.cpp')
# Joined pairs (and a few whole words) for the proof of bars running through.
PAIRS = ('RS KS RE ST TZ EZ LT RJ R5 KE CS 2S ZS QS LS ES TT T7 FT GT 5T 6Z 3J 9J ΩS '
         'BOOKS FIRST YEARS RESKIN KSKRSR ŘŠŤŽ ĽŠĆŽ '
         'ГТ ТЕ ПТ ΞΕ ΕΞ ΠΤ ΓΤ ΣΞ ΤΖ ЕЂ ЋТ ЃТ ҐТ БТ ЕЭ ЖЖ ЯЖ КЖ СЗ ЪТ ТЪ '
         'ΑΘΗΝΑ ΑΦΡΟΔΙΤΗ ΨΥΧΗ ΞΕΝΟΦΩΝ ΆΈΉΊΌΎΏ ΪΫ МОСКВА ФИЛЬМ ЖУРНАЛ ЩУКА КИЇВ '
         'ЂУРЂЕВДАН ЉУБЉАНА ЁЖ ЙЎ ЄЅЈЋЌЏ')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--check', action='store_true',
                    help='compare with the committed table instead of writing it')
    ap.add_argument('--table', default=TABLE)
    ap.add_argument('--sheet', metavar='DIR')
    ap.add_argument('--only', default='')
    ap.add_argument('--pairs', default=PAIRS,
                    help='words for the sheet of joined letters, separated by spaces')
    args = ap.parse_args()

    glyphs = font.build_font()
    problems = font.check_font(glyphs)
    if table.refused(LABEL, problems):
        return 1
    text = font.emit_cpp(glyphs, GENERATOR)

    if args.sheet:
        import preview
        os.makedirs(args.sheet, exist_ok=True)
        chosen = [g for g in glyphs[:-1] if not args.only or g.ch in args.only]
        for k in range(0, len(chosen), 60):
            preview.sheet(chosen[k:k + 60], os.path.join(args.sheet, 'sheet%d.png' % (k // 60)))
        by_char = {g.ch: g for g in glyphs}
        words = [[by_char[c] for c in w if c in by_char] for w in args.pairs.split()]
        words = [w for w in words if w]
        if words:
            preview.pair_sheet(words, os.path.join(args.sheet, 'pairs.png'),
                               font.edges, font.record_at)

    return table.write_or_check(LABEL, args.table, text, args.check, GENERATOR)


if __name__ == '__main__':
    sys.exit(main())
