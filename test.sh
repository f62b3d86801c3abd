#!/usr/bin/env bash
# Builds everything and runs every test: the unit and end-to-end tests in a
# Release build, then the render core's tests, the crawl's multi-worker test,
# the film-company logo's render tests, the distributor preview's worker test
# and the PNG encoder pool again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install_dependencies.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITLEGEN_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target core_tests stages_crawl_tests stages_filmco_tests stages_distributor_tests \
  output_tests
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/core_tests
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/stages_crawl_tests --gtest_filter="CrawlWorkers*"
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/stages_filmco_tests --gtest_filter="FilmCoRender*"
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/stages_distributor_tests --gtest_filter="DistributorPreview*"
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/output_tests --gtest_filter="PngTest.*"
