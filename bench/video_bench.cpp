// A video render against its encoder alone on the same frames. The frames
// (a run of the sample sequence from its middle unless --first says, or with
// --whole all of it) are rendered as a video, timed; then rendered again
// into memory, in the encoder's pixels as the video writer converts them;
// then fed, timed, to encoders set up as the writer's lanes are (the same
// codec and settings, as many lanes, as many threads each). Prints both
// times and their ratio: what titlegen adds to the encoder's own time, the
// drawing included, as far as it is not hidden behind the encoding.
//
// Both encoders start cold: opened before their clock starts, their memory
// taken fresh from the system (the render's is given back before the other
// runs); H.264's both without huge pages, as the writer runs it. A whole
// sequence does not fit in memory at 3840 x 2160 (35 GB as 4:2:0), so with
// --whole the kept frames are deflated (zlib, fastest) and inflated again
// ahead of the encoders on threads of their own; what the inflating costs is
// printed beside the encoders' processor time.
#include <CLI/CLI.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/render_output.h"
#include "app/render_session.h"
#include "bench/bench_process.h"
#include "bench/bench_project.h"
#include "core/frame_image.h"
#include "core/frame_output.h"
#include "core/processors.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "output/no_huge_pages.h"
#include "output/video_encoder.h"
#include "output/video_writer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

using bench::peakMegabytes;
using bench::processorSeconds;

double threadProcessorSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A frame in the encoder's pixels, allocated whole.
AVFrame* encoderFrame(video::Container container, int width, int height) {
  AVFrame* f = av_frame_alloc();
  if (!f) return nullptr;
  f->format = video::formatOf(container).pixels;
  f->width = width;
  f->height = height;
  if (av_frame_get_buffer(f, 0) < 0) av_frame_free(&f);
  return f;
}

// The bytes of plane p of a frame, its padding included.
size_t planeBytes(const AVFrame* f, int p) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  const int rows = p == 1 || p == 2 ? AV_CEIL_RSHIFT(f->height, d->log2_chroma_h) : f->height;
  return size_t(f->linesize[p]) * size_t(rows);
}

// The frames of a render, kept in the encoder's pixels: as they are, or
// deflated by a few threads while the render goes on.
class KeptFrames : public output::FrameOutput {
 public:
  KeptFrames(video::Container container, int width, int height, bool deflated)
      : container(container), width(width), height(height), deflated(deflated) {
    if (container != video::Container::Mkv)
      scaler = video::openConverter(container, width, height, 1);
    if (deflated)
      for (unsigned i = 0; i < std::max(1u, processors::usable() - 1); i++)
        packers.emplace_back([this] { pack(); });
  }
  ~KeptFrames() override {
    finish();
    for (AVFrame*& f : frames) av_frame_free(&f);
    sws_freeContext(scaler);
  }

  Message write(const std::string&, uint32_t) override {
    AVFrame* f = encoderFrame(container, width, height);
    if (!f) return std::string("out of memory");
    const size_t step = frame::PreviewRowBytes;
    if (container == video::Container::Mkv) {
      for (int y = 0; y < height; y++)
        video::toPackedRgbRow(f->data[0] + y * f->linesize[0], frame::Planes[0] + y * step,
                              frame::Planes[1] + y * step, frame::Planes[2] + y * step, width);
    } else {
      const uint8_t* planes[3] = {frame::Planes[1], frame::Planes[2], frame::Planes[0]};
      const int strides[3] = {int(step), int(step), int(step)};
      sws_scale(scaler, planes, strides, 0, height, f->data, f->linesize);
    }
    if (!deflated) {
      frames.push_back(f);
      return std::nullopt;
    }
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return waiting.size() < 2 * packers.size(); });
    waiting.push_back({packed.size(), f});
    packed.emplace_back();
    changed.notify_all();
    return std::nullopt;
  }

  Message finish() override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    changed.notify_all();
    for (std::thread& t : packers)
      if (t.joinable()) t.join();
    return std::nullopt;
  }

  size_t count() const { return deflated ? packed.size() : frames.size(); }
  size_t packedBytes() const {
    size_t bytes = 0;
    for (const auto& planes : packed)
      for (const auto& p : planes) bytes += p.size();
    return bytes;
  }

  // Frame i as the encoder takes it, a new frame of its own; null when it
  // cannot be had.
  AVFrame* take(size_t i) {
    if (!deflated) {
      AVFrame* f = av_frame_alloc();
      if (f && av_frame_ref(f, frames[i]) < 0) av_frame_free(&f);
      return f;
    }
    AVFrame* f = encoderFrame(container, width, height);
    for (int p = 0; f && p < 4 && f->data[p]; p++) {
      uLongf length = uLongf(planeBytes(f, p));
      if (uncompress(f->data[p], &length, packed[i][size_t(p)].data(),
                     uLong(packed[i][size_t(p)].size())) != Z_OK)
        av_frame_free(&f);
    }
    return f;
  }

 private:
  void pack() {
    for (;;) {
      std::pair<size_t, AVFrame*> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !waiting.empty() || done; });
        if (waiting.empty()) return;
        job = waiting.front();
        waiting.pop_front();
      }
      changed.notify_all();
      std::vector<std::vector<unsigned char>> planes;
      for (int p = 0; p < 4 && job.second->data[p]; p++) {
        const size_t bytes = planeBytes(job.second, p);
        std::vector<unsigned char> out(compressBound(uLong(bytes)));
        uLongf length = uLongf(out.size());
        compress2(out.data(), &length, job.second->data[p], uLong(bytes), 1);
        out.resize(length);
        out.shrink_to_fit();
        planes.push_back(std::move(out));
      }
      av_frame_free(&job.second);
      std::lock_guard<std::mutex> lock(mutex);
      packed[job.first] = std::move(planes);
    }
  }

  video::Container container;
  int width, height;
  bool deflated;
  SwsContext* scaler = nullptr;
  std::vector<AVFrame*> frames;
  std::deque<std::vector<std::vector<unsigned char>>> packed;  // by frame, by plane
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<size_t, AVFrame*>> waiting;
  std::vector<std::thread> packers;
  bool done = false;
};

// Hands out the kept frames in order, a few taken ahead on threads of their
// own (for deflated frames, where taking one means inflating it).
class FrameFeed {
 public:
  FrameFeed(KeptFrames& kept, unsigned threads, size_t ahead) : kept(kept), ahead(ahead) {
    ready.resize(kept.count(), nullptr);
    for (unsigned i = 0; i < threads; i++) takers.emplace_back([this] { takeAhead(); });
  }
  ~FrameFeed() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    for (std::thread& t : takers) t.join();
    for (AVFrame*& f : ready) av_frame_free(&f);
  }
  size_t size() const { return ready.size(); }

  // Frame i, once it is ready; the caller frees it.
  AVFrame* frame(size_t i) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ready[i] != nullptr || failed; });
    AVFrame* f = std::exchange(ready[i], nullptr);
    consumed++;
    changed.notify_all();
    return f;
  }
  // What the takers' threads have spent so far.
  double takingSeconds() const { return takingProcessor.load(); }

 private:
  void takeAhead() {
    const double start = threadProcessorSeconds();
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopping || next >= ready.size() || next < consumed + ahead; });
        if (stopping || next >= ready.size()) break;
        i = next++;
      }
      AVFrame* f = kept.take(i);
      std::lock_guard<std::mutex> lock(mutex);
      if (!f) failed = true;
      ready[i] = f;
      changed.notify_all();
    }
    takingProcessor = takingProcessor.load() + threadProcessorSeconds() - start;
  }

  KeptFrames& kept;
  size_t ahead;
  std::vector<AVFrame*> ready;
  size_t next = 0, consumed = 0;
  bool stopping = false, failed = false;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::thread> takers;
  std::atomic<double> takingProcessor{0};
};

// Encoders set up as the writer's lanes, fed the kept frames: one shared
// encoder in frame order for H.264, else each lane's own encoder taking the
// next frame not yet taken.
class AloneLanes {
 public:
  AloneLanes(const video::VideoSettings& settings, video::Container container) {
    const video::LanePlan plan = video::planLanes(container, settings.width, settings.height,
                                                  processors::usable());
    const int count = video::framesStandAlone(container) ? plan.count : 1;
    for (int i = 0; i < count; i++) {
      AVCodecContext* made = nullptr;
      if (Message m = video::openVideoEncoder(settings, container, plan.threads, true, made)) {
        avcodec_free_context(&made);
        failure = m;
        return;
      }
      encoders.push_back(made);
    }
  }
  ~AloneLanes() {
    for (AVCodecContext*& e : encoders) avcodec_free_context(&e);
  }
  Message failure;
  int lanes() const { return int(encoders.size()); }

  // Encodes every frame and flushes the encoders; the packets' bytes.
  int64_t encode(FrameFeed& feed) {
    std::mutex order;  // frames are taken in their order, one lane at a time
    size_t next = 0;
    std::atomic<int64_t> bytes{0};
    auto lane = [&](AVCodecContext* encoder) {
      AVPacket* packet = av_packet_alloc();
      auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
          bytes += packet->size;
          av_packet_unref(packet);
        }
      };
      for (;;) {
        AVFrame* f = nullptr;
        size_t i;
        {
          std::lock_guard<std::mutex> lock(order);
          if (next >= feed.size()) break;
          i = next++;
          f = feed.frame(i);
        }
        if (!f) break;
        f->pts = int64_t(i);
        avcodec_send_frame(encoder, f);
        av_frame_free(&f);
        drain();
      }
      avcodec_send_frame(encoder, nullptr);
      drain();
      av_packet_free(&packet);
    };
    std::vector<std::thread> threads;
    for (AVCodecContext* e : encoders) threads.emplace_back(lane, e);
    for (std::thread& t : threads) t.join();
    return bytes;
  }

 private:
  std::vector<AVCodecContext*> encoders;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"A video render against its encoder alone on the same frames."};
  int width = 3840, height = 2160, used = 1634, count = 100, first = -1;
  std::string format = "mp4";
  bool whole = false;
  double fps = 24;
  app.add_option("--width", width, "Frame width")->check(CLI::Range(320, 3840));
  app.add_option("--height", height, "Frame height")->check(CLI::Range(136, 2160));
  app.add_option("--used", used, "Height used")->check(CLI::Range(102, 2160));
  app.add_option("--format", format, "mp4, mov or mkv")->check(CLI::IsMember({"mp4", "mov", "mkv"}));
  app.add_option("--frames", count, "Frames (kept in memory as they are)")
      ->check(CLI::Range(10, 2000));
  app.add_option("--first", first, "The first of them (default: the sequence's middle frame)")
      ->check(CLI::Range(0, 100000));
  app.add_flag("--whole", whole, "The whole sequence, its kept frames deflated");
  CLI11_PARSE(app, argc, argv);
  const video::Container container = *video::containerForPath("bench." + format);

  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  if (Message m = session::startUp(start)) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  if (Message m = session::applyProject(bench::sampleProjectAt(width, height, used,
                                                               std::to_string(fps))))
    return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  if (Message m = driver::layOutCrawlAndTimeIt()) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  timeline::StageFrames stages[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, stages);
  const int64_t total = stages[timeline::StageCount - 1].firstFrame;
  if (whole) {
    first = 0;
    count = int(total);
  }
  if (first < 0) first = int32_t(total / 2);
  count = int(std::min<int64_t>(count, total - first));
  driver::RangeFirstFrame = first;
  driver::RangeLastFrame = first + count - 1;

  const fs::path folder =
      fs::temp_directory_path() / ("titlegen_video_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  auto noFrame = [](int32_t, int32_t) {};

  // The video, first, while nothing has been allocated but the program's own.
  session::OutputChoice choice;
  choice.video = (folder / ("bench." + format)).string();
  std::unique_ptr<output::FrameOutput> output;
  if (Message m = session::checkOutput(choice); m || (m = session::installOutput(choice, output)))
    return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  double processor = processorSeconds(), system = processorSeconds(true);
  auto begin = Clock::now();
  const Message failure = session::renderSequence(toolkit, folder.string(), noFrame);
  session::removeOutput(output);
  const double renderSeconds = seconds(begin), renderCpu = processorSeconds() - processor;
  const double renderSystem = processorSeconds(true) - system;
  if (failure) return std::fprintf(stderr, "render failed: %s\n", failure->c_str()), 1;
  const uint64_t videoBytes = fs::file_size(choice.video);
  fs::remove_all(folder);

  KeptFrames kept(container, width, height, whole);
  output::TheFrameOutput = &kept;
  if (Message m = session::renderSequence(toolkit, folder.string(), noFrame))
    return std::fprintf(stderr, "render failed: %s\n", m->c_str()), 1;
  output::TheFrameOutput = nullptr;
  kept.finish();
  malloc_trim(0);  // the render's encoder memory back to the system

  video::VideoSettings settings;
  settings.width = width;
  settings.height = height;
  settings.rate = video::exactFrameRate(fps);
  // As the writer keeps them while its H.264 encoder runs.
  std::optional<video::NoHugePages> pages;
  if (container == video::Container::Mp4) pages.emplace();
  AloneLanes lanes(settings, container);
  if (lanes.failure) return std::fprintf(stderr, "%s\n", lanes.failure->c_str()), 1;
  // Inflating a frame takes longer than encoding it: enough threads that
  // the encoders never wait (they are counted apart below).
  FrameFeed feed(kept, whole ? std::max(2u, processors::usable() / 3) : 1, 24);
  processor = processorSeconds(), system = processorSeconds(true);
  begin = Clock::now();
  const int64_t aloneBytes = lanes.encode(feed);
  const double aloneSeconds = seconds(begin);
  const double aloneSystem = processorSeconds(true) - system;
  const double inflating = feed.takingSeconds();
  const double aloneCpu = processorSeconds() - processor - inflating;

  std::printf("titlegen video benchmark: %dx%d (%d used), %s, frames %d-%d of %lld\n", width,
              height, used, format.c_str(), first, first + count - 1, (long long)total);
  std::printf(".%s render, drawing included: %.2f s, %.1f MB, %.1f s of processor time "
              "(%.1f s of it the system's)\n",
              format.c_str(), renderSeconds, videoBytes / 1e6, renderCpu, renderSystem);
  std::printf("%s alone on the same frames (%d lanes as the writer's): %.2f s, %.1f MB of "
              "packets, %.1f s of processor time (%.1f s of it the system's)\n",
              video::videoEncoder(container)->name, lanes.lanes(), aloneSeconds, aloneBytes / 1e6,
              aloneCpu, aloneSystem);
  if (whole)
    std::printf("(the kept frames, deflated: %.0f MB; inflating them ahead of the encoders took "
                "%.1f s of processor time, not counted above)\n",
                kept.packedBytes() / 1e6, inflating);
  std::printf("ratio: %.3f (peak memory of the whole benchmark, the kept frames included: %.0f MB)\n",
              renderSeconds / aloneSeconds, peakMegabytes());
  std::printf("RESULT %dx%d %s frames=%d render=%.2f alone=%.2f ratio=%.3f render_cpu=%.1f "
              "alone_cpu=%.1f processors=%u\n",
              width, height, format.c_str(), count, renderSeconds, aloneSeconds,
              renderSeconds / aloneSeconds, renderCpu, aloneCpu, processors::usable());
  return 0;
}
