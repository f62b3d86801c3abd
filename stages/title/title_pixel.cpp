#include "stages/title/title_pixel.h"

#include "core/frame_image.h"
#include "core/raster.h"
#include "geometry/node_row.h"
#include "stages/crawl/crawl_state.h"
#include "stages/title/title_core.h"
#include "stages/title/title_nodes.h"
#include "stages/title/title_stage.h"

namespace title {

namespace {

double CoreCache[MaxTitleChars][TitleOutlineMaxValues];

int32_t titleSampleCount() {
  const int32_t n = raster::RasterSubPixels_Title;
  return n < 1 ? 1 : n > MaxSampleRows ? MaxSampleRows : n;
}

}  // namespace

void cacheTitleCores() {
  TitleCoresCached = false;
  for (int32_t c = 0; c < TitleChars; c++)
    constructTitleGlyphBlackCore(TitleGlyphsInUse.outline(TitleChar[c].glyph), CoreCache[c]);
  TitleCoresCached = true;
}

void buildTitleNodeRows(int32_t y, PixelScratch& scratch) {
  const int32_t n = titleSampleCount();
  const double dist = crawl::TitleDist;
  double core[TitleOutlineMaxValues];
  for (int32_t b = 0; b < n; b++) {
    NodeRow& row = scratch.nodes[b];
    row.count = 0;
    const double yT = frame::pixelToScreenY(y + (b + 0.5) / n) * dist;
    for (int32_t c = 0; c < TitleChars; c++) {
      const TitleCharRecord& ch = TitleChar[c];
      if (yT < ch.lowY || yT > ch.highY) continue;
      const TitleCrossingContext context = titleCrossingContext(c);
      const double* outline = TitleGlyphsInUse.outline(ch.glyph);
      addNodesFromSplineArcPoly_Title(outline, row, OutlineNode, yT, context);
      const double* coreOutline = CoreCache[c];
      if (!TitleCoresCached) {
        constructTitleGlyphBlackCore(outline, core);
        coreOutline = core;
      }
      addNodesFromSplineArcPoly_Title(coreOutline, row, CoreNode, yT, context);
    }
    geometry::sortNodeRow(row);
    scratch.nodeCursor[b] = 0;
    scratch.insideOutline[b] = 0;
    scratch.insideCore[b] = 0;
  }
}

TitleCoverage measureTitleCoverage(int32_t x, PixelScratch& scratch) {
  const int32_t n = titleSampleCount();
  const double dist = crawl::TitleDist;
  const double weight = 1.0 / (n * n);
  // The sample columns are the same for every sample row.
  double xs[MaxSampleRows];
  for (int32_t j = 0; j < n; j++) xs[j] = frame::pixelToScreenX(x + (j + 0.5) / n) * dist;
  TitleCoverage coverage;
  for (int32_t b = 0; b < n; b++) {
    const NodeRow& row = scratch.nodes[b];
    int32_t cursor = scratch.nodeCursor[b];
    uint8_t inOutline = scratch.insideOutline[b], inCore = scratch.insideCore[b];
    for (int32_t j = 0; j < n; j++) {
      while (cursor < row.count && row.x[cursor] < xs[j]) {
        if (row.id[cursor] == OutlineNode) inOutline ^= 1;
        else inCore ^= 1;
        cursor++;
      }
      if (inOutline) {
        coverage.cover += weight;
        if (!inCore) coverage.band += weight;
      }
    }
    scratch.nodeCursor[b] = cursor;
    scratch.insideOutline[b] = inOutline;
    scratch.insideCore[b] = inCore;
  }
  return coverage;
}

TitleCoverage titleCoverage(int32_t x, int32_t y, PixelScratch& scratch) {
  if (!(crawl::TitleOpacity > 0)) return {};
  if (!scratch.rowFlag) {
    scratch.rowFlag = 1;
    buildTitleNodeRows(y, scratch);
  }
  return measureTitleCoverage(x, scratch);
}

}  // namespace title
