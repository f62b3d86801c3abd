// Ranges of frames against one whole render: a range that starts anywhere
// must rebuild what its first frame shows, and go on exactly as the whole
// render goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/headless/headless_toolkit.h"
#include "app/render_session.h"
#include "core/render_driver.h"
#include "core/timeline.h"

namespace {

namespace fs = std::filesystem;

std::string frameName(int64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "Frame%010lld.bmp", (long long)frame);
  return name;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FrameRange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session::StartOptions start;
    start.fixedSeed = true;
    start.seed = 1234;
    ASSERT_EQ(session::startUp(start), std::nullopt);
    session::ProjectSettings project = session::sampleProject();
    project.width = "320";
    project.height = "136";
    project.heightUsed = "120";
    project.frameRateFps = "6";  // the slowest valid rate keeps every stage short
    ASSERT_EQ(session::applyProject(project), std::nullopt);
    root = fs::temp_directory_path() / ("titlegen_ranges_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "full");
    ASSERT_EQ(render(root / "full", 0, -1), std::nullopt);
  }
  static void TearDownTestSuite() {
    driver::RangeFirstFrame = 0;
    driver::RangeLastFrame = -1;
    fs::remove_all(root);
  }
  static Message render(const fs::path& folder, int32_t first, int32_t last) {
    driver::RangeFirstFrame = first;
    driver::RangeLastFrame = last;
    HeadlessToolkit toolkit;
    toolkit.printAlerts = false;
    return session::renderSequence(toolkit, folder.string(), nullptr);
  }
  static std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }
  static inline fs::path root;
};

// Each stage is entered at its first frame, a middle one and its last; the
// range goes one frame on, so the step after a rebuilt frame is checked too.
TEST_F(FrameRange, EveryStartMatchesTheWholeRender) {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  const int64_t total = frames[23].firstFrame;
  ASSERT_EQ(int64_t(filesIn(root / "full").size()), total);
  std::set<int64_t> starts;
  for (int s = 0; s < 23; s++) {
    if (frames[s].frameCount == 0) continue;
    starts.insert(frames[s].firstFrame);
    starts.insert(frames[s].firstFrame + frames[s].frameCount / 2);
    starts.insert(frames[s].firstFrame + frames[s].frameCount - 1);
  }
  for (const int64_t first : starts) {
    const int64_t last = std::min(first + 1, total - 1);
    const fs::path folder = root / ("range" + std::to_string(first));
    fs::create_directories(folder);
    ASSERT_EQ(render(folder, int32_t(first), int32_t(last)), std::nullopt) << first;
    std::set<std::string> expected;
    for (int64_t f = first; f <= last; f++) expected.insert(frameName(f));
    ASSERT_EQ(filesIn(folder), expected) << "range " << first << "-" << last;
    for (int64_t f = first; f <= last; f++)
      EXPECT_TRUE(readFile(folder / frameName(f)) == readFile(root / "full" / frameName(f)))
          << "frame " << f << " of the range starting at " << first << " differs";
    fs::remove_all(folder);
  }
}

// A range that runs to the end, given without a last frame, writes the rest.
TEST_F(FrameRange, AnOpenRangeRunsToTheEnd) {
  const int64_t total = driver::sequenceFrameCount();
  const fs::path folder = root / "tail";
  fs::create_directories(folder);
  ASSERT_EQ(render(folder, int32_t(total - 3), -1), std::nullopt);
  EXPECT_EQ(filesIn(folder), (std::set<std::string>{frameName(total - 3), frameName(total - 2),
                                                     frameName(total - 1)}));
}

// A range outside the sequence, or reversed, is refused before any frame.
TEST_F(FrameRange, ARangeOutsideTheSequenceIsRefused) {
  const int64_t total = driver::sequenceFrameCount();
  const struct {
    int64_t first, last;
  } cases[] = {{total, total + 5}, {total - 2, total}, {10, 9}, {-1, 3}};
  for (const auto& c : cases) {
    EXPECT_NE(driver::checkFrameRange(c.first, c.last), std::nullopt) << c.first << "-" << c.last;
    const fs::path folder = root / "refused";
    fs::create_directories(folder);
    EXPECT_NE(render(folder, int32_t(c.first), int32_t(c.last)), std::nullopt);
    EXPECT_TRUE(filesIn(folder).empty()) << c.first << "-" << c.last;
    fs::remove_all(folder);
  }
  EXPECT_EQ(driver::checkFrameRange(0, total - 1), std::nullopt);
  EXPECT_EQ(*driver::checkFrameRange(10, 9), "The frame range 10-9 ends before it starts.");
}

}  // namespace
