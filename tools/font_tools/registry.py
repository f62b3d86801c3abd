"""The table from characters to the functions that draw their glyphs."""


def registrar(table):
    """A decorator factory: @glyph('Aa') above a drawing function enters it
    in table for each of the characters given."""
    def glyph(chars):
        def register(fn):
            for ch in chars:
                table[ch] = fn
            return fn
        return register
    return glyph
