/*
 * Gives the commands one way to read their project argument and one way to report a message, so
 * their errors look alike on stderr.
 */
#include <cstdio>

#include "app/cli/commands.h"

namespace cli {

bool readProjectArgument(const std::string& path, session::ProjectSettings& project,
                         bool* foundContent) {
  project = session::sampleProject();
  // Set before the early returns, so the caller's flag has a value even for the sample; a failed
  // read leaves it true.
  if (foundContent != nullptr) *foundContent = true;
  if (path.empty()) return true;
  session::ProjectReadOutcome outcome;
  if (Message m = session::readProject(path, project, &outcome)) {
    // Without a reason the empty parentheses are left out.
    if (outcome.reason.empty()) {
      std::fprintf(stderr, "titlegen: %s: %s\n", path.c_str(), m->c_str());
    } else {
      std::fprintf(stderr, "titlegen: %s: %s (%s)\n", path.c_str(), m->c_str(),
                   outcome.reason.c_str());
    }
    return false;
  }
  if (foundContent != nullptr) *foundContent = outcome.foundContent;
  if (!outcome.foundContent)
    std::fprintf(stderr, "titlegen: %s: %s\n", path.c_str(), NoProjectContent);
  return true;
}

bool reported(const Message& message) {
  if (message) std::fprintf(stderr, "titlegen: %s\n", message->c_str());
  return message.has_value();
}

}  // namespace cli
