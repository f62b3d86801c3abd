#include <cstdio>

#include "app/cli/commands.h"

namespace cli {

bool readProjectArgument(const std::string& path, session::ProjectSettings& project) {
  project = session::sampleProject();
  if (path.empty()) return true;
  if (Message m = session::readProject(path, project)) {
    std::fprintf(stderr, "titlegen: %s: %s\n", path.c_str(), m->c_str());
    return false;
  }
  return true;
}

bool reported(const Message& message) {
  if (message) std::fprintf(stderr, "titlegen: %s\n", message->c_str());
  return message.has_value();
}

}  // namespace cli
