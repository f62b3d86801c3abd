// The jobs `titlegen farm` writes, run by real schedulers: a single-node
// Slurm cluster on this machine (its controller, node daemon and the munge
// authentication daemon, started and stopped here), and the job template's
// task run the way an Open Job Description worker runs it. Each time the
// frames must equal a whole local render byte for byte.
#include <gtest/gtest.h>

#include "tests/program_testing.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The tests render a small project whole once, have the program write jobs for the same project
// and seed, run those jobs and compare the frames with the whole render. The fixture makes the
// reference render before each test and holds the folders both tests share. One test submits the
// job as an array to a cluster that must be up first, the other runs two tasks of the template
// through a Python script. The daemons are spawned with environ, so they see the configuration
// path that is set just before they start.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace program_testing;
using Clock = std::chrono::steady_clock;

// A folder that does not exist gives an empty set, so a job that wrote nothing shows up as a
// difference in names and not as an exception. The set also sorts the names, which the chunk
// arithmetic of the template test relies on.
std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> names;
  if (fs::exists(dir))
    for (auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// A free TCP port on this machine, as the kernel hands one out.
int freePort() {
  // Binding to port 0, which the zeroed address asks for, makes the kernel choose; getsockname
  // then tells which port it was. If either call fails the result is 0.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  // The port must be released here, because a daemon binds it later by number.
  close(s);
  return port;
}

// Polls about five times a second. The last check after the deadline counts a condition that came
// true during the final sleep, and it means done is called at least once even for a wait of zero
// seconds.
bool waitUntil(double seconds, const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return done();
}

// A project in a folder whose name a shell would otherwise take apart.
const char* const OddFolder = "it's a $(touch BROKEN) folder; `x` & \"y\"";

void writeProject(const fs::path& path) {
  writeTestProject(path, {.intro = "A line on a farm.",
                          .title = "Farm",
                          .crawl = "A short crawl, rendered in chunks.",
                          .heightUsed = "120",
                          .destination = ""});
}

// Under root lie the reference frames in whole, the written jobs in job, the cluster's files in
// cluster, and the oddly named folder with the project and the jobs' frames.
class FarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("titlegen_farm_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / OddFolder);
    // The munge daemon refuses folders others may write to.
    fs::permissions(root, fs::perms::owner_all);
    project = root / OddFolder / "farm project.orvt";
    writeProject(project);
    fs::create_directories(root / "whole");
    // The seed must be the one writeJobs passes, or the frames could not be compared. The thread
    // counts differ on purpose of the comparison: two here and one in the jobs must give the same
    // bytes. A failure here keeps the test body from running.
    const Outcome whole = shell(std::string(TITLEGEN_BINARY) + " render -q -j 2 --seed 77 -o " +
                                quoted(root / "whole") + " " + quoted(project));
    ASSERT_EQ(whole.status, 0) << whole.output;
  }
  // A cluster is a local of the test body, so its destructor has ended the daemons before their
  // folder is deleted here.
  void TearDown() override { fs::remove_all(root); }

  // Writes the jobs: the frames go to a folder with an odd name too.
  void writeJobs(int chunks) {
    frames = root / OddFolder / "frames out";
    const Outcome farm = shell(std::string(TITLEGEN_BINARY) + " farm " + quoted(project) +
                               " --chunks " + std::to_string(chunks) + " --seed 77 --threads 1" +
                               " --out " + quoted(root / "job") + " --frames-out " + quoted(frames));
    ASSERT_EQ(farm.status, 0) << farm.output;
  }

  // The caller passes the names it expects, since a test may run only some of the chunks.
  // Comparing the sets finds missing frames as well as stray files.
  void expectFramesOfTheWholeRender(const fs::path& folder, const std::set<std::string>& names) {
    EXPECT_EQ(filesIn(folder), names);
    // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary frames.
    for (const std::string& name : names)
      EXPECT_TRUE(readAll(folder / name) == readAll(root / "whole" / name)) << name << " differs";
    // This file appears if a shell ran the command hidden in the folder's name. It is looked for
    // next to the project and in the test's own working directory.
    EXPECT_FALSE(fs::exists(root / OddFolder / "BROKEN"));
    EXPECT_FALSE(fs::exists("BROKEN"));
  }

  // frames stays empty until writeJobs sets it.
  fs::path root, project, frames;
};

// --- Slurm --------------------------------------------------------------

const char* const SlurmPrograms[] = {"/usr/sbin/munged", "/usr/sbin/slurmctld", "/usr/sbin/slurmd",
                                     "/usr/bin/sbatch",  "/usr/bin/squeue",     "/usr/bin/sinfo",
                                     "/usr/bin/scontrol"};

// The three daemons of a one-node cluster, each in the foreground as a child
// of the test, so that the test alone ends them.
class LocalCluster {
 public:
  explicit LocalCluster(const fs::path& dir) : dir(dir) {}
  // Covers the ways out of a test that skip the explicit stop, such as a failed assertion or a
  // start that got only part of the way.
  ~LocalCluster() { stop(); }

  // Returns an empty string once the node is idle, or else the reason it is not. munged comes
  // first because the Slurm daemons authenticate through its socket.
  std::string start() {
    fs::create_directories(dir / "state");
    fs::create_directories(dir / "spool");
    {
      // The inner block closes the key file, so that its 1024 random bytes are on disk before
      // munged reads them.
      std::ofstream key(dir / "munge.key", std::ios::binary);
      std::ifstream random("/dev/urandom", std::ios::binary);
      std::array<char, 1024> bytes;
      random.read(bytes.data(), bytes.size());
      key.write(bytes.data(), bytes.size());
    }
    fs::permissions(dir / "munge.key", fs::perms::owner_read | fs::perms::owner_write);
    const std::string d = dir.string();
    // Both ports are chosen before either is in use, so the kernel may hand out the same one
    // twice; the loop below asks again until they differ.
    const int controllerPort = freePort();
    int nodePort = freePort();
    while (nodePort == controllerPort) nodePort = freePort();
    // Between 2 and 4 CPUs: 16 cores give 4, one core gives 2, and so does a count of 0, which
    // means the number is unknown.
    const unsigned cpus = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a daemon reads it. The plugins chosen need neither cgroups nor an accounting database.
    std::ofstream(dir / "slurm.conf")
        << "ClusterName=titlegen\nSlurmctldHost=localhost(127.0.0.1)\n"
        << "SlurmUser=root\nSlurmdUser=root\n"
        << "SlurmctldPort=" << controllerPort << "\nSlurmdPort=" << nodePort << "\n"
        << "AuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=" << d << "/munge.socket\n"
        << "StateSaveLocation=" << d << "/state\nSlurmdSpoolDir=" << d << "/spool\n"
        << "SlurmctldPidFile=" << d << "/slurmctld.pid\nSlurmdPidFile=" << d << "/slurmd.pid\n"
        << "SlurmctldLogFile=" << d << "/slurmctld.log\nSlurmdLogFile=" << d << "/slurmd.log\n"
        << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
        << "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
        << "SchedulerType=sched/builtin\nReturnToService=2\nMpiDefault=none\n"
        << "JobCompType=jobcomp/none\nAccountingStorageType=accounting_storage/none\n"
        << "NodeName=titlegen-node NodeAddr=127.0.0.1 CPUs=" << cpus << " State=UNKNOWN\n"
        << "PartitionName=titlegen Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n";
    // Reaches the daemons through environ and the client commands through the shell, so that they
    // use this cluster and not one installed on the machine.
    setenv("SLURM_CONF", (d + "/slurm.conf").c_str(), 1);

    if (!spawn({"/usr/sbin/munged", "-F", "--force", "--key-file=" + d + "/munge.key",
                "--socket=" + d + "/munge.socket", "--log-file=" + d + "/munged.log",
                "--pid-file=" + d + "/munged.pid", "--seed-file=" + d + "/munge.seed"},
               "munged"))
      return "munged could not be started";
    // The socket file is the sign that munged is ready for the Slurm daemons.
    if (!waitUntil(10, [&] { return fs::exists(dir / "munge.socket"); }))
      return "munged did not open its socket: " + readAll(dir / "munged.log");
    if (!spawn({"/usr/sbin/slurmctld", "-D", "-i"}, "slurmctld"))
      return "slurmctld could not be started";
    // The node name is given because the configured one is not the machine's host name.
    if (!spawn({"/usr/sbin/slurmd", "-D", "-N", "titlegen-node"}, "slurmd"))
      return "slurmd could not be started";
    std::string state;
    // A daemon that ended also stops the wait, which saves the rest of the 30 seconds; the second
    // look at running() then turns that into a failure.
    if (!waitUntil(30, [&] {
          if (!running()) return true;
          state = shell("sinfo -h -o %t").output;
          return state.rfind("idle", 0) == 0;
        }) ||
        !running())
      return "the node did not come up (state \"" + state + "\"): " +
             readAll(dir / "slurmctld.log").substr(0, 2000) + readAll(dir / "slurmd.log").substr(0, 2000);
    return "";
  }

  // True while every daemon started is still running.
  bool running() {
    // waitpid gives 0 only for a child that still runs. One that ended is reaped by the first call
    // and gives -1 on later ones, so the answer stays false.
    for (pid_t pid : pids)
      if (waitpid(pid, nullptr, WNOHANG) != 0) return false;
    return true;
  }

  // Ends the daemons in reverse order of their start, so munged goes last. A second call finds an
  // empty list and ends nothing.
  void stop() {
    for (auto it = pids.rbegin(); it != pids.rend(); ++it) {
      kill(*it, SIGTERM);
      bool ended = waitUntil(10, [&] { return waitpid(*it, nullptr, WNOHANG) != 0; });
      // A daemon that ignores SIGTERM for 10 seconds is killed; the blocking wait then reaps it.
      if (!ended) {
        kill(*it, SIGKILL);
        waitpid(*it, nullptr, 0);
      }
    }
    pids.clear();
    unsetenv("SLURM_CONF");
  }

 private:
  bool spawn(const std::vector<std::string>& arguments, const std::string& name) {
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the spawn; the casts only satisfy
    // its signature.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir / (name + ".out")).string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open above, so that stderr joins stdout in the daemon's .out file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number, with 0 for success. Only a started process gets into
    // pids.
    if (failed) return false;
    pids.push_back(pid);
    return true;
  }

  fs::path dir;
  // In the order of their start, which stop() reverses.
  std::vector<pid_t> pids;
};

// Why this machine cannot run the cluster, or "" when it can.
std::string whySlurmCannotRun() {
  for (const char* program : SlurmPrograms)
    if (access(program, X_OK) != 0)
      return std::string(program) + " is missing (install slurm-wlm and munge)";
  if (geteuid() != 0) return "the Slurm node daemon needs root";
  return "";
}

TEST_F(FarmTest, ASlurmArrayJobRendersTheWholeSequence) {
  if (const std::string why = whySlurmCannotRun(); !why.empty())
    GTEST_SKIP() << "No local Slurm cluster: " << why << ".";
  LocalCluster cluster(root / "cluster");
  if (const std::string why = cluster.start(); !why.empty())
    GTEST_SKIP() << "No local Slurm cluster: " << why;
  writeJobs(3);
  const fs::path script = root / "job" / "titlegen-render.sbatch";
  // %a is the index of the array task, which gives each task the log file that is read below.
  const Outcome submitted = shell("cd " + quoted(root) + " && sbatch --parsable -o " +
                                  quoted(root / "cluster" / "task-%a.log") + " " + quoted(script));
  ASSERT_EQ(submitted.status, 0) << submitted.output;
  // With --parsable the output is the job number, perhaps followed by a semicolon and the
  // cluster's name: "12;titlegen" gives "12".
  const std::string job = submitted.output.substr(0, submitted.output.find_first_of(";\n"));

  // The job is done when the queue lists nothing for it. The status is checked too, because a
  // failed squeue might also print nothing.
  const bool finished = waitUntil(90, [&] {
    const Outcome queue = shell("squeue -h -j " + job);
    return queue.status == 0 && queue.output.empty();
  });
  std::string logs;
  for (int task = 0; task < 3; task++)
    logs += readAll(root / "cluster" / ("task-" + std::to_string(task) + ".log"));
  ASSERT_TRUE(finished) << "the job did not finish in 90 s\n" << logs;
  // The controller still knows the tasks after they have left the queue. Each task has its own
  // record, so three completed ones give three matches, and a failed task lowers the count.
  const std::string states = shell("scontrol -o show job " + job).output;
  size_t completed = 0;
  for (size_t at = 0; (at = states.find("JobState=COMPLETED", at)) != std::string::npos; at++)
    completed++;
  EXPECT_EQ(completed, 3u) << states << logs;
  expectFramesOfTheWholeRender(frames, filesIn(root / "whole"));
  cluster.stop();
}

// --- Open Job Description ----------------------------------------------

// Runs one task of the template as a worker would: the job parameters take
// their defaults, the task parameter one value of its range, and every
// {{...}} in the command and its arguments is replaced by its value; the
// command is run directly, without a shell.
const char* const RunTask = R"(
import os, re, subprocess, sys, yaml
template = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
assert template["specificationVersion"] == "jobtemplate-2023-09", template
(step,) = template["steps"]
(task,) = step["parameterSpace"]["taskParameterDefinitions"]
values = {"Param." + p["name"]: str(p["default"]) for p in template["parameterDefinitions"]}
values["Task.Param." + task["name"]] = task["range"][int(sys.argv[2])]
fill = lambda s: re.sub(r"\{\{\s*([\w.]+)\s*\}\}", lambda m: values[m.group(1)], s)
run = step["script"]["actions"]["onRun"]
print(len(task["range"]))
sys.exit(subprocess.call([fill(run["command"])] + [fill(a) for a in run["args"]]))
)";

// Two of the four tasks are enough to check both ends of the sequence; the frame folder must then
// hold those two chunks and nothing else.
TEST_F(FarmTest, TheJobTemplatesTasksRenderTheirChunks) {
  if (shell("python3 -c 'import yaml'").status != 0)
    GTEST_SKIP() << "No YAML reader for the template: install python3-yaml.";
  writeJobs(4);
  std::ofstream(root / "run_task.py") << RunTask;
  std::set<std::string> expected;
  const std::set<std::string> whole = filesIn(root / "whole");
  const std::vector<std::string> names(whole.begin(), whole.end());
  for (int task : {0, 3}) {  // the first chunk and the one that ends the sequence
    const Outcome r = shell("python3 " + quoted(root / "run_task.py") + " " +
                            quoted(root / "job" / "titlegen-render.openjd.yaml") + " " +
                            std::to_string(task));
    ASSERT_EQ(r.status, 0) << r.output;
    // The script prints how many values the task parameter has, which must be the number of chunks
    // asked for.
    EXPECT_EQ(r.output.substr(0, 2), "4\n");
    // Chunk limits are rounded down, so neighbours meet without gap or overlap. With 10 frames,
    // task 0 covers frames 0 and 1, and task 3 covers 7 to 9.
    const size_t first = names.size() * task / 4, end = names.size() * (task + 1) / 4;
    expected.insert(names.begin() + first, names.begin() + end);
  }
  expectFramesOfTheWholeRender(frames, expected);
}

}  // namespace
