#include "tools/cbf_baker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>

#include "text/cbf_font.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"

namespace baker {

const std::vector<BakedFont>& shippedFonts() {
  // The crawl is long running text: a clean, slightly condensed sans of some
  // weight. The intro is one short line in light blue: light and open. The
  // information line is small: a sturdy, wide-spaced sans stays legible.
  static const std::vector<BakedFont> fonts = {
      {"Font (Crawl)", "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Medium.ttf",
       "fonts-roboto-unhinted", "Apache-2.0", 240},
      {"Font (Intro)", "/usr/share/fonts/truetype/open-sans/OpenSans-Light.ttf", "fonts-open-sans",
       "Apache-2.0", 240},
      {"Font (DistInfo)", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core",
       "Bitstream Vera Fonts Copyright licence (DejaVu changes: public domain)", 90},
  };
  return fonts;
}

std::vector<int32_t> boxCodePoints() {
  std::vector<int32_t> points;
  auto range = [&points](int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c) points.push_back(c);
  };
  range(0x20, 0x7E);    // ASCII
  range(0xA0, 0xFF);    // Latin-1
  range(0x100, 0x17F);  // Latin Extended-A
  // Letters of the case tables beyond those, the typographic punctuation,
  // and what else Mac OS Roman texts can bring along.
  for (int32_t c : {0x192, 0x218, 0x219, 0x21A, 0x21B, 0x2C6, 0x2C7, 0x2D8, 0x2D9, 0x2DA, 0x2DB,
                    0x2DC, 0x2DD, 0x3A9, 0x3C0, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                    0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A,
                    0x2044, 0x20AC, 0x2122, 0x2202, 0x2206, 0x220F, 0x2211, 0x221A, 0x221E,
                    0x222B, 0x2248, 0x2260, 0x2264, 0x2265, 0x25CA})
    points.push_back(c);
  return points;
}

std::vector<int32_t> coveredCodePoints() {
  std::vector<int32_t> points = boxCodePoints();
  auto range = [&points](int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c) points.push_back(c);
  };
  range(0x370, 0x3FF);  // Greek
  range(0x400, 0x45F);  // Cyrillic of the Slavic languages
  range(0x490, 0x491);  // Ukrainian ghe with upturn
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

namespace {

constexpr int32_t Placeholder = 1;

// Closes the FreeType library and face however the bake ends.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// The ink of one glyph in the box, before clipping to the box.
struct RenderedGlyph {
  int32_t advance = 0;
  int32_t left = 0;  // column of the bitmap's first column
  int32_t top = 0;   // row of the bitmap's first row
  int32_t columns = 0, rows = 0;
  std::vector<uint8_t> bitmap;
};

// Characters from here on (the mathematical signs) may be clipped by the
// box rather than make every letter smaller.
constexpr int32_t FirstClippedCharacter = 0x2200;

// Highest and lowest ink of the covered letters and punctuation, in font
// units: the box must hold every accent and descender.
bool inkExtent(FT_Face face, const std::vector<int32_t>& points, long& top, long& bottom) {
  top = 0;
  bottom = 0;
  for (int32_t c : points) {
    if (c >= FirstClippedCharacter) continue;
    if (FT_Get_Char_Index(face, FT_ULong(c)) == 0) continue;
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    if (face->glyph->outline.n_points == 0) continue;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    top = std::max(top, long(box.yMax));
    bottom = std::min(bottom, long(box.yMin));
  }
  return top > bottom;
}

std::optional<RenderedGlyph> render(FT_Face face, int32_t c, int32_t baseline) {
  if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
  RenderedGlyph glyph;
  glyph.advance = int32_t(std::lround(double(slot->linearHoriAdvance) / 65536.0));
  glyph.left = slot->bitmap_left;
  glyph.top = baseline - slot->bitmap_top;
  glyph.columns = int32_t(bitmap.width);
  glyph.rows = int32_t(bitmap.rows);
  glyph.bitmap.resize(size_t(glyph.columns) * glyph.rows);
  for (int32_t y = 0; y < glyph.rows; ++y)
    std::copy_n(bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch, glyph.columns,
                glyph.bitmap.begin() + std::ptrdiff_t(y) * glyph.columns);
  return glyph;
}

// Puts the ink into a box as wide as the advance. Ink that pokes out on one
// side (the hook of a j, the tail of a comma) is moved in when it fits, as a
// sampled box cannot draw outside itself; wider ink is centred and clipped.
cbf::CbfGlyph placeInBox(const RenderedGlyph& ink, int32_t height) {
  cbf::CbfGlyph glyph;
  glyph.width = std::max(ink.advance, 0);
  glyph.coverage.assign(size_t(glyph.width) * height, 0);
  int32_t left = ink.left;
  if (ink.columns <= glyph.width)
    left = std::clamp(left, 0, glyph.width - ink.columns);
  else
    left = (glyph.width - ink.columns) / 2;
  for (int32_t y = 0; y < ink.rows; ++y) {
    const int32_t row = ink.top + y;
    if (row < 0 || row >= height) continue;
    for (int32_t x = 0; x < ink.columns; ++x) {
      const int32_t column = left + x;
      if (column < 0 || column >= glyph.width) continue;
      glyph.coverage[size_t(row) * glyph.width + column] = ink.bitmap[size_t(y) * ink.columns + x];
    }
  }
  return glyph;
}

// How many rows of the glyph's ink (coverage above 0) fall above or below
// the box.
int32_t inkRowsOutside(const RenderedGlyph& ink, int32_t height) {
  int32_t rows = 0;
  for (int32_t y = 0; y < ink.rows; ++y) {
    const int32_t row = ink.top + y;
    if (row >= 0 && row < height) continue;
    for (int32_t x = 0; x < ink.columns; ++x)
      if (ink.bitmap[size_t(y) * ink.columns + x] != 0) {
        ++rows;
        break;
      }
  }
  return rows;
}

// Reads the baked file back through the program's own loader and decoder
// and compares every pixel, so a coding fault can never be shipped.
bool decodesBack(std::vector<unsigned char> file, int32_t height,
                 const std::map<int32_t, cbf::CbfGlyph>& glyphs) {
  text::convertSpecialCaseTables();
  if (!cbf::prepareBitmapFont(file)) return false;
  CbfDecoderState state;
  for (const auto& [c, glyph] : glyphs) {
    int32_t code = c;
    if (cbf::cbfWidth(file.data(), code) != glyph.width || code != c) return false;
    for (int32_t r = 0; r < height; ++r)
      for (int32_t u = 0; u < glyph.width; ++u)
        if (cbf::cbfDecode(file.data(), state, c, r, u) != glyph.coverage[size_t(r) * glyph.width + u])
          return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<unsigned char>> bakeCbf(const std::string& sourceFile, int32_t height,
                                                  std::string& error, std::vector<int32_t>* clipped) {
  return bakeCbf(sourceFile, 0, height, error, clipped);
}

std::optional<std::vector<unsigned char>> bakeCbf(const std::string& sourceFile, int32_t faceIndex,
                                                  int32_t height, std::string& error,
                                                  std::vector<int32_t>* clipped) {
  if (height <= 0) {
    error = "The box height must be above 0.";
    return std::nullopt;
  }
  FreeTypeFace ft;
  if (FT_Init_FreeType(&ft.library)) {
    error = "FreeType could not be started.";
    return std::nullopt;
  }
  if (FT_New_Face(ft.library, sourceFile.c_str(), faceIndex, &ft.face)) {
    error = "Cannot read the font " + sourceFile + ".";
    return std::nullopt;
  }
  FT_Face face = ft.face;
  if (!FT_IS_SCALABLE(face)) {
    error = "The font " + sourceFile + " has no outlines.";
    return std::nullopt;
  }

  long inkTop, inkBottom;
  if (!inkExtent(face, boxCodePoints(), inkTop, inkBottom)) {
    error = "The font " + sourceFile + " has no ink among the covered characters.";
    return std::nullopt;
  }
  // Scale the face so that its highest and lowest ink span the box exactly.
  const double pixelsPerUnit = double(height) / double(inkTop - inkBottom);
  const double pixelsPerEm = pixelsPerUnit * face->units_per_EM;
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelsPerEm * 64)), 72, 72)) {
    error = "The font " + sourceFile + " cannot be scaled to " + std::to_string(height) + " rows.";
    return std::nullopt;
  }
  const int32_t baseline = int32_t(std::lround(inkTop * pixelsPerUnit));

  std::map<int32_t, cbf::CbfGlyph> glyphs;
  if (clipped) clipped->clear();
  for (int32_t c : coveredCodePoints()) {
    if (FT_Get_Char_Index(face, FT_ULong(c)) == 0) continue;
    std::optional<RenderedGlyph> ink = render(face, c, baseline);
    if (!ink) {
      error = "Cannot render character " + std::to_string(c) + " of " + sourceFile + ".";
      return std::nullopt;
    }
    glyphs[c] = placeInBox(*ink, height);
    // The box's own tallest glyphs may lose one faint row of their edge.
    if (clipped && c < FirstClippedCharacter && inkRowsOutside(*ink, height) > 1)
      clipped->push_back(c);
  }
  if (!glyphs.count('?')) {
    error = "The font " + sourceFile + " has no question mark for the placeholder.";
    return std::nullopt;
  }
  glyphs[Placeholder] = glyphs['?'];

  std::vector<std::optional<cbf::CbfGlyph>> slots(size_t(glyphs.rbegin()->first) + 1);
  for (const auto& [c, glyph] : glyphs) slots[c] = glyph;
  std::optional<std::vector<unsigned char>> file = cbf::writeCbf(height, slots);
  if (!file) {
    error = "The baked font of " + sourceFile + " does not fit the Cbf format.";
    return std::nullopt;
  }
  if (!decodesBack(*file, height, glyphs)) {
    error = "The baked font of " + sourceFile + " does not decode back to its glyphs.";
    return std::nullopt;
  }
  return file;
}

}  // namespace baker
