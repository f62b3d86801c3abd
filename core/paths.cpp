/*
 * Takes the home folder from HOME, or else from the user's password entry, and puts it in place of
 * a leading tilde.
 */
#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace paths {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

std::string expandTilde(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  if (path.size() > 1 && path[1] != '/') return path;  // ~user is not ours to guess
  const std::string home = homeFolder();
  // With no home known the tilde stays; dropping it would turn ~/a into /a.
  if (home.empty()) return path;
  return home + path.substr(1);
}

}  // namespace paths
