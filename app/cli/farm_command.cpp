/*
 * Turns a project into two job files for a cluster, a Slurm script and an Open Job Description
 * template. The project goes through start-up, settings and crawl layout as for a render, because
 * the frame count that is split into chunks depends on all three. Everything the job texts need is
 * collected in one FarmJob, and both texts are made from it, so they agree on seed, paths and
 * chunks. Both files are written or the run fails, with status 2 for a refused request and 1 for a
 * failure here.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "app/cli/commands.h"
#include "app/farm_job.h"
#include "app/render_session.h"
#include "core/render_driver.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

const char* const ScriptName = "titlegen-render.sbatch";
const char* const TemplateName = "titlegen-render.openjd.yaml";

// Works on the text of the path, which need not exist: from /work/a, "../b/./x.orvt" becomes
// "/work/b/x.orvt". If the current directory cannot be read, the path is only normalized and may
// stay relative.
std::string absolute(const std::string& path) {
  std::error_code error;
  const fs::path full = fs::absolute(path, error);
  return (error ? fs::path(path) : full).lexically_normal().string();
}

std::string thisProgram() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string("titlegen") : self.string();
}

// Written beside its final name and renamed into place, so a failure leaves
// no half-written job behind.
bool writeFile(const fs::path& path, const std::string& text, bool executable) {
  // The part file lies in the same folder as the target, since a rename cannot cross file systems.
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk shows up in the test below and not unnoticed in
    // the destructor.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(part, ignored);
      std::fprintf(stderr, "titlegen: Unable to write %s.\n", path.c_str());
      return false;
    }
  }
  std::error_code error;
  // The execute bits are added before the rename, so the script never stands under its final name
  // without them.
  if (executable)
    fs::permissions(part, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
  if (!error) fs::rename(part, path, error);
  if (error) {
    fs::remove(part, error);
    std::fprintf(stderr, "titlegen: Unable to write %s.\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int runFarm(const FarmOptions& options) {
  session::ProjectSettings project;
  if (!readProjectArgument(options.project, project)) return 2;
  if (reported(session::startUp({}))) return 1;
  if (reported(session::applyProject(project))) return 2;
  if (reported(driver::layOutCrawlAndTimeIt())) return 1;

  farm::FarmJob job;
  job.totalFrames = driver::sequenceFrameCount();
  // Also refuses a sequence without frames, as the command line asks for at least one chunk.
  if (options.chunks > job.totalFrames) {
    std::fprintf(stderr, "titlegen: %d chunks are more than the %lld frames of the sequence.\n",
                 options.chunks, (long long)job.totalFrames);
    return 2;
  }
  const std::string frames = options.framesOut.empty() ? project.destination : options.framesOut;
  if (frames.empty()) {
    std::fputs("titlegen: No folder for the frames: the project names no destination; give "
               "--frames-out.\n",
               stderr);
    return 2;
  }
  job.titlegen = options.binary.empty() ? thisProgram() : absolute(options.binary);
  job.project = absolute(options.project);
  job.framesFolder = absolute(frames);
  // Every chunk must draw the same starfield, so the job always names a seed.
  job.seed = options.seed >= 0 ? uint32_t(options.seed) : std::random_device{}();
  job.threads = options.threads;
  job.chunks = farm::splitFrames(job.totalFrames, options.chunks);

  std::error_code error;
  // The jobs need the frames folder; here it may be only a cluster's path.
  fs::create_directories(job.framesFolder, error);
  // This call overwrites the error of the one above, so only the job folder can fail the command.
  fs::create_directories(options.out, error);
  if (error || !fs::is_directory(options.out)) {
    std::fprintf(stderr, "titlegen: Unable to create the folder %s.\n", options.out.c_str());
    return 1;
  }
  const fs::path script = fs::path(options.out) / ScriptName;
  const fs::path openjd = fs::path(options.out) / TemplateName;
  if (!writeFile(script, farm::slurmScript(job), true)) return 1;
  if (!writeFile(openjd, farm::jobTemplate(job), false)) {
    // A script without its template is taken away again, so a failed run does not look like a
    // finished one.
    fs::remove(script, error);
    return 1;
  }
  // Only the two paths go to stdout, where another program can read them; the summary goes to
  // stderr.
  std::printf("%s\n%s\n", script.c_str(), openjd.c_str());
  std::fprintf(stderr, "titlegen: %zu chunks of frames 0-%lld with seed %u; submit with: sbatch %s\n",
               job.chunks.size(), (long long)job.totalFrames - 1, job.seed,
               farm::shellQuoted(script.string()).c_str());
  return 0;
}

}  // namespace cli
