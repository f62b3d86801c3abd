// A render split over the nodes of a cluster: the sequence cut into chunks
// of frames, and the two job descriptions `titlegen farm` writes for a
// scheduler, a Slurm array script and an Open Job Description template.
// Each chunk is one `titlegen render --frames A-B` with the same seed, so
// the chunks together are byte for byte the whole render.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace farm {

struct Chunk {
  int64_t first, last;  // frame numbers, both written
};

// Cuts frames 0..total-1 into `chunks` runs whose lengths differ by one at
// most, in order. Needs 1 <= chunks <= total.
std::vector<Chunk> splitFrames(int64_t total, int32_t chunks);

struct FarmJob {
  // Absolute paths; the jobs run on other nodes, in other folders.
  std::string titlegen, project, framesFolder;
  uint32_t seed = 0;
  int32_t threads = 0;  // 0: one worker per processor of the node
  int64_t totalFrames = 0;
  std::vector<Chunk> chunks;
};

// The text as one POSIX shell word that stands for exactly these bytes.
std::string shellQuoted(const std::string& text);
// The text as a YAML (and JSON) double-quoted scalar that reads back as
// the same bytes; `titlegen info --json` writes its strings with it too.
std::string yamlQuoted(const std::string& text);

// An sbatch script with one array task per chunk.
std::string slurmScript(const FarmJob& job);
// A jobtemplate-2023-09 template: one step, one task per chunk, the chunk's
// frame range as its task parameter.
std::string jobTemplate(const FarmJob& job);

}  // namespace farm
