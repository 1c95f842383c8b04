#!/usr/bin/env bash
# Plays the real game in a private virtual screen and saves the README's screenshots:
# docs/title.png (the start screen) and docs/game.png (a few seconds of walking).
# Usage: tools/screenshots.sh [build folder]   (after make build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
out="$top/docs"
mkdir -p "$out"
for tool in Xvfb xdotool import xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool missing (make setup)" >&2; exit 2; }
done

run="$(mktemp -d)"
cp -a "$build/run/." "$run/"
for n in $(seq 140 199); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
(cd "$run" && XDG_CONFIG_HOME="$run/config" ALSOFT_DRIVERS=null exec ./silent-santa) & game=$!
trap 'kill $game 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$run"' EXIT

sleep 5                                   # the title fades in
import -window root "$out/title.png"
xdotool key space                         # Play
sleep 4                                   # the level fades in
xdotool keydown Right keydown Down; sleep 0.45
xdotool keyup Down; sleep 0.6; xdotool keyup Right
sleep 1.5                                 # Santa slides to a stop behind the lamp post
import -window root "$out/game.png"
xdotool key Escape; sleep 4.5; xdotool key Down; sleep 0.2; xdotool key Down; sleep 0.2; xdotool key space  # Exit
wait $game || true
echo "screenshots: $out/title.png $out/game.png"
