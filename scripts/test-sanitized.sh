#!/usr/bin/env bash
# Builds everything with address and undefined-behaviour checks (-DKANJI_ASAN=ON, g++) into
# build-asan/ and runs the Qt Test executables and the end-to-end tests there; any sanitizer
# report fails its test. Left out: tst_soak, whose checks measure the heap and the resident
# size, which under AddressSanitizer are its own allocator's and quarantine's; and the tests
# that are no Qt Test executable of the program (the layering, the set checker, the install).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
build=build-asan
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=ON -DKANJI_ASAN=ON >/dev/null
cmake --build "$build"

# Every report is fatal: the process aborts, so its test fails, and the end-to-end harness
# fails a test whose program ended so or wrote a report. verify_asan_link_order=0:
# tst_write_faults preloads its fault library ahead of the sanitizer's runtime.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:verify_asan_link_order=0
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
cd "$build"
status=0
# The Qt Test executables end by returning from main, so their leaks are checked. The full
# unwinder at each allocation lets the suppressions see the frames inside Qt, which is built
# without frame pointers.
ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0 \
  ctest --output-on-failure -j "$(nproc)" -R '^tst_' -E '^tst_soak$' || status=1
# The end-to-end tests with the fast unwinder: the full one slows the program so much that
# the tests, which take two equal screenshots in a row for a window drawn, look at windows
# still being drawn. Their program ends on the harness's SIGTERM: no leaks are checked there.
ctest --output-on-failure -R '^e2e' || status=1
exit $status
