#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages VORNAX needs to build, test and package
# (dpkg-shlibdeps, and the validators of what the package installs), where missing,
# and what the cross builds need: Debian's cross compilers, qemu-user to run
# what they build, and the target's libraries through multiarch (the
# architecture is added to dpkg first, once).
set -euo pipefail
# The architectures cross-built: arm64 built, tested under qemu-user and
# packaged; ppc64el only compiled (scripts/test.sh). Debian serves every
# architecture from one archive; Ubuntu keeps arm64 and ppc64el in another
# (its ports), which apt's sources must name first (docs/arm64.md), so there
# the cross builds are left to the user and the test command skips them.
cross_architectures=()
grep -qx 'ID=debian' /etc/os-release 2>/dev/null && cross_architectures=(arm64 ppc64el)
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libmpfr-dev console-data
          libgtest-dev googletest libbenchmark-dev clang libclang-rt-dev clang-format xvfb xauth ffmpeg
          emscripten chromium brotli
          dpkg-dev desktop-file-utils appstream lintian man-db groff-base bash-completion
          strace procps)
# The web edition's browser tests run under node with npm's puppeteer-core; a
# node from elsewhere (with its own npm) is kept.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [ ${#cross_architectures[@]} -gt 0 ]; then
  packages+=(qemu-user g++-aarch64-linux-gnu libpng-dev:arm64 zlib1g-dev:arm64 libmpfr-dev:arm64 libgtest-dev:arm64 libsdl2-dev:arm64
             g++-powerpc64le-linux-gnu libpng-dev:ppc64el zlib1g-dev:ppc64el libmpfr-dev:ppc64el libgtest-dev:ppc64el)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
# Packages of another architecture (NAME:ARCH) need that architecture in
# dpkg and its package lists, which the update below then fetches.
for arch in ${cross_architectures[@]+"${cross_architectures[@]}"}; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding the architecture $arch to dpkg"
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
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
