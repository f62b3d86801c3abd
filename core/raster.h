// The render raster: for every image row, which columns the workers still
// have to draw. Each row holds four column spans in each of two layers: low
// (one-sample passes) and high (fine passes). Row layout, 16 integers:
//   0-3 low starts, 4-7 high starts, 8-11 low ends, 12-15 high ends.
// A span covers start <= x < end; start >= end is empty. Within a layer the
// non-empty spans never overlap or touch; when a fifth would be needed the
// closest pair is merged, so a few unasked pixels get drawn, none is lost.
//
// The main thread marks and clears only while no worker runs; workers take
// and hand back rows only under RenderLock.
#pragma once
#include <cstdint>

namespace raster {

constexpr int MaxRows = 2160;
constexpr int RowInts = 16;

inline int32_t Raster[MaxRows][RowInts];

// Set at each launch; read-only while the workers run.
inline int32_t RasterLoHi = 0;
inline int32_t RasterSubPixels = 1;
inline int32_t RasterSubPixels_Title = 1;
// Next row a worker takes; under RenderLock.
inline int32_t RasterNextAvailRow = 0;

inline int32_t* layerStarts(int32_t* row, int layer) { return row + 4 * layer; }
inline int32_t* layerEnds(int32_t* row, int layer) { return row + 8 + 4 * layer; }

void nullRaster(bool low, bool high);
void addRasterSegment(int32_t starts[4], int32_t ends[4], int32_t left, int32_t right);
void forceRasterParallelagram(bool low, bool high, int32_t topLeft, int32_t topRight,
                              int32_t firstRow, int32_t bottomLeft, int32_t bottomRight,
                              int32_t endRow);
void forceRasterRect(bool low, bool high, int32_t left, int32_t top, int32_t right,
                     int32_t endRow);
void forceRasterWholeImage(bool low, bool high);

// Number of marked pixels of a layer (tests and progress figures).
int64_t countMarked(int layer);

// Whether pixel (x, y) lies in one of its row's spans of a layer (tests).
bool isMarked(int layer, int32_t x, int32_t y);

}  // namespace raster
