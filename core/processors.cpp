/*
 * Works out a processor count in two steps: the kernel's affinity mask gives a number, and the
 * limits found in cgroup files can only lower it. Text parsing is kept apart from file reading, so
 * both cgroup formats end in the same rounding division. An empty optional means "no limit known"
 * throughout, and combining two results lets a known limit win over an empty one. Bad or missing
 * input therefore leaves the count unchanged instead of failing.
 */
#include "core/processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace processors {
namespace {

// Accepts a text only if all of it is one decimal number. Empty text, a value too big for the type
// and trailing characters, as in "100000x", all give none. Leading blanks are refused too, so
// callers trim first.
std::optional<long long> number(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Rounds up, so part of a processor counts as one: 150000 over 100000 gives 249999 / 100000 = 2. A
// quota of -1 or a period of 0 gives none, which also keeps the division from dividing by zero.
std::optional<unsigned> quotient(std::optional<long long> quota, std::optional<long long> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  const long long count = (*quota + *period - 1) / *period;
  // Capped before narrowing, since a huge quota over a tiny period need not fit an unsigned.
  return unsigned(std::min<long long>(count, 1 << 20));
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<unsigned> smaller(std::optional<unsigned> a, std::optional<unsigned> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The quota of one cgroup folder and of each folder above it up to `top`.
template <typename QuotaOf>
std::optional<unsigned> walkUp(const std::filesystem::path& top, std::string_view cgroupPath,
                               QuotaOf quotaOf) {
  std::optional<unsigned> least;
  // The leading slash has to go: joining an absolute path to `top` would replace `top` instead of
  // extending it.
  std::filesystem::path relative = std::filesystem::path(std::string(cgroupPath)).relative_path();
  for (;;) {
    least = smaller(least, quotaOf(top / relative));
    // Tested after the read, so `top` itself is included: "a/b" reads a/b, then a, then `top`.
    if (relative.empty()) return least;
    relative = relative.parent_path();
  }
}

// Compares whole names between commas, so "cpuset" and "cpuacct" do not pass for "cpu".
bool listsCpu(std::string_view controllers) {
  while (!controllers.empty()) {
    const size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == "cpu") return true;
    if (comma == std::string_view::npos) break;
    controllers.remove_prefix(comma + 1);
  }
  return false;
}

unsigned affinityCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
  // More processors than a cpu_set_t holds: ask with a mask big enough.
  for (int size = 2 * CPU_SETSIZE; size <= (1 << 16); size *= 2) {
    cpu_set_t* big = CPU_ALLOC(size);
    if (!big) break;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, big);
    const bool ok = sched_getaffinity(0, bytes, big) == 0;
    const unsigned count = ok ? unsigned(CPU_COUNT_S(bytes, big)) : 0;
    CPU_FREE(big);
    if (ok) return count;
  }
  // May be 0 when unknown; usable() raises that to 1.
  return std::thread::hardware_concurrency();
}

}  // namespace

std::optional<unsigned> fromCpuMax(std::string_view text) {
  text = trimmed(text);
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota = text.substr(0, space);
  if (quota == "max") return std::nullopt;
  return quotient(number(quota), number(trimmed(text.substr(space + 1))));
}

std::optional<unsigned> fromCfsQuota(std::string_view quota, std::string_view period) {
  return quotient(number(trimmed(quota)), number(trimmed(period)));
}

std::optional<unsigned> cgroupQuota(const std::filesystem::path& root, std::string_view selfCgroup) {
  std::optional<unsigned> least;
  while (!selfCgroup.empty()) {
    const size_t newline = selfCgroup.find('\n');
    const std::string_view line = selfCgroup.substr(0, newline);
    selfCgroup.remove_prefix(newline == std::string_view::npos ? selfCgroup.size() : newline + 1);
    // "<hierarchy id>:<controllers>:<path>"; the unified (v2) hierarchy is "0::<path>".
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    // A line with fewer than two colons names no folder and is skipped.
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (line.substr(0, first) == "0" && controllers.empty()) {
      least = smaller(least, walkUp(root, path, [](const std::filesystem::path& folder) {
                        const auto text = readFile(folder / "cpu.max");
                        return text ? fromCpuMax(*text) : std::nullopt;
                      }));
    } else if (listsCpu(controllers)) {
      // v1 mounts the cpu controller under its controller list ("cpu,cpuacct"), usually with a
      // "cpu" link beside it.
      std::filesystem::path top = root / std::string(controllers);
      std::error_code error;
      // The error_code overload reports a missing folder as false instead of throwing.
      if (!std::filesystem::is_directory(top, error)) top = root / "cpu";
      least = smaller(least, walkUp(top, path, [](const std::filesystem::path& folder) {
                        const auto quota = readFile(folder / "cpu.cfs_quota_us");
                        const auto period = readFile(folder / "cpu.cfs_period_us");
                        // A quota means nothing without its period, so a folder lacking either
                        // file sets no limit.
                        return quota && period ? fromCfsQuota(*quota, *period) : std::nullopt;
                      }));
    }
  }
  return least;
}

unsigned usable() {
  // A static local is initialised once even when several threads make the first call together.
  static const unsigned count = [] {
    unsigned n = affinityCount();
    if (const auto self = readFile("/proc/self/cgroup"))
      if (const auto quota = cgroupQuota("/sys/fs/cgroup", *self)) n = std::min(n, *quota);
    return std::max(n, 1u);
  }();
  return count;
}

}  // namespace processors
