#include "app/farm_job.h"

#include <algorithm>
#include <cstdio>
#include <utility>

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
  // is written escaped, and reopens. An empty pair after a carriage return
  // keeps it apart from a line feed that follows.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else if (c == '\r')
      out += "\r''";
    else
      out += c;
  }
  return out + "'";
}

namespace {

struct Decoded {
  char32_t code = 0;
  size_t length = 0;  // 0: the bytes at this place are not UTF-8
};

// The character whose UTF-8 form starts at text[at]. Overlong forms,
// surrogates and code points past U+10FFFF are not UTF-8.
Decoded decodeUtf8(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return (unsigned char)text[i]; };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  size_t length;
  char32_t code, least;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code = lead & 0x1f, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code = lead & 0x0f, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (size_t i = 1; i < length; i++) {
    if ((byte(at + i) & 0xc0) != 0x80) return {};
    code = code << 6 | (byte(at + i) & 0x3f);
  }
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return {};
  return {code, length};
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Characters a YAML reader folds into a space or a line break, or refuses,
// when they stand in a scalar as they are.
bool yamlEscaped(char32_t c) {
  return isControl(c) || c == 0x2028 || c == 0x2029 || c == 0xfeff || c == 0xfffe || c == 0xffff;
}

}  // namespace

std::string yamlQuoted(const std::string& text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    const Decoded d = decodeUtf8(text, at);
    if (d.length == 0) {
      out += text[at++];
      continue;
    }
    const char32_t c = d.code;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else if (yamlEscaped(c)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
      out += escaped;
    } else {
      out.append(text, at, d.length);
    }
    at += d.length;
  }
  return out + "\"";
}

std::string shownText(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const Decoded d = decodeUtf8(text, at);
    if (d.length == 0 || isControl(d.code)) {
      for (size_t i = 0; i < std::max<size_t>(d.length, 1); i++) {
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", (unsigned char)text[at + i]);
        out += escaped;
      }
    } else {
      out.append(text, at, d.length);
    }
    at += std::max<size_t>(d.length, 1);
  }
  return out;
}

Message writablePath(const std::string& path) {
  size_t characters = 0;
  for (size_t at = 0; at < path.size(); characters++) {
    const Decoded d = decodeUtf8(path, at);
    if (d.length == 0)
      return "The path " + shownText(path) +
             " is not UTF-8 text, which the job template cannot hold; rename it, or give "
             "another.";
    at += d.length;
  }
  if (characters > MaxTemplateValue)
    return "The path " + shownText(path) + " is longer than the " +
           std::to_string(MaxTemplateValue) + " characters a job template's value may hold.";
  return std::nullopt;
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
  // Strings, not PATH parameters: a PATH default must be relative and inside
  // the template's folder, and these are absolute paths on shared storage.
  for (const auto& [name, path] : {std::pair{"Titlegen", &job.titlegen},
                                   std::pair{"Project", &job.project},
                                   std::pair{"FramesFolder", &job.framesFolder}})
    s += std::string("- name: ") + name + "\n  type: STRING\n  default: " + yamlQuoted(*path) +
         "\n";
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
  for (const std::string& a : args) s += "        - " + yamlQuoted(a) + "\n";
  return s;
}

}  // namespace farm
