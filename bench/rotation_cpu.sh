#!/usr/bin/env bash
# The processor time of a palette rotation in the window, on a virtual X
# server: starts PROGRAM in Xvfb, generates the start-up picture (after ENTERS
# presses of Enter on the INFO screen's video mode field, and the VIEW keys in
# PREKEYS, e.g. "r"), starts a rotation with A and reads the process's CPU time
# (all its threads, the graphics driver's too) over SECONDS of rotation.
# Needs Xvfb and xdotool (apt-get install xvfb xdotool).
#   bench/rotation_cpu.sh build/vorn32 [ENTERS] [SECONDS]
set -euo pipefail
program=$(realpath "$1")
enters=${2:-0}
seconds=${3:-10}
work=$(mktemp -d)
cd "$work"
display=99
while [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":${display}" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=":${display}"
SDL_AUDIODRIVER=dummy "$program" --log log.txt >/dev/null 2>&1 &
pid=$!
sleep 1.5
window=$(xdotool search --name VORN | head -1)
for _ in $(seq 1 "$enters"); do xdotool key --window "$window" Return; sleep 0.1; done
xdotool key --window "$window" g
sleep 3
for key in ${PREKEYS:-}; do xdotool key --window "$window" "$key"; sleep 0.3; done
xdotool key --window "$window" a
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
main_ticks() { awk '{print $14 + $15}' "/proc/$pid/task/$pid/stat"; }
t0=$(ticks); m0=$(main_ticks)
sleep "$seconds"
t1=$(ticks); m1=$(main_ticks)
mode=$(grep '^mode' log.txt | tail -1)
hz=$(getconf CLK_TCK)
xdotool key --window "$window" q
wait "$pid" || true
awk -v t="$((t1 - t0))" -v m="$((m1 - m0))" -v hz="$hz" -v s="$seconds" -v mode="$mode" \
  'BEGIN { printf "%s: %.1f %% of a core in all, %.1f %% on the program'\''s own thread\n", mode, 100 * t / hz / s, 100 * m / hz / s }'
