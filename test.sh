#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ (or $BUILD_DIR) and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/setup.sh"

install_missing_packages
configure_and_build -DREVERB_WERROR=ON # a developer's or CI's build: a warning stops it

cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"

# Then every fuzz target for a short bounded time, when clang is there (run from the build folder).
if command -v clang++ >/dev/null 2>&1; then BUILD_DIR="$PWD" "$ROOT/scripts/fuzz.sh"; fi
