"""Pieces the font generators share: plane geometry, the record transforms of
outline loops, the outline stream's values, the table of glyph drawing
functions, and the writing and checking of a generated table. Each font's own
constants, shapes and rules stay in its own folder."""
