#!/usr/bin/env bash
# Draws the pictures of the README and the user's guide with the built
# programs themselves: one headless VORN32 session, whose snaps are the
# pictures. The virtual clock is fixed, so the random colours and the stamps,
# and so the pictures, are the same at each run (only the FILE screen's free
# disk space is the machine's).
#   docs/images/make-images.sh [BUILD_DIR]     (default: build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=$top/docs/images
[[ -x $build/vorn32 ]] || { echo "make-images.sh: no $build/vorn32: build it first" >&2; exit 1; }

scratch=$(mktemp -d -t vornax-images.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The data path is shown by its last names ("...\pictures"), so the scratch
# directory's own name never reaches a picture.
mkdir "$scratch/pictures"
cd "$scratch/pictures"

repeat() { local i; for ((i = 0; i < $2; i++)); do echo "key $1"; done; }
{
  echo '# S-VGA 640 x 480 x 256 (three steps on from the EGA start mode), depth 1000'
  repeat Enter 3
  printf 'key Down\nkey Enter\ntype 1000\nkey Enter\n'
  echo '# the whole set, in sorted random colours assigned statistically'
  printf 'key G\nkey S\nkey E\n'
  echo '# the frame cursor on the valley between the two largest bulbs'
  printf 'key C\nkey 5\n'
  repeat 4 9
  printf 'key 8\nkey 8\nkey Up\nkey Up\n'
  repeat 3 3
  echo 'snap view'
  echo '# keep it as SET, magnify, colour again and keep that as VALLEY'
  printf 'key F\nkey W\ntype SET\nkey Enter\nkey V\n'
  printf 'key M\nkey E\nsnap magnified\n'
  printf 'key F\nkey W\ntype VALLEY\nkey Enter\n'
  echo '# the FILE screen lists the directory as it was when it was entered'
  printf 'key I\nkey F\nsnap file\n'
  printf 'key I\nsnap info\n'
  printf 'key V\nkey H\nsnap help\nkey Esc\n'
  printf 'key I\nkey X\n'
} >session.txt

"$build/vorn32" --headless --script session.txt --clock 2026-12-24T21:05:00.00 --log events.txt
for picture in view magnified info file help; do
  cp "$picture.png" "$out/$picture.png"
done
ls -l "$out"/*.png
