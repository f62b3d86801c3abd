#include "core/workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/pixel_dispatch.h"
#include "core/processors.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "stages/crawl/crawl_layout.h"
#include "stages/crawl/crawl_stage.h"
#include "stages/filmco/film_co_glow.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/title/title_stage.h"

namespace workers {

namespace {

// Signalled under RenderLock when the last worker of a pass ends.
std::condition_variable WorkerEnded;

// Everything one worker owns (about 600 KB with the blur block), so it lives
// on the heap rather than on a thread stack of unknown size. One per worker
// slot, allocated the first time the slot is used and kept, so a pass costs
// no allocation.
struct WorkerState {
  RowBuffer buffers[BatchRows];
  PixelScratch scratch;
  filmco::FilmCoBlurScratch blur;

  // A worker starts each pass with black row buffers and its scratch set up
  // afresh: no decoder position, empty node rows, cursors and toggles at
  // zero, so nothing a pixel function left in the last pass leaks into this
  // one.
  void reset() {
    for (RowBuffer& b : buffers) std::memset(b.rgb, 0, sizeof b.rgb);
    for (CbfDecoderState& d : scratch.decoder) d = CbfDecoderState();
    scratch.rowFlag = 0;
    std::memset(scratch.nodes, 0, sizeof scratch.nodes);
    std::memset(scratch.nodeCursor, 0, sizeof scratch.nodeCursor);
    std::memset(scratch.insideOutline, 0, sizeof scratch.insideOutline);
    std::memset(scratch.insideCore, 0, sizeof scratch.insideCore);
    scratch.crawlRow.row = -1;  // no crawl row summed yet
  }
};

// Main thread only: grown at launch, before the workers start.
std::vector<std::unique_ptr<WorkerState>> WorkerStates;

// The worker threads live longer than one pass: a launch wakes them instead
// of starting new threads, which keeps thread start-up and stack teardown
// out of every frame.
//
// How a pass takes workers: while it is open to more, RenderThreads holds
// its share, the number of threads it may take (the first ones by index)
// times ShareUnit, besides one count per worker in it. A thread joins with a
// single compare-and-swap, which checks the share and its index and adds
// its count, so it learns without RenderLock whether it takes part. The
// first worker to leave the pass (all of its rows taken, or stopped) takes
// the share away with its own count: a thread that arrives only after that
// stays out, so the end of a pass never waits for a thread that the system
// has not yet given a processor, and the pass ends when the last worker that
// took part in it leaves.
constexpr int ShareShift = 16;
constexpr int32_t ShareUnit = 1 << ShareShift;
constexpr int32_t WorkersMask = ShareUnit - 1;
// The largest share that fits; more workers than this are not started.
constexpr int32_t MaxWorkers = 32767;

// Waking a sleeping thread costs its waker a system call and, for an idle
// processor, an interrupt to it; one thread waking every worker in turn
// made that serial. So the wake fans out over a tree: the launch rings
// threads 0 and 1, and each thread that wakes first rings its two children,
// threads 2i+2 and 2i+3, so the wakes of one pass are sent from more
// processors at each step (1, 3, 7, 15 threads awake). Each thread sleeps on
// a bell of its own holding the number of the pass it was last rung for.
// No thread is left asleep: a bell has one ringer (the launch or the
// parent), which stores the new number before it notifies; wait() checks
// the number before it sleeps, atomically with going to sleep, so a thread
// either sees the store and does not sleep, or sleeps and is woken by the
// notify, which nothing else waits on. By induction down the tree, every
// thread the pass may take wakes for it, or for a later pass. (On one shared
// counter, a notify could wake a thread already back asleep for the next
// pass, which would sleep on without passing the wake down.) Bells are in
// blocks that never move, because a late thread may still ring its children
// while the main thread adds threads for the next pass.
struct alignas(64) Bell {
  std::atomic<uint32_t> pass{0};
};
constexpr int32_t BellsPerBlock = 64;
Bell* BellBlocks[MaxWorkers / BellsPerBlock + 1];  // main thread writes, before PoolThreads
std::atomic<int32_t> PoolThreads{0};    // threads started; set by the main thread
std::atomic<int32_t> ActiveWorkers{0};  // threads the latest pass may take
uint32_t PassNumber = 0;                // main thread only

Bell& bell(int32_t index) { return BellBlocks[index / BellsPerBlock][index % BellsPerBlock]; }

// Rings the children of thread `parent` (-1: the launch, whose children are
// threads 0 and 1) for pass `pass`. Threads the latest pass does not take
// are left asleep, and their subtrees with them: their indices are larger.
void ringChildren(int32_t parent, uint32_t pass) {
  const int32_t end = std::min({2 * parent + 4, PoolThreads.load(std::memory_order_acquire),
                                ActiveWorkers.load(std::memory_order_relaxed)});
  for (int32_t child = 2 * parent + 2; child < end; child++) {
    Bell& b = bell(child);
    b.pass.store(pass, std::memory_order_release);
    b.pass.notify_one();
  }
}

// Joins the open pass if it takes thread `index`.
bool joinPass(int32_t index) {
  int32_t v = RenderThreads.load(std::memory_order_relaxed);
  do {
    if (index >= v >> ShareShift) return false;  // no open pass, or not one of its threads
  } while (!RenderThreads.compare_exchange_weak(v, v + 1, std::memory_order_acquire,
                                                std::memory_order_relaxed));
  return true;
}

// Leaves the pass, closing it if it is still open. Only the end of the pass
// (RenderThreads to zero) is done under RenderLock, so that whoever waits for
// the end sees it only after the last worker's hook has run.
void leavePass() {
  int32_t v = RenderThreads.load(std::memory_order_relaxed);
  auto leave = [&v] {
    return RenderThreads.compare_exchange_weak(v, (v & WorkersMask) - 1, std::memory_order_acq_rel);
  };
  while ((v & WorkersMask) > 1)
    if (leave()) return;
  std::lock_guard<std::mutex> lock(RenderLock);
  v = RenderThreads.load(std::memory_order_relaxed);
  while (!leave()) {
  }
  if ((v & WorkersMask) > 1) return;  // a thread joined meanwhile
  WorkerEnded.notify_all();
  if (!KillRenderThreads.load() && PassEndedHook) PassEndedHook();
}

void copyRasterRow(int32_t to[16], const int32_t from[16]) {
  std::memcpy(to, from, 16 * sizeof(int32_t));
}

// Blurs the next block of rows (mode 1, 4, 7) or columns (2, 5, 8).
bool blurOne(filmco::FilmCoBlurScratch& scratch, bool rows) {
  int32_t index;
  {
    std::lock_guard<std::mutex> lock(RenderLock);
    index = rows ? filmco::BlurRow : filmco::BlurCol;
    (rows ? filmco::BlurRow : filmco::BlurCol) += rows ? filmco::BlurRowBlock : filmco::BlurColumnBlock;
  }
  const int32_t limit = rows ? frame::ImageHei : frame::ImageWid;
  if (index >= limit) return false;
  const int32_t count =
      std::min(rows ? filmco::BlurRowBlock : filmco::BlurColumnBlock, limit - index);
  const int32_t mode = filmco::FilmCoRenderMode;
  {
    std::lock_guard<std::mutex> lock(BitmapLock);
    filmco::loadBlurBlock(scratch, frame::Planes, frame::PreviewRowBytes, index, count, mode);
  }
  filmco::blurFilmCoBlock(scratch, mode);
  {
    std::lock_guard<std::mutex> lock(BitmapLock);
    filmco::storeBlurBlock(scratch, frame::Planes, frame::PreviewRowBytes, index, count, mode);
    driver::ImageNeedsUpdate = true;
  }
  return true;
}

void handBack(RowBuffer* buffers, int n, int r, int k, int32_t x, int layer) {
  {
    std::lock_guard<std::mutex> lock(BitmapLock);
    if (emptyRenderRowBuffers(buffers, r, k, x, layer)) driver::ImageNeedsUpdate = true;
  }
  std::lock_guard<std::mutex> lock(RenderLock);
  for (int i = 0; i < n; i++) copyRasterRow(raster::Raster[buffers[i].row], buffers[i].raster);
}

void renderingThread(WorkerState* state) {
  state->reset();
  RowBuffer* buffers = state->buffers;
  PixelScratch& scratch = state->scratch;
  const int layer = raster::RasterLoHi;
  const PixelFunction draw = selectPixelFunction();
  const int blur = blurSubPass();
  const bool copyImageRows = driver::WhichPreview == 6 && timeline::RenderStage == 5;

  int n = 0, r = 0, k = 0;
  int32_t x = 0;
  bool moreWork = true;
  while (moreWork && !KillRenderThreads.load(std::memory_order_relaxed)) {
    if (blur) {
      moreWork = blurOne(state->blur, blur == 1);
      continue;
    }
    if (n == 0) {
      {
        std::unique_lock<std::mutex> renderLock(RenderLock);
        std::unique_lock<std::mutex> bitmapLock(BitmapLock, std::defer_lock);
        if (copyImageRows) bitmapLock.lock();
        const int batch = batchRows(frame::ImageHei - raster::RasterNextAvailRow,
                                    ActiveWorkers.load(std::memory_order_relaxed));
        while (raster::RasterNextAvailRow < frame::ImageHei && n < batch) {
          RowBuffer& b = buffers[n];
          b.row = raster::RasterNextAvailRow++;
          copyRasterRow(b.raster, raster::Raster[b.row]);
          if (copyImageRows)
            for (int c = 0; c < 3; c++)
              std::memcpy(b.rgb[c], frame::Planes[c] + size_t(b.row) * frame::PreviewRowBytes,
                          size_t(frame::ImageWid));
          n++;
        }
      }
      for (int i = n; i < BatchRows; i++) {
        buffers[i].row = 0;
        for (int j = 0; j < 4; j++) {
          raster::layerStarts(buffers[i].raster, layer)[j] = 0;
          raster::layerEnds(buffers[i].raster, layer)[j] = 0;
        }
      }
      if (n == 0) {
        moreWork = false;
        continue;
      }
      r = 0;
      k = 0;
      x = raster::layerStarts(buffers[0].raster, layer)[0];
      scratch.rowFlag = 0;
    }
    // Find the next marked pixel of the batch.
    while (x >= raster::layerEnds(buffers[r].raster, layer)[k]) {
      if (++k < 4) {
        x = raster::layerStarts(buffers[r].raster, layer)[k];
      } else if (++r < n) {
        k = 0;
        x = raster::layerStarts(buffers[r].raster, layer)[0];
        scratch.rowFlag = 0;
      } else {
        break;
      }
    }
    if (r == n) {
      handBack(buffers, n, n, 0, 0, layer);
      // The rows are final for this pass; no other worker touches them.
      if (ConvertInto)
        for (int i = 0; i < n; i++) ConvertInto->convertRows(buffers[i].row, 1);
      n = 0;
      continue;
    }
    RowBuffer& b = buffers[r];
    if (draw) draw(&b.rgb[0][x], &b.rgb[1][x], &b.rgb[2][x], x, b.row, scratch);
    x++;
  }
  // Stopped or finished: a batch still held keeps its undrawn part marked,
  // from the column drawn last, so a relaunch resumes exactly here.
  if (n > 0) handBack(buffers, n, r, k, x - 1, layer);

  leavePass();
}

// One pooled thread: waits to be rung for each pass, rings its children,
// and runs the pass if it takes part in it.
void poolThread(int32_t index) {
  std::atomic<uint32_t>& own = bell(index).pass;
  uint32_t seen = 0;
  for (;;) {
    own.wait(seen, std::memory_order_acquire);
    seen = own.load(std::memory_order_acquire);
    ringChildren(index, seen);
    if (joinPass(index)) renderingThread(WorkerStates[index].get());
  }
}

}  // namespace

int32_t batchRows(int32_t rowsLeft, int32_t workers) {
  return std::clamp(rowsLeft / (2 * std::max(workers, 1)), 1, BatchRows);
}

int32_t processorCount() {
  if (WorkerCountOverride > 0) return WorkerCountOverride;
  return int32_t(processors::usable());
}

void launchRenderingThreads(int32_t subPixels) {
  const int32_t count = std::min(processorCount(), MaxWorkers);
  if (!preview::UserContentChanged_EverCalled || !lifecycle::DisclaimerAgreed) return;
  if (alerts::QuitRequested) return;  // a fatal message stopped the workers for good
  if (count <= 0) {
    alerts::failApp("MPProcessors returned a non-positive value.");
    return;
  }
  if (RenderThreads.load() != 0) {
    alerts::failApp("launchRenderingThreads called with rendering threads already running.");
    return;
  }
  raster::RasterSubPixels = subPixels;
  // The crawl's row ranges for this pass are built here, before any worker reads them.
  crawl::readyCrawlRowArray(subPixels);
  if (subPixels == 1) {
    raster::RasterLoHi = 0;
    raster::RasterSubPixels_Title = 1;
  } else {
    raster::RasterLoHi = 1;
    const double dist = crawl::TitleDist;
    if (subPixels <= 3) {
      raster::RasterSubPixels_Title = subPixels;
    } else if (dist > 0 || dist != dist) {
      const double h = title::firstTitleCharHeight();
      const double aspect = double(frame::ImageWid) / frame::ImageHeiUsed;
      const double m = aspect > 2.35 ? 2.35 / aspect : 1.0;
      const double samples = 168 / (h * frame::ImageHeiUsed / dist * m) + 0.5;
      // Converted only once in range: a vanishing letter height gives infinity.
      int32_t n = samples < 17 ? int32_t(samples) : 17;
      if (n <= 3) n = 4;
      if (n > 16) n = 16;
      raster::RasterSubPixels_Title = n;
    } else {
      raster::RasterSubPixels_Title = subPixels;
    }
  }
  raster::RasterNextAvailRow = 0;
  KillRenderThreads = false;
  LastRenderImageUpdateNeeded = true;
  PassesLaunched++;
  while (int32_t(WorkerStates.size()) < count)
    WorkerStates.push_back(std::make_unique<WorkerState>());
  for (int32_t i = PoolThreads.load(); i < count; i++) {
    if (i % BellsPerBlock == 0) BellBlocks[i / BellsPerBlock] = new Bell[BellsPerBlock];
    PoolThreads.store(i + 1, std::memory_order_release);
    std::thread(poolThread, i).detach();
  }
  {
    std::lock_guard<std::mutex> lock(RenderLock);
    RenderThreads = count * ShareUnit;  // the open pass's share
    ActiveWorkers.store(count, std::memory_order_relaxed);
  }
  ringChildren(-1, ++PassNumber);
  driver::startImageUpdating();
}

void killRenderingThreads() {
  KillRenderThreads = true;
  std::unique_lock<std::mutex> lock(RenderLock);
  // Closes the pass if no worker has joined it yet, or none has left.
  RenderThreads.fetch_and(WorkersMask);
  WorkerEnded.wait(lock, [] { return RenderThreads.load() == 0; });
}

void waitForWorkers() {
  std::unique_lock<std::mutex> lock(RenderLock);
  WorkerEnded.wait(lock, [] { return RenderThreads.load() == 0; });
}

bool emptyRenderRowBuffers(RowBuffer* buffers, int r, int k, int32_t x, int layer) {
  bool wrote = false;
  auto copySpan = [&](RowBuffer& b, int32_t from, int32_t to) {
    if (from >= to) return;
    for (int c = 0; c < 3; c++)
      std::memcpy(frame::Planes[c] + size_t(b.row) * frame::PreviewRowBytes + from,
                  b.rgb[c] + from, size_t(to - from));
    wrote = true;
  };
  for (int i = 0; i < r; i++) {
    int32_t* starts = raster::layerStarts(buffers[i].raster, layer);
    int32_t* ends = raster::layerEnds(buffers[i].raster, layer);
    for (int j = 0; j < 4; j++) {
      copySpan(buffers[i], starts[j], ends[j]);
      starts[j] = ends[j];
    }
  }
  if (r >= BatchRows) return wrote;
  int32_t* starts = raster::layerStarts(buffers[r].raster, layer);
  int32_t* ends = raster::layerEnds(buffers[r].raster, layer);
  for (int j = 0; j < k; j++) {
    copySpan(buffers[r], starts[j], ends[j]);
    starts[j] = ends[j];
  }
  copySpan(buffers[r], starts[k], x);
  starts[k] = x;
  return wrote;
}

}  // namespace workers
