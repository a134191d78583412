#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/setup.sh"

install_missing_packages
configure_and_build

echo "The standalone application comes in a later step; meanwhile, a short render of each engine:"
exec "$BUILD_DIR/tools/render_demo"
