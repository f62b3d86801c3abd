// The rendering workers: one thread per processor for one pass. Each takes
// batches of up to 8 raster rows (fewer near the pass's end), draws their marked columns into private row
// buffers with the pixel function of the current stage or preview, copies the
// finished pixels into the frame image and clears the marks it drew; in a
// render it then converts the finished rows for the output. A stopped
// pass leaves its progress in the raster, so a relaunch resumes it. In the
// film-company stage two sub-passes blur whole rows or columns instead.
//
// Lock order: whenever both are held, RenderLock is taken before BitmapLock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/frame_output.h"
#include "core/pixel_scratch.h"

namespace workers {

// Guards the raster rows, RasterNextAvailRow, BlurRow, BlurCol, and the end
// of a pass (RenderThreads reaching zero).
inline std::mutex RenderLock;
// Guards the frame image's pixels and ImageNeedsUpdate while workers run.
inline std::mutex BitmapLock;

// The pass in progress: the workers in it, plus the pass's own share while
// it is open to more (see workers.cpp); zero when no pass runs. Only the
// value zero means anything outside workers.cpp.
inline std::atomic<int32_t> RenderThreads{0};
// Set by the main thread to stop the workers; cleared at each launch.
inline std::atomic<bool> KillRenderThreads{false};
// Set at each launch: the image window owes one more refresh afterwards.
inline bool LastRenderImageUpdateNeeded = false;

// Where a render's pass converts the frame for the output, row by row as
// each batch is drawn (none: it does not). Set by the driver before a
// launch; read-only while workers run.
inline output::FrameBuffer* ConvertInto = nullptr;

// Number of workers per pass; 0 means one per processor the process may use
// (core/processors.h).
inline int32_t WorkerCountOverride = 0;
int32_t processorCount();

// Called by the last worker of a pass as it ends (from that worker's thread),
// so the main loop can run the next step at once. Set once by the driver.
inline void (*PassEndedHook)() = nullptr;

// Passes started so far (main thread only; for tests and benchmarks).
inline int64_t PassesLaunched = 0;

void launchRenderingThreads(int32_t subPixels);
void killRenderingThreads();
// Waits until the workers of the current pass have ended by themselves.
void waitForWorkers();

// Row buffers of one worker.
constexpr int BatchRows = 8;

// The rows a worker takes at once while rowsLeft rows of the pass remain
// for its workers: BatchRows while plenty remain, fewer as the end nears,
// so that the workers finish together rather than wait for one costly last
// batch (a row of the distributor's monument costs many of its sky).
int32_t batchRows(int32_t rowsLeft, int32_t workers);
constexpr int MaxRowWidth = 3840;
struct RowBuffer {
  unsigned char rgb[3][MaxRowWidth];
  int32_t row;
  int32_t raster[16];
};

// Writes the drawn pixels of rows 0..r-1, and of row r up to span k, column
// x - 1, into the frame image and clears those marks in the copies. Returns
// whether any pixel was written. Caller holds BitmapLock.
bool emptyRenderRowBuffers(RowBuffer* buffers, int r, int k, int32_t x, int layer);

}  // namespace workers
