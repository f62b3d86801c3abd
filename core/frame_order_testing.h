// For tests of the frame writers that write on several threads: a frame that
// fails must leave no frame handed over after it on disk.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/file_size_limit_testing.h"
#include "core/message.h"

// Hands frames 0 to 15 to a new writer of three threads under a file-size
// limit, with frame `failing` made (makeFrame(f, true)) so that its file
// cannot fit, and stops at the failure as a render does. Then only the
// frames before it are in `dir`, with no partial file; the failure is a
// write's and reported once; and a later frame is written again.
template <typename Writer>
void expectNoFrameAfterAFailedOne(const std::filesystem::path& dir, int failing,
                                  size_t limitBytes,
                                  const std::function<void(uint32_t, bool)>& makeFrame,
                                  std::string (*nameOf)(uint32_t)) {
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.insert(entry.path().filename());
    return names;
  };
  Writer writer(3);
  Message failure;
  {
    const FileSizeLimit limit(limitBytes);
    for (uint32_t f = 0; f < 16 && !failure; f++) {
      makeFrame(f, int(f) == failing);
      writer.prepare(dir.string(), f);
      failure = writer.write(dir.string(), f);
    }
    // As a render does once a frame fails: it stops and waits for the rest.
    Message rest = writer.finish();
    if (!failure) failure = std::move(rest);
  }
  ASSERT_TRUE(failure) << failing;
  EXPECT_EQ(failure->rfind("Unable to write file.", 0), 0u) << *failure;
  std::set<std::string> expected;
  for (int f = 0; f < failing; f++) expected.insert(nameOf(uint32_t(f)));
  EXPECT_EQ(files(), expected) << failing;
  EXPECT_EQ(writer.finish(), std::nullopt) << failing;  // reported once
  // The failure drops only the frames handed over before it was reported.
  makeFrame(20, false);
  EXPECT_EQ(writer.write(dir.string(), 20), std::nullopt) << failing;
  EXPECT_EQ(writer.finish(), std::nullopt) << failing;
  EXPECT_EQ(files().count(nameOf(20)), 1u) << failing;
}

// Hands frames 0 and 1 to a new writer, renames `dir` to `moved`, hands over
// frames 2 and 3 under the old name, and starts on frame 4 (prepare()) but
// stops there, as a render does whose folder is renamed while it runs. Every
// frame handed over is then in `moved`, whole, and nothing else: neither the
// partial file of the frame that was stopped nor the lock file.
template <typename Writer>
void expectARenamedFolderKeepsItsFrames(const std::filesystem::path& dir,
                                        const std::filesystem::path& moved,
                                        std::string (*nameOf)(uint32_t)) {
  Writer writer(2);
  for (uint32_t f = 0; f < 4; f++) {
    if (f == 2) std::filesystem::rename(dir, moved);
    writer.prepare(dir.string(), f);
    ASSERT_EQ(writer.write(dir.string(), f), std::nullopt) << f;
  }
  writer.prepare(dir.string(), 4);
  EXPECT_EQ(writer.finish(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(dir));
  std::set<std::string> names, expected;
  for (const auto& entry : std::filesystem::directory_iterator(moved)) {
    names.insert(entry.path().filename());
    EXPECT_GT(std::filesystem::file_size(entry.path()), 0u) << entry.path();
  }
  for (uint32_t f = 0; f < 4; f++) expected.insert(nameOf(f));
  EXPECT_EQ(names, expected);
}
