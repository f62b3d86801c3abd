// The crawl's text layout: the crawl text broken into rows on the crawl
// plane, one box per visible character, and for every image row the range of
// boxes its sample rows can meet.
//
// Crawl units: x from -1 (left margin) to +1 (right margin); y is 0 at the
// top of the first row and falls through the text. Rows are 0.18516129033
// high with 0.00983870967 between them; characters sit 0.017875 apart.
//
// The boxes are written by prepareToDrawCrawlImage on the main thread while
// no worker runs. The row ranges are rebuilt whenever the sample count or the
// crawl position changed: by the main thread before a pass starts
// (readyCrawlRowArray), or else by the first worker that needs them while the
// others wait on CrawlRowLock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/message.h"
#include "text/cbf_font.h"

namespace crawl {

constexpr double CrawlRowHeight = 0.18516129033;
constexpr double CrawlRowGap = 0.00983870967;
constexpr double CrawlCharGap = 0.017875;
constexpr int MaxCrawlChars = 2530;
constexpr int MaxCrawlRows = 2160;
// The top rows of the picture, where the distant text is smallest, get up to
// 16 sample rows per pixel.
constexpr int CrawlHiRows = 50;
constexpr int CrawlHiSampleRows = 16;

// One character on the crawl plane; (x, y) lies in it when
// left <= x < right and bottom <= y < top. The glyph drawn (the placeholder
// for a code beyond the font), its width and its columns per crawl unit are
// noted at layout time.
struct CrawlBox {
  int32_t code;
  double left, top, right, bottom;
  int32_t glyph, glyphWidth;
  double columnFactor;
};
// Boxes [first, end) that a sample row can meet; {0, 0} means none. The
// boxes of a range are one text row, so they share top and bottom. With them,
// for a non-empty range: the crawl height the sample row sees, its
// crawl-x-per-screen-x factor and the glyph row it reads, so the pixels of
// the row need not work them out again.
struct BoxRange {
  int32_t first, end;
  double height = 0, scale = 0;
  int32_t glyphRow = 0;
};

// Laid-out boxes, visible ones only, in text order (rows follow downwards).
inline CrawlBox CrawlChar[MaxCrawlChars + 1];
inline int32_t CrawlChars = 0;
// The font the boxes were laid out in.
inline cbf::Cbf CrawlFont = nullptr;
// Counts the layouts and row-range builds made, so that coverage a worker
// summed from earlier boxes or ranges is known to be stale. Written with
// them: by the main thread, or by the worker rebuilding the ranges before it
// publishes CrawlRowSubPixels.
inline uint32_t CrawlRowSerial = 0;

// Planes and stride of the frame image, stored for the pixel function.
inline unsigned char** CrawlPlanes = nullptr;
inline int32_t CrawlRowBytes = 0;

// Per image row: sample rows 0..3 in CrawlRow; the first CrawlHiRows rows of
// the picture area (indexed from its top) use CrawlRowHi, up to 16 entries.
inline BoxRange CrawlRow[MaxCrawlRows][4];
inline BoxRange CrawlRowHi[CrawlHiRows][CrawlHiSampleRows];
// Screen x of the samples of an image row, built with the ranges: sample
// column j of image column x at [x * t + j] for the row's t samples per axis.
// The samples of all pixels of a row thus form one sequence whose screen x
// never falls. CrawlSampleX for the rows of CrawlRow, CrawlSampleXHi for the
// top rows.
constexpr int MaxCrawlColumns = 3840;
inline double CrawlSampleX[MaxCrawlColumns * 4];
inline double CrawlSampleXHi[MaxCrawlColumns * CrawlHiSampleRows];
// Sample count per axis the ranges were built for; 0: rebuild before use.
// Reset by the main thread; set by whoever rebuilds, after the ranges.
inline std::atomic<int32_t> CrawlRowSubPixels{0};
// Held by a worker that rebuilds the ranges inside a pass.
inline std::mutex CrawlRowLock;

// Sample rows (and columns) per axis of the crawl for picture row p
// (0 = top of the picture area) at n sub-pixels: n, or n * n in the top
// rows, at most 16 there and 4 elsewhere.
inline int32_t crawlSampleCount(int32_t n, int32_t pictureRow) {
  if (pictureRow < CrawlHiRows) return n * n < CrawlHiSampleRows ? n * n : CrawlHiSampleRows;
  return n < 4 ? n : 4;
}

// Lays out text (a long string ended by 0) in font: rows, centring, double
// height, justification, compaction into CrawlChar / CrawlChars.
void layoutCrawlText(const int32_t* text, cbf::Cbf font);
// Converts the crawl text's quotes and line breaks, stores the planes and
// lays the text out. Main thread, no worker running.
Message prepareToDrawCrawlImage(unsigned char** planes, int32_t rowBytes);
// Crawl height of the bottom of the text, half a row gap below the last box.
double calcCrawlBottom();
// The ranges must be rebuilt before the next crawl pixel reads them.
void forceCrawlRowArrayCreation();
// Builds the ranges for n sub-pixels and the current CrawlBottomEdge.
void buildCrawlRowArray(int32_t n);
// Main thread, before launching the workers of a pass with n sub-pixels:
// rebuilds the ranges unless they are current, so no worker has to.
void readyCrawlRowArray(int32_t n);
// Worker side: makes sure the ranges are built for n; the first worker to
// find them stale rebuilds them while the others wait.
void rebuildStaleCrawlRowArray(int32_t n);
inline void ensureCrawlRowArray(int32_t n) {
  if (CrawlRowSubPixels.load(std::memory_order_acquire) != n) rebuildStaleCrawlRowArray(n);
}

}  // namespace crawl
