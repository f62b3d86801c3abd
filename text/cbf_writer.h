// Writing Cbf fonts: the run-length coding of one glyph row and the assembly
// of a whole file from glyph bitmaps. Used by the font baker in tools/ and by
// tests that need small fonts of their own; the program itself only reads.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace cbf {

// One glyph as coverage values 0..255, `height` rows of `width` columns,
// row 0 on top, row-major.
struct CbfGlyph {
  int32_t width = 0;
  std::vector<uint8_t> coverage;
};

// The shortest run data this coder finds for one row of `width` values:
// fill runs take every stretch of 0 or 255 they can, literal runs carry the
// rest and end where the next fill can begin. Nothing is written past the
// last column, as the reader never looks there.
std::vector<unsigned char> encodeCbfRow(const uint8_t* values, int32_t width);

// A complete little-endian Cbf file with one slot per entry of `slots`
// (index = code point; an empty entry leaves the slot 0). Identical rows
// share one run data sequence. None when the file would outgrow 32-bit
// offsets or a glyph's coverage does not match its size.
std::optional<std::vector<unsigned char>> writeCbf(int32_t height,
                                                   const std::vector<std::optional<CbfGlyph>>& slots);

}  // namespace cbf
