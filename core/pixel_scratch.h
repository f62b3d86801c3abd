// What a worker keeps between consecutive pixels: bitmap-font decoder states
// and node rows for up to 16 sample rows, and a row flag that a pixel function
// sets once it has built its per-row data. Private to one worker thread; the
// pixel functions define what the fields mean.
#pragma once
#include <cstdint>

constexpr int MaxSampleRows = 16;
constexpr int MaxNodesPerRow = 500;

// Where a glyph row decoder stands in one glyph row (one per sample row).
struct CbfDecoderState {
  int32_t character = -1;  // -1: none
  int16_t row = 0;
  int16_t runStart = 0;
  uint8_t literal = 0;
  uint8_t fillValue = 0;
  const unsigned char* cursor = nullptr;
};

// Outline crossings of one sample row, sorted by x.
struct NodeRow {
  int32_t count = 0;
  double x[MaxNodesPerRow];
  int32_t id[MaxNodesPerRow];
};

// Crawl coverage of one image row: per column, the sum of the coverage
// bytes of the pixel's samples, worked out for the whole row by the crawl
// pixel on the first pixel of the row that the worker draws. Workers set row
// to -1 at the start of every pass; the serial also keeps totals of an older
// layout or crawl position from being read.
constexpr int MaxRowColumns = 3840;
struct CrawlRowTotals {
  int32_t row = -1;             // image row held; -1: none
  uint32_t serial = 0;          // the layout and row ranges it was summed from
  int32_t first = 0, end = 0;   // columns outside [first, end) total 0
  int32_t total[MaxRowColumns];
};

struct PixelScratch {
  CbfDecoderState decoder[MaxSampleRows];
  uint8_t rowFlag = 0;  // cleared whenever the worker moves to another row
  NodeRow nodes[MaxSampleRows];
  int32_t nodeCursor[MaxSampleRows] = {};
  uint8_t insideOutline[MaxSampleRows] = {};
  uint8_t insideCore[MaxSampleRows] = {};
  CrawlRowTotals crawlRow;
};

// A pixel function draws column x of image row y into *r, *g, *b (the
// worker's row buffer). It reads stage state without locks, allocates
// nothing and makes no system call.
using PixelFunction = void (*)(unsigned char* r, unsigned char* g, unsigned char* b,
                               int32_t x, int32_t y, PixelScratch& scratch);
