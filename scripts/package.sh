#!/usr/bin/env bash
# Builds the Debian package vornax_VERSION_ARCH.deb into the top folder, from
# build-package/ (a Release build with warnings as errors, installed under
# /usr): the programs, their menu entries, icon, metainfo, man pages, shell
# completion and copyright, its dependencies found by dpkg-shlibdeps.
#   scripts/package.sh              install what is missing, build, package
#   scripts/package.sh --arch ARCH  the same for the Debian architecture ARCH
#                                   (arm64), cross-compiled from build-package-ARCH/
# It prints the package's name. Then: sudo apt install ./vornax_*.deb
# (and sudo apt remove vornax).
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(dpkg --print-architecture)
arch=$native
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --arch)
      [ $# -ge 2 ] || { echo "package.sh: --arch needs an architecture (for example arm64)" >&2; exit 2; }
      arch=$2
      shift 2
      ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    *) echo "package.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
build_dir=build-package
cross=()
# The flags and dpkg-shlibdeps below are those of the package's architecture.
host_env=(env)
if [ "$arch" != "$native" ]; then
  triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null) ||
    { echo "package.sh: '$arch' is not a Debian architecture" >&2; exit 2; }
  build_dir=build-package-$arch
  # Debian's cross compiler and the architecture's libraries (multiarch);
  # vorntool draws the icon under qemu-user (cmake/DebianCross.cmake).
  cross=(-DCMAKE_TOOLCHAIN_FILE=cmake/DebianCross.cmake -DVORNAX_CROSS_ARCH="$arch")
  host_env=(env CC="${triplet}-gcc" dpkg-architecture -a"$arch" -c)
fi
# Debian's hardening flags (stack protector, fortified functions, read-only
# relocations bound at start); Release's -O3 comes after their -O2, and the
# debugging information their -g adds is stripped from the package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
compile_flags="$("${host_env[@]}" dpkg-buildflags --get CPPFLAGS) $("${host_env[@]}" dpkg-buildflags --get CXXFLAGS)"
link_flags=$("${host_env[@]}" dpkg-buildflags --get LDFLAGS)
# Only what the package holds is built (no tests, no benchmarks); cpack then
# builds nothing more.
cmake -S . -B "$build_dir" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DVORNAX_WERROR=ON -DVORNAX_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$compile_flags" -DCMAKE_C_FLAGS="$compile_flags" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" >/dev/null
# What the build and cpack say goes to stderr: stdout is the package's name.
cmake --build "$build_dir" -j"$(nproc)" --target vorn32 vorn16 vorntool vornax_install_data >&2
rm -f "$build_dir"/vornax_*.deb
(cd "$build_dir" && "${host_env[@]}" cpack -G DEB >&2)
package=$(cd "$build_dir" && ls vornax_*.deb)
rm -f vornax_*_"$arch".deb
cp "$build_dir/$package" .
echo "$package"
