#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the
# Debian package (a Release build) tried in a scratch root, the arm64 build
# (cross-compiled) with the tests that prove it exact under qemu-user and its
# package, a compilation for ppc64el, the web edition in
# a browser, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the engine's tests under ThreadSanitizer, then a
# short fuzzing run of each fuzz target. Warnings are errors in every build.
# Ends with one line that sums up what passed; any failure stops it with a
# line naming the step, and exit 1.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

step="setting up"
fail() {
  echo "scripts/test.sh: FAILED while ${step}" >&2
  exit 1
}
trap fail ERR

# Runs ctest in build dir $1 (further arguments go to ctest; CTEST_RUNNER, if
# set, is put in front of it) and prints how many tests passed; the full
# output is shown as it comes.
run_ctest() {
  local dir=$1
  shift
  (cd "$dir" && ${CTEST_RUNNER:-} ctest --output-on-failure -j"$jobs" "$@") | tee "$logs/ctest.txt" >&2
  local count
  count=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$logs/ctest.txt")
  [ -n "$count" ] || return 1
  echo "$count"
}

step="installing the packages"
scripts/install-deps.sh

# The tree keeps one format (.clang-format); other majors of clang-format
# break lines differently, so the check runs with the one the tree was
# formatted with.
step="checking the format"
formatted_with=14
format="format check skipped (no clang-format ${formatted_with})"
if command -v clang-format >/dev/null 2>&1 &&
   [ "$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')" = "$formatted_with" ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
  format="formatted"
fi

# The page's JavaScript (web/, tests/web/) with ESLint, pinned in
# tests/web/package-lock.json beside the browser tests' puppeteer-core.
step="checking the page's JavaScript (ESLint)"
lint="JavaScript check skipped (no npm)"
if command -v npm >/dev/null 2>&1; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  tests/web/node_modules/.bin/eslint -c tests/web/eslint.config.js web tests/web
  lint="JavaScript linted"
fi

step="building build/"
scripts/configure-build.sh
cmake --build build -j"$jobs"
step="testing build/"
tests=$(run_ctest build)

# The Debian package, from a Release build with warnings as errors (the
# programs only), unpacked into a scratch root and tried there; so is a
# DESTDIR install of it under another prefix.
step="building the package (Release, warnings as errors)"
package=$(scripts/package.sh)
step="trying the package ${package} in a scratch root"
tests/package/check_package.sh "$package" build-package build/vorntool
packaged="the package ${package} tried in a scratch root"

# Optimised like the normal build: the x87 row code's inline assembly needs
# the optimiser to find registers for its operands. The checking builds keep
# only line tables (-g1): a report still names the function and the line, and
# the builds take much less time on a small machine.
checking_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# arm64 without an arm64 machine: cross-compiled with Debian's cross compiler
# and the arm64 libraries (cmake/DebianCross.cmake), the tests that prove the
# build exact run under qemu-user: the state's formats, the kernels against
# the plain ones and the software extended format, the display, the fast
# engine under the generation driver, the data files, the print and the
# end-to-end tests with their pictures. The host's plumbing, the PC services
# and the install checks are the same code on any processor and stay native
# (docs/arm64.md). Then the arm64 package, tried in a scratch root under
# qemu-user with its pictures compared with build/'s, and the programs
# compiled for ppc64el (not run), to keep any other architecture building.
crossed="arm64 and ppc64el skipped (no cross compilers, qemu-user or arm64 libraries: docs/arm64.md)"
if command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 && command -v powerpc64le-linux-gnu-g++ >/dev/null 2>&1 &&
   command -v qemu-aarch64 >/dev/null 2>&1 && [ -e /usr/lib/aarch64-linux-gnu/libSDL2.so ]; then
  arm64_areas=(core compute display app files print e2e)
  step="building build-arm64/ (cross-compiled for arm64)"
  cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/DebianCross.cmake -DVORNAX_CROSS_ARCH=arm64 \
    "${checking_flags[@]}" -DVORNAX_BENCH=OFF -DVORNAX_WERROR=ON >/dev/null
  cmake --build build-arm64 -j"$jobs" --target "${arm64_areas[@]/#/test_}"
  step="testing build-arm64/ under qemu-user"
  emulated=$(IFS='|' && run_ctest build-arm64 -L "${arm64_areas[*]}")
  step="building the arm64 package (cross-compiled)"
  package_arm64=$(scripts/package.sh --arch arm64)
  step="trying the package ${package_arm64} under qemu-user in a scratch root"
  tests/package/check_package.sh "$package_arm64" build-package-arm64 build/vorntool
  step="compiling the programs for ppc64el"
  cmake -S . -B build-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/DebianCross.cmake -DVORNAX_CROSS_ARCH=ppc64el \
    -DCMAKE_BUILD_TYPE=Release -DVORNAX_SDL=OFF -DVORNAX_BENCH=OFF -DVORNAX_WERROR=ON >/dev/null
  cmake --build build-ppc64el -j"$jobs" --target vorn16 vorn32 vorntool
  crossed="${emulated} under qemu-user (arm64), the package ${package_arm64} tried under qemu-user, compiled for ppc64el"
fi

# The web edition in a real browser, compared with the native programs just built.
web="web edition skipped (no emcc, chromium or npm)"
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  step="building build-web/"
  scripts/web.sh --build-only
  step="testing the web edition in a browser"
  node tests/web/run.js --web build-web --native build
  web="the web edition in a browser"
fi

step="building build-sanitize/"
cmake -S . -B build-sanitize "${checking_flags[@]}" -DVORNAX_SANITIZE=ON -DVORNAX_BENCH=OFF \
  -DVORNAX_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
step="testing build-sanitize/ (AddressSanitizer, UndefinedBehaviorSanitizer)"
sanitized=$(ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-sanitize)

# The threads of the engine, the PNG encoder and the poster under
# ThreadSanitizer: only the compute, host, app (the fast engine under the
# generation driver) and tools tests are built; the window backend is left out, since the
# system's graphics libraries are not instrumented.
step="building build-tsan/"
cmake -S . -B build-tsan "${checking_flags[@]}" -DVORNAX_TSAN=ON -DVORNAX_SDL=OFF -DVORNAX_BENCH=OFF \
  -DVORNAX_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target test_compute test_host test_app test_tools
step="testing build-tsan/ (ThreadSanitizer)"
# ThreadSanitizer maps its shadow memory at fixed places, which the address
# randomisation of some kernels leaves no room for: it is turned off for
# these tests where the host allows that.
tsan_runner=""
if setarch "$(uname -m)" -R true 2>/dev/null; then tsan_runner="setarch $(uname -m) -R"; fi
threaded=$(TSAN_OPTIONS=halt_on_error=1 CTEST_RUNNER="$tsan_runner" run_ctest build-tsan -L "compute|host|app|tools")

# Each fuzz target (fuzz/NAME.cpp) runs for fuzz_seconds on its own corpus.
fuzz_seconds=15
fuzzed="fuzzing skipped (no clang)"
if command -v clang++ >/dev/null 2>&1 && [ -d fuzz ]; then
  step="building build-fuzz/"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${checking_flags[@]}" -DVORNAX_FUZZ=ON \
     -DVORNAX_SDL=OFF -DVORNAX_BENCH=OFF -DVORNAX_WERROR=ON >/dev/null
  targets=()
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
  cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
  for target in "${targets[@]}"; do
    step="fuzzing ${target}"
    mkdir -p "build-fuzz/corpus/${target}"
    "build-fuzz/${target}" -max_total_time="$fuzz_seconds" -max_len=200000 "build-fuzz/corpus/${target}"
  done
  fuzzed="fuzzing ${#targets[@]} target(s) for ${fuzz_seconds} s each"
fi

trap - ERR
echo "all checks passed: ${format}, ${lint}, ${tests} tests, ${packaged}, ${crossed}, ${sanitized} under sanitizers, ${threaded} under ThreadSanitizer (engine, PNG encoder), ${web}, ${fuzzed}"
