// A render split over the nodes of a cluster: the sequence cut into chunks
// of frames, and the two job descriptions `titlegen farm` writes for a
// scheduler, a Slurm array script and an Open Job Description template.
// Each chunk is one `titlegen render --frames A-B` with the same seed, so
// the chunks together are byte for byte the whole render.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/message.h"

namespace farm {

struct Chunk {
  int64_t first, last;  // frame numbers, both written
};

// Cuts frames 0..total-1 into `chunks` runs whose lengths differ by one at
// most, in order. Needs 1 <= chunks <= total.
std::vector<Chunk> splitFrames(int64_t total, int32_t chunks);

struct FarmJob {
  // Absolute paths; the jobs run on other nodes, in other folders. Each must
  // pass writablePath.
  std::string titlegen, project, framesFolder;
  uint32_t seed = 0;
  int32_t threads = 0;  // 0: one worker per processor of the node
  int64_t totalFrames = 0;
  std::vector<Chunk> chunks;
};

// The text as one POSIX shell word that stands for exactly these bytes. A
// carriage return is never written just before a line feed, which sbatch
// takes for a script with DOS line breaks and refuses.
std::string shellQuoted(const std::string& text);
// UTF-8 text as a YAML (and JSON) double-quoted scalar that reads back as
// the same text: the controls (C0, DEL, and C1 with U+0085), the line and
// paragraph separators, the byte order mark, U+FFFE and U+FFFF are written
// as escapes (\n, \t, \r, \uXXXX), which a YAML reader neither folds nor
// refuses. Bytes that are not UTF-8 are copied as they stand and cannot
// read back; a job refuses such paths first (writablePath).
std::string yamlQuoted(const std::string& text);

// The longest value, in characters, a job template's parameter may hold.
inline constexpr size_t MaxTemplateValue = 1024;
// Why a path cannot go into the job files, or none: a template holds UTF-8
// text only, and values of MaxTemplateValue characters at most.
Message writablePath(const std::string& path);
// The bytes as one line of a message can show them: those that are not
// UTF-8, and the controls (C0, DEL, C1), as \xNN; the rest as they stand.
std::string shownText(const std::string& text);

// An sbatch script with one array task per chunk.
std::string slurmScript(const FarmJob& job);
// A jobtemplate-2023-09 template: one step, one task per chunk, the chunk's
// frame range as its task parameter; the program, project, frames folder
// and seed are job parameters whose defaults are the job's.
std::string jobTemplate(const FarmJob& job);

}  // namespace farm
