// What the end-to-end tests share: running a shell command line or the
// titlegen program and collecting what it printed, quoting paths for the
// shell, reading a whole file, and writing a small project file.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace program_testing {

struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs a shell command line, stdout and stderr together.
inline Outcome shell(const std::string& command) {
  Outcome result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> chunk;
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#ifdef TITLEGEN_BINARY
// The program with the given arguments; with a shell command in front, its
// output is piped into the program's standard input.
inline Outcome run(const std::string& arguments, const std::string& pipedFrom = "") {
  return shell((pipedFrom.empty() ? "" : pipedFrom + " | ") + std::string(TITLEGEN_BINARY) + " " +
               arguments);
}
#endif

// A path as one shell word, whatever it holds.
inline std::string quoted(const std::filesystem::path& p) {
  std::string out = "'";
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What a test's project file says; the rest of it is fixed (screen 7, an
// automatic starfield, frame-rate choice 3).
struct TestProject {
  std::string intro = "A quiet line.";
  std::string title = "Test Title";
  std::string crawl = "A short crawl for the tests.";
  std::string width = "320", height = "136", heightUsed = "136";
  std::string fps = "6";
  // Left out of the file when absent; when given, an empty starfield
  // picture path follows it.
  std::optional<std::string> destination;
};

inline void writeTestProject(const std::filesystem::path& path, const TestProject& p) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r"
      << "  <Intro>" << p.intro << "</Intro>\r  <Title>" << p.title << "</Title>\r"
      << "  <Crawl>" << p.crawl << "</Crawl>\r"
      << "  <Screen>7</Screen>\r  <StarfieldAuto>1</StarfieldAuto>\r"
      << "  <ScreenWidth>" << p.width << "</ScreenWidth>\r  <ScreenHeight>" << p.height
      << "</ScreenHeight>\r  <ScreenHeightUsed>" << p.heightUsed << "</ScreenHeightUsed>\r"
      << "  <FrameRate>3</FrameRate>\r  <FrameRateFps>" << p.fps << "</FrameRateFps>\r";
  if (p.destination)
    out << "  <Destination>" << *p.destination << "</Destination>\r  <Starfield></Starfield>\r";
  out << "</Orvanta>\r";
}

}  // namespace program_testing
