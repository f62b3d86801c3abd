// The render's threads under a CPU affinity mask of two processors, counted
// in /proc while the real program runs: the workers and the frame writers
// are sized by the processors the process may use, not by the machine's,
// and --threads still sets the workers.
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_testing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Threads of the runtime beside the program's own: the thread sanitizer runs
// one of its own in the program, built as this test is.
#if defined(__SANITIZE_THREAD__)
constexpr int RuntimeThreads = 1;
#else
constexpr int RuntimeThreads = 0;
#endif

// The first two processors this test may run on, as a taskset list; empty
// when it has fewer.
std::string twoProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "";
  std::vector<int> cpus;
  for (int i = 0; i < CPU_SETSIZE && cpus.size() < 2; i++)
    if (CPU_ISSET(i, &set)) cpus.push_back(i);
  return cpus.size() == 2 ? std::to_string(cpus[0]) + "," + std::to_string(cpus[1]) : "";
}

int threadsOf(pid_t pid) {
  std::error_code error;
  int n = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", error), end;
       !error && it != end; it.increment(error))
    n++;
  return n;
}

struct Watched {
  int status = -1;
  int mostThreads = 0;  // the largest count seen while it ran
};

// Runs the arguments as a process, counting its threads every millisecond
// until it ends.
Watched watched(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Watched result;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return result;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    result.mostThreads = std::max(result.mostThreads, threadsOf(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(Threads, TwoProcessorsGivenStartThreadsForTwo) {
  const std::string cpus = twoProcessors();
  if (cpus.empty()) GTEST_SKIP() << "fewer than two processors to run on";
  const fs::path dir = fs::temp_directory_path() / ("threads_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  program_testing::TestProject project;
  project.width = "640";
  project.height = project.heightUsed = "272";
  project.fps = "12";
  program_testing::writeTestProject(dir / "p.orvt", project);

  // The main thread, the workers, and the frame writers: one BMP writer or
  // two PNG encoders for two processors.
  struct Case {
    std::string format;
    std::string threads;  // --threads, or empty
    int workers, writers;
  };
  const Case cases[] = {
      {"png", "", 2, 2},
      {"bmp", "", 2, 1},
      {"png", "3", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + " --threads " + c.threads);
    const fs::path out = dir / ("out_" + c.format + c.threads);
    fs::create_directories(out);
    std::vector<std::string> arguments = {"taskset", "-c", cpus, TITLEGEN_BINARY, "render", "--quiet",
                                          "--seed", "5", "--format", c.format,
                                          (dir / "p.orvt").string(), "--out", out.string()};
    if (!c.threads.empty()) arguments.insert(arguments.end(), {"--threads", c.threads});
    const Watched r = watched(arguments);
    ASSERT_EQ(r.status, 0);
    EXPECT_GT(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 10);
    // The workers live from the first pass to the end, so they are always seen.
    EXPECT_GE(r.mostThreads, 1 + c.workers);
    EXPECT_LE(r.mostThreads, 1 + c.workers + c.writers + RuntimeThreads);
  }
  fs::remove_all(dir);
}

}  // namespace
