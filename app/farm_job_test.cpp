/*
 * Checks the chunk arithmetic, the shell quoting and the text of both job files. The quoting is
 * judged by running a real shell through popen, so these tests need a POSIX system. The job files
 * are searched for the lines that matter instead of being compared whole, which leaves their
 * comments and layout free to change.
 */
#include "app/farm_job.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(SplitFrames, ChunksCoverEveryFrameOnceInNearlyEqualRuns) {
  const struct {
    int64_t total;
    int32_t chunks;
  } cases[] = {{2817, 1}, {2817, 4}, {2817, 2817}, {705, 16}, {10, 3}, {7, 7}};
  for (const auto& c : cases) {
    const std::vector<farm::Chunk> chunks = farm::splitFrames(c.total, c.chunks);
    ASSERT_EQ(int32_t(chunks.size()), c.chunks);
    // The starting values are the opposite extremes, so the first chunk replaces both; next is the
    // frame the following chunk has to start at.
    int64_t next = 0, shortest = c.total, longest = 0;
    for (const farm::Chunk& chunk : chunks) {
      EXPECT_EQ(chunk.first, next) << c.total << "/" << c.chunks;
      EXPECT_LE(chunk.first, chunk.last) << c.total << "/" << c.chunks;
      shortest = std::min(shortest, chunk.last - chunk.first + 1);
      longest = std::max(longest, chunk.last - chunk.first + 1);
      next = chunk.last + 1;
    }
    // Together with the check on each first frame, this proves there is no gap, overlap or missing
    // tail.
    EXPECT_EQ(next, c.total);
    EXPECT_LE(longest - shortest, 1) << c.total << "/" << c.chunks;
  }
}

// What a real shell makes of the quoted word: the very bytes, nothing run.
std::string throughShell(const std::string& word) {
  // The %s format prints the word without interpreting it and adds no newline, so the output can
  // be compared byte for byte.
  const std::string command = "printf '%s' " + word;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 256> chunk;
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
  pclose(pipe);
  return out;
}

TEST(ShellQuoted, AShellReadsBackTheSameBytes) {
  // Covers blanks, both kinds of quote, expansions, operators, a line break, glob characters,
  // backslashes and the empty word.
  for (const std::string text :
       {"/plain/path.orvt", "/with space/and\ttab", "/it's/a \"quote\"", "/$(echo run)/`id`/${x}",
        "/semi;colon|pipe&amp>out<in", "/new\nline/*?[a]~!#", "'", "", "/back\\slash/\\'"}) {
    EXPECT_EQ(throughShell(farm::shellQuoted(text)), text) << text;
  }
}

TEST(JobFiles, EveryChunkIsARenderWithTheRecordedSeed) {
  farm::FarmJob job;
  job.titlegen = "/opt/titlegen";
  job.project = "/projects/the film.orvt";
  job.framesFolder = "/frames";
  job.seed = 4242;
  job.totalFrames = 10;
  job.chunks = farm::splitFrames(10, 3);
  const std::string script = farm::slurmScript(job);
  EXPECT_NE(script.find("#SBATCH --array=0-2\n"), std::string::npos) << script;
  EXPECT_NE(script.find("seed=4242\n"), std::string::npos) << script;
  // Fewer than eight ranges share one line, separated by single spaces.
  EXPECT_NE(script.find("0-2 3-5 6-9\n"), std::string::npos) << script;
  // A thread count of 0 leaves the option out, so the render picks its own.
  EXPECT_EQ(script.find("--threads"), std::string::npos);
  const std::string openjd = farm::jobTemplate(job);
  EXPECT_EQ(openjd.find("specificationVersion: jobtemplate-2023-09\n"),
            openjd.find("specificationVersion"));
  for (const char* range : {"- \"0-2\"\n", "- \"3-5\"\n", "- \"6-9\"\n"})
    EXPECT_NE(openjd.find(range), std::string::npos) << range;
  EXPECT_NE(openjd.find("default: 4242\n"), std::string::npos);

  // The same job with a thread count now has to carry it into both files.
  job.threads = 3;
  EXPECT_NE(farm::slurmScript(job).find("#SBATCH --cpus-per-task=3\n"), std::string::npos);
  EXPECT_NE(farm::jobTemplate(job).find("- \"--threads\"\n        - \"3\"\n"), std::string::npos);
}

}  // namespace
