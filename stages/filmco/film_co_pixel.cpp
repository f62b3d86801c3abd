// The film-company pixel functions: node rows built once per pixel row for
// the shapes the pass draws, the coverage of each pixel's samples scanned
// incrementally left to right, and the pass's colour or the composition.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "core/frame_image.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "geometry/node_row.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_colour.h"
#include "stages/filmco/film_co_layout.h"
#include "stages/filmco/film_co_node_union.h"
#include "stages/filmco/film_co_stage.h"

namespace filmco {

namespace {

// What the node rows of a pass hold.
struct RowShapes {
  bool name = false, suffix = false;
  int32_t frill = -1;          // thickness step, -1 for none
  int32_t bows[3] = {-1, -1, -1};
  bool any() const { return name || suffix || frill >= 0 || bows[0] >= 0; }
};

RowShapes shapesOfPass(int32_t pass) {
  RowShapes s;
  switch (pass) {
    case 0:
      s.name = true, s.frill = 0, s.bows[0] = 0;
      break;
    case 3:
    case 6:
      s.suffix = true;
      break;
    case 9:
      s.frill = 1, s.bows[0] = 0, s.bows[1] = 1, s.bows[2] = 2;
      break;
    case 10:
      s.name = s.suffix = true, s.frill = 0;
      break;
    case 11:
    case 12:
      s.name = s.suffix = true, s.frill = 0, s.bows[0] = 0;
      break;
    default:
      break;
  }
  return s;
}

// The preview draws the name, the suffix, the frill and the bow, each at its
// thinnest: the shapes of the metal passes.
RowShapes previewShapes() { return shapesOfPass(11); }

// The node rows of every sub-row of image row y; the id counter runs on
// across the sub-rows.
void buildNodeRows(int32_t y, const RowShapes& shapes, PixelScratch& scratch) {
  const int32_t n = raster::RasterSubPixels;
  int32_t id = 0;
  for (int32_t i = 0; i < n; i++) {
    NodeRow& row = scratch.nodes[i];
    row.count = 0;
    const double sy = frame::pixelToScreenY(y + (i + 0.5) / n);
    if (shapes.name)
      for (const FilmCoDrawnLetter& d : FilmCoNameLetters) {
        if (d.draws) addNodesFromSplineArcPoly_FilmCo(d.letter, id, sy, row);
        id++;
      }
    if (shapes.suffix)
      for (const FilmCoDrawnLetter& d : FilmCoSuffixLetters) {
        if (d.draws) addNodesFromSplineArcPoly_FilmCo(d.letter, id, sy, row);
        id++;
      }
    if (shapes.frill >= 0 && FilmCoHasFrill)
      addNodesForCurlyFrill(id, shapes.frill, sy, FilmCoFrillX, row);
    for (int32_t bow : shapes.bows)
      if (bow >= 0) addNodesForBow(id, bow, sy, row);
    geometry::sortNodeRow(row);
    deOverlapNodeRow(row);
    scratch.nodeCursor[i] = 0;
    scratch.insideOutline[i] = 0;
  }
}

// Whether a sample at (x, y) may come within the ring's reach of name
// letter d: only then is its outline searched.
bool ringMayReach(const FilmCoDrawnLetter& d, double x, double y) {
  const FilmCoLetter& l = d.letter;
  return d.draws && l.left - RingReach <= x && x < l.right + RingReach && d.low - RingReach <= y;
}

// The name letters ringMayReach lets in for some sample of a pixel whose
// samples lie within x from left to right and y up to top, one bit each in
// their order; every bit when there are more letters than bits.
uint64_t ringLettersOfPixel(double left, double right, double top) {
  if (FilmCoNameLetters.size() > 64) return ~uint64_t(0);
  uint64_t letters = 0;
  for (size_t i = 0; i < FilmCoNameLetters.size(); i++) {
    const FilmCoDrawnLetter& d = FilmCoNameLetters[i];
    const FilmCoLetter& l = d.letter;
    if (d.draws && l.left - RingReach <= right && left < l.right + RingReach &&
        d.low - RingReach <= top)
      letters |= uint64_t(1) << i;
  }
  return letters;
}

// The smallest distance from a sample outside the letters to a name
// letter's outline, looking only at the given letters (ringLettersOfPixel)
// whose box is near. Distances beyond the ring's reach all count alike, so
// the search passes over pieces that cannot come within it.
double ringDistance(double x, double y, uint64_t letters) {
  double best = RingReach;
  auto search = [&](const FilmCoDrawnLetter& d) {
    if (!ringMayReach(d, x, y)) return;
    const double dist = distToFilmCoPiecesNear(d.pieces, x, y, best);
    if (dist < best) best = dist;
  };
  if (FilmCoNameLetters.size() > 64) {
    for (const FilmCoDrawnLetter& d : FilmCoNameLetters) search(d);
    return best;
  }
  for (; letters != 0; letters &= letters - 1) {
    const size_t i = size_t(std::countr_zero(letters));
    if (i < FilmCoNameLetters.size()) search(FilmCoNameLetters[i]);
  }
  return best;
}

bool inPicture(int32_t y) {
  return y >= frame::ImageHeiLetterBox && y < frame::ImageHeiLetterBox + frame::ImageHeiUsed;
}

FilmCoCoverage coverageOf(int32_t x, int32_t y, int32_t pass, const RowShapes& shapes,
                          PixelScratch& scratch) {
  FilmCoCoverage cv;
  if (!shapes.any()) return cv;
  if (!scratch.rowFlag) {
    scratch.rowFlag = 1;
    buildNodeRows(y, shapes, scratch);
  }
  const int32_t n = raster::RasterSubPixels;
  const double weight = 1.0 / (n * n);
  const bool metal = pass == 11 || pass == 12;
  double sxs[MaxSampleRows], sys[MaxSampleRows];
  for (int32_t k = 0; k < n; k++) {
    sxs[k] = frame::pixelToScreenX(x + (k + 0.5) / n);
    sys[k] = frame::pixelToScreenY(y + (k + 0.5) / n);
  }
  // The letters whose rings may reach a sample, found at the first sample
  // outside the letters.
  bool ringLettersKnown = false;
  uint64_t ringLetters = 0;
  for (int32_t i = 0; i < n; i++) {
    const NodeRow& row = scratch.nodes[i];
    int32_t& cursor = scratch.nodeCursor[i];
    uint8_t& inside = scratch.insideOutline[i];
    const double sy = sys[i];
    for (int32_t j = 0; j < n; j++) {
      const double sx = sxs[j];
      while (cursor < row.count && row.x[cursor] < sx) {
        cursor++;
        inside ^= 1;
      }
      if (inside) {
        cv.cover += weight;
        if (metal) cv.metal += metalTexture(sx, sy) * weight;
      } else if (pass == 10) {
        if (!ringLettersKnown) {
          ringLetters = ringLettersOfPixel(*std::min_element(sxs, sxs + n),
                                           *std::max_element(sxs, sxs + n),
                                           *std::max_element(sys, sys + n));
          ringLettersKnown = true;
        }
        const double d = ringDistance(sx, sy, ringLetters);
        if (d < RingReach) {
          if (d >= 0.0088711 || d < 0.0044289)
            cv.ring += weight;
          else
            cv.dark += weight;
        }
      }
    }
  }
  cv.metal /= 255;
  return cv;
}

// Pass 14 at one stage: the glow images cross-faded, then the sparkles. The
// stage is a constant here, so that the blend of each channel is one
// expression over the one or two images the stage reads. Two shortcuts
// give the same bytes: where every value read is 0 each blend is 0 (for a
// finite fade), and where no glint shines the whole-number blend stored
// by the rounding below is the blend held to 0..255.
template <int32_t Stage>
void composeAtStage(unsigned char* out[3], int32_t x, int32_t y) {
  constexpr int32_t read = filmCoImagesRead(Stage);  // the others are not loaded
  constexpr bool sparkles = Stage >= 5 && Stage <= 10;
  const unsigned char* images[4] = {driver::FilmCoBufferGreen.get(),
                                    driver::FilmCoBufferBlue.get(),
                                    driver::FilmCoBufferOrange.get(),
                                    driver::FilmCoBufferYellow.get()};
  const double fade = FilmCoFade;
  const size_t plane = size_t(frame::ImageWid) * frame::ImageHei;
  const size_t o = size_t(y) * frame::ImageWid + size_t(x);
  int32_t values[3][4] = {};
  int32_t any = 0;
  for (int c = 0; c < 3; c++)
    for (int k = 0; k < 4; k++)
      if ((read >> k & 1) && images[k]) any |= values[c][k] = images[k][size_t(c) * plane + o];
  int32_t blend[3] = {0, 0, 0};
  if (any != 0 || !std::isfinite(fade))
    for (int c = 0; c < 3; c++)
      blend[c] = composeFilmCoChannel(Stage, fade, values[c][0], values[c][1], values[c][2],
                                      values[c][3]);
  const uint32_t glints = sparkles ? shiningGlintsAtPixel(x, y) : 0;
  if (glints == 0) {
    for (int c = 0; c < 3; c++) *out[c] = (unsigned char)std::clamp(blend[c], 0, 255);
    return;
  }
  double v[3] = {double(blend[0]), double(blend[1]), double(blend[2])};
  addGlintsAtPixel(v, glints, x, y);
  for (int c = 0; c < 3; c++) *out[c] = v[c] > 255 ? 255 : clampToByte(v[c] + 0.5);
}

void composePixel(unsigned char* out[3], int32_t x, int32_t y) {
  switch (timeline::RenderStage) {
    case 5: return composeAtStage<5>(out, x, y);
    case 6: return composeAtStage<6>(out, x, y);
    case 7: return composeAtStage<7>(out, x, y);
    case 8: return composeAtStage<8>(out, x, y);
    case 9: return composeAtStage<9>(out, x, y);
    case 10: return composeAtStage<10>(out, x, y);
    default: return composeAtStage<0>(out, x, y);  // no image, no sparkles: black
  }
}

}  // namespace

void drawFilmCoPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                     PixelScratch& scratch) {
  if (!inPicture(y)) {
    *r = *g = *b = 0;
    return;
  }
  const int32_t pass = FilmCoRenderMode;
  unsigned char* out[3] = {r, g, b};
  if (pass >= 14) {
    composePixel(out, x, y);
    return;
  }
  const FilmCoCoverage cv = coverageOf(x, y, pass, shapesOfPass(pass), scratch);
  unsigned char rgb[3] = {*r, *g, *b};
  filmCoPassColour(pass, cv, rgb);
  *r = rgb[0], *g = rgb[1], *b = rgb[2];
}

void drawFilmCoPreviewPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                            int32_t y, PixelScratch& scratch) {
  if (!inPicture(y)) {
    *r = *g = *b = 0;
    return;
  }
  const double c = coverageOf(x, y, -1, previewShapes(), scratch).cover;
  *r = clampToByte(116 * c);
  *g = clampToByte(255 * c);
  *b = clampToByte(59 * c);
}

}  // namespace filmco
