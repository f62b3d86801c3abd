// What the benchmarks read of their own process: resident memory now and at
// its peak, and processor time.
#pragma once
#include <sys/resource.h>

#include <cstdio>

namespace bench {

// Resident memory now, in KiB, from /proc; -1 where it cannot be read.
inline long residentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kilobytes = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
  std::fclose(status);
  return kilobytes;
}

// The largest resident memory the process has had so far, in MB.
inline double peakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// User and system time of every thread of the process so far, or the
// system's part alone.
inline double processorSeconds(bool systemOnly = false) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return (systemOnly ? 0 : seconds(usage.ru_utime)) + seconds(usage.ru_stime);
}

}  // namespace bench
