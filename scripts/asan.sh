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
FLAGS="-fsanitize=address -fno-omit-frame-pointer"

cmake -S "$ROOT" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$ASAN_DIR" --target reverb_standalone_tests reverb_standalone_window_tests \
    --parallel "${ASAN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Leaks are not looked for: the X11 and font libraries keep their caches until the process ends.
export ASAN_OPTIONS="detect_leaks=0 halt_on_error=1 ${ASAN_OPTIONS:-}"
DISPLAY=unix:9999 "$ASAN_DIR/tests/standalone/reverb_standalone_tests"
"$ROOT/tests/support/with_xvfb.sh" "$ASAN_DIR/tests/standalone/reverb_standalone_window_tests"
