#!/usr/bin/env bash
# Builds the Debian package vornax_VERSION_ARCH.deb into the top folder, from
# build-package/ (a Release build with warnings as errors, installed under
# /usr): the programs, their menu entries, icon, metainfo, man pages, shell
# completion and copyright, its dependencies found by dpkg-shlibdeps.
#   scripts/package.sh        install what is missing, build, package
# It prints the package's name. Then: sudo apt install ./vornax_*.deb
# (and sudo apt remove vornax).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") ;;
  -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "package.sh: unknown option '$1'" >&2; exit 2 ;;
esac

scripts/install-deps.sh
# Debian's hardening flags (stack protector, fortified functions, read-only
# relocations bound at start); Release's -O3 comes after their -O2, and the
# debugging information their -g adds is stripped from the package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
compile_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
link_flags=$(dpkg-buildflags --get LDFLAGS)
# Only what the package holds is built (no tests, no benchmarks); cpack then
# builds nothing more.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVORNAX_WERROR=ON -DVORNAX_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$compile_flags" -DCMAKE_C_FLAGS="$compile_flags" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" >/dev/null
# What the build and cpack say goes to stderr: stdout is the package's name.
cmake --build build-package -j"$(nproc)" --target vorn32 vorn16 vorntool vornax_install_data >&2
rm -f build-package/vornax_*.deb
(cd build-package && cpack -G DEB >&2)
package=$(cd build-package && ls vornax_*.deb)
rm -f vornax_*.deb
cp "build-package/$package" .
echo "$package"
