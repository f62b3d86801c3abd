#include "stages/title/title_pixel.h"

#include <cmath>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "geometry/node_row.h"
#include "stages/crawl/crawl_state.h"
#include "stages/title/title_core.h"
#include "stages/title/title_nodes.h"
#include "stages/title/title_stage.h"

namespace title {

namespace {

// Every laid-out character's outline pieces, then its core's, in title
// units; built by cacheTitlePieces on the main thread, read by the workers.
std::vector<TitlePiece> Pieces;
struct PieceRange {
  int32_t outline = 0, core = 0, end = 0;  // Pieces[outline..core) and [core..end)
};
PieceRange CharPieces[MaxTitleChars];

int32_t titleSampleCount() {
  const int32_t n = raster::RasterSubPixels_Title;
  return n < 1 ? 1 : n > MaxSampleRows ? MaxSampleRows : n;
}

}  // namespace

void cacheTitlePieces() {
  TitlePiecesCached = false;
  Pieces.clear();
  double core[TitleOutlineMaxValues];
  for (int32_t c = 0; c < TitleChars; c++) {
    const TitleCrossingContext context = titleCrossingContext(c);
    const double* outline = TitleGlyphsInUse.outline(TitleChar[c].glyph);
    CharPieces[c].outline = int32_t(Pieces.size());
    cutTitlePieces(outline, OutlineNode, context, Pieces);
    CharPieces[c].core = int32_t(Pieces.size());
    constructTitleGlyphBlackCore(outline, core);
    cutTitlePieces(core, CoreNode, context, Pieces);
    CharPieces[c].end = int32_t(Pieces.size());
  }
  TitlePiecesCached = true;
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
      if (TitlePiecesCached) {
        const PieceRange& range = CharPieces[c];
        addNodesFromTitlePieces(Pieces.data() + range.outline, range.core - range.outline, row,
                                OutlineNode, yT);
        addNodesFromTitlePieces(Pieces.data() + range.core, range.end - range.core, row,
                                CoreNode, yT);
        continue;
      }
      const TitleCrossingContext context = titleCrossingContext(c);
      const double* outline = TitleGlyphsInUse.outline(ch.glyph);
      addNodesFromSplineArcPoly_Title(outline, row, OutlineNode, yT, context);
      constructTitleGlyphBlackCore(outline, core);
      addNodesFromSplineArcPoly_Title(core, row, CoreNode, yT, context);
    }
    geometry::sortNodeRow(row);
    scratch.nodeCursor[b] = 0;
    scratch.insideOutline[b] = 0;
    scratch.insideCore[b] = 0;
  }
}

namespace {

// The sample columns' offsets within a pixel, (j + 0.5) / n, for each n.
struct SampleOffsetTable {
  double offset[MaxSampleRows + 1][MaxSampleRows];
  SampleOffsetTable() {
    for (int32_t n = 1; n <= MaxSampleRows; n++)
      for (int32_t j = 0; j < n; j++) offset[n][j] = (j + 0.5) / n;
  }
};
const SampleOffsetTable SampleOffsets;

// What k additions of the sample weight 1 / n^2, one after another from 0,
// come to: a pixel's fraction depends only on how many of its samples are
// inside, so counting them and looking the sum up gives the very value that
// adding the weight sample by sample would.
struct WeightSumTable {
  double sum[MaxSampleRows + 1][MaxSampleRows * MaxSampleRows + 1];
  WeightSumTable() {
    for (int32_t n = 1; n <= MaxSampleRows; n++) {
      const double weight = 1.0 / (n * n);
      double s = 0;
      sum[n][0] = s;
      for (int32_t k = 1; k <= n * n; k++) sum[n][k] = s += weight;
    }
  }
};
const WeightSumTable WeightSums;

// 1 / ImageWid, worked out again only when the frame's width changes.
double reciprocalWidth() {
  thread_local int32_t width = 0;
  thread_local double reciprocal = 0;
  if (frame::ImageWid != width) {
    width = frame::ImageWid;
    reciprocal = 1.0 / width;
  }
  return reciprocal;
}

// The sample columns of pixel x in title units.
void sampleColumns(double* xs, int32_t x, int32_t n, double dist) {
  for (int32_t j = 0; j < n; j++)
    xs[j] = frame::pixelToScreenX(x + SampleOffsets.offset[n][j]) * dist;
}

// Moves a sample row's cursor past the crossings left of x, toggling the
// inside-outline and inside-core states at each.
inline void crossTo(const NodeRow& row, double x, int32_t& cursor, uint8_t& inOutline,
                    uint8_t& inCore) {
  while (cursor < row.count && row.x[cursor] < x) {
    if (row.id[cursor] == OutlineNode) inOutline ^= 1;
    else inCore ^= 1;
    cursor++;
  }
}

}  // namespace

namespace {

// What the sample rows of an image row hold in store for a pixel that none
// of their next crossings reaches: the least x of those crossings, and how
// many of such a pixel's samples lie inside a letter and inside its band.
struct RowOutlook {
  double nextCrossing = -INFINITY;  // -infinity: not known, so no pixel is spared
  int32_t covered = 0, banded = 0;
};

// Margin of the estimated last sample column: far beyond the few units in
// the last place by which the estimate can miss the exact column.
double columnDoubt(double dist) { return 1e-9 * (1 + dist); }

// The last sample column of pixel x, estimated without a division.
double estimateLastColumn(int32_t x, int32_t n, double dist) {
  const double lastOffset = x + SampleOffsets.offset[n][n - 1];
  return (lastOffset * reciprocalWidth() * 2.35 - 1.175) * dist;
}

// Whether no sample row's next crossing can lie left of pixel x's last
// sample column, so that every sample row is inside or outside throughout.
// Once false, false for every pixel further right.
bool reachesNoCrossing(const RowOutlook& outlook, int32_t x, int32_t n, double dist) {
  return !(outlook.nextCrossing < estimateLastColumn(x, n, dist) + columnDoubt(dist));
}

// The first column right of x whose pixel may reach the outlook's next
// crossing; the pixels from x + 1 up to it are spared. Found from the
// inverse of the column estimate and settled on reachesNoCrossing itself,
// so it never spares a pixel that the test would not.
int32_t firstReachingColumn(const RowOutlook& outlook, int32_t x, int32_t n, double dist) {
  const int32_t first = x + 1, last = frame::ImageWid + 1;  // no pixel lies beyond
  if (first >= last || !reachesNoCrossing(outlook, first, n, dist)) return first;
  const double guess = ((outlook.nextCrossing - columnDoubt(dist)) / dist + 1.175) / 2.35 *
                           frame::ImageWid - SampleOffsets.offset[n][n - 1];
  int32_t c = guess > first && guess < last ? int32_t(guess) : guess >= last ? last : first;
  while (c > first && !reachesNoCrossing(outlook, c, n, dist)) c--;
  while (c < last && reachesNoCrossing(outlook, c, n, dist)) c++;
  return c;
}

TitleCoverage coverageOf(int32_t n, int32_t covered, int32_t banded) {
  return {WeightSums.sum[n][covered], WeightSums.sum[n][banded]};
}

// measureTitleCoverage, also telling what the row holds for the next pixel.
TitleCoverage measure(int32_t x, PixelScratch& scratch, RowOutlook& outlook) {
  const int32_t n = titleSampleCount();
  const double dist = crawl::TitleDist;
  // Only a positive, finite distance keeps the sample columns finite and in
  // ascending order, which the shortcuts below rely on.
  if (!(dist > 0) || !std::isfinite(dist)) {
    outlook = RowOutlook{};
    return measureTitleCoverageBySamples(x, scratch);
  }
  // A sample row whose next crossing lies at or right of the pixel's last
  // sample column is inside or outside for all its samples: most rows of
  // most pixels. Only the others need the columns one by one. Whether any
  // row needs them is first judged from an estimate of the last column,
  // which spares its division; a crossing too close to call is judged on
  // the exact column.
  const double reach = estimateLastColumn(x, n, dist) + columnDoubt(dist);
  RowOutlook unchanged;
  unchanged.nextCrossing = INFINITY;
  bool constant = true;
  for (int32_t b = 0; b < n; b++) {
    const NodeRow& row = scratch.nodes[b];
    const int32_t cursor = scratch.nodeCursor[b];
    if (cursor < row.count) {
      const double next = row.x[cursor];
      if (next < reach) {
        constant = false;
        break;
      }
      if (next < unchanged.nextCrossing) unchanged.nextCrossing = next;
    }
    if (scratch.insideOutline[b]) {
      unchanged.covered += n;
      if (!scratch.insideCore[b]) unchanged.banded += n;
    }
  }
  if (constant) {
    outlook = unchanged;
    return coverageOf(n, unchanged.covered, unchanged.banded);
  }

  const double lastColumn = frame::pixelToScreenX(x + SampleOffsets.offset[n][n - 1]) * dist;
  double xs[MaxSampleRows];
  bool haveColumns = false;
  int32_t covered = 0, banded = 0;
  RowOutlook after;
  after.nextCrossing = INFINITY;
  for (int32_t b = 0; b < n; b++) {
    const NodeRow& row = scratch.nodes[b];
    int32_t cursor = scratch.nodeCursor[b];
    uint8_t inOutline = scratch.insideOutline[b], inCore = scratch.insideCore[b];
    if (cursor < row.count && row.x[cursor] < lastColumn) {
      if (!haveColumns) {
        sampleColumns(xs, x, n, dist);
        haveColumns = true;
      }
      for (int32_t j = 0; j < n; j++) {
        crossTo(row, xs[j], cursor, inOutline, inCore);
        if (inOutline) {
          covered++;
          if (!inCore) banded++;
        }
      }
      scratch.nodeCursor[b] = cursor;
      scratch.insideOutline[b] = inOutline;
      scratch.insideCore[b] = inCore;
    } else if (inOutline) {
      covered += n;
      if (!inCore) banded += n;
    }
    if (cursor < row.count && row.x[cursor] < after.nextCrossing)
      after.nextCrossing = row.x[cursor];
    if (inOutline) {
      after.covered += n;
      if (!inCore) after.banded += n;
    }
  }
  outlook = after;
  return coverageOf(n, covered, banded);
}

// The outlook of the row this thread measured last, and whose it is. A
// worker measures a row's pixels one after another, so the next pixel
// usually finds it here and, when no crossing reaches it, needs nothing
// else. Private to the thread; only titleCoverage, which builds the rows it
// measures, writes and reads it.
struct RowHint {
  const PixelScratch* scratch = nullptr;
  int32_t y = 0;
  int32_t n = 0;
  double dist = 0;
  RowOutlook outlook;
  int32_t sparedBelow = 0;  // the pixels left of this column reach no crossing
};
thread_local RowHint Hint;

}  // namespace

TitleCoverage measureTitleCoverage(int32_t x, PixelScratch& scratch) {
  RowOutlook outlook;
  return measure(x, scratch, outlook);
}

TitleCoverage measureTitleCoverageBySamples(int32_t x, PixelScratch& scratch) {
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
      crossTo(row, xs[j], cursor, inOutline, inCore);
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
  const int32_t n = titleSampleCount();
  const double dist = crawl::TitleDist;
  RowHint& hint = Hint;
  if (!scratch.rowFlag) {
    scratch.rowFlag = 1;
    buildTitleNodeRows(y, scratch);
  } else if (x < hint.sparedBelow && hint.scratch == &scratch && hint.y == y && hint.n == n &&
             hint.dist == dist) {
    return coverageOf(n, hint.outlook.covered, hint.outlook.banded);
  }
  const TitleCoverage coverage = measure(x, scratch, hint.outlook);
  hint.scratch = &scratch;
  hint.y = y;
  hint.n = n;
  hint.dist = dist;
  hint.sparedBelow = firstReachingColumn(hint.outlook, x, n, dist);
  return coverage;
}

}  // namespace title
