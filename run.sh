#!/usr/bin/env bash
# Builds titlegen (Release) and runs it: for now it renders the built-in
# sample project into ./frames. Extra arguments are passed to `titlegen render`.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install_dependencies.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target titlegen
mkdir -p frames
exec ./build/titlegen render --out ./frames "$@"
