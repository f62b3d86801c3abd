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

TABLE = os.path.join(HERE, '..', 'tables', 'film_co_font_table.cpp')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--check', action='store_true',
                    help='check the rules and compare with the committed table')
    ap.add_argument('--table', default=TABLE)
    args = ap.parse_args()

    entries = font.build_font()
    problems = font.check_font(entries)
    if problems:
        for p in problems:
            print('film-company font: ' + p, file=sys.stderr)
        return 1
    text = font.emit_cpp(entries, 'tools/make_film_co_font.py')

    if args.check:
        try:
            with open(args.table, encoding='utf-8') as f:
                committed = f.read()
        except OSError as e:
            print('film-company font: cannot read %s: %s' % (args.table, e), file=sys.stderr)
            return 1
        if committed != text:
            print('film-company font: %s is not what the generator produces; run '
                  'tools/make_film_co_font.py' % args.table, file=sys.stderr)
            return 1
        return 0
    with open(args.table, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
