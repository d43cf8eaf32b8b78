#!/usr/bin/env bash
# Configures and builds the whole tree into ./build (or $ZZ_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZZ_BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$jobs"
