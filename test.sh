#!/usr/bin/env bash
# Builds everything and runs every test: the unit and end-to-end tests in a
# Release build; the same tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; every committed fuzz seed and crash fixture
# through the fuzz targets; then the render core's tests, the crawl's
# multi-worker test, the film-company logo's render tests, the distributor
# preview's worker test and the PNG encoder pool under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install_dependencies.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Only the test programs, the program they run and the pictures they read.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITLEGEN_ASAN=ON >/dev/null
asan_targets=$(cmake --build build-asan --target help |
  sed -n 's/^\([a-z_]*_tests\)\(\[1\]_tests\.cmake\)\{0,1\}: .*/\1/p' | sort -u)
# shellcheck disable=SC2086
cmake --build build-asan -j "$jobs" --target titlegen logo_pictures $asan_targets
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" \
    -E "^(debian_package)$"

fuzz_targets=(project_file cbf_font text resource_image)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTITLEGEN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]/#/fuzz_}"
for t in "${fuzz_targets[@]}"; do
  inputs=(fuzz/corpus/"$t")
  [ -d fuzz/crashes/"$t" ] && inputs+=(fuzz/crashes/"$t")
  # -runs=0 runs each given input once and fuzzes nothing.
  ./build-fuzz/fuzz/fuzz_"$t" -runs=0 "${inputs[@]}" 2>&1 | tail -1
done

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITLEGEN_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target core_tests stages_crawl_tests stages_filmco_tests stages_distributor_tests \
  output_tests
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/core_tests
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/stages_crawl_tests --gtest_filter="CrawlWorkers*"
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/stages_filmco_tests --gtest_filter="FilmCoRender*"
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/stages_distributor_tests --gtest_filter="DistributorPreview*"
TSAN_OPTIONS="halt_on_error=1 suppressions=tests/tsan_suppressions.txt" ./build-tsan/output_tests \
  --gtest_filter="PngTest.*:PackedFrames.*:VideoWriter.*"
