#!/usr/bin/env bash
# The whole sequence rendered under a two-processor affinity mask (taskset),
# in turns by each build given, ROUNDS times: each run's seconds, the most
# threads its process held at once (counted in /proc/PID/task every 10 ms:
# the benchmark's main thread and the thread that removes its files behind
# it, beside the render's workers and writers) and its peak memory, then the
# medians and each build's median time over the first build's.
# Usage: bench/affinity_table.sh [ROUNDS] BUILD... (default: 3 build)
# e.g. bench/affinity_table.sh 3 build-main build, with FORMAT, WIDTH, HEIGHT,
# USED and CPUS (default: the first two this shell may use) to change the run.
set -euo pipefail
rounds=3
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then rounds=$1; shift; fi
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
format=${FORMAT:-png} width=${WIDTH:-1920} height=${HEIGHT:-1080} used=${USED:-817}
cpus=${CPUS:-$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_one() {  # build -> "seconds threads peakMB"
  local build=$1
  /usr/bin/time -f "%M" -o "$scratch/rss" taskset -c "$cpus" "$build/titlegen_bench" --format "$format" \
    --width "$width" --height "$height" --used "$used" >"$scratch/out" 2>&1 &
  local pid=$! most=0 n bench
  # /usr/bin/time's child is the benchmark; count the child's threads.
  while kill -0 "$pid" 2>/dev/null; do
    bench=$(cut -d' ' -f1 /proc/"$pid"/task/"$pid"/children 2>/dev/null || true)
    if [ -n "$bench" ]; then
      n=$({ find /proc/"$bench"/task -mindepth 1 -maxdepth 1 2>/dev/null || true; } | wc -l)
      [ "$n" -gt "$most" ] && most=$n
    fi
    sleep 0.01
  done
  wait "$pid"
  local seconds
  seconds=$(sed -nE 's/^RESULT .*seconds=([0-9.]+).*/\1/p' "$scratch/out")
  echo "$seconds $most $(($(cat "$scratch/rss") / 1024))"
}

echo "${width}x${height} $format under taskset -c $cpus, $rounds rounds"
printf "%-5s %-30s %8s %8s %8s\n" round build seconds threads "peak MB"
declare -A times
for ((r = 1; r <= rounds; r++)); do
  for b in "${builds[@]}"; do
    read -r seconds most mb < <(run_one "$b")
    printf "%-5s %-30s %8s %8s %8s\n" "$r" "$b" "$seconds" "$most" "$mb"
    times[$b]+="$seconds "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
first=$(median <<<"${times[${builds[0]}]}")
for b in "${builds[@]}"; do
  m=$(median <<<"${times[$b]}")
  printf "median %-30s %8s s  %.3fx %s\n" "$b" "$m" "$(awk "BEGIN { print $m / $first }")" "${builds[0]}"
done
