#!/usr/bin/env bash
# Configures build/, the one build both scripts/run.sh and scripts/test.sh
# use: the same options in both, so that running one after the other rebuilds
# nothing. Extra arguments are passed on to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAX_WERROR=ON "$@" >/dev/null
