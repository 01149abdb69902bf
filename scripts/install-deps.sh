#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages VORNAX needs to build, test and package
# (dpkg-shlibdeps, and the validators of what the package installs), where missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libmpfr-dev console-data
          libgtest-dev googletest libbenchmark-dev clang libclang-rt-dev clang-format xvfb xauth ffmpeg
          emscripten chromium brotli
          dpkg-dev desktop-file-utils appstream lintian man-db groff-base bash-completion
          strace procps)
# The web edition's browser tests run under node with npm's puppeteer-core; a
# node from elsewhere (with its own npm) is kept.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # console-data asks about keymaps; take the defaults.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" || {
    # clang's fuzzing runtime is packaged differently on older releases; only
    # the fuzzing run needs it.
    optional=(libclang-rt-dev)
    required=()
    for p in "${missing[@]}"; do [[ " ${optional[*]} " == *" $p "* ]] || required+=("$p"); done
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${required[@]}"
  }
fi
