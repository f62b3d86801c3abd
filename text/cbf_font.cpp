#include "text/cbf_font.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/numeric.h"
#include "core/resources.h"
#include "text/letter_case.h"
#include "text/long_string.h"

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

int64_t slotTableEnd(int32_t slots) { return 8 + 4 * int64_t(slots); }

int64_t recordSize(int32_t height) { return 4 + 4 * int64_t(height); }

// The distinct non-zero glyph offsets of the slot table in ascending order,
// or none when a record starts inside the header or slot table, runs past
// the end or overlaps another record. Records apart from one another keep
// any later write to one of them (the width) from changing another, and
// bound the work of checking them all by the file's size.
std::optional<std::vector<int64_t>> glyphRecords(Cbf font, int64_t size, int32_t height,
                                                 int32_t slots) {
  std::vector<int64_t> records;
  records.reserve(size_t(slots));
  for (int32_t k = 0; k < slots; ++k)
    if (const int32_t glyph = glyphOffset(font, k); glyph != 0) records.push_back(glyph);
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  int64_t free = slotTableEnd(slots);
  for (int64_t glyph : records) {
    if (glyph < free || glyph + recordSize(height) > size) return std::nullopt;
    free = glyph + recordSize(height);
  }
  return records;
}

// Whether run data may start at this offset: inside the file and past the
// slot table, which the repair of empty slots rewrites.
bool rowStartAllowed(int64_t start, int64_t size, int32_t slots) {
  return start >= slotTableEnd(slots) && start < size;
}

// How many columns the run data can give from each byte on before the
// decoder would read outside the file, for a fill run and for a literal run
// starting there. Computed once for the whole file from its end backwards,
// so that rows shared by many glyphs, or starting inside one another's run
// data, cost nothing more. Counts are capped above any width a glyph can
// have.
class RunReach {
 public:
  RunReach(Cbf font, int64_t size) : fill_(size_t(size) + 1, 0), literal_(size_t(size) + 1, 0) {
    for (int64_t c = size - 1; c >= 0; --c) {
      const int64_t count = font[c];
      fill_[c] = capped(count + (count == 255 ? fill_[c + 1] : literal_[c + 1]));
      if (count == 0) {
        literal_[c] = fill_[c + 1];
      } else if (c + 1 + count <= size) {
        literal_[c] = capped(count + fill_[c + 1 + count]);
      } else {
        literal_[c] = int32_t(size - c - 1);  // only the bytes left in the file
      }
    }
  }

  // A row starts with a fill run.
  int32_t rowColumns(int64_t start) const { return fill_[size_t(start)]; }

 private:
  static constexpr int64_t Cap = 1 << 16;
  static int32_t capped(int64_t columns) { return int32_t(columns < Cap ? columns : Cap); }

  std::vector<int32_t> fill_;
  std::vector<int32_t> literal_;
};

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
  if (slots <= 0 || size < slotTableEnd(slots)) return false;
  for (int32_t k = 0; k < slots; ++k) {
    const int64_t glyph = convertAt(bytes, 8 + 4 * int64_t(k));
    if (glyph < 0 || glyph > size) return false;
  }
  // Each record is converted once, however many slots share it.
  const std::optional<std::vector<int64_t>> records = glyphRecords(bytes, size, height, slots);
  if (!records) return false;
  for (int64_t glyph : *records) {
    // Only the low 16 bits count; they are kept sign-extended as a native
    // integer so that readers take the field as it stands.
    putNative(bytes, glyph, int16_t(littleEndianAt(bytes, glyph) & 0xffff));
    for (int32_t j = 0; j < height; ++j) convertAt(bytes, glyph + 4 + 4 * int64_t(j));
  }
  return true;
}

bool checkBitmapFontRows(Cbf font, int64_t size) {
  if (size < 8) return false;
  const int32_t height = cbfHeight(font);
  const int32_t slots = cbfSlotCount(font);
  // Characters beyond the font are drawn with slot 1, which must exist.
  if (height <= 0 || slots < 2 || size < slotTableEnd(slots)) return false;
  // Every slot is drawn from; after the repair none is empty unless the
  // font has no glyph at all.
  for (int32_t k = 0; k < slots; ++k)
    if (glyphOffset(font, k) == 0) return false;
  const std::optional<std::vector<int64_t>> records = glyphRecords(font, size, height, slots);
  if (!records) return false;
  const RunReach reach(font, size);
  for (int64_t glyph : *records) {
    const int32_t width = nativeAt(font, glyph);
    if (width < 0) return false;
    if (width == 0) continue;  // no column is ever decoded
    for (int32_t j = 0; j < height; ++j) {
      const int64_t start = rowOffset(font, int32_t(glyph), j);
      if (!rowStartAllowed(start, size, slots) || reach.rowColumns(start) < width) return false;
    }
  }
  return true;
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
  // The repair writes into the slot table; the rows are checked on the font
  // as the decoder will see it.
  correctBitmapFontMissingGlyphs(bytes.data());
  return checkBitmapFontRows(bytes.data(), size);
}

int32_t cbfHeight(Cbf font) { return nativeAt(font, 0); }

int32_t cbfSlotCount(Cbf font) { return nativeAt(font, 4); }

int32_t cbfWidth(Cbf font, int32_t& codePoint) {
  if (codePoint < 0 || codePoint >= cbfSlotCount(font)) codePoint = 1;
  return nativeAt(font, glyphOffset(font, codePoint));
}

bool cbfHasGlyph(Cbf font, int32_t codePoint) {
  if (codePoint < 0 || codePoint >= cbfSlotCount(font)) return false;
  // After the repair slot 0 holds the fallback glyph, its own or the first
  // one's, and so does every slot that was empty and had no capital to
  // borrow from. The placeholder's slot comes first after slot 0 and the
  // baker always fills it, so it is the one slot besides 0 that holds the
  // fallback glyph as its own.
  return codePoint == text::PlaceholderChar || glyphOffset(font, codePoint) != glyphOffset(font, 0);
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
