#!/usr/bin/env bash
# Compares BMP and PNG frames as a user's render writes them: into a folder
# on a real disk, every frame kept, the time running until the files are on
# the disk (the render and the file system's sync). The formats take turns,
# round after round, so that a machine whose speed drifts slows both alike;
# each round's figures are printed, then the medians. The frames are removed
# between runs, outside the timing.
# Usage: OUT=FOLDER bench/disk_table.sh [BUILD] [ROUNDS] [SIZES...], sizes as
# WIDTHxHEIGHTxUSED (default 1920x1080x817). OUT must be on the disk to
# measure, with room for two copies of the largest sequence (the frames and
# the floor's files: about 35 GB at 1920x1080 in BMP).
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
shift 2 || shift $#
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080x817)
: "${OUT:?set OUT to a folder on the disk to measure}"
folder="$OUT/titlegen_disk_$$"
trap 'rm -rf "$folder"' EXIT

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

printf "%-10s %-6s %5s %9s %10s %9s %7s\n" size format round seconds MB floor cpu
for size in "${sizes[@]}"; do
  IFS=x read -r w h u <<<"$size"
  declare -A seconds=() floors=()
  for ((round = 1; round <= rounds; round++)); do
    for format in bmp png; do
      rm -rf "$folder"
      sync
      line=$("$build/titlegen_bench" --width "$w" --height "$h" --used "$u" --format "$format" \
               --keep --sync --out "$folder" | grep '^RESULT')
      s=$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")
      f=$(sed -E 's/.*floor=([0-9.]+).*/\1/' <<<"$line")
      bytes=$(sed -E 's/.*bytes=([0-9]+).*/\1/' <<<"$line")
      cpu=$(sed -E 's/.*cpu=([0-9.]+).*/\1/' <<<"$line")
      seconds[$format]+=" $s"
      floors[$format]+=" $f"
      printf "%-10s %-6s %5s %9s %10.1f %9s %7s\n" "${w}x${h}" "$format" "$round" "$s" \
        "$(awk "BEGIN { print $bytes / 1000000 }")" "$f" "$cpu"
    done
  done
  for format in bmp png; do
    printf "%-10s %-6s %5s %9s %10s %9s\n" "${w}x${h}" "$format" median \
      "$(median <<<"${seconds[$format]}")" "" "$(median <<<"${floors[$format]}")"
  done
done
