/*
 * Runs real render passes on a 320 by 136 image and checks the marks, pixels and threads they
 * leave behind. A typical test marks spans in the raster, puts its own pixel function in
 * PixelFunctionOverride, launches a pass and reads the results after waitForWorkers, because
 * workers write the image and the row owners until then. The pixel functions report through
 * variables at file level, which outlive a single test just as the pool threads do, so the fixture
 * and the tests reset what they use. The batch-size rule is also checked by arithmetic alone.
 */
#include "core/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "app/headless/headless_testing.h"
#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/pixel_dispatch.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"

namespace {

std::atomic<int64_t> PixelsDrawn{0};
int64_t StopEvery = 0;  // a worker asks for a stop after this many pixels

// The colour depends on x and y alone, so the image comes out the same whichever worker draws a
// pixel, in whatever order, and even when a resumed pass draws it twice.
void patternPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                  PixelScratch&) {
  *r = (unsigned char)(x * 7 + y);
  *g = (unsigned char)(y * 13);
  *b = (unsigned char)(x ^ y);
  // The atomic increment gives each drawn pixel its own number, so a single worker hits a given
  // multiple of StopEvery. The others see the flag at the top of their loop; the next launch
  // clears it.
  const int64_t n = ++PixelsDrawn;
  if (StopEvery > 0 && n % StopEvery == 0) workers::KillRenderThreads = true;
}

// Needs no lock: an uninterrupted pass gives each row to one worker, and the tests read the array
// after the pass has ended.
std::thread::id RowOwner[raster::MaxRows];
void ownerPixel(unsigned char*, unsigned char*, unsigned char*, int32_t, int32_t y,
                PixelScratch&) {
  RowOwner[y] = std::this_thread::get_id();
}

// Checks that the scratch a worker starts a pass with is set up afresh, then
// leaves it dirty for the next pass. thread_local: one first pixel per
// worker and pass.
std::atomic<int64_t> DirtyScratchSeen{0}, ScratchChecks{0};
thread_local uint64_t LastCheckedPass = 0;
void scratchPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t, int32_t,
                  PixelScratch& s) {
  *r = *g = *b = 0;
  // PassesLaunched rises before the workers are rung and stays put while they run, so a plain read
  // will do. It is at least 1 here, so the initial LastCheckedPass of 0 never matches.
  const uint64_t pass = uint64_t(workers::PassesLaunched);
  if (LastCheckedPass == pass) return;
  LastCheckedPass = pass;
  ScratchChecks++;
  bool clean = s.rowFlag == 0;
  for (int i = 0; i < MaxSampleRows; i++) {
    clean = clean && s.decoder[i].character == -1 && s.decoder[i].cursor == nullptr &&
            s.nodes[i].count == 0 && s.nodes[i].x[7] == 0 && s.nodes[i].id[7] == 0 &&
            s.nodeCursor[i] == 0 && s.insideOutline[i] == 0 && s.insideCore[i] == 0;
    // A pool thread uses the same WorkerState in every pass, so these values would still be there
    // next time if reset() did not clear them.
    s.decoder[i].character = 'A';
    s.nodes[i].count = 9;
    s.nodes[i].x[7] = 0.5;
    s.nodes[i].id[7] = 3;
    s.nodeCursor[i] = 4;
    s.insideOutline[i] = s.insideCore[i] = 1;
  }
  if (!clean) DirtyScratchSeen++;
}

std::atomic<int64_t> PassesEnded{0};
// Runs in the pass's last worker under RenderLock, before waitForWorkers can return, so a test may
// compare the count exactly. A pass that ends with the kill flag set does not call it.
void countPassEnd() { PassesEnded++; }

std::atomic<bool> Release{false};
// Holds a worker inside one pixel. It must watch the kill flag itself, because
// killRenderingThreads waits for the worker to leave the pass.
void blockingPixel(unsigned char*, unsigned char*, unsigned char*, int32_t, int32_t,
                   PixelScratch&) {
  while (!Release && !workers::KillRenderThreads) std::this_thread::yield();
}

class WorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useHeadlessToolkit(tk);
    driver::WhichPreview = 5;
    frame::setImageWid(320);
    frame::setImageHei(136);
    frame::setImageHeiUsed(136);
    frame::createBitmap();
    raster::nullRaster(true, true);
    PixelsDrawn = 0;
    StopEvery = 0;
    workers::WorkerCountOverride = 4;
    PixelFunctionOverride = patternPixel;
    hook = workers::PassEndedHook;
  }
  void TearDown() override {
    // Comes first, so that no worker is still in a pass when the hook and the pixel function
    // change. With no pass running it returns at once.
    workers::killRenderingThreads();
    workers::PassEndedHook = hook;
    PixelFunctionOverride = nullptr;
    workers::WorkerCountOverride = 0;
    // Left set, this would make every later launch return without drawing.
    alerts::QuitRequested = false;
    driver::WhichPreview = 0;
  }
  // Irregular spans, several per row, in the high layer.
  void markPattern() {
    // The right column is inclusive: row 0 gets 0-40, 100-180 and 300-319 (142 pixels), row 135
    // gets 16-75, 235-247 and 300-319 (93 pixels).
    for (int y = 0; y < frame::ImageHei; y++) {
      raster::forceRasterRect(false, true, y % 17, y, 40 + y % 50, y + 1);
      raster::forceRasterRect(false, true, 100 + y, y, 180 + y / 2, y + 1);
      raster::forceRasterRect(false, true, 300, y, 319, y + 1);
    }
  }
  // Returns a copy, so a saved image survives the next fillImage.
  std::vector<unsigned char> image() { return frame::PreviewBitmap; }
  HeadlessToolkit tk;
  void (*hook)() = nullptr;  // the hook the tests found, put back after each
};

TEST_F(WorkersTest, StoppedAndResumedPassesGiveTheUninterruptedImage) {
  markPattern();
  const int64_t marked = raster::countMarked(1);
  workers::launchRenderingThreads(4);
  workers::waitForWorkers();
  const auto whole = image();
  EXPECT_EQ(raster::countMarked(1), 0);
  EXPECT_GE(PixelsDrawn, marked);

  frame::fillImage(0, 0, 0);
  markPattern();
  StopEvery = 997;  // stops land in the middle of rows and spans
  int launches = 0;
  // The limit on launches ends the test if resumed passes stop making progress.
  while (raster::countMarked(1) > 0 && launches < 10000) {
    workers::launchRenderingThreads(4);
    workers::waitForWorkers();
    launches++;
  }
  // The pattern marks 16680 pixels, about 16 times 997, so well over five launches are expected
  // even if some stops come close to the end of a pass.
  EXPECT_GT(launches, 5);
  EXPECT_EQ(raster::countMarked(1), 0);
  EXPECT_EQ(image(), whole);
}

TEST_F(WorkersTest, AnAlertDuringAPassResumesIt) {
  markPattern();
  workers::launchRenderingThreads(4);
  workers::waitForWorkers();
  const auto whole = image();

  frame::fillImage(0, 0, 0);
  markPattern();
  workers::launchRenderingThreads(4);
  // Timing decides how far the pass has got by now; the expectations below hold at whatever point
  // the alert arrives.
  alerts::alert("a question in the middle of a pass");
  workers::waitForWorkers();
  EXPECT_EQ(raster::RasterSubPixels, 4);
  EXPECT_EQ(raster::countMarked(1), 0);
  EXPECT_EQ(image(), whole);
  EXPECT_EQ(tk.alerts.back(), "Alert: a question in the middle of a pass");
}

TEST_F(WorkersTest, OneSampleDrawsTheLowLayerOnly) {
  raster::forceRasterWholeImage(true, true);
  workers::launchRenderingThreads(1);
  workers::waitForWorkers();
  EXPECT_EQ(raster::RasterLoHi, 0);
  EXPECT_EQ(raster::countMarked(0), 0);
  // The high layer must keep all its 43520 marks until the second launch, whose four samples
  // select that layer.
  EXPECT_EQ(raster::countMarked(1), 320 * 136);
  workers::launchRenderingThreads(4);
  workers::waitForWorkers();
  EXPECT_EQ(raster::countMarked(1), 0);
}

TEST_F(WorkersTest, EveryPassStartsWithFreshScratch) {
  PixelFunctionOverride = scratchPixel;
  DirtyScratchSeen = ScratchChecks = 0;
  for (int pass = 0; pass < 3; pass++) {
    raster::forceRasterWholeImage(false, true);
    workers::launchRenderingThreads(4);
    workers::waitForWorkers();
  }
  // Four workers could make 12 checks, but a thread that wakes late may miss a pass, so only one
  // check per pass is certain.
  EXPECT_GE(ScratchChecks.load(), 3);
  EXPECT_EQ(DirtyScratchSeen.load(), 0);
}

TEST_F(WorkersTest, RowsGoOutInBatchesOfEightUntilTheEndNears) {
  PixelFunctionOverride = ownerPixel;
  raster::forceRasterWholeImage(false, true);
  workers::launchRenderingThreads(4);
  workers::waitForWorkers();
  int32_t first = 0;
  while (first < 136) {
    // Repeats the workers' own sequence: ten batches of 8 take rows 0 to 79, then 56 / (2 * 4)
    // gives 7 rows, the next 49 / 8 gives 6, and so on down to 1. Neighbouring batches may go to
    // the same thread, so only rows within a batch are compared.
    const int32_t rows = workers::batchRows(136 - first, 4);
    for (int32_t y = first; y < first + rows && y < 136; y++)
      EXPECT_EQ(RowOwner[y], RowOwner[first]) << "row " << y;
    first += rows;
  }
}

// With 15 workers the divisor is 30: 240 gives 8, 239 gives 7, and 29 gives 0, which is raised to
// 1. Zero workers count as one, so 50 / 2 = 25 is capped at 8.
TEST(WorkerBatchesTest, EightRowsWhilePlentyRemainThenFewerDownToOne) {
  const struct {
    int32_t left, workers, rows;
  } cases[] = {{2160, 15, 8}, {240, 15, 8}, {239, 15, 7}, {60, 15, 2}, {29, 15, 1}, {1, 15, 1},
               {100, 1, 8}, {9, 1, 4}, {1, 1, 1}, {50, 0, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(workers::batchRows(c.left, c.workers), c.rows) << c.left << " " << c.workers;
}

// Passes of a few rows each, one after the other, change their worker
// count: threads of the last pass are still going back to sleep, or have
// not woken for it yet, when the next one starts, and the pool is larger
// than most of the passes. Every pass must still draw all of its rows, end
// once, and take only its first threads: over all the passes of one count,
// no more distinct threads than that count draw.
TEST_F(WorkersTest, ShortPassesInARowTakeOnlyTheirThreadsAndEndOnce) {
  PixelFunctionOverride = ownerPixel;
  workers::PassEndedHook = countPassEnd;
  PassesEnded = 0;
  const int32_t counts[] = {6, 1, 2, 6, 3, 1, 5, 2, 4, 1};
  // Indexed by worker count, 1 to 6; entry 0 stays empty.
  std::vector<std::thread::id> drawers[7];
  const int passes = 400;
  for (int pass = 0; pass < passes; pass++) {
    const int32_t count = counts[pass % 10];
    workers::WorkerCountOverride = count;
    // Moves down 8 rows per pass and wraps after 15 passes; the lowest band is rows 112 to 127,
    // inside the 136-row image.
    const int32_t top = (pass * 8) % 120;
    raster::forceRasterRect(false, true, 0, top, 63, top + 16);
    // The default id belongs to no thread, so a row that nobody draws is caught below.
    for (int y = top; y < top + 16; y++) RowOwner[y] = std::thread::id();
    workers::launchRenderingThreads(4);
    workers::waitForWorkers();
    ASSERT_EQ(raster::countMarked(1), 0) << "pass " << pass;
    ASSERT_EQ(PassesEnded.load(), pass + 1) << "pass " << pass;
    for (int y = top; y < top + 16; y++) {
      ASSERT_NE(RowOwner[y], std::thread::id()) << "pass " << pass << " row " << y;
      std::vector<std::thread::id>& seen = drawers[count];
      if (std::find(seen.begin(), seen.end(), RowOwner[y]) == seen.end())
        seen.push_back(RowOwner[y]);
    }
  }
  for (int32_t count = 1; count <= 6; count++)
    EXPECT_LE(drawers[count].size(), size_t(count)) << count << " workers";
  // A thread joins only if its index is below the count, so passes of one worker all go to pool
  // thread 0.
  EXPECT_EQ(drawers[1].size(), 1u);
}

// With no function to call, the pass still copies its row buffers, which reset() blackened, over
// the marked spans. Column 29 is the last one marked, so column 30 stays white.
TEST_F(WorkersTest, WithoutAPixelFunctionMarkedPixelsTurnBlack) {
  PixelFunctionOverride = nullptr;
  driver::WhichPreview = 0;
  frame::fillImage(255, 255, 255);
  raster::forceRasterRect(false, true, 10, 20, 29, 30);
  workers::launchRenderingThreads(4);
  workers::waitForWorkers();
  EXPECT_EQ(frame::Planes[0][25 * frame::PreviewRowBytes + 15], 0);
  EXPECT_EQ(frame::Planes[2][25 * frame::PreviewRowBytes + 29], 0);
  EXPECT_EQ(frame::Planes[0][25 * frame::PreviewRowBytes + 30], 255);
  EXPECT_EQ(frame::Planes[1][19 * frame::PreviewRowBytes + 15], 255);
}

TEST_F(WorkersTest, LaunchingOverRunningWorkersIsFatal) {
  PixelFunctionOverride = blockingPixel;
  Release = false;
  raster::forceRasterWholeImage(false, true);
  workers::launchRenderingThreads(4);
  // RenderThreads is nonzero from the first launch on, even before a thread has joined, so this
  // call fails whatever the timing.
  workers::launchRenderingThreads(4);
  EXPECT_TRUE(alerts::QuitRequested);
  ASSERT_FALSE(tk.alerts.empty());
  EXPECT_EQ(tk.alerts.back(),
            "Fatal Error: launchRenderingThreads called with rendering threads already running.");
  EXPECT_EQ(workers::RenderThreads.load(), 0);
  Release = true;
}

TEST_F(WorkersTest, NothingRunsBeforeTheFirstRefresh) {
  preview::UserContentChanged_EverCalled = false;
  raster::forceRasterWholeImage(false, true);
  workers::launchRenderingThreads(4);
  // The launch returns before opening a pass, so there is nothing to wait for and the marks stay.
  EXPECT_EQ(workers::RenderThreads.load(), 0);
  EXPECT_EQ(raster::countMarked(1), 320 * 136);
}

}  // namespace
