#include "core/frame_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bmp_writer.h"
#include "core/frame_image.h"

namespace {

namespace fs = std::filesystem;

class FrameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("titlegen_folder_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  bool lockFileThere() const { return fs::exists(fs::symlink_status(dir / bmp::LockFileName)); }
  fs::path dir;
};

// Two renders exclude each other exactly where their frames meet (-1: to the
// end), whatever order they come in.
TEST_F(FrameFolderTest, RendersExcludeEachOtherWhereTheirFramesMeet) {
  const struct {
    int64_t heldFirst, heldLast, first, last;
    bool refused;
  } cases[] = {
      {0, -1, 0, -1, true},   {0, -1, 700, 710, true}, {100, 110, 0, -1, true},
      {0, 9, 9, 9, true},     {5, 9, 0, 5, true},      {0, 9, 10, 19, false},
      {10, 19, 0, 9, false},  {0, 349, 350, -1, false},
  };
  for (const auto& c : cases) {
    bmp::FrameFolder held, asked;
    ASSERT_EQ(held.open(dir.string(), c.heldFirst, c.heldLast), std::nullopt);
    const Message m = asked.open(dir.string(), c.first, c.last);
    const std::string label = std::to_string(c.heldFirst) + ".." + std::to_string(c.heldLast) +
                              " then " + std::to_string(c.first) + ".." + std::to_string(c.last);
    if (c.refused) {
      EXPECT_EQ(m, bmp::folderInUseMessage(dir.string())) << label;
      EXPECT_FALSE(asked.isOpen()) << label;
    } else {
      EXPECT_EQ(m, std::nullopt) << label;
    }
  }
  EXPECT_FALSE(lockFileThere());
}

// A killed render's partial files are removed by the next render of their
// frames; other renders' frames and other files are left alone.
TEST_F(FrameFolderTest, PartialFilesOfLockedFramesLeftByAKilledRenderGo) {
  const struct {
    const char* name;
    bool removed;
  } files[] = {
      {"Frame0000000003.bmp.99999.partial", true}, {"Frame0000000010.png.4.partial", true},
      {"Frame0000000011.bmp.99999.partial", false}, {"Frame0000000002.bmp.99999.partial", false},
      {"Frame0000000005.bmp", false},              {"Frame0000000005.bmp.partial", false},
      {"Frame00000005.bmp.7.partial", false},       {"notes.5.partial", false},
  };
  for (const auto& f : files) std::ofstream(dir / f.name) << "x";
  bmp::FrameFolder folder;
  ASSERT_EQ(folder.open(dir.string(), 3, 10), std::nullopt);
  for (const auto& f : files) EXPECT_EQ(!fs::exists(dir / f.name), f.removed) << f.name;
}

// The lock file stays while any render holds part of it, so that one coming
// later still finds the lock of the one left, and goes with the last.
TEST_F(FrameFolderTest, TheLockFileGoesWithTheLastRender) {
  bmp::FrameFolder first, second, whole;
  ASSERT_EQ(first.open(dir.string(), 0, 9), std::nullopt);
  ASSERT_EQ(second.open(dir.string(), 10, 19), std::nullopt);
  EXPECT_TRUE(lockFileThere());
  first.close();
  EXPECT_TRUE(lockFileThere());
  EXPECT_EQ(whole.open(dir.string(), 0, -1), bmp::folderInUseMessage(dir.string()));
  second.close();
  EXPECT_FALSE(lockFileThere());
  ASSERT_EQ(whole.open(dir.string(), 0, -1), std::nullopt);
  EXPECT_TRUE(lockFileThere());
  whole.close();
  EXPECT_FALSE(lockFileThere());
}

// Another process is another render: a held folder is refused to it too.
TEST_F(FrameFolderTest, AnotherProcessIsRefusedTheFramesHeld) {
  bmp::FrameFolder held;
  ASSERT_EQ(held.open(dir.string(), 0, -1), std::nullopt);
  const pid_t child = ::fork();
  if (child == 0) {
    bmp::FrameFolder asked;
    _exit(asked.open(dir.string(), 3, 3) == bmp::folderInUseMessage(dir.string()) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Renders in several processes coming and going at once, each removing the
// lock file when it is the last: never do two hold the same frames at once,
// however their opens, locks and removals interleave.
TEST_F(FrameFolderTest, RendersComingAndGoingNeverHoldTheSameFramesAtOnce) {
  constexpr int Processes = 4, Rounds = 1500;
  const fs::path marker = dir / "holder";
  std::vector<pid_t> children;
  for (int p = 0; p < Processes; p++) {
    const pid_t child = ::fork();
    if (child == 0) {
      int held = 0;
      for (int round = 0; round < Rounds; round++) {
        bmp::FrameFolder folder;
        if (folder.open(dir.string(), 0, -1)) continue;
        // Only the holder may make the marker; a second holder finds it there.
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) _exit(2);
        ::close(fd);
        ::unlink(marker.c_str());
        held++;
      }
      _exit(held > 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << child;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: two held the folder at once; 1: never held";
  }
  EXPECT_FALSE(lockFileThere());
}

TEST_F(FrameFolderTest, FoldersThatCannotBeOpenedSayWhy) {
  std::ofstream(dir / "plain-file") << "not a folder";
  fs::create_directories(dir / "planted");
  fs::create_symlink(dir / "elsewhere", dir / "planted" / bmp::LockFileName);
  const struct {
    std::string folder, message;
  } cases[] = {
      {"", "The destination folder does not exist."},
      {(dir / "missing").string(), "The destination folder does not exist."},
      {(dir / "plain-file").string(), "Unable to create file. " +
                                          (dir / "plain-file" / bmp::LockFileName).string() +
                                          " (Not a directory)"},
      // A symlink in the lock file's place is not followed.
      {(dir / "planted").string(), "Unable to create file. " +
                                       (dir / "planted" / bmp::LockFileName).string() +
                                       " (Too many levels of symbolic links)"},
  };
  for (const auto& c : cases) {
    bmp::FrameFolder folder;
    EXPECT_EQ(folder.open(c.folder, 0, -1), c.message) << c.folder;
    EXPECT_FALSE(folder.isOpen()) << c.folder;
  }
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// Renders in two processes write the same frame under different partial
// names, and neither removes the other's.
TEST_F(FrameFolderTest, PartialNamesBelongToTheirProcess) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string name = bmp::partialFileName(7);
    _exit(::write(fds[1], name.data(), name.size()) == ssize_t(name.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  char text[128];
  const ssize_t n = ::read(fds[0], text, sizeof text);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  ASSERT_GT(n, 0);
  const std::string theirs(text, size_t(n)), ours = bmp::partialFileName(7);
  EXPECT_NE(theirs, ours);
  for (const std::string& name : {theirs, ours}) {
    EXPECT_EQ(name.rfind("Frame0000000007.bmp.", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 8), ".partial") << name;
  }

  // Their partial file (its render has ended: a living one would hold the
  // frame's lock), and one in the name every render once used.
  std::ofstream(dir / theirs) << "their half frame";
  std::ofstream(dir / "Frame0000000007.bmp.partial") << "an old half frame";
  frame::setImageWid(320);
  frame::setImageHei(136);
  frame::setImageHeiUsed(136);
  frame::createBitmap();
  ASSERT_EQ(bmp::createAndWriteBmpFile(dir.string(), 7), std::nullopt);
  EXPECT_EQ(fs::file_size(dir / "Frame0000000007.bmp"), bmp::bmpFileBytes(320, 136));
  EXPECT_FALSE(fs::exists(dir / theirs));
  EXPECT_EQ(fs::file_size(dir / "Frame0000000007.bmp.partial"), 17u);
}

}  // namespace
