// The subcommands of the titlegen program.
#pragma once
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace cli {

struct RenderOptions {
  std::string project;  // empty: the built-in sample project
  std::string out;      // empty: the project's destination
  int32_t threads = 0;
  int64_t seed = -1;  // -1: seeded from the system's entropy source
  bool quiet = false;
};

struct InfoOptions {
  std::string project;
  bool json = false;
};

int runRender(const RenderOptions& options);
int runInfo(const InfoOptions& options);

}  // namespace cli
