#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer into ./build-asan (or $ZZ_ASAN_BUILD_DIR) and runs
# the device, flow, screen and end-to-end tests there. Any report fails the
# test it comes from, and so this script: a memory error or undefined
# behaviour ends the process at once, a leak makes it exit non-zero.
# Leaks of the known process-lifetime objects are suppressed in
# scripts/lsan.supp. Extra arguments go to the main ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/install-deps.sh
build_dir=${ZZ_ASAN_BUILD_DIR:-build-asan}
jobs=$(nproc)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZZ_SANITIZE=address,undefined
cmake --build "$build_dir" -j "$jobs"

# Allocations are unwound through frame pointers (fast, and Qt's own frames
# are lost beyond the one that allocates): the suppressions name the function
# that makes the block. To see a reported leak's whole stack, run the test again
# with fast_unwind_on_malloc=0 added to ASAN_OPTIONS.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"

cd "$build_dir"
status=0
# Every test labelled device (a device library against its simulator), gui
# (the screens) or e2e (the main window, the automatic cycle), slow ones
# included, but the pull test: it expects the separation loop's last logged
# position within a pulse of the target, and the loop, several times slower
# here, does not always log one so close; it runs in the plain test run.
slower_here='^SeparationCommand\.PullReachesItsTargetAndTheHeadKeepsTheGlass$'
ctest -j "$jobs" --output-on-failure --timeout 900 -L 'device|gui|e2e' -E "$slower_here" "$@" || status=1
# The flow's own unit tests (its workers and run threads), which the labels
# above leave out.
(cd tests/ZazozarevFlow && ctest -j "$jobs" --output-on-failure --timeout 900 -L unit) || status=1
exit $status
