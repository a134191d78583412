#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a build of their own,
# then runs each for a bounded time from its committed seeds. Fails when a target crashes, leaks or hangs.
#   BUILD_DIR      main build folder; the fuzz build goes to $BUILD_DIR/fuzz (default: build/)
#   FUZZ_SECONDS   seconds per target (default 30)
#   FUZZ_TARGETS   targets to run, separated by spaces (default: all)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
FUZZ_DIR="$BUILD_DIR/fuzz"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"

cmake -S "$ROOT" -B "$FUZZ_DIR" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DREVERB_FUZZERS=ON -DREVERB_WERROR=ON >/dev/null
cmake --build "$FUZZ_DIR" --parallel "$(nproc 2>/dev/null || echo 2)"

targets="${FUZZ_TARGETS:-$(cat "$FUZZ_DIR/tests/fuzz/fuzz_targets.txt")}"
passed=0
failed=()
for target in $targets; do
    seeds="$ROOT/tests/fuzz/corpus/$target"
    corpus="$FUZZ_DIR/corpus/$target" # grows from run to run; the committed seeds stay as they are
    artifacts="$FUZZ_DIR/artifacts/$target"
    log="$FUZZ_DIR/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"

    args=(-max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$artifacts/")
    if [ -f "$ROOT/tests/fuzz/$target.dict" ]; then
        args+=(-dict="$ROOT/tests/fuzz/$target.dict")
    fi

    echo "Fuzzing $target for ${SECONDS_PER_TARGET} s (log: $log)"
    if "$FUZZ_DIR/tests/fuzz/$target" "${args[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
        passed=$((passed + 1))
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    else
        failed+=("$target")
        tail -n 60 "$log"
        echo "$target failed; the input that did it is in $artifacts/" >&2
    fi
done

echo "fuzz: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
