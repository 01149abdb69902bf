#!/usr/bin/env bash
# Installs what is missing, builds, and starts VORN32 in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure-build.sh
cmake --build build -j"$(nproc)" --target vorn32 vorn16 vorntool
exec build/vorn32 "$@"
