// Renders the sample project at a chosen size, as BMP or PNG frames or as a
// video, and prints, per stage and in total, the frames per second, the bytes
// written, and beside them the time that merely writing the same files of the
// same sizes takes (the I/O floor). Frame files, and the floor's, are
// deleted on a thread of their own soon after they are whole, so a long
// render needs little disk space and both pay for the deletion alike. It
// also prints the writes' time alone, with each removal left out of it.
// With --keep --sync, on a folder on a real disk, it measures a user's
// render instead: every file kept, and the time taken until they are all on
// the disk.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/render_output.h"
#include "app/render_session.h"
#include "bench/bench_process.h"
#include "bench/bench_project.h"
#include "core/bmp_writer.h"
#include "core/frame_writer.h"
#include "core/processors.h"
#include "core/timeline.h"
#include "output/png_frame_writer.h"
#include "output/png_writer.h"
#include "stages/distributor/distributor_pixel.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The process's resident memory now (0 where it cannot be read).
double residentMegabytes() { return std::max(0L, bench::residentKiB()) / 1024.0; }

using bench::peakMegabytes;
using bench::processorSeconds;

// Writes a file of `size` bytes the way the frame writers do (a partial file
// renamed into place).
bool writeFloorFile(const fs::path& path, uint64_t size, const std::vector<char>& bytes) {
  const std::string partial = path.string() + ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && size > 0) {
    const size_t n = size_t(std::min<uint64_t>(size, bytes.size()));
    ok = ::write(fd, bytes.data(), n) == ssize_t(n);
    size -= n;
  }
  ok = ::close(fd) == 0 && ok;
  return ok && ::rename(partial.c_str(), path.c_str()) == 0;
}

// Removes numbered files behind a writer on a thread of its own, a few files
// behind the last one written, as the render's frames are removed; so the
// floor and the render pay for their housekeeping the same way.
class TrailingRemover {
 public:
  explicit TrailingRemover(std::function<fs::path(int64_t)> name) : name(std::move(name)) {
    thread = std::thread([this] { run(); });
  }
  // Files before `end` may go.
  void allow(int64_t end) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      removable = end;
    }
    changed.notify_all();
  }
  // Removes everything before `end` and stops.
  void finish(int64_t end) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      removable = end;
      finishing = true;
    }
    changed.notify_all();
    thread.join();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return removable > next || finishing; });
      const int64_t end = removable;
      const bool last = finishing;
      lock.unlock();
      for (; next < end; next++) {
        std::error_code error;
        fs::remove(name(next), error);
      }
      lock.lock();
      if (last && next >= removable) return;
    }
  }
  std::function<fs::path(int64_t)> name;
  std::mutex mutex;
  std::condition_variable changed;
  int64_t removable = 0, next = 0;
  bool finishing = false;
  std::thread thread;
};

// Waits until everything written to the file system that holds `folder`
// is on its disk.
bool syncFileSystem(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Render benchmark: frames per second per stage, and the file-writing floor."};
  int width = 1920, height = 1080, used = 817, threads = 0;
  double fps = 24;
  std::string out;
  bool keep = false;
  app.add_option("--width", width, "Frame width")->check(CLI::Range(320, 3840));
  app.add_option("--height", height, "Frame height")->check(CLI::Range(136, 2160));
  app.add_option("--used", used, "Height used")->check(CLI::Range(102, 2160));
  app.add_option("--fps", fps, "Frame rate")->check(CLI::Range(6.0, 600.0));
  app.add_option("--threads,-j", threads, "Worker threads (default: one per processor)");
  app.add_option("--out", out, "Folder for the frames (default: a temporary folder)");
  app.add_flag("--keep", keep,
               "Keep the frame files (and remove nothing while the render or the floor runs)");
  bool sync = false;
  app.add_flag("--sync", sync,
               "Count the time until the files are on the disk: the render's and the floor's "
               "times each end with the file system synced (with --keep, on a real disk)")
      ->needs("--keep");
  int bmpWriters = 0;
  app.add_option("--writers", bmpWriters,
                 "BMP writer threads (default: as many as a render takes on this machine)")
      ->check(CLI::Range(1, 64));
  std::string format = "bmp";
  app.add_option("--format", format, "Output: bmp, png, mp4, mov or mkv")
      ->check(CLI::IsMember({"bmp", "png", "mp4", "mov", "mkv"}));
  bool memoryReport = false;
  app.add_flag("--memory-report", memoryReport,
               "Print the resident memory per stage, sampled as each frame is handed over, "
               "beside the frame-sized buffers a render of this size holds");
  CLI11_PARSE(app, argc, argv);

  const fs::path folder = out.empty() ? fs::temp_directory_path() /
                                            ("titlegen_bench_" + std::to_string(::getpid()))
                                      : fs::path(out);
  fs::create_directories(folder);
  // Nothing written before the benchmark counts against the render.
  if (sync && !syncFileSystem(folder)) {
    std::fprintf(stderr, "Unable to sync the file system of %s\n", folder.c_str());
    return 1;
  }

  const session::ProjectSettings project =
      bench::sampleProjectAt(width, height, used, std::to_string(fps));
  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  start.threads = threads;
  if (Message m = session::startUp(start)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }
  if (Message m = session::applyProject(project)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }

  session::OutputChoice choice;
  choice.png = format == "png";
  if (format != "bmp" && format != "png") choice.video = (folder / ("bench." + format)).string();
  const bool video = !choice.video.empty();
  std::unique_ptr<output::FrameOutput> output;
  if (Message m = session::checkOutput(choice); m || (m = session::installOutput(choice, output))) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }
  // A BMP writer of another size in place of the render's own.
  if (format == "bmp" && bmpWriters > 0) {
    output = std::make_unique<bmp::FrameWriter>(bmpWriters);
    output::TheFrameOutput = output.get();
  }
  auto frameName = [&](int64_t frame) {
    return folder / (choice.png ? png::frameFileName(uint32_t(frame))
                                : bmp::frameFileName(uint32_t(frame)));
  };
  std::vector<uint64_t> fileSizes;  // of every file written, for the floor
  int64_t nextToRemove = 0;
  // Removes the frame files that are whole, up to `end`.
  auto removeFrames = [&](int64_t end, bool all) {
    for (; nextToRemove < end; nextToRemove++) {
      std::error_code error;
      const uint64_t size = fs::file_size(frameName(nextToRemove), error);
      if (error) {
        if (all) continue;
        return;  // still being written
      }
      fileSizes.push_back(size);
      if (!keep) fs::remove(frameName(nextToRemove));
    }
  };
  // The removal runs on a thread of its own, so the benchmark's housekeeping
  // (freeing a RAM disk's pages takes about as long as filling them) stays
  // off the render's main thread.
  std::mutex removalMutex;
  std::condition_variable removalChanged;
  int64_t removableEnd = 0;
  bool rendering = true;
  std::thread remover([&] {
    std::unique_lock<std::mutex> lock(removalMutex);
    for (;;) {
      removalChanged.wait(lock, [&] { return removableEnd > nextToRemove || !rendering; });
      if (!rendering) return;
      const int64_t end = removableEnd;
      lock.unlock();
      removeFrames(end, false);
      lock.lock();
    }
  });
  auto stopRemover = [&] {
    {
      std::lock_guard<std::mutex> lock(removalMutex);
      rendering = false;
    }
    removalChanged.notify_all();
    remover.join();
  };

  std::vector<double> stageSeconds(timeline::StageCount, 0);
  std::vector<int64_t> stageFrames(timeline::StageCount, 0);
  std::vector<double> stageResident(timeline::StageCount, 0);  // the most seen, MB
  const double residentBefore = residentMegabytes();
  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  const double processorBefore = processorSeconds();
  const auto begin = Clock::now();
  auto last = begin;
  const Message failure = session::renderSequence(
      toolkit, folder.string(), [&](int32_t written, int32_t stage) {
        const auto now = Clock::now();
        stageSeconds[stage] += std::chrono::duration<double>(now - last).count();
        stageFrames[stage]++;
        if (memoryReport)
          stageResident[stage] = std::max(stageResident[stage], residentMegabytes());
        last = now;
        // The last few frames may still be on their way to disk.
        if (!video) {
          std::lock_guard<std::mutex> lock(removalMutex);
          removableEnd = written - 16;
        }
        removalChanged.notify_all();
      });
  // The render has finished its output; a PNG frame that repeats the one
  // before it was not encoded.
  auto* pngOutput = dynamic_cast<png::PngFrameWriter*>(output.get());
  const int64_t encoded = pngOutput ? pngOutput->encodedFrames() : 0;
  session::removeOutput(output);  // waits for the last frames
  // Taken before the floor, whose block of bytes is no part of the render.
  const double renderPeak = peakMegabytes();
  const bool renderSynced = !sync || syncFileSystem(folder);
  const double renderSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  const double renderProcessor = processorSeconds() - processorBefore;
  stopRemover();
  if (failure) {
    std::fprintf(stderr, "render failed: %s\n", failure->c_str());
    return 1;
  }
  if (!renderSynced) {
    std::fprintf(stderr, "Unable to sync the file system of %s\n", folder.c_str());
    return 1;
  }

  int64_t frames = 0;
  for (int64_t n : stageFrames) frames += n;
  if (video) {
    fileSizes.push_back(fs::file_size(choice.video));
    if (!keep) fs::remove(choice.video);
  } else {
    removeFrames(frames, true);
  }
  uint64_t bytes = 0, largest = 0;
  for (uint64_t size : fileSizes) {
    bytes += size;
    largest = std::max(largest, size);
  }
  // The floor: the same files of the same sizes, nothing drawn or encoded.
  const std::vector<char> block(size_t(std::min<uint64_t>(largest, 64 << 20)) + 1, 'x');
  auto floorName = [&](int64_t i) { return folder / ("floor" + std::to_string(i)); };
  TrailingRemover floorRemover(floorName);
  const auto ioBegin = Clock::now();
  bool floorWritten = true;
  for (size_t i = 0; i < fileSizes.size() && floorWritten; i++) {
    floorWritten = writeFloorFile(floorName(int64_t(i)), fileSizes[i], block);
    // With the frames kept, nothing was removed during the render either.
    if (!keep) floorRemover.allow(int64_t(i) - 16);
  }
  if (floorWritten && sync) floorWritten = syncFileSystem(folder);
  const double ioSeconds = std::chrono::duration<double>(Clock::now() - ioBegin).count();
  floorRemover.finish(int64_t(fileSizes.size()));
  // The strictest floor: the time of the writes alone, each file removed
  // outside the timing, which the render never gets.
  double writeSeconds = 0;
  for (size_t i = 0; i < fileSizes.size() && floorWritten; i++) {
    const auto begin = Clock::now();
    floorWritten = writeFloorFile(floorName(int64_t(i)), fileSizes[i], block);
    writeSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
    std::error_code error;
    fs::remove(floorName(int64_t(i)), error);
  }
  // The same files written by as many threads as the render writes with (its
  // BMP writers or PNG encoders), removed behind them as in the first floor:
  // how quickly this machine can take the bytes at all.
  const unsigned processors = processors::usable();
  const int writerThreads = video ? 1
                            : choice.png ? png::PngFrameWriter::encodersFor(processors)
                            : bmpWriters > 0 ? bmpWriters
                                             : bmp::FrameWriter::writersFor(processors);
  double parallelSeconds = 0;
  if (floorWritten) {
    TrailingRemover parallelRemover(floorName);
    std::atomic<int64_t> nextFile{0};
    std::atomic<bool> ok{true};
    std::mutex progressMutex;
    std::vector<int64_t> writingNow(size_t(writerThreads), 0);  // per thread
    const auto parallelBegin = Clock::now();
    std::vector<std::thread> writers;
    for (int t = 0; t < writerThreads; t++)
      writers.emplace_back([&, t] {
        for (;;) {
          const int64_t i = nextFile++;
          {
            // Every file before the smallest one still being written is whole.
            std::lock_guard<std::mutex> lock(progressMutex);
            writingNow[size_t(t)] = i;
            if (!keep)
              parallelRemover.allow(*std::min_element(writingNow.begin(), writingNow.end()) - 16);
          }
          if (i >= int64_t(fileSizes.size()) || !ok) return;
          if (!writeFloorFile(floorName(i), fileSizes[size_t(i)], block)) ok = false;
        }
      });
    for (std::thread& t : writers) t.join();
    parallelSeconds = std::chrono::duration<double>(Clock::now() - parallelBegin).count();
    parallelRemover.finish(int64_t(fileSizes.size()));
    floorWritten = ok;
  }
  if (!floorWritten) {
    std::fprintf(stderr, "Unable to write the floor's files in %s\n", folder.c_str());
    return 1;
  }
  if (out.empty()) fs::remove_all(folder);

  std::printf("titlegen render benchmark: %dx%d (%d used), %.6g fps, %u threads\n", width,
              height, used, fps, threads > 0 ? unsigned(threads) : processors::usable());
  std::printf("stage  frames  seconds  frames/s\n");
  for (int s = 0; s < timeline::StageCount; s++)
    if (stageFrames[s] > 0)
      std::printf("%5d  %6lld  %7.2f  %8.1f\n", s, (long long)stageFrames[s], stageSeconds[s],
                  stageFrames[s] / stageSeconds[s]);
  std::printf("total  %6lld  %7.2f  %8.1f   (%.2fx real time; sequence %.1f s)\n",
              (long long)frames, renderSeconds, frames / renderSeconds,
              timeline::SequenceTotalTime / renderSeconds, timeline::SequenceTotalTime);
  // Beside the wall time, the processor time the render took on all its
  // threads: what an output costs the machine, which the wall time hides
  // while the work still finds idle processors.
  std::printf("processor time: %.2f s (user and system, every thread; %.1f processors busy)\n",
              renderProcessor, renderProcessor / renderSeconds);
  if (pngOutput)
    std::printf("frames encoded: %lld (the others repeat the frame before them)\n",
                (long long)encoded);
  std::printf("%s writing alone (the floor): %zu files, %.1f MB, in %.2f s\n", format.c_str(),
              fileSizes.size(), bytes / 1e6, ioSeconds);
  std::printf("the writes alone, without the removal: %.2f s\n", writeSeconds);
  std::printf("the floor on %d threads, as many as the render writes with: %.2f s\n",
              writerThreads, parallelSeconds);
  std::printf("peak memory of the render: %.0f MB (resident before it: %.0f MB)\n", renderPeak,
              residentBefore);
  if (memoryReport) {
    const double mb = 1 << 20;
    const double plane = double(width) * height / mb;
    std::printf("frame-sized memory at %dx%d (a plane is %.1f MB):\n", width, height, plane);
    std::printf("  the frame image (three planes): %.1f MB\n", 3 * plane);
    std::printf("  the buffer every stage shares: %.1f MB\n", 3 * plane);
    std::printf("  the film company's other three glow images (its stages only): %.1f MB\n",
                9 * plane);
    // Two bytes a pixel, and the few records that do not pack kept whole.
    std::printf("  the distributor's still cache (its stages only): about %.1f MB\n",
                2.0 * width * height / mb);
    if (format == "bmp")
      std::printf("  BMP frames in flight: %d of %.1f MB\n",
                  bmp::FrameWriter::ringSize(bmp::bmpFileBytes(width, height), writerThreads),
                  bmp::bmpFileBytes(width, height) / mb);
    if (pngOutput)
      std::printf("  PNG frames in flight: at most %d, packed, within %.1f MB\n",
                  png::PngFrameWriter::jobsFor(png::PngFrameWriter::encodersFor(processors)),
                  png::PngFrameWriter::InFlightBytes / mb);
    std::printf("stage  resident MB (most seen as its frames were handed over)\n");
    for (int s = 0; s < timeline::StageCount; s++)
      if (stageFrames[s] > 0) std::printf("%5d  %8.0f\n", s, stageResident[s]);
  }
  std::printf(
      "RESULT %dx%d %s threads=%u seconds=%.2f floor=%.2f bytes=%llu writes=%.2f "
      "parallel=%.2f writers=%d cpu=%.2f peak_mb=%.0f\n",
      width, height, format.c_str(), threads > 0 ? unsigned(threads) : processors, renderSeconds,
      ioSeconds, (unsigned long long)bytes, writeSeconds, parallelSeconds, writerThreads,
      renderProcessor, renderPeak);
  return 0;
}
