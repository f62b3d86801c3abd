// Transparent huge pages turned off for the whole process while one of these
// lives (the setting the process had comes back when the last one goes).
// Nothing changes where the system cannot say or set it.
#pragma once

namespace video {

class NoHugePages {
 public:
  NoHugePages();
  ~NoHugePages();
  NoHugePages(const NoHugePages&) = delete;
  NoHugePages& operator=(const NoHugePages&) = delete;

  // Whether the process has them off now.
  static bool off();
};

}  // namespace video
