#!/usr/bin/env bash
# Builds the standalone application's tests with AddressSanitizer in a build of their own (JUCE's modules
# included), then runs each test binary whole, the window tests on a private virtual display. Objects that
# JUCE deletes at shutdown, such as an open dialog, go after the tests, so a use of freed memory there shows
# only at the end of a process: every binary runs as one process. Fails on any report.
#   BUILD_DIR   main build folder; the AddressSanitizer build goes to $BUILD_DIR/asan (default: build/)
#   ASAN_JOBS   build jobs (default: the number of processors)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
ASAN_DIR="$BUILD_DIR/asan"
source "$ROOT/scripts/sanitized_build.sh"

sanitized_build "$ASAN_DIR" address "${ASAN_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    reverb_standalone_tests reverb_standalone_window_tests

# Leaks are not looked for: the X11 and font libraries keep their caches until the process ends.
export ASAN_OPTIONS="detect_leaks=0 halt_on_error=1 ${ASAN_OPTIONS:-}"
DISPLAY=unix:9999 "$ASAN_DIR/tests/standalone/reverb_standalone_tests"
"$ROOT/tests/support/with_xvfb.sh" "$ASAN_DIR/tests/standalone/reverb_standalone_window_tests"
