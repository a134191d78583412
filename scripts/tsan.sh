#!/usr/bin/env bash
# Builds the plugin tests with ThreadSanitizer in a build of their own (JUCE's modules included, so that their
# atomics and locks are seen), then runs the tests that share the Workspace between threads. Fails on any report.
#   BUILD_DIR   main build folder; the ThreadSanitizer build goes to $BUILD_DIR/tsan (default: build/)
#   TSAN_JOBS   build jobs (default: the number of processors)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
TSAN_DIR="$BUILD_DIR/tsan"
source "$ROOT/scripts/sanitized_build.sh"

sanitized_build "$TSAN_DIR" thread "${TSAN_JOBS:-$(nproc 2>/dev/null || echo 2)}" reverb_plugin_tests

# The concurrency tests, and those that post a restore from another thread.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    "$TSAN_DIR/tests/plugin/reverb_plugin_tests" \
    --gtest_filter='WorkspaceConcurrency.*:Workspace.SaveBeforeAPostedRestoreLandsGivesBackTheRestoredBytes:Workspace.OnlyTheNewestRestoreLands:Workspace.RestorePostedToAProcessorThatIsGoneDoesNothing'
