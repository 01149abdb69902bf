#!/usr/bin/env bash
# Tries the Debian package without installing it on this system: unpacked
# into a scratch root (dpkg -x), its programs run from there, in a scratch
# directory, with an environment of their own, as on a machine without the
# source or build tree; the same for `cmake --install` with DESTDIR and
# --prefix. Its control fields, files and icons are checked, and lintian,
# desktop-file-validate, appstreamcli and man check what it installs.
#   check_package.sh PACKAGE.deb BUILD_DIR [REFERENCE_VORNTOOL]
# BUILD_DIR is the build the package was made from; REFERENCE_VORNTOOL, a
# vorntool of another build, must compute the same runs and pictures as the
# packaged one. A package of another architecture (arm64 on an x86-64
# machine) has its programs run under qemu-user, with that architecture's
# libraries installed through multiarch (scripts/install-deps.sh).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: check_package.sh PACKAGE.deb BUILD_DIR [REFERENCE_VORNTOOL]" >&2; exit 2; }
package=$(realpath "$1")
build_dir=$(realpath "$2")
reference=${3:+$(realpath "$3")}
source_dir=$(realpath "$(dirname "$0")/../..")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "check_package: $*" >&2
  exit 1
}

# ---- the control fields ----
version=$(dpkg-deb -f "$package" Version)
architecture=$(dpkg-deb -f "$package" Architecture)
[ "$(dpkg-deb -f "$package" Package)" = vornax ] || fail "the package is not named vornax"
[ "$(basename "$package")" = "vornax_${version}_${architecture}.deb" ] ||
  fail "$(basename "$package") is not named vornax_${version}_${architecture}.deb"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libstdc++6 zlib1g libsdl2-2.0-0; do
  [[ " $depends," == *" $library "* ]] || fail "Depends ($depends) does not name $library"
done
[ -n "$(dpkg-deb -f "$package" Description | sed -n 2p)" ] || fail "the description has no extended part"
# No maintainer scripts: every file on the disk is one of the package's, so
# `apt remove` takes them all (the icon and menu caches are refreshed by the
# triggers of their own packages).
control_files=$(dpkg-deb --ctrl-tarfile "$package" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control_files" = "control md5sums " ] || fail "the control area holds more than control and md5sums: $control_files"

# The programs of another architecture run under its qemu-user (qemu names
# the CPU as the GNU triplet does: aarch64, ppc64le, riscv64).
emulator=()
if [ "$architecture" != "$(dpkg --print-architecture)" ]; then
  cpu=$(dpkg-architecture -a"$architecture" -qDEB_HOST_GNU_CPU 2>/dev/null) || fail "no architecture $architecture"
  cpu=${cpu/powerpc64/ppc64}
  qemu=$(command -v "qemu-$cpu" || command -v "qemu-$cpu-static") || fail "no qemu-$cpu to run the $architecture programs"
  emulator=("$qemu")
fi

# ---- what it holds ----
root=$scratch/root
dpkg-deb -x "$package" "$root"
expected=(usr/bin/vorn32 usr/bin/vorn16 usr/bin/vorntool
  usr/share/applications/org.vornax.vorn32.desktop usr/share/applications/org.vornax.vorn16.desktop
  usr/share/lintian/overrides/vornax
  usr/share/metainfo/org.vornax.vornax.metainfo.xml
  usr/share/man/man1/vorn32.1.gz usr/share/man/man1/vorn16.1.gz usr/share/man/man1/vorntool.1.gz
  usr/share/bash-completion/completions/vorn32 usr/share/bash-completion/completions/vorn16
  usr/share/bash-completion/completions/vorntool
  usr/share/zsh/vendor-completions/_vorn32 usr/share/zsh/vendor-completions/_vorntool
  usr/share/doc/vornax/copyright usr/share/doc/vornax/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vornax.png"); done
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
[ "$(find "$root" -type f -o -type l | wc -l)" -eq "${#expected[@]}" ] ||
  fail "the package holds other files than these: $(cd "$root" && find . -type f -o -type l | sort | tr '\n' ' ')"
# Each icon is a PNG of its size (the width and height of its IHDR chunk).
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/vornax.png
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$icon is ${width}x${height}"
done
grep -q "MIT License" "$root/usr/share/doc/vornax/copyright" || fail "the copyright holds no MIT licence"
# Nothing refers to the tree it was built from.
! grep -rqF "$source_dir" "$root" || fail "the package refers to $source_dir: $(grep -rlF "$source_dir" "$root")"

# ---- the installed programs at work ----
# $1: the installed bin directory. Runs the programs in a fresh directory,
# with a home of their own and nothing of the build's environment.
try_programs() {
  local bin=$1 work
  work=$(mktemp -d "$scratch/work.XXXXXX")
  mkdir "$work/home"
  # run PROGRAM ARGUMENTS...: the installed PROGRAM.
  run() {
    local program=$1
    shift
    [ ${#emulator[@]} -eq 0 ] || program=$bin/$program
    (cd "$work" && env -i PATH="$bin:/usr/bin:/bin" HOME="$work/home" LC_ALL=C.UTF-8 ${emulator[@]+"${emulator[@]}"} "$program" "$@")
  }
  for program in vorn32 vorn16 vorntool; do
    [ "$(run "$program" --version)" = "$program $version" ] || fail "$bin/$program --version says '$(run "$program" --version)'"
  done
  run vorntool --help | grep -qF "$version" || fail "$bin/vorntool --help does not show the version"
  printf '# first picture\nkey G\nsnap view\nkey Q\n' >"$work/first.txt"
  for program in vorn32 vorn16; do
    run "$program" --headless --script first.txt --log events.txt || fail "$bin/$program --headless failed"
    [ -s "$work/view.png" ] && [ -s "$work/view.txt" ] && [ -s "$work/temp.vrn" ] ||
      fail "$bin/$program --headless wrote no snap or temp.vrn"
    grep -q '^quit\|^snap view' "$work/events.txt" || fail "$bin/$program logged nothing"
    rm -f "$work/view.png" "$work/view.txt" "$work/temp.vrn" "$work/events.txt"
  done
  local frame=(--mode 4 --method fixed --max 50 --center -0.3,0 --length 4)
  run vorntool render "${frame[@]}" --runs runs.bin --png startup.png -o startup.vrn --summary >"$work/summary.json" ||
    fail "$bin/vorntool render failed"
  [ -s "$work/runs.bin" ] && [ -s "$work/startup.png" ] && [ -s "$work/startup.vrn" ] || fail "vorntool render wrote nothing"
  run vorntool info startup.vrn >/dev/null || fail "$bin/vorntool info failed"
  run vorntool export startup.vrn export.png || fail "$bin/vorntool export failed"
  run vorntool poster startup.vrn -o poster.png --size 64x48 || fail "$bin/vorntool poster failed"
  if [ -n "$reference" ]; then
    (cd "$work" && "$reference" render "${frame[@]}" --runs reference.bin --png reference.png) ||
      fail "the reference vorntool failed"
    cmp -s "$work/runs.bin" "$work/reference.bin" || fail "the packaged vorntool computes other runs than $reference"
    cmp -s "$work/startup.png" "$work/reference.png" || fail "the packaged vorntool draws another picture than $reference"
    # The real method deep in, where every rounding of the extended format
    # shows, in both builds.
    local deep=(--mode 4 --method real --max 1000 --center -0.10109636384562,0.95628651080914 --length 4e-13)
    for build in 16 32; do
      run vorntool render --build "$build" "${deep[@]}" --runs "deep$build.bin" --png "deep$build.png" \
        -o "deep$build.vrn" ||
        fail "$bin/vorntool render (real method) failed"
      (cd "$work" && "$reference" render --build "$build" "${deep[@]}" --runs "reference$build.bin" \
        --png "reference$build.png") || fail "the reference vorntool failed"
      cmp -s "$work/deep$build.bin" "$work/reference$build.bin" && cmp -s "$work/deep$build.png" "$work/reference$build.png" ||
        fail "the packaged vorntool computes another real-method picture than $reference (--build $build)"
    done
    # A poster (supersampled in linear light) and a short flight (its frames
    # on a logarithmic path) from those pictures.
    run vorntool poster deep32.vrn -o deep-poster.png --size 200x120 --supersample 3 &&
      run vorntool flight startup.vrn deep32.vrn -o flight --frames 6 --size 80x60 >/dev/null ||
      fail "$bin/vorntool poster or flight failed"
    (cd "$work" && "$reference" poster deep32.vrn -o reference-poster.png --size 200x120 --supersample 3 &&
      "$reference" flight startup.vrn deep32.vrn -o reference-flight --frames 6 --size 80x60 >/dev/null) ||
      fail "the reference vorntool failed"
    cmp -s "$work/deep-poster.png" "$work/reference-poster.png" && diff -r "$work/flight" "$work/reference-flight" >/dev/null ||
      fail "the packaged vorntool draws another poster or flight than $reference"
  fi
}
try_programs "$root/usr/bin"

# cmake --install with DESTDIR and another prefix.
DESTDIR=$scratch/destdir cmake --install "$build_dir" --prefix /opt/vornax >/dev/null
for file in "${expected[@]}"; do
  file=${file#usr/}
  [ -e "$scratch/destdir/opt/vornax/$file" ] || fail "cmake --install --prefix /opt/vornax lacks $file"
done
try_programs "$scratch/destdir/opt/vornax/bin"

# ---- the validators, where installed ----
checked="the package's fields and files, its programs from a scratch root and from DESTDIR"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$root"/usr/share/applications/*.desktop 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
  checked+=", desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.xml >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.xml)"
  checked+=", appstreamcli"
fi
if command -v man >/dev/null; then
  "$source_dir/tests/package/check_man_pages.sh" "$root"/usr/share/man/man1/*.1.gz
  checked+=", man"
fi
if command -v lintian >/dev/null; then
  # Lintian warns when run as root; its tags are what counts.
  tags=$(lintian --fail-on error,warning "$package" 2>/dev/null) || fail "lintian: $tags"
  checked+=", lintian"
fi
echo "check_package: $(basename "$package"): ${checked}: all good"
