/*
 * Checks the parsers with literal texts, the folder walk with small trees built on disk, and the
 * final count against the real machine. The walk can be tested without real cgroups because it
 * takes both its root folder and the process's cgroup text as arguments. Tables of cases carry the
 * expected count, with an empty optional standing for no limit.
 */
#include "core/processors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(Processors, CpuMaxTexts) {
  struct Case {
    const char* text;
    std::optional<unsigned> count;
  };
  // The rows from the empty text on are malformed or out of range and must give none rather than a
  // partial number: "200000 100000x" has a valid start but is still refused.
  const Case cases[] = {
      {"max 100000\n", std::nullopt},
      {"200000 100000\n", 2u},
      {"150000 100000\n", 2u},  // a part of a processor counts as a whole one
      {"50000 100000", 1u},
      {"1000 100000\n", 1u},
      {"400000 50000\n", 8u},
      {"", std::nullopt},
      {"200000", std::nullopt},
      {"abc 100000", std::nullopt},
      {"200000 0", std::nullopt},
      {"-5 100000", std::nullopt},
      {"200000 100000x", std::nullopt},
  };
  // The quotes around the text keep the empty case visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(processors::fromCpuMax(c.text), c.count) << '"' << c.text << '"';
}

TEST(Processors, CfsQuotaTexts) {
  EXPECT_EQ(processors::fromCfsQuota("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(processors::fromCfsQuota("300000\n", "100000\n"), 3u);
  // Two and a half processors round up: (250000 + 99999) / 100000 = 3.
  EXPECT_EQ(processors::fromCfsQuota("250000\n", "100000\n"), 3u);
  EXPECT_EQ(processors::fromCfsQuota("", "100000"), std::nullopt);
  EXPECT_EQ(processors::fromCfsQuota("300000", "0"), std::nullopt);
}

// A cgroup tree in a temporary folder: each entry is a file under the root
// and its text.
class FakeCgroups {
 public:
  // The process id and a running number make the folder name, so trees of parallel test runs or of
  // successive cases do not mix.
  explicit FakeCgroups(const std::map<std::string, std::string>& files)
      : root(fs::temp_directory_path() / ("processors_test_" + std::to_string(getpid()) + "_" +
                                          std::to_string(serial++))) {
    for (const auto& [name, text] : files) {
      fs::create_directories((root / name).parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before
      // anything reads it.
      std::ofstream(root / name) << text;
    }
    // With no files the loop creates nothing, and the root must still exist for the empty case.
    fs::create_directories(root);
  }
  ~FakeCgroups() { fs::remove_all(root); }
  const fs::path root;

 private:
  static inline int serial = 0;
};

TEST(Processors, CgroupQuotaWalksUpToTheRoot) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    const char* selfCgroup;
    std::optional<unsigned> count;
  };
  // Several rows hold a limit that a wrong match would pick up. The cpuset files would give 1 if
  // "cpuset" passed for "cpu", and so would the root's cpu.max if "garbage" were taken for a path.
  // The "cpuacct,cpu" row has no folder of that name, so it reaches its 5 through the "cpu"
  // folder. In the hybrid row the unified line finds no cpu.max and must leave the 7 from v1
  // standing.
  const std::vector<Case> cases = {
      {"v2, own folder limited", {{"slurm/job1/cpu.max", "200000 100000\n"}}, "0::/slurm/job1\n", 2u},
      {"v2, no limit anywhere",
       {{"slurm/job1/cpu.max", "max 100000\n"}, {"slurm/cpu.max", "max 100000\n"}},
       "0::/slurm/job1\n",
       std::nullopt},
      {"v2, a parent's limit is smaller",
       {{"a/b/c/cpu.max", "800000 100000\n"}, {"a/cpu.max", "300000 100000\n"}},
       "0::/a/b/c\n",
       3u},
      {"v2, the own limit is smaller",
       {{"a/b/cpu.max", "100000 100000\n"}, {"a/cpu.max", "600000 100000\n"}},
       "0::/a/b\n",
       1u},
      {"v2, a container sees only its root", {{"cpu.max", "400000 100000\n"}}, "0::/\n", 4u},
      {"v2, a path the container does not see", {{"cpu.max", "250000 100000\n"}}, "0::/docker/abc\n", 3u},
      {"v2, a sibling's limit does not count",
       {{"a/x/cpu.max", "100000 100000\n"}, {"a/y/cpu.max", "max 100000\n"}},
       "0::/a/y\n",
       std::nullopt},
      {"v1, cpu with cpuacct",
       {{"cpu,cpuacct/job/cpu.cfs_quota_us", "200000\n"},
        {"cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"},
        {"cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       "12:memory:/job\n4:cpu,cpuacct:/job\n1:name=systemd:/job\n",
       2u},
      {"v1, a parent's quota",
       {{"cpu/a/b/cpu.cfs_quota_us", "-1\n"},
        {"cpu/a/b/cpu.cfs_period_us", "100000\n"},
        {"cpu/a/cpu.cfs_quota_us", "500000\n"},
        {"cpu/a/cpu.cfs_period_us", "100000\n"}},
       "3:cpuacct,cpu:/a/b\n",
       5u},
      {"v1, the cpuset controller is not the cpu one",
       {{"cpuset/job/cpu.cfs_quota_us", "100000\n"}, {"cpuset/job/cpu.cfs_period_us", "100000\n"}},
       "5:cpuset:/job\n",
       std::nullopt},
      {"hybrid, v1 quota and unified line",
       {{"cpu/job/cpu.cfs_quota_us", "700000\n"}, {"cpu/job/cpu.cfs_period_us", "100000\n"}},
       "4:cpu:/job\n0::/job\n",
       7u},
      {"no lines, nothing mounted", {}, "", std::nullopt},
      {"lines without a path", {{"cpu.max", "100000 100000\n"}}, "garbage\n0\n", std::nullopt},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so its folder is removed before the next case builds its
    // own.
    const FakeCgroups tree(c.files);
    EXPECT_EQ(processors::cgroupQuota(tree.root, c.selfCgroup), c.count) << c.name;
  }
}

TEST(Processors, UsableIsAtMostTheAffinityMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fatal on failure, as the comparison below needs a filled mask.
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const unsigned usable = processors::usable();
  EXPECT_GE(usable, 1u);
  // Only an upper bound can be checked, because a cgroup quota on the test machine may lower the
  // count further.
  EXPECT_LE(usable, unsigned(CPU_COUNT(&set)));
}

}  // namespace
