// The processors this process may use: its CPU affinity mask, capped by the
// CPU quota of its cgroup (a container's or a batch scheduler's limit). The
// workers, the frame writers and the PNG encoders are sized from it, so that a
// render started under `taskset` or in a cluster task given two CPUs starts
// threads for two processors, not for the whole machine.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace processors {

// At least 1. Read from the system once; every later call returns the same.
unsigned usable();

// The processors a cgroup v2 `cpu.max` text allows ("<quota> <period>" in
// microseconds, rounded up; "max" for no limit): none when unlimited or
// unreadable.
std::optional<unsigned> fromCpuMax(std::string_view text);

// The same for cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us texts
// (a quota of -1 means no limit).
std::optional<unsigned> fromCfsQuota(std::string_view quota, std::string_view period);

// The smallest quota on the way from the process's own cgroups up to the
// hierarchy's root, as the kernel applies every ancestor's limit too.
// `selfCgroup` is the text of /proc/self/cgroup; `root` is where the
// hierarchies are mounted (/sys/fs/cgroup). Folders missing on the way (a
// container sees only its own part of the tree) are passed over.
std::optional<unsigned> cgroupQuota(const std::filesystem::path& root, std::string_view selfCgroup);

}  // namespace processors
