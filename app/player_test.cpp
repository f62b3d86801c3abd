// The player against the program: every frame it shows equals the frame file
// `titlegen render --frames N-N` writes for the same project, seed and size,
// after a seek, a step, a drop or a wrap; and the transport's state.
#include "app/player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/player_timecode.h"
#include "app/render_session.h"
#include "core/bmp_writer.h"
#include "core/frame_output.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "tests/program_testing.h"

namespace {

namespace fs = std::filesystem;
using program_testing::quoted;

constexpr uint32_t Seed = 4321;

// A clock the test sets by hand.
class FakeClock : public PlaybackClock {
 public:
  void start(double from, double newSpeed) override {
    now = from;
    speed = newSpeed;
    isRunning = true;
  }
  void pause() override { isRunning = false; }
  bool running() const override { return isRunning; }
  double seconds() const override { return now; }

  double now = 0, speed = 1;
  bool isRunning = false;
};

// The BMP file bytes of a picture, made by the frame writer's own encoder.
std::string bmpBytes(const output::Picture& picture) {
  std::string bytes(bmp::bmpFileBytes(picture.width, picture.height), '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  bmp::putBmpHeader(out, picture.width, picture.height);
  const size_t rowBytes = bmp::bmpRowBytes(picture.width);
  std::vector<unsigned char> planes[3];
  for (auto& plane : planes) plane.resize(size_t(picture.width));
  for (int32_t y = 0; y < picture.height; y++) {
    const unsigned char* rgb = picture.rgb.data() + size_t(y) * picture.width * 3;
    for (int32_t x = 0; x < picture.width; x++)
      for (int c = 0; c < 3; c++) planes[c][size_t(x)] = rgb[x * 3 + c];
    bmp::convertBmpRow(out + bmp::BmpHeaderBytes + size_t(picture.height - 1 - y) * rowBytes,
                       planes[0].data(), planes[1].data(), planes[2].data(), picture.width);
  }
  return bytes;
}

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("titlegen_player_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    program_testing::TestProject file;
    file.width = "320";
    file.height = "136";
    file.heightUsed = "120";
    file.fps = "6";  // the slowest valid rate keeps every stage short
    file.crawl =
        "A crawl long enough to tilt far away into the stars, line after line.\r\r"
        "It goes on, and on, so that its deepest frame is deep indeed.";
    program_testing::writeTestProject(root / "project.orvt", file);
    session::StartOptions start;
    start.fixedSeed = true;
    start.seed = Seed;
    ASSERT_EQ(session::startUp(start), std::nullopt);
    session::ProjectSettings project;
    ASSERT_EQ(session::readProject((root / "project.orvt").string(), project), std::nullopt);
    ASSERT_EQ(session::applyProject(project), std::nullopt);
    ASSERT_EQ(driver::layOutCrawlAndTimeIt(), std::nullopt);
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  void SetUp() override {
    toolkit.printAlerts = false;
    toolkit::TheToolkit = &toolkit;
  }
  void TearDown() override {
    EXPECT_EQ(toolkit::TheToolkit, &toolkit) << "the player kept the toolkit";
    EXPECT_EQ(output::TheFrameOutput, nullptr) << "the player kept the frame output";
    // Reaching the end of the sequence is no finished render.
    EXPECT_EQ(toolkit.beeps, 0);
    EXPECT_TRUE(toolkit.alerts.empty()) << toolkit.alerts.front();
  }

  // The frame file the program writes for frame N alone.
  static std::string rendered(int64_t frame) {
    const fs::path folder = root / ("frame" + std::to_string(frame));
    const fs::path file = folder / bmp::frameFileName(uint32_t(frame));
    if (!fs::exists(file)) {
      fs::create_directories(folder);
      const std::string range = std::to_string(frame) + "-" + std::to_string(frame);
      const program_testing::Outcome run = program_testing::run(
          "render " + quoted(root / "project.orvt") + " --frames " + range + " --seed " +
          std::to_string(Seed) + " --quiet --out " + quoted(folder));
      EXPECT_EQ(run.status, 0) << run.output;
    }
    return program_testing::readAll(file);
  }

  // Runs the loop until `done`; false when it took longer than `seconds`.
  // A timer wakes the loop now and then, so that `done` is asked again.
  bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    auto running = std::make_shared<bool>(true);
    armWatchdog(running);
    toolkit.run([&] { return !done() && std::chrono::steady_clock::now() < deadline; });
    *running = false;  // its timer, still queued, does nothing
    return std::chrono::steady_clock::now() < deadline || done();
  }
  void armWatchdog(std::shared_ptr<bool> running) {
    toolkit.callLater(0.02, [this, running] {
      if (*running) armWatchdog(running);
    });
  }

  bool showsFrame(Player& player, int64_t frame) {
    return runUntil([&] { return player.picture().frame == frame && player.position() == frame; });
  }

  static int64_t firstFrameOf(int stage) {
    timeline::StageFrames frames[timeline::StageCount];
    timeline::countFrames(timeline::FramesPerSecond, frames);
    return frames[stage].firstFrame;
  }
  static int64_t middleFrameOf(int stage) {
    timeline::StageFrames frames[timeline::StageCount];
    timeline::countFrames(timeline::FramesPerSecond, frames);
    return frames[stage].firstFrame + frames[stage].frameCount / 2;
  }

  HeadlessToolkit toolkit;
  static inline fs::path root;
};

// One frame of each group of stages, the crawl's deepest frame (the last one
// before it fades out) among them; each seek is followed by a step forward,
// drawn incrementally.
TEST_F(PlayerTest, SeekAndStepShowTheRenderedFrames) {
  const struct {
    const char* what;
    int64_t frame;
  } cases[] = {
      {"distributor", middleFrameOf(2)},   {"film company", middleFrameOf(6)},
      {"glow", middleFrameOf(8)},          {"intro", middleFrameOf(13)},
      {"title", middleFrameOf(16)},        {"title and crawl", middleFrameOf(17)},
      {"crawl deep", firstFrameOf(21) - 1}, {"end stars", middleFrameOf(22)},
  };
  FakeClock clock;
  Player player(clock);
  for (const auto& c : cases) {
    ASSERT_EQ(player.seek(c.frame), std::nullopt) << c.what;
    ASSERT_TRUE(showsFrame(player, c.frame)) << c.what;
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(bmpBytes(player.picture()) == rendered(c.frame))
        << c.what << ": frame " << c.frame << " differs from its render";
    // Paused, the render waits with the next frame drawn; the picture stays.
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(player.picture().frame, c.frame) << c.what;
    EXPECT_EQ(player.position(), c.frame) << c.what;
    ASSERT_EQ(player.step(1), std::nullopt);
    ASSERT_TRUE(showsFrame(player, c.frame + 1)) << c.what;
    EXPECT_TRUE(bmpBytes(player.picture()) == rendered(c.frame + 1))
        << c.what << ": frame " << c.frame + 1 << " after a step differs from its render";
  }
  player.stop();
}

// Back a frame and a second, and to either end, each as its render.
TEST_F(PlayerTest, StepsBackAndToTheEndsShowTheRenderedFrames) {
  FakeClock clock;
  Player player(clock);
  const int64_t start = middleFrameOf(19);
  ASSERT_EQ(player.seek(start), std::nullopt);
  ASSERT_TRUE(showsFrame(player, start));
  const int64_t last = player.frameCount() - 1;
  const struct {
    const char* what;
    std::function<Message()> move;
    int64_t expected;
  } cases[] = {
      {"one frame back", [&] { return player.step(-1); }, start - 1},
      {"one second back", [&] { return player.stepSecond(-1); }, start - 7},
      {"one second on", [&] { return player.stepSecond(1); }, start - 1},
      {"end", [&] { return player.toEnd(); }, last},
      {"past the end", [&] { return player.step(1); }, last},
      {"start", [&] { return player.toStart(); }, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.move(), std::nullopt) << c.what;
    ASSERT_TRUE(showsFrame(player, c.expected)) << c.what;
    EXPECT_TRUE(bmpBytes(player.picture()) == rendered(c.expected)) << c.what;
  }
  player.stop();
}

// The silent clock paces play: no frame is shown before its time, none more
// than a frame after it, and those not shown are counted as dropped.
TEST_F(PlayerTest, TheSilentClockPlaysAtTheFrameRate) {
  SilentClock clock;
  Player player(clock);
  const int64_t start = middleFrameOf(19);
  ASSERT_EQ(player.seek(start), std::nullopt);
  ASSERT_TRUE(showsFrame(player, start));
  struct Show {
    int64_t frame;
    double at;
  };
  std::vector<Show> shows;
  player.onShow = [&](const output::Picture& p) { shows.push_back({p.frame, clock.seconds()}); };
  ASSERT_EQ(player.play(), std::nullopt);
  EXPECT_TRUE(player.playing());
  const double fps = player.framesPerSecond();
  runUntil([] { return false; }, 1.6);
  // The render the player runs leaves the control window's render outlets be.
  EXPECT_EQ(toolkit.goTitle, "Go");
  EXPECT_TRUE(toolkit.controlsEnabled);
  EXPECT_FALSE(toolkit.progressVisible);
  EXPECT_EQ(toolkit.status, "Idle");
  EXPECT_EQ(toolkit.frameShows, 0) << "frames in the making went to the image window";
  player.pause();
  ASSERT_FALSE(shows.empty());
  for (size_t i = 0; i < shows.size(); i++) {
    EXPECT_GE(shows[i].at * fps + 1e-6, double(shows[i].frame)) << "shown early";
    const int64_t previous = i > 0 ? shows[i - 1].frame : start;
    EXPECT_GT(shows[i].frame, previous);
    // Only the first frame of a seek ahead (on a machine far too busy) may
    // be later than that.
    if (shows[i].frame == previous + 1)
      EXPECT_LT(shows[i].at * fps, double(shows[i].frame + 2)) << "shown more than a frame late";
  }
  EXPECT_EQ(player.shownFrames() - 1, int64_t(shows.size()));
  EXPECT_EQ(int64_t(shows.size()) + player.droppedFrames(), shows.back().frame - start);
  EXPECT_GE(shows.back().frame - start, 7) << "1.6 s at 6 fps";
  // Over the last second's shows, which may come a little early or late.
  if (player.droppedFrames() == 0) {
    EXPECT_GT(player.achievedRate(), fps * 0.6);
    EXPECT_LT(player.achievedRate(), fps * 1.6);
  }
  // Paused, the frame shown is still its render's.
  EXPECT_EQ(player.position(), shows.back().frame);
  EXPECT_TRUE(bmpBytes(player.picture()) == rendered(player.position()));
  player.stop();
}

// A clock that jumps ahead of the drawing: the frames it passed are dropped,
// the player catches up with it, and what it then shows is still the render.
TEST_F(PlayerTest, AClockThatJumpsAheadDropsFrames) {
  FakeClock clock;
  Player player(clock);
  const int64_t start = middleFrameOf(17);
  ASSERT_EQ(player.seek(start), std::nullopt);
  ASSERT_TRUE(showsFrame(player, start));
  ASSERT_EQ(player.play(), std::nullopt);
  // The next frame, drawn at once, waits for its time on the clock.
  runUntil([] { return false; }, 0.1);
  EXPECT_EQ(player.position(), start) << "shown before its time";
  const double fps = player.framesPerSecond();
  clock.now = double(start + 1) / fps;
  ASSERT_TRUE(showsFrame(player, start + 1));
  EXPECT_EQ(player.droppedFrames(), 0);

  // Three frames on: the one in between is drawn without being shown, and the
  // next is a frame late, which is still shown.
  const int64_t from = player.position();
  clock.now = double(from + 3) / fps;
  ASSERT_TRUE(showsFrame(player, from + 2));
  EXPECT_EQ(player.droppedFrames(), 1);
  EXPECT_TRUE(bmpBytes(player.picture()) == rendered(from + 2));

  // Far on: drawing on cannot catch up, so the player seeks ahead of the
  // clock and holds that frame, drawn, until the clock reaches it. The wait
  // is no part of the seek's cost, which sets how far ahead the next goes.
  const int64_t before = player.position();
  const int64_t target = before + 40;
  clock.now = double(target) / fps;
  runUntil([] { return false; }, 1.0);
  EXPECT_EQ(player.position(), before) << "the seek ahead is shown before its time";
  clock.now = double(target + 10) / fps;
  ASSERT_TRUE(runUntil([&] { return player.position() != before; }));
  const int64_t shown = player.position();
  EXPECT_GT(shown, target);
  EXPECT_LE(shown, target + 10);
  EXPECT_LT(player.lastSeekSeconds(), 1.0) << "the wait for the clock counted as the seek's";
  EXPECT_EQ(player.droppedFrames(), shown - start - 3);
  EXPECT_TRUE(bmpBytes(player.picture()) == rendered(shown));
  player.stop();
}

// At the end, loop on goes back to the first frame and plays on; loop off
// stops on the last frame.
TEST_F(PlayerTest, LoopWrapsAndNoLoopStopsAtTheEnd) {
  for (const bool loop : {true, false}) {
    FakeClock clock;
    Player player(clock);
    player.setLoop(loop);
    ASSERT_EQ(player.toEnd(), std::nullopt);
    const int64_t last = player.frameCount() - 1;
    ASSERT_TRUE(showsFrame(player, last));
    ASSERT_EQ(player.step(-1), std::nullopt);
    ASSERT_TRUE(showsFrame(player, last - 1));
    ASSERT_EQ(player.play(), std::nullopt);
    const double fps = player.framesPerSecond();
    clock.now = double(last) / fps;
    ASSERT_TRUE(showsFrame(player, last));
    clock.now = double(last + 1) / fps;
    if (loop) {
      ASSERT_TRUE(showsFrame(player, 0));
      EXPECT_TRUE(player.playing());
      EXPECT_LT(clock.now, 1 / fps) << "the clock starts again with the sequence";
      EXPECT_TRUE(bmpBytes(player.picture()) == rendered(0));
      clock.now = 1 / fps;
      ASSERT_TRUE(showsFrame(player, 1));
    } else {
      ASSERT_TRUE(runUntil([&] { return !player.playing(); }));
      EXPECT_EQ(player.position(), last);
    }
    player.stop();
  }
}

// J/K/L: L plays, faster at each press up to 8x; J the same backwards; K
// pauses. Backwards, each frame shown is a seek, and still the render.
TEST_F(PlayerTest, TheShuttleKeys) {
  FakeClock clock;
  Player player(clock);
  const int64_t start = middleFrameOf(19);
  ASSERT_EQ(player.seek(start), std::nullopt);
  ASSERT_TRUE(showsFrame(player, start));
  const struct {
    char key;
    double speed;
  } presses[] = {{'L', 1}, {'L', 2}, {'L', 4}, {'L', 8}, {'L', 8}, {'K', 0},
                 {'J', -1}, {'J', -2}, {'L', 1}, {'K', 0}, {'J', -1}};
  for (const auto& p : presses) {
    const Message m = p.key == 'L'   ? player.shuttleForward()
                      : p.key == 'J' ? player.shuttleBackward()
                                     : (player.shuttleStop(), std::nullopt);
    ASSERT_EQ(m, std::nullopt);
    EXPECT_EQ(player.speed(), p.speed) << "after " << p.key;
    EXPECT_EQ(player.playing(), p.speed != 0) << "after " << p.key;
    EXPECT_EQ(clock.isRunning ? clock.speed : 0, p.speed) << "after " << p.key;
  }
  const int64_t from = player.position();
  clock.now = double(from - 3) / player.framesPerSecond();
  ASSERT_TRUE(showsFrame(player, from - 3));
  EXPECT_TRUE(bmpBytes(player.picture()) == rendered(from - 3));
  player.stop();
}

// A text changed while playing: the player is stopped for the change, then
// pauses and draws the same frame anew with it.
TEST_F(PlayerTest, RedrawPausesAndDrawsTheFrameAgain) {
  FakeClock clock;
  Player player(clock);
  const int64_t frame = middleFrameOf(16);
  ASSERT_EQ(player.seek(frame - 1), std::nullopt);
  ASSERT_TRUE(showsFrame(player, frame - 1));
  ASSERT_EQ(player.play(), std::nullopt);
  clock.now = double(frame) / player.framesPerSecond();
  ASSERT_TRUE(showsFrame(player, frame));
  const std::string before = bmpBytes(player.picture());
  session::ProjectSettings project;
  ASSERT_EQ(session::readProject((root / "project.orvt").string(), project), std::nullopt);
  const std::string title = project.title;
  project.title = "Other Words";
  player.stop();
  EXPECT_EQ(player.picture().frame, frame) << "the picture stays while the text changes";
  ASSERT_EQ(session::applyProject(project), std::nullopt);
  ASSERT_EQ(player.redraw(), std::nullopt);
  EXPECT_FALSE(player.playing());
  ASSERT_TRUE(runUntil([&] { return bmpBytes(player.picture()) != before; }));
  EXPECT_EQ(player.position(), frame);
  EXPECT_EQ(player.picture().frame, frame);
  project.title = title;
  player.stop();
  ASSERT_EQ(session::applyProject(project), std::nullopt);
  ASSERT_EQ(player.redraw(), std::nullopt);
  ASSERT_TRUE(runUntil([&] { return bmpBytes(player.picture()) == before; }));
  player.stop();
}

TEST(PlayerTimecode, MinutesSecondsAndFrames) {
  const struct {
    int64_t frame;
    double fps;
    const char* text;
  } cases[] = {
      {0, 24, "00:00:00"},        {23, 24, "00:00:23"},       {24, 24, "00:01:00"},
      {24 * 62 + 5, 24, "01:02:05"}, {29, 29.97, "00:00:29"}, {30, 29.97, "00:01:00"},
      {1798, 29.97, "00:59:29"},  {1799, 29.97, "01:00:00"},  {6 * 600, 6, "10:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTimecode(c.frame, c.fps), c.text) << c.frame;
}

}  // namespace
