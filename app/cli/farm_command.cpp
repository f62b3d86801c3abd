#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "app/cli/commands.h"
#include "app/farm_job.h"
#include "app/render_session.h"
#include "core/bmp_writer.h"
#include "core/frame_folder.h"
#include "core/paths.h"
#include "core/render_driver.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

const char* const ScriptName = "titlegen-render.sbatch";
const char* const TemplateName = "titlegen-render.openjd.yaml";

// A path as typed, made absolute; "~" is the home folder, as render reads it.
std::string absolute(const std::string& typed) {
  const std::string path = paths::expandTilde(typed);
  std::error_code error;
  const fs::path full = fs::absolute(path, error);
  return (error ? fs::path(path) : full).lexically_normal().string();
}

std::string thisProgram() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string("titlegen") : self.string();
}

struct JobFile {
  const char* name;
  std::string text;
  bool executable;
  bmp::FrameFile file;
};

// Lets whoever may read the file run it too.
Message makeExecutable(const bmp::FrameFile& file) {
  struct stat info;
  if (::fstat(file.fd, &info) != 0 ||
      ::fchmod(file.fd, (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0)
    return "Unable to write file. " + file.path + " (" + std::strerror(errno) + ")";
  return std::nullopt;
}

// The job files go to disk as frame files do: each is written whole under
// its partial name, created afresh and never through a symlink planted
// there, and both are renamed into place only once both are whole, so a
// failed write leaves the jobs that were there as they were.
Message writeJobFiles(const std::string& path, std::vector<JobFile>& files) {
  bmp::FrameFolder folder;
  if (Message failure = folder.openForFiles(path)) return failure;
  for (size_t i = 0; i < files.size(); i++) {
    JobFile& job = files[i];
    Message failure = bmp::createNamedFrameFile(folder, job.name, job.file);
    if (!failure && job.executable) {
      failure = makeExecutable(job.file);
      if (failure) bmp::discardFrameFile(job.file);
    }
    if (!failure)
      failure = bmp::writeUnrenamedFrameFileBytes(
          job.file, reinterpret_cast<const unsigned char*>(job.text.data()), job.text.size());
    if (failure) {
      for (size_t j = 0; j < i; j++) bmp::discardFrameFile(files[j].file);
      return failure;
    }
  }
  for (size_t i = 0; i < files.size(); i++) {
    if (Message failure = bmp::renameFrameFile(files[i].file)) {
      for (size_t j = i + 1; j < files.size(); j++) bmp::discardFrameFile(files[j].file);
      return failure;
    }
  }
  return std::nullopt;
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

  for (const std::string* path : {&job.titlegen, &job.project, &job.framesFolder})
    if (reported(farm::writablePath(*path))) return 2;

  std::error_code error;
  // The jobs need the frames folder; here it may be only a cluster's path.
  fs::create_directories(job.framesFolder, error);
  const std::string out = paths::expandTilde(options.out);
  fs::create_directories(out, error);
  if (error || !fs::is_directory(out)) {
    std::fprintf(stderr, "titlegen: Unable to create the folder %s.\n", options.out.c_str());
    return 1;
  }
  std::vector<JobFile> files;
  files.push_back({ScriptName, farm::slurmScript(job), true, {}});
  files.push_back({TemplateName, farm::jobTemplate(job), false, {}});
  if (reported(writeJobFiles(out, files))) return 1;
  const fs::path script = fs::path(out) / ScriptName;
  const fs::path openjd = fs::path(out) / TemplateName;
  std::printf("%s\n%s\n", script.c_str(), openjd.c_str());
  std::fprintf(stderr, "titlegen: %zu chunks of frames 0-%lld with seed %u; submit with: sbatch %s\n",
               job.chunks.size(), (long long)job.totalFrames - 1, job.seed,
               farm::shellQuoted(script.string()).c_str());
  return 0;
}

}  // namespace cli
