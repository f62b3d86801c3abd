// The project reader on any bytes, then a save of what it read and a second
// read: the values must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/project_file.h"

namespace {

// Compares the texts of both value sets through destination tables that point into them.
bool sameValues(project::ProjectValues& a, project::ProjectValues& b) {
  project::OrvtDestination l[project::ElementCount], r[project::ElementCount];
  project::projectDestinations(a, l);
  project::projectDestinations(b, r);
  for (int e = 0; e < project::ElementCount; ++e)
    for (int i = 0; i <= l[e].capacity; ++i) {
      if (l[e].text[i] != r[e].text[i]) return false;
      // Both texts end here; what lies behind the terminator does not count.
      if (l[e].text[i] == 0) break;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto first = std::make_unique<project::ProjectValues>();
  project::OrvtDestination destinations[project::ElementCount];
  project::projectDestinations(*first, destinations);
  // A nonzero result means the input was refused, which is a normal outcome for arbitrary bytes.
  if (project::parseOrvtDocument(bytes, destinations)) return 0;

  const std::string saved = project::buildProjectDocument(*first);
  auto second = std::make_unique<project::ProjectValues>();
  // Points the table at the second set; otherwise the next parse would overwrite the first.
  project::projectDestinations(*second, destinations);
  bool foundRoot = false;
  if (project::parseOrvtDocument(saved, destinations, &foundRoot) || !foundRoot) std::abort();
  if (!sameValues(*first, *second)) std::abort();
  return 0;
}
