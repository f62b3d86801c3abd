#!/usr/bin/env bash
# Fuzzes every target for SECONDS (default 60), all at once, sharing the
# processors this script may use. Each target starts from a scratch copy of
# its committed seeds and crash fixtures, so the tree stays as it is; what a
# target finds is left in the scratch folder, whose name is printed.
# Prints each target's runs and coverage; fails when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(project_file cbf_font text resource_image)
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTITLEGEN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

workers=$(( $(nproc) / ${#targets[@]} ))
[ "$workers" -ge 1 ] || workers=1
scratch=$(mktemp -d /tmp/titlegen-fuzz.XXXXXX)
echo "fuzzing ${#targets[@]} targets for ${seconds} s with ${workers} workers each in $scratch"

for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t/corpus" "$scratch/$t/found"
  cp fuzz/corpus/"$t"/* "$scratch/$t/corpus/"
  if [ -d fuzz/crashes/"$t" ]; then cp fuzz/crashes/"$t"/* "$scratch/$t/corpus/"; fi
  (cd "$scratch/$t" &&
   "$OLDPWD/$build/fuzz/fuzz_$t" -max_total_time="$seconds" -jobs="$workers" -workers="$workers" \
     -artifact_prefix="$scratch/$t/found/" -print_final_stats=1 corpus >/dev/null 2>&1 || true) &
done
wait

status=0
for t in "${targets[@]}"; do
  # Each worker's log ends with its totals.
  runs=0
  cov=0
  for log in "$scratch/$t"/fuzz-*.log; do
    r=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
    c=$(grep -oE 'cov: [0-9]+' "$log" | grep -oE '[0-9]+' | sort -n | tail -1)
    runs=$(( runs + ${r:-0} ))
    [ "${c:-0}" -gt "$cov" ] && cov=$c
  done
  found=$(find "$scratch/$t/found" -type f | wc -l)
  echo "$t: $runs runs, coverage $cov edges, corpus $(ls "$scratch/$t/corpus" | wc -l) inputs, $found crashes"
  [ "$found" -eq 0 ] || status=1
done
exit $status
