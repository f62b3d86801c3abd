#!/usr/bin/env bash
# Prints the full sequence's time for BMP, PNG, MP4, MOV and MKV output at each
# size, on one worker thread and on all, its ratio to the PNG render's time of
# the same size and threads in this run, the peak memory (resident set) of
# the whole benchmark process, beside the size on disk and the floor (the
# same files' bytes merely written, their removal on a thread of its own as
# the render's), the writes' time alone (removal left out), the floor on as
# many threads as the render writes with, the processor time the render took
# on all its threads, and the machine's load average as the run started.
# Usage: bench/output_table.sh [BUILD] [SIZES...], sizes as WIDTHxHEIGHTxUSED
# (default 960x540x408 1920x1080x817 3840x2160x1634); FORMATS and THREADS
# choose others (default "bmp png mp4 mov mkv" and "1 $(nproc)").
# Set OUT to a folder for the frames (a RAM disk keeps the disk out of it).
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(960x540x408 1920x1080x817 3840x2160x1634)
out=()
[ -n "${OUT:-}" ] && out=(--out "$OUT/titlegen_table_$$")
formats=(${FORMATS:-bmp png mp4 mov mkv})
thread_counts=(${THREADS:-1 $(nproc)})
printf "%-10s %-6s %7s %9s %6s %8s %10s %9s %7s %9s %7s %6s\n" size format threads seconds "/png" "peak MB" "MB" floor writes parallel cpu load
declare -A png_seconds
for size in "${sizes[@]}"; do
  IFS=x read -r w h u <<<"$size"
  for format in "${formats[@]}"; do
    for threads in "${thread_counts[@]}"; do
      load=$(cut -d' ' -f1 /proc/loadavg)
      peak_file=$(mktemp)
      line=$(/usr/bin/time -f %M -o "$peak_file" "$build/titlegen_bench" --width "$w" --height "$h" \
               --used "$u" --format "$format" --threads "$threads" "${out[@]}" | grep '^RESULT')
      peak=$(awk '{ printf "%.0f", $1 / 1024 }' "$peak_file")
      rm -f "$peak_file"
      [ ${#out[@]} -gt 0 ] && rm -rf "${out[1]}"
      seconds=$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")
      floor=$(sed -E 's/.*floor=([0-9.]+).*/\1/' <<<"$line")
      bytes=$(sed -E 's/.*bytes=([0-9]+).*/\1/' <<<"$line")
      writes=$(sed -E 's/.*writes=([0-9.]+).*/\1/' <<<"$line")
      parallel=$(sed -E 's/.*parallel=([0-9.]+).*/\1/' <<<"$line")
      cpu=$(sed -E 's/.*cpu=([0-9.]+).*/\1/' <<<"$line")
      [ "$format" = png ] && png_seconds[$size/$threads]=$seconds
      ratio=-
      [ -n "${png_seconds[$size/$threads]:-}" ] &&
        ratio=$(awk "BEGIN { printf \"%.2f\", $seconds / ${png_seconds[$size/$threads]} }")
      printf "%-10s %-6s %7s %9s %6s %8s %10.1f %9s %7s %9s %7s %6s\n" "${w}x${h}" "$format" "$threads" "$seconds" \
        "$ratio" "$peak" "$(awk "BEGIN { print $bytes / 1000000 }")" "$floor" "$writes" "$parallel" "$cpu" "$load"
    done
  done
done
# Each video render against its encoder alone on the same frames, over the
# whole sequence (bench/video_bench.cpp; it keeps the frames deflated);
# VIDEO_BENCH=0 leaves it out.
if [ -x "$build/video_bench" ] && [ "${VIDEO_BENCH:-1}" != 0 ]; then
  for size in "${sizes[@]}"; do
    IFS=x read -r w h u <<<"$size"
    for format in "${formats[@]}"; do
      case $format in mp4 | mov | mkv) ;; *) continue ;; esac
      "$build/video_bench" --width "$w" --height "$h" --used "$u" --format "$format" --whole |
        grep -E '^(titlegen|\.m|libx264|prores|ffv1|\(the kept|ratio)'
    done
  done
fi
