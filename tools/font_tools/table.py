"""Writing a generated font table: the number format, the character codes
and glyph comments, the wrapped rows of values, and the end of a generator
run that writes the table or, with --check, compares it with the committed
one."""

import sys


def fmt(v, places=8):
    """A value as the table writes it: integers as they are, others with at
    most places decimals and no trailing zeros (never '-0')."""
    if isinstance(v, int):
        return str(v)
    s = ('%.*f' % (places, v)).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def table_code(ch):
    """The character code as the table stores it: ASCII as is, other Mac OS
    Roman characters as their byte, the rest of Latin-1 negated, and all
    others as their Unicode code point."""
    u = ord(ch)
    if u < 128:
        return u
    try:
        return ch.encode('mac_roman')[0]
    except UnicodeEncodeError:
        return -u if u < 256 else u


def describe(ch):
    """The comment above a glyph's values."""
    if ch == '\0':
        return 'code 0: the box drawn for characters without a glyph'
    if ch == ' ':
        return 'space'
    return '%s U+%04X' % (ch, ord(ch))


def value_rows(lines, comment, vals, places=8, width=100):
    """Appends a glyph's comment line and its values, wrapped at width."""
    lines.append('    // ' + comment)
    text = '    '
    for v in vals:
        item = fmt(v, places) + ','
        if len(text) + len(item) + 1 > width:
            lines.append(text.rstrip())
            text = '    '
        text += item + ' '
    lines.append(text.rstrip())


def refused(label, problems):
    """Prints the broken rules, each prefixed by label; true if there were any."""
    for p in problems:
        print('%s: %s' % (label, p), file=sys.stderr)
    return bool(problems)


def write_or_check(label, table, text, check, generator):
    """Writes text to table, or with check compares them: 0 when done or
    equal, 1 (with a message) when the table cannot be read or differs."""
    if check:
        try:
            with open(table, encoding='utf-8') as f:
                committed = f.read()
        except OSError as e:
            print('%s: cannot read %s: %s' % (label, table, e), file=sys.stderr)
            return 1
        if committed != text:
            print('%s: %s is not what the generator produces; run %s' % (label, table, generator),
                  file=sys.stderr)
            return 1
        return 0
    with open(table, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0
