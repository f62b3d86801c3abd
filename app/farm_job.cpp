/*
 * Turns a farm job into text: one function cuts the frames into chunks, and two writers put those
 * chunks into a Slurm script or a job template. Both writers take a filled-in FarmJob, start from
 * the same summary and range text, and emit the same render arguments, so a change to the render
 * command line belongs in both. Nothing is written to disk here. Paths pass through the quoting
 * function of the target language before they enter the text.
 */
#include "app/farm_job.h"

#include <cstdio>

namespace farm {

// Each boundary is computed from the total, so rounding never accumulates and one chunk ends right
// before the next starts. With 10 frames in 3 chunks the boundaries are 0, 3, 6 and 10, giving
// 0-2, 3-5 and 6-9.
std::vector<Chunk> splitFrames(int64_t total, int32_t chunks) {
  std::vector<Chunk> out;
  for (int64_t i = 0; i < chunks; i++)
    out.push_back({total * i / chunks, total * (i + 1) / chunks - 1});
  return out;
}

std::string shellQuoted(const std::string& text) {
  // Inside single quotes every byte stands for itself; a quote closes,
  // is written escaped, and reopens.
  std::string out = "'";
  // The text it's becomes 'it'\''s', and an empty text becomes '', still one word.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string yamlQuoted(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned, so the bytes of a multi-byte UTF-8 character compare above 0x20 and pass
  // through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

namespace {

std::string rangeText(const Chunk& chunk) {
  return std::to_string(chunk.first) + "-" + std::to_string(chunk.last);
}

// Paths are never written into comments: a line break in one would end the
// comment and make the rest a command.
std::string summary(const FarmJob& job, const char* comment) {
  return std::string(comment) + " Renders a titlegen project in " +
         std::to_string(job.chunks.size()) + " chunks of frames, one task each; together\n" +
         comment + " they write frames 0-" + std::to_string(job.totalFrames - 1) +
         ", byte for byte the whole render with seed " + std::to_string(job.seed) + ".\n";
}

}  // namespace

std::string slurmScript(const FarmJob& job) {
  std::string s = "#!/bin/bash\n";
  s += summary(job, "#");
  s += "# Written by titlegen farm; submit it with sbatch.\n";
  s += "#SBATCH --job-name=titlegen\n";
  // Slurm's array range includes both ends, and task numbers index the chunks array from 0. Needs
  // at least one chunk, since the unsigned size would wrap below zero.
  s += "#SBATCH --array=0-" + std::to_string(job.chunks.size() - 1) + "\n";
  // Must stay above the first command: sbatch stops reading #SBATCH lines there.
  if (job.threads > 0) s += "#SBATCH --cpus-per-task=" + std::to_string(job.threads) + "\n";
  s += "set -euo pipefail\n";
  s += "titlegen=" + shellQuoted(job.titlegen) + "\n";
  s += "project=" + shellQuoted(job.project) + "\n";
  s += "frames=" + shellQuoted(job.framesFolder) + "\n";
  s += "seed=" + std::to_string(job.seed) + "\n";
  s += "chunks=(";
  for (size_t i = 0; i < job.chunks.size(); i++) {
    s += i % 8 == 0 ? "\n  " : " ";
    s += rangeText(job.chunks[i]);
  }
  s += "\n)\n";
  // The :? expansion stops the script with this message when the variable is unset or empty.
  s += "task=${SLURM_ARRAY_TASK_ID:?run this script with sbatch, as an array job}\n";
  s += "mkdir -p -- \"$frames\"\n";
  // With exec the render replaces the shell, so its exit status is the task's own.
  s += "exec \"$titlegen\" render --quiet --seed \"$seed\"";
  if (job.threads > 0) s += " --threads " + std::to_string(job.threads);
  s += " --out \"$frames\" --frames \"${chunks[$task]}\" -- \"$project\"\n";
  return s;
}

std::string jobTemplate(const FarmJob& job) {
  std::string s = summary(job, "#");
  s += "# Written by titlegen farm.\n";
  s += "specificationVersion: jobtemplate-2023-09\n";
  s += "name: titlegen render\n";
  s += "parameterDefinitions:\n";
  s += "- name: Titlegen\n  type: PATH\n  objectType: FILE\n  dataFlow: NONE\n  default: " +
       yamlQuoted(job.titlegen) + "\n";
  s += "- name: Project\n  type: PATH\n  objectType: FILE\n  dataFlow: IN\n  default: " +
       yamlQuoted(job.project) + "\n";
  s += "- name: FramesFolder\n  type: PATH\n  objectType: DIRECTORY\n  dataFlow: OUT\n  default: " +
       yamlQuoted(job.framesFolder) + "\n";
  // One seed for every chunk; changing it renders another starfield.
  s += "- name: Seed\n  type: INT\n  minValue: 0\n  maxValue: 4294967295\n  default: " +
       std::to_string(job.seed) + "\n";
  s += "steps:\n";
  s += "- name: Render\n";
  s += "  parameterSpace:\n    taskParameterDefinitions:\n";
  s += "    - name: Frames\n      type: STRING\n      range:\n";
  for (const Chunk& chunk : job.chunks) s += "      - \"" + rangeText(chunk) + "\"\n";
  s += "  script:\n    actions:\n      onRun:\n";
  s += "        command: \"{{Param.Titlegen}}\"\n";
  s += "        args:\n";
  std::vector<std::string> args = {"render", "--quiet", "--seed", "{{Param.Seed}}"};
  if (job.threads > 0) {
    args.push_back("--threads");
    args.push_back(std::to_string(job.threads));
  }
  for (const char* a : {"--out", "{{Param.FramesFolder}}", "--frames", "{{Task.Param.Frames}}",
                        "--", "{{Param.Project}}"})
    args.push_back(a);
  // Quoting keeps a number a string, and keeps {{ from opening a YAML mapping.
  for (const std::string& a : args) s += "        - " + yamlQuoted(a) + "\n";
  return s;
}

}  // namespace farm
