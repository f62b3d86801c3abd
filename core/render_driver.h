// The full-sequence render driver: the Go/Stop action, the checks before a
// render, the per-frame step on the main thread and the end of a render.
// The main thread never draws: per frame it prepares the stage, marks what
// changes in the raster, runs the workers and, once they have finished,
// writes the frame and advances the timeline. Unchanging pictures (monument,
// glow images, intro, starfield) are drawn once into full-size buffers.
//
// All state here is written by the main thread only; workers read it while
// they run (WhichPreview, the buffers) and set ImageNeedsUpdate under
// BitmapLock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/message.h"

namespace driver {

// What the workers draw: 0 nothing, 1 distributor, 2 film company, 3 intro,
// 4 title, 5 crawl, 6 full render.
inline int32_t WhichPreview = 0;
// Number of the next frame file to write.
inline int32_t RenderFrame = 0;

// The frames a render writes, under their own numbers: RangeFirstFrame to
// RangeLastFrame (-1: to the end). Earlier frames are not drawn; only what
// the first one shows is rebuilt (its one-time pictures, then the whole
// frame). Set before the Go action; a full render leaves them as they are.
inline int32_t RangeFirstFrame = 0;
inline int32_t RangeLastFrame = -1;

// The four full-size buffers of a render; the three aliases share the first,
// their periods of use do not overlap.
inline std::unique_ptr<unsigned char[]> FilmCoBufferGreen, FilmCoBufferBlue,
    FilmCoBufferOrange, FilmCoBufferYellow;
inline unsigned char* DistributorBuffer = nullptr;
inline unsigned char* IntroBuffer = nullptr;
inline unsigned char* CrawlBufferStars = nullptr;

inline bool DistributorImageReady = false;
inline bool IntroImageReady = false;
inline bool StarsImageReady = false;

// Display state. ImageNeedsUpdate is set by workers under BitmapLock.
inline bool ImageUpdatePending = false;
inline bool ImageNeedsUpdate = false;

// Set when a render reached its end with every frame written.
inline bool RenderCompleted = false;
// The message that stopped the last render early, if any.
inline std::string RenderFailure;

void handleGoStopButton();
bool abortRender();
void stopRender();
void startImageUpdating();
// Hands over the finished frame that the output held back, if it takes it
// now, and goes on with the render.
void resumeRender();
void updateImageAndAdvanceSequence();
bool desktopWarning();
std::string showStatusFrame(uint32_t frame);

// Lays out the crawl and gives stage 19 the time that crawl needs (done at
// every render start, and by `titlegen info`).
Message layOutCrawlAndTimeIt();

// Frames in the whole sequence at the current settings (the crawl laid out).
int64_t sequenceFrameCount();
// Why frames first to last (last -1: to the end) cannot be rendered at the
// current settings, if they cannot.
Message checkFrameRange(int64_t first, int64_t last);

// Wires the end of a worker pass to the main loop; called once at start-up.
void installPassEndedWake();

}  // namespace driver
