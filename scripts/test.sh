#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short fuzzing run of the data-file reader and of the FILE screen's read path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# Optimised like the normal build: the x87 row code's inline assembly needs
# the optimiser to find registers for its operands.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAX_SANITIZE=ON -DVORNAX_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$jobs")

if command -v clang++ >/dev/null 2>&1 && [ -d fuzz ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAX_FUZZ=ON \
     -DVORNAX_SDL=OFF -DVORNAX_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_data_file fuzz_file_screen_read
  mkdir -p build-fuzz/corpus build-fuzz/corpus-file-screen
  build-fuzz/fuzz_data_file -max_total_time=30 -max_len=200000 build-fuzz/corpus
  build-fuzz/fuzz_file_screen_read -max_total_time=20 -max_len=200000 build-fuzz/corpus-file-screen
fi
