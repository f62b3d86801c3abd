/*
 * Checks the frame split, the shell quoting and the two job descriptions, partly by matching text
 * and partly by letting a real shell run the result. The split is tested alone first; its chunks
 * then feed the script and template tests, where 10 frames in 3 chunks give 0-2, 3-5 and 6-9. The
 * last test writes its files under the temporary folder and starts bash on them.
 */
#include "app/farm_job.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Walks the chunks in order with next holding the first frame not yet covered, so a gap or an
// overlap shows as chunk.first differing from it. Some cuts are uneven: 705 frames in 16 chunks
// give fifteen runs of 44 and a last one of 45.
TEST(SplitFrames, ChunksCoverEveryFrameOnceInNearlyEqualRuns) {
  const struct {
    int64_t total;
    int32_t chunks;
  } cases[] = {{2817, 1}, {2817, 4}, {2817, 2817}, {705, 16}, {10, 3}, {7, 7}};
  for (const auto& c : cases) {
    const std::vector<farm::Chunk> chunks = farm::splitFrames(c.total, c.chunks);
    ASSERT_EQ(int32_t(chunks.size()), c.chunks);
    int64_t next = 0, shortest = c.total, longest = 0;
    for (const farm::Chunk& chunk : chunks) {
      EXPECT_EQ(chunk.first, next) << c.total << "/" << c.chunks;
      EXPECT_LE(chunk.first, chunk.last) << c.total << "/" << c.chunks;
      shortest = std::min(shortest, chunk.last - chunk.first + 1);
      longest = std::max(longest, chunk.last - chunk.first + 1);
      next = chunk.last + 1;
    }
    EXPECT_EQ(next, c.total);
    EXPECT_LE(longest - shortest, 1) << c.total << "/" << c.chunks;
  }
}

// What a real shell makes of the quoted word: the very bytes, nothing run.
std::string throughShell(const std::string& word) {
  // The word is pasted in as it is, so the shell itself undoes the quoting. The format '%s' adds
  // no line feed, which keeps the output comparable byte for byte.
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
  // These are task numbers, not frames: three chunks make tasks 0 to 2, which happens to read like
  // the first chunk's range.
  EXPECT_NE(script.find("#SBATCH --array=0-2\n"), std::string::npos) << script;
  EXPECT_NE(script.find("seed=4242\n"), std::string::npos) << script;
  EXPECT_NE(script.find("0-2 3-5 6-9\n"), std::string::npos) << script;
  // threads is still 0 here, for which the script leaves the option out.
  EXPECT_EQ(script.find("--threads"), std::string::npos);
  const std::string openjd = farm::jobTemplate(job);
  EXPECT_EQ(openjd.find("specificationVersion: jobtemplate-2023-09\n"),
            openjd.find("specificationVersion"));
  for (const char* range : {"- \"0-2\"\n", "- \"3-5\"\n", "- \"6-9\"\n"})
    EXPECT_NE(openjd.find(range), std::string::npos) << range;
  EXPECT_NE(openjd.find("default: 4242\n"), std::string::npos);

  job.threads = 3;
  EXPECT_NE(farm::slurmScript(job).find("#SBATCH --cpus-per-task=3\n"), std::string::npos);
  EXPECT_NE(farm::jobTemplate(job).find("- \"--threads\"\n        - \"3\"\n"), std::string::npos);
}

// The script run by bash as a Slurm task runs it, in folders with names a
// shell would take apart: the program it starts (a stand-in that records
// its arguments) must get every path as the very bytes it was given, and
// the script must hold no carriage return before a line feed, for sbatch
// refuses such a script.
TEST(SlurmScript, BashRunsTheTaskWithEveryPathAsItIs) {
  const fs::path root =
      fs::temp_directory_path() / ("titlegen_farm_job_" + std::to_string(::getpid()));
  const std::string names[] = {
      "it's \"quoted\"", "$(touch BROKEN) `touch BROKEN` ${HOME}",
      "semi;colon|pipe&amp>out<in *?[a]",
      "line\nbreak", "dos\r\nline", "ends in\r", "tab\there", "-leading dash", "back\\slash\\'",
      "\xff\xfe not UTF-8 \xc0\xaf", "\xc2\x85 next line \xe2\x80\xa8", "trailing space "};
  int i = 0;
  for (const std::string& name : names) {
    // A numbered folder per name keeps the runs apart. The name is a folder above all three paths
    // and is repeated in the frames folder's own name.
    const fs::path dir = root / std::to_string(i++) / name;
    fs::create_directories(dir);
    farm::FarmJob job;
    job.titlegen = (dir / "titlegen").string();
    job.project = (dir / "project.orvt").string();
    job.framesFolder = (dir / ("frames " + name)).string();
    job.seed = 99;
    job.totalFrames = 10;
    job.chunks = farm::splitFrames(10, 3);
    // Each argument is recorded with a NUL after it, a byte no argument can contain, so a line
    // break inside a path does not look like the end of one. The unnamed stream closes with this
    // statement, before bash starts the file.
    std::ofstream(job.titlegen) << "#!/bin/bash\nprintf '%s\\0' \"$@\" > \"$ARGUMENTS\"\n";
    fs::permissions(job.titlegen, fs::perms::owner_all);
    const std::string script = farm::slurmScript(job);
    EXPECT_EQ(script.find("\r\n"), std::string::npos) << name;
    std::ofstream(root / "task.sbatch", std::ios::binary) << script;

    const fs::path arguments = root / "arguments";
    // The previous name's record goes first, so what is read below comes from this run.
    fs::remove(arguments);
    // Task 1 picks chunks[1], which is 3-5: 10 * 1 / 3 = 3 and 10 * 2 / 3 - 1 = 5. The relative
    // ARGUMENTS resolves in root, where the shell has moved.
    const std::string command = "cd " + farm::shellQuoted(root.string()) +
                                " && SLURM_ARRAY_TASK_ID=1 ARGUMENTS=arguments bash task.sbatch";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    std::ifstream in(arguments, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> argv;
    for (size_t at = 0, end; (end = got.find('\0', at)) != std::string::npos; at = end + 1)
      argv.push_back(got.substr(at, end - at));
    const std::vector<std::string> expected = {"render", "--quiet", "--seed", "99", "--out",
                                               job.framesFolder, "--frames", "3-5", "--",
                                               job.project};
    EXPECT_EQ(argv, expected) << name;
    EXPECT_TRUE(fs::is_directory(job.framesFolder)) << name;
  }
  // A name's $(touch BROKEN), if run, would leave its file here, since the commands run with root
  // as their folder.
  EXPECT_FALSE(fs::exists(root / "BROKEN"));
  fs::remove_all(root);
}

}  // namespace
