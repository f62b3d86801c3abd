#!/usr/bin/env python3
"""Builds the film-company font table tables/film_co_font_table.cpp from the
glyph descriptions in tools/film_co_font/.

  make_film_co_font.py            write the table
  make_film_co_font.py --check    exit 1 if a rule is broken or the committed
                                  table differs from what this produces

To change a glyph: edit its function in film_co_font/glyphs.py, draw proof
sheets (the film_co_proof tool, built with the project) to look at it, run
the script and commit the description and the table together. The script
refuses to write a table that breaks the rules the logo relies on: the
stream grammar and arc rules, the fixed headers and stroke weights, the
flags each letter's outline must give, and the crossings per sample line.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, 'film_co_font'))

import font  # noqa: E402
from font_tools import table  # noqa: E402

LABEL = 'film-company font'
GENERATOR = 'tools/make_film_co_font.py'
TABLE = os.path.join(HERE, '..', 'tables', 'film_co_font_table.cpp')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--check', action='store_true',
                    help='check the rules and compare with the committed table')
    ap.add_argument('--table', default=TABLE)
    args = ap.parse_args()

    entries = font.build_font()
    problems = font.check_font(entries)
    if table.refused(LABEL, problems):
        return 1
    text = font.emit_cpp(entries, GENERATOR)

    return table.write_or_check(LABEL, args.table, text, args.check, GENERATOR)


if __name__ == '__main__':
    sys.exit(main())
