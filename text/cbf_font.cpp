#include "text/cbf_font.h"

#include <cstring>
#include <string>

#include "core/numeric.h"
#include "core/resources.h"
#include "text/letter_case.h"

namespace cbf {

namespace {

// Header and record integers may sit at any byte offset, so they are read
// and written through memcpy rather than through int32_t pointers.
int32_t nativeAt(const unsigned char* bytes, int64_t offset) {
  int32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

void putNative(unsigned char* bytes, int64_t offset, int32_t value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

int32_t littleEndianAt(const unsigned char* bytes, int64_t offset) {
  return int32_t(numeric::getULongLittleEndian(bytes + offset));
}

// Reads a little-endian field and leaves it in native order.
int32_t convertAt(unsigned char* bytes, int64_t offset) {
  int32_t value = littleEndianAt(bytes, offset);
  putNative(bytes, offset, value);
  return value;
}

int32_t glyphOffset(Cbf font, int32_t codePoint) { return nativeAt(font, 8 + 4 * int64_t(codePoint)); }

int32_t rowOffset(Cbf font, int32_t glyph, int32_t row) {
  return nativeAt(font, int64_t(glyph) + 4 + 4 * int64_t(row));
}

// Whether decoding every column 0..width-1 of the run data at offset start
// reads only bytes below size. Follows the decoder's own walk for the last
// column, which reads every byte that any earlier column reads.
bool rowStaysInFile(Cbf font, int64_t size, int64_t start, int32_t width) {
  if (width == 0) return true;
  if (start < 0) return false;
  const int64_t last = width - 1;
  int64_t cursor = start;
  int64_t runStart = 0;
  bool literal = false;
  while (true) {
    if (cursor >= size) return false;
    int64_t count = font[cursor];
    if (last < runStart + count) {
      // The column lies in this run; a literal run reads its byte.
      return !literal || cursor + 1 + (last - runStart) < size;
    }
    runStart += count;
    if (!literal) {
      cursor += 1;
      literal = count != 255;
    } else {
      cursor += count == 0 ? 1 : 1 + count;
      literal = false;
    }
  }
}

Message loadCbf(const char* resourceName, const char* loaderName,
                std::vector<unsigned char>& fontData, Cbf& handle) {
  std::optional<std::vector<unsigned char>> bytes = resources::readResource(resourceName, "dat");
  if (!bytes) return std::string(resourceName) + " failed to load.";
  if (!prepareBitmapFont(*bytes))
    return std::string("Failed to correct endianness of compressed bitmap font in ") + loaderName +
           ".";
  fontData = std::move(*bytes);
  handle = fontData.data();
  return std::nullopt;
}

}  // namespace

Message loadCbfCrawl() { return loadCbf("Font (Crawl)", "loadCbfCrawl", CrawlFontData, CbfCrawl); }
Message loadCbfIntro() { return loadCbf("Font (Intro)", "loadCbfIntro", IntroFontData, CbfIntro); }
Message loadCbfDistInfo() {
  return loadCbf("Font (DistInfo)", "loadCbfDistInfo", DistInfoFontData, CbfDistInfo);
}

bool correctBitmapFontEndianness(unsigned char* bytes, int64_t size) {
  if (size < 8) return false;
  const int32_t height = convertAt(bytes, 0);
  if (height <= 0) return false;
  const int32_t slots = convertAt(bytes, 4);
  if (slots <= 0 || size < 8 + 4 * int64_t(slots)) return false;
  for (int32_t k = 0; k < slots; ++k) {
    const int64_t glyph = convertAt(bytes, 8 + 4 * int64_t(k));
    if (glyph < 0 || glyph > size) return false;
    if (glyph == 0) continue;
    if (glyph + 4 > size) return false;
    // Only the low 16 bits count; they are kept sign-extended as a native
    // integer so that readers take the field as it stands.
    putNative(bytes, glyph, int16_t(littleEndianAt(bytes, glyph) & 0xffff));
    for (int32_t j = 0; j < height; ++j) {
      if (glyph + 8 + 4 * int64_t(j) > size) return false;
      convertAt(bytes, glyph + 4 + 4 * int64_t(j));
    }
  }
  return true;
}

bool checkBitmapFontRows(Cbf font, int64_t size) {
  const int32_t height = cbfHeight(font);
  const int32_t slots = cbfSlotCount(font);
  // Characters beyond the font are drawn with slot 1, which must exist.
  if (slots < 2) return false;
  bool anyGlyph = false;
  for (int32_t k = 0; k < slots; ++k) {
    const int32_t glyph = glyphOffset(font, k);
    if (glyph == 0) continue;
    anyGlyph = true;
    const int32_t width = nativeAt(font, glyph);
    if (width < 0) return false;
    for (int32_t j = 0; j < height; ++j)
      if (!rowStaysInFile(font, size, rowOffset(font, glyph, j), width)) return false;
  }
  // With no glyph at all nothing could stand in for the empty slots.
  return anyGlyph;
}

void correctBitmapFontMissingGlyphs(unsigned char* font) {
  const int32_t slots = cbfSlotCount(font);
  if (slots <= 0) return;
  int32_t firstGlyph = 0;
  for (int32_t k = 0; k < slots && firstGlyph == 0; ++k) firstGlyph = glyphOffset(font, k);
  for (int32_t j = 0; j < slots; ++j) {
    if (glyphOffset(font, j) != 0) continue;
    int32_t upper = j;
    text::uniCharToUpperCase(upper);
    const bool capitalHasGlyph = upper >= 0 && upper < slots && glyphOffset(font, upper) != 0;
    putNative(font, 8 + 4 * int64_t(j), capitalHasGlyph ? glyphOffset(font, upper) : firstGlyph);
  }
}

bool prepareBitmapFont(std::vector<unsigned char>& bytes) {
  const int64_t size = int64_t(bytes.size());
  if (!correctBitmapFontEndianness(bytes.data(), size)) return false;
  if (!checkBitmapFontRows(bytes.data(), size)) return false;
  correctBitmapFontMissingGlyphs(bytes.data());
  return true;
}

int32_t cbfHeight(Cbf font) { return nativeAt(font, 0); }

int32_t cbfSlotCount(Cbf font) { return nativeAt(font, 4); }

int32_t cbfWidth(Cbf font, int32_t& codePoint) {
  if (codePoint < 0 || codePoint >= cbfSlotCount(font)) codePoint = 1;
  return nativeAt(font, glyphOffset(font, codePoint));
}

uint8_t cbfDecode(Cbf font, CbfDecoderState& state, int32_t codePoint, int32_t r, int32_t u) {
  if (state.character != codePoint || state.row != r || u < state.runStart) {
    state.character = codePoint;
    state.row = int16_t(r);
    state.runStart = 0;
    state.literal = 0;
    state.fillValue = 0;
    state.cursor = font + rowOffset(font, glyphOffset(font, codePoint), r);
  }
  while (true) {
    const int32_t count = *state.cursor;
    if (u < state.runStart + count) break;
    state.runStart = int16_t(state.runStart + count);
    if (!state.literal) {
      state.cursor += 1;
      if (count != 255) state.literal = 1;
    } else {
      if (count == 0) {
        state.fillValue = uint8_t(255 - state.fillValue);
        state.cursor += 1;
      } else {
        state.fillValue = state.cursor[count] >= 128 ? 255 : 0;
        state.cursor += 1 + count;
      }
      state.literal = 0;
    }
  }
  return state.literal ? state.cursor[1 + (u - state.runStart)] : state.fillValue;
}

}  // namespace cbf
