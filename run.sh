#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/setup.sh"

install_missing_packages
configure_and_build -DREVERB_WERROR=OFF # a user's build: a newer compiler's warning must not stop it

exec "$BUILD_DIR/standalone/Reverb"
