// Playing: how fast the player draws the sequence from frame 0 to the end
// (each frame due as soon as the one before is shown, so none is dropped),
// how long a seek takes until its picture is shown, what a real-time play on
// the silent clock drops, and the memory held before and after a minute of
// playing and scrubbing. Prints figures; not a test.
#include <CLI/CLI.hpp>


#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "app/headless/headless_toolkit.h"
#include "app/player.h"
#include "app/render_session.h"
#include "bench/bench_process.h"
#include "core/timeline.h"
#include "core/workers.h"

namespace {

using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point t) {
  return std::chrono::duration<double>(Steady::now() - t).count();
}

// Always at the frame after the one shown: each frame is due once drawn.
class NextFrameClock : public PlaybackClock {
 public:
  // Both arguments are ignored: the time comes from the player's position, so only the running
  // state changes here.
  void start(double, double) override { isRunning = true; }
  void pause() override { isRunning = false; }
  bool running() const override { return isRunning; }
  double seconds() const override {
    // With frame 47 shown at 24 fps this gives 48 / 24 = 2.0 s, the moment frame 48 is due. The
    // time moves only when the player's position does, so slow drawing never makes a frame late.
    return double(player->position() + 1) / timeline::FramesPerSecond;
  }
  // Player takes the clock in its constructor, so this can be set only afterwards. It must be set
  // before anything calls seconds(), which uses it unchecked.
  const Player* player = nullptr;
  bool isRunning = false;
};

using bench::residentKiB;

// The height used is the part given to the project as heightUsed; it is smaller than the full
// height in both sizes main measures.
struct Size {
  int width, height, used;
};

// Applies the sample project at this size and 24 fps. On failure it prints the message and returns
// false; the caller then skips its measurement and main goes on to the next one.
bool apply(const Size& size) {
  session::ProjectSettings project = session::sampleProject();
  project.width = std::to_string(size.width);
  project.height = std::to_string(size.height);
  project.heightUsed = std::to_string(size.used);
  project.frameRateFps = "24";
  if (Message m = session::applyProject(project)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return false;
  }
  return true;
}

// Runs the loop until the player shows `frame` (or stops playing to the end).
void showFrame(HeadlessToolkit& tk, Player& player, int64_t frame) {
  // The loop runs for as long as the condition is true. Both the picture and the position must
  // match, so a picture left from before a seek does not end the wait.
  tk.run([&] { return !(player.picture().frame == frame && player.position() == frame); });
}

// An override of 0 stands for no fixed number, so the processor count is printed in its place.
int threadsLabel(int threads) { return threads > 0 ? threads : workers::processorCount(); }

void playThrough(HeadlessToolkit& tk, const Size& size, int threads) {
  // The override is a global that outlasts this function, so each measurement sets its own value
  // first.
  workers::WorkerCountOverride = threads;
  if (!apply(size)) return;
  NextFrameClock clock;
  Player player(clock);
  clock.player = &player;
  player.seek(0);
  // Frame 0 is shown before the timing starts, which keeps the set-up and the first drawing out of
  // the rate.
  showFrame(tk, player, 0);
  const int64_t last = player.frameCount() - 1;
  const auto start = Steady::now();
  player.play();
  // A failure also ends the loop; otherwise a position that no longer advances would keep it
  // running.
  tk.run([&] { return player.position() < last && player.failure().empty(); });
  const double seconds = secondsSince(start);
  // Frame 0 was drawn before the timing, so the count is last, not last + 1. With last = 2400 and
  // 50 s it prints 48.0 frames/s, 2.00 times 24 fps.
  std::printf("play 0-%lld  %4dx%-4d  %2d threads  %7.1f frames drawn/s  (%.2f x 24 fps)  "
              "%lld dropped  %.1f s\n",
              (long long)last, size.width, size.height, threadsLabel(threads), last / seconds,
              last / seconds / 24, (long long)player.droppedFrames(), seconds);
  player.stop();
}

void seeks(HeadlessToolkit& tk, const Size& size, int threads) {
  workers::WorkerCountOverride = threads;
  if (!apply(size)) return;
  NextFrameClock clock;
  Player player(clock);
  clock.player = &player;
  player.seek(0);
  showFrame(tk, player, 0);
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  std::printf("seek at %dx%d on %d threads, from the frame shown to the picture shown:\n",
              size.width, size.height, threadsLabel(threads));
  struct Target {
    const char* what;
    int64_t frame;
  };
  // Whole-number division: a stage of 25 frames starting at frame 100 gives 112. A stage without
  // frames gives its first frame number.
  auto middle = [&](int s) { return frames[s].firstFrame + frames[s].frameCount / 2; };
  // The numbers index the stage table, so they must follow its order. "crawl deepest" is the frame
  // just before stage 21 begins, and the final target jumps back to frame 0.
  const Target targets[] = {
      {"distributor", middle(2)},     {"film company", middle(6)}, {"glow", middle(8)},
      {"intro", middle(13)},          {"title", middle(16)},       {"title, crawl", middle(17)},
      {"crawl", middle(19)},          {"crawl deepest", frames[21].firstFrame - 1},
      {"crawl out", middle(21)},      {"end stars", middle(22)},   {"first", 0},
  };
  double worst = 0;
  for (const Target& t : targets) {
    const auto start = Steady::now();
    player.seek(t.frame);
    showFrame(tk, player, t.frame);
    const double ms = 1000 * secondsSince(start);
    worst = std::max(worst, ms);
    std::printf("  %-14s frame %5lld  %7.1f ms\n", t.what, (long long)t.frame, ms);
  }
  std::printf("  slowest seek %.1f ms\n", worst);
  player.stop();
}

// A minute of the sequence played and scrubbed: 1440 frames shown, with a
// seek to a random frame after every 120.
void memory(HeadlessToolkit& tk, const Size& size, int threads) {
  workers::WorkerCountOverride = threads;
  if (!apply(size)) return;
  NextFrameClock clock;
  Player player(clock);
  clock.player = &player;
  player.seek(0);
  showFrame(tk, player, 0);
  // The fixed seed repeats the same choice of frames from run to run, so memory figures can be
  // compared.
  std::mt19937 random(7);
  auto scrubAndPlay = [&](int rounds) {
    for (int round = 0; round < rounds; round++) {
      const int64_t last = player.frameCount() - 1;
      const int64_t at = std::uniform_int_distribution<int64_t>(0, last)(random);
      player.seek(at);
      showFrame(tk, player, at);
      // Near the end the stretch is cut short: with 2400 frames and a start at 2350, it stops at
      // 2399 instead of 2470.
      const int64_t until = std::min(at + 120, player.frameCount() - 1);
      player.play();
      tk.run([&] { return player.position() < until && player.playing(); });
      player.pause();
    }
  };
  // One round goes first, so memory taken once by the first seek and play is not counted as
  // growth.
  scrubAndPlay(1);
  const long before = residentKiB();
  const auto start = Steady::now();
  scrubAndPlay(12);
  std::printf("memory at %dx%d: %ld KiB resident after the first seek, %ld KiB after a minute "
              "of playing and scrubbing (%.1f s), growth %ld KiB\n",
              size.width, size.height, before, residentKiB(), secondsSince(start),
              residentKiB() - before);
  player.stop();
}

// A minute of wall time on the silent clock: playing, with a seek to a
// random frame every ten seconds.
void realTimeMemory(HeadlessToolkit& tk, const Size& size, int threads) {
  workers::WorkerCountOverride = threads;
  if (!apply(size)) return;
  SilentClock clock;
  Player player(clock);
  player.seek(0);
  showFrame(tk, player, 0);
  std::mt19937 random(11);
  const long before = residentKiB();
  int64_t dropped = 0, shown = 0;
  for (int round = 0; round < 6; round++) {
    // Starting at least 300 frames before the end leaves about 12.5 s at 24 fps, enough for ten
    // seconds of playing. The sequence must have 300 frames or more, or the range would be
    // invalid.
    const int64_t at = std::uniform_int_distribution<int64_t>(0, player.frameCount() - 300)(random);
    player.seek(at);
    showFrame(tk, player, at);
    // Taken after the seek's picture is shown, so the difference counts only pictures shown while
    // playing.
    const int64_t shownBefore = player.shownFrames();
    player.play();
    const auto start = Steady::now();
    tk.run([&] { return secondsSince(start) < 10 && player.playing(); });
    player.pause();
    dropped += player.droppedFrames();
    shown += player.shownFrames() - shownBefore;
  }
  std::printf("memory at %dx%d on %d threads over a minute of real-time playing with a seek every "
              "10 s: %ld KiB resident before, %ld KiB after, growth %ld KiB; %lld shown, %lld "
              "dropped\n",
              size.width, size.height, threadsLabel(threads), before, residentKiB(),
              residentKiB() - before, (long long)shown, (long long)dropped);
  player.stop();
}

void realTime(HeadlessToolkit& tk, const Size& size, int threads) {
  workers::WorkerCountOverride = threads;
  if (!apply(size)) return;
  SilentClock clock;
  Player player(clock);
  player.seek(0);
  showFrame(tk, player, 0);
  const int64_t last = player.frameCount() - 1;
  // A starting value above any real rate; it remains if no more than 48 pictures are shown.
  double lowestRate = 1e9;
  int64_t shown = 0;
  // The callback refers to locals declared after the player, which are destroyed before it, so it
  // must not be called once this function is returning.
  player.onShow = [&](const output::Picture&) {
    // The first 48 pictures, two seconds at 24 fps when none is dropped, are left out so that the
    // rate at the start does not set the minimum.
    if (++shown > 48) lowestRate = std::min(lowestRate, player.achievedRate());
  };
  player.play();
  tk.run([&] { return player.playing(); });
  std::printf("real time 0-%lld at %dx%d on %d threads: %lld shown, %lld dropped, lowest "
              "achieved rate %.1f fps\n",
              (long long)last, size.width, size.height, threadsLabel(threads),
              (long long)player.shownFrames(), (long long)player.droppedFrames(), lowestRate);
  player.stop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Playback benchmark: drawing rate, seek times and memory of the player."};
  bool withRealTime = false;
  app.add_flag("--real-time", withRealTime,
               "Also play in real time on the silent clock: the whole sequence at 960x540 on 2 "
               "threads, and a minute at 1920x1080 for the memory");
  CLI11_PARSE(app, argc, argv);
  // Line buffering lets each result appear as soon as it is measured, even when the output goes to
  // a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  if (Message m = session::startUp(start)) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  HeadlessToolkit tk;
  tk.printAlerts = true;
  // The global points at a local of main, so tk has to outlive every player that is measured.
  toolkit::TheToolkit = &tk;

  const Size half{960, 540, 408}, full{1920, 1080, 817};
  std::printf("titlegen playback benchmark, the sample project at 24 fps, %d processors\n",
              workers::processorCount());
  playThrough(tk, half, 0);
  playThrough(tk, half, 2);
  playThrough(tk, full, 0);
  seeks(tk, half, 2);
  memory(tk, full, 0);
  // These run at the speed of the clock, for the length of the sequence and then a further minute,
  // so they are left to the flag.
  if (withRealTime) {
    realTime(tk, half, 2);
    realTimeMemory(tk, full, 0);
  }
  return 0;
}
