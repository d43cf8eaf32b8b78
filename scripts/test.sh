#!/usr/bin/env bash
# One command: install what is missing, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${ZZ_BUILD_DIR:-build}
cd "$build_dir"
ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@"
