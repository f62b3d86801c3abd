#include "stages/intro/intro_stage.h"

#include <algorithm>

#include "core/frame_image.h"
#include "core/raster.h"
#include "text/long_string.h"
#include "text/stage_texts.h"
#include "text/typographic_quotes.h"

namespace intro {

Message prepareToDrawIntroImage(unsigned char** planes, int32_t rowBytes) {
  if (!cbf::CbfIntro) return "prepareToDrawIntroImage called with nil CbfIntro.";
  text::straightQuotesToDirectional(texts::IntroText);
  // The intro field is a multi-line view: whatever line breaks it brings
  // become single CRs, which the layout honours.
  text::fixReturnAndNewlineChars(texts::IntroText);
  frame::PreviewRgb = planes;
  frame::PreviewRowBytes = rowBytes;
  layOutIntroText(cbf::CbfIntro, texts::IntroText);
  return std::nullopt;
}

void forceRasterIntro(bool low, bool high) {
  if (IntroChars == 0) return;
  const IntroBox& first = IntroChar[0];
  double right = first.left;
  for (int32_t k = 0; k < IntroChars; ++k) right = std::max(right, IntroChar[k].right);
  const int32_t left = int32_t(frame::screenToPixelX(first.left)) - 1;
  const int32_t top = int32_t(frame::screenToPixelY(first.top)) - 1;
  const int32_t rightColumn = int32_t(frame::screenToPixelX(right)) + 2;
  const int32_t endRow = int32_t(frame::screenToPixelY(IntroChar[IntroChars - 1].bottom)) + 2;
  raster::forceRasterRect(low, high, left, top, rightColumn, endRow);
}

namespace {

// The boxes of the line that sample height ys passes through, as the range
// [first, end); empty when it passes through none. A line's boxes follow
// each other in text order and share their top and bottom.
void lineAt(double ys, int32_t& first, int32_t& end) {
  first = 0;
  while (first < IntroChars && !(IntroChar[first].bottom <= ys && ys < IntroChar[first].top)) ++first;
  end = first;
  while (end < IntroChars && IntroChar[end].top == IntroChar[first].top) ++end;
}

// The first box of [first, end) whose right edge lies beyond xs, or end:
// where walking the line's boxes from its first would stop, found by
// bisection since the rights of a line never decrease.
int32_t firstBoxBeyond(int32_t first, int32_t end, double xs) {
  while (first < end) {
    const int32_t middle = first + (end - first) / 2;
    if (IntroChar[middle].right <= xs) first = middle + 1;
    else end = middle;
  }
  return first;
}

// The sample offsets within a pixel, (i + 0.5) / n, for each count n.
struct SampleOffsetTable {
  double offset[MaxSampleRows + 1][MaxSampleRows];
  SampleOffsetTable() {
    for (int32_t n = 1; n <= MaxSampleRows; ++n)
      for (int32_t i = 0; i < n; ++i) offset[n][i] = (i + 0.5) / n;
  }
};
const SampleOffsetTable SampleOffsets;

// Whether no sample of the pixel can lie in a box: its sample rows pass
// through no line, or its sample columns all lie left or right of the
// block. The outer samples bound the others, as the screen coordinates only
// fall with the row and rise with the column.
bool samplesMissTheBlock(int32_t x, int32_t y, int32_t samples) {
  const double* offset = SampleOffsets.offset[samples];
  const double highest = frame::pixelToScreenY(y + offset[0]);
  const double lowest = frame::pixelToScreenY(y + offset[samples - 1]);
  bool crossesALine = false;
  for (int32_t l = 0; l < IntroLines && !crossesALine; ++l)
    crossesALine = IntroLine[l].bottom <= highest && lowest < IntroLine[l].top;
  if (!crossesALine) return true;
  return frame::pixelToScreenX(x + offset[samples - 1]) < IntroBlockLeft ||
         frame::pixelToScreenX(x + offset[0]) >= IntroBlockRight;
}

// The sample columns of a pixel as one line's boxes see them: the box each
// column falls in (none when it falls in a gap or beyond the line), its
// glyph code and its glyph column. The same for every sample row through
// that line.
struct LineColumns {
  int32_t line = -1;
  int32_t count = 0;  // columns looked at; the walk stops at the line's end
  bool inBox[MaxSampleRows];
  int32_t code[MaxSampleRows];
  int32_t column[MaxSampleRows];
};

void findLineColumns(LineColumns& columns, int32_t l, const double* xs, int32_t samples,
                     cbf::Cbf font) {
  const IntroLineRun& line = IntroLine[l];
  columns.line = l;
  columns.count = 0;
  // Samples move rightwards, and so do the boxes of a line: the first
  // column's box is found by bisection, the others' by walking on from it.
  int32_t k = firstBoxBeyond(line.first, line.end, xs[0]);
  for (int32_t j = 0; j < samples && k < line.end; ++j) {
    while (k < line.end && IntroChar[k].right <= xs[j]) ++k;
    if (k == line.end) break;
    columns.count = j + 1;
    const IntroBox& box = IntroChar[k];
    columns.inBox[j] = !(xs[j] < box.left);
    if (!columns.inBox[j]) continue;
    int32_t c = texts::IntroText[k];
    const int32_t width = cbf::cbfWidth(font, c);
    columns.code[j] = c;
    columns.column[j] =
        std::min(int32_t(width * (xs[j] - box.left) / (box.right - box.left)), width - 1);
  }
}

void drawPixelByRuns(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                     int32_t y, PixelScratch& scratch) {
  const cbf::Cbf font = cbf::CbfIntro;
  if (y < frame::ImageHeiLetterBox || y >= frame::ImageHeiLetterBox + frame::ImageHeiUsed || !font) {
    *r = *g = *b = 0;
    return;
  }
  const int32_t samples = std::clamp(raster::RasterSubPixels, 1, MaxSampleRows);
  if (samplesMissTheBlock(x, y, samples)) {
    *r = *g = *b = 0;
    return;
  }
  const double* offset = SampleOffsets.offset[samples];
  const int32_t height = cbf::cbfHeight(font);
  double xs[MaxSampleRows];
  for (int32_t j = 0; j < samples; ++j) xs[j] = frame::pixelToScreenX(x + offset[j]);
  LineColumns columns;
  // The integer coverage of all samples, divided once at the end, so that a
  // sum exactly half-way between two levels rounds up.
  int32_t coverage = 0;
  for (int32_t i = 0; i < samples; ++i) {
    const double ys = frame::pixelToScreenY(y + offset[i]);
    int32_t l = 0;
    while (l < IntroLines && !(IntroLine[l].bottom <= ys && ys < IntroLine[l].top)) ++l;
    if (l == IntroLines) continue;
    if (columns.line != l) findLineColumns(columns, l, xs, samples, font);
    const IntroLineRun& line = IntroLine[l];
    // Every box of the line has its top and bottom. A sample exactly on the
    // lower edge gives row H: the last row.
    const int32_t row =
        std::min(int32_t(height * (line.top - ys) / (line.top - line.bottom)), height - 1);
    for (int32_t j = 0; j < columns.count; ++j)
      if (columns.inBox[j])
        coverage += cbf::cbfDecode(font, scratch.decoder[i], columns.code[j], row, columns.column[j]);
  }
  const double full = 255.0 * samples * samples;
  *r = static_cast<unsigned char>(int32_t(IntroRed * coverage / full + 0.5));
  *g = static_cast<unsigned char>(int32_t(IntroGreen * coverage / full + 0.5));
  *b = static_cast<unsigned char>(int32_t(IntroBlue * coverage / full + 0.5));
}

}  // namespace

void drawIntroPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                    PixelScratch& scratch) {
  if (IntroLinesOrdered) drawPixelByRuns(r, g, b, x, y, scratch);
  else drawIntroPixelBoxByBox(r, g, b, x, y, scratch);
}

void drawIntroPixelBoxByBox(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                            int32_t y, PixelScratch& scratch) {
  const cbf::Cbf font = cbf::CbfIntro;
  if (y < frame::ImageHeiLetterBox || y >= frame::ImageHeiLetterBox + frame::ImageHeiUsed || !font) {
    *r = *g = *b = 0;
    return;
  }
  const int32_t samples = std::clamp(raster::RasterSubPixels, 1, MaxSampleRows);
  const int32_t height = cbf::cbfHeight(font);
  // The integer coverage of all samples, divided once at the end, so that a
  // sum exactly half-way between two levels rounds up.
  int32_t coverage = 0;
  for (int32_t i = 0; i < samples; ++i) {
    const double ys = frame::pixelToScreenY(y + (i + 0.5) / samples);
    int32_t first, end;
    lineAt(ys, first, end);
    // Samples move rightwards, and so do the boxes of a line.
    int32_t k = first;
    for (int32_t j = 0; j < samples && k < end; ++j) {
      const double xs = frame::pixelToScreenX(x + (j + 0.5) / samples);
      while (k < end && IntroChar[k].right <= xs) ++k;
      if (k == end) break;
      const IntroBox& box = IntroChar[k];
      if (xs < box.left) continue;
      int32_t c = texts::IntroText[k];
      const int32_t width = cbf::cbfWidth(font, c);
      const int32_t u =
          std::min(int32_t(width * (xs - box.left) / (box.right - box.left)), width - 1);
      // A sample exactly on the lower edge gives row H: the last row.
      const int32_t row =
          std::min(int32_t(height * (box.top - ys) / (box.top - box.bottom)), height - 1);
      coverage += cbf::cbfDecode(font, scratch.decoder[i], c, row, u);
    }
  }
  const double full = 255.0 * samples * samples;
  *r = static_cast<unsigned char>(int32_t(IntroRed * coverage / full + 0.5));
  *g = static_cast<unsigned char>(int32_t(IntroGreen * coverage / full + 0.5));
  *b = static_cast<unsigned char>(int32_t(IntroBlue * coverage / full + 0.5));
}

}  // namespace intro
