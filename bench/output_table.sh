#!/usr/bin/env bash
# Prints the full sequence's time for BMP, PNG and MP4 output at each size, on
# one worker thread and on all, beside the size on disk and the floor (the
# same files' bytes merely written, their removal on a thread of its own as
# the render's), the writes' time alone (removal left out), the floor on as
# many threads as the render writes with, the processor time the render took
# on all its threads, the render's peak memory (resident, in MB) and the
# machine's load average as the run started.
# Usage: bench/output_table.sh [BUILD] [SIZES...], sizes as WIDTHxHEIGHTxUSED
# (default 960x540x408 1920x1080x817 3840x2160x1634).
# Set OUT to a folder for the frames (a RAM disk keeps the disk out of it).
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(960x540x408 1920x1080x817 3840x2160x1634)
out=()
[ -n "${OUT:-}" ] && out=(--out "$OUT/titlegen_table_$$")
printf "%-10s %-6s %7s %9s %10s %9s %7s %9s %7s %7s %6s\n" size format threads seconds "MB" floor writes parallel cpu peakMB load
for size in "${sizes[@]}"; do
  IFS=x read -r w h u <<<"$size"
  for format in bmp png mp4; do
    for threads in 1 "$(nproc)"; do
      load=$(cut -d' ' -f1 /proc/loadavg)
      line=$("$build/titlegen_bench" --width "$w" --height "$h" --used "$u" --format "$format" \
               --threads "$threads" "${out[@]}" | grep '^RESULT')
      [ ${#out[@]} -gt 0 ] && rm -rf "${out[1]}"
      seconds=$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")
      floor=$(sed -E 's/.*floor=([0-9.]+).*/\1/' <<<"$line")
      bytes=$(sed -E 's/.*bytes=([0-9]+).*/\1/' <<<"$line")
      writes=$(sed -E 's/.*writes=([0-9.]+).*/\1/' <<<"$line")
      parallel=$(sed -E 's/.*parallel=([0-9.]+).*/\1/' <<<"$line")
      cpu=$(sed -E 's/.*cpu=([0-9.]+).*/\1/' <<<"$line")
      peak=$(sed -E 's/.*peak_mb=([0-9.]+).*/\1/' <<<"$line")
      printf "%-10s %-6s %7s %9s %10.1f %9s %7s %9s %7s %7s %6s\n" "${w}x${h}" "$format" "$threads" "$seconds" \
        "$(awk "BEGIN { print $bytes / 1000000 }")" "$floor" "$writes" "$parallel" "$cpu" "$peak" "$load"
    done
  done
done
