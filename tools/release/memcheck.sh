#!/usr/bin/env bash
# Valgrind's memcheck on a short real run in a private virtual screen: the start screen,
# Play, a walk, Escape back to the start screen, Exit. Every error is sorted by where it
# happened: in our code (a frame in the repository's src/) or only inside the libraries.
#
#   tools/release/memcheck.sh            (make memcheck runs it; takes a few minutes)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$top/build-memcheck"
for tool in valgrind Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "memcheck: $tool missing" >&2; exit 2; }
done

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANTA_TESTS=OFF -DSANTA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target run_folder >/dev/null

run="$(mktemp -d)"
cp -a "$build/run/." "$run/"
for n in $(seq 150 199); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xml="$build/memcheck.xml"
(cd "$run" && ALSOFT_DRIVERS=null exec valgrind --tool=memcheck --xml=yes --xml-file="$xml" \
   --num-callers=40 --error-limit=no ./silent-santa) & game=$!
trap 'kill $game 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$run"' EXIT

waitline() {  # waitline TEXT SECONDS
  for _ in $(seq $(( $2 * 10 ))); do
    grep -qxF "$1" "$run/GameLog.txt" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
start=$(date +%s)
waitline "Log:  Starting main game loop..." 900 || { echo "memcheck: the game never started"; exit 1; }
echo "memcheck: main loop after $(( $(date +%s) - start )) s under valgrind"
sleep 10;  xdotool key space                                   # Play
sleep 20;  xdotool keydown Right; sleep 6; xdotool keydown Down; sleep 4
xdotool keyup Down; xdotool keyup Right
sleep 5;   xdotool key Escape                                  # back to the start screen
sleep 20;  xdotool key Down; sleep 3; xdotool key space        # Exit
status=0
for _ in $(seq 3000); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then echo "memcheck: the game did not end"; status=1; fi
wait "$game" || status=$?
echo "memcheck: game exit status $status after $(( $(date +%s) - start )) s; its log:"
sed 's/^/  /' "$run/GameLog.txt"
python3 "$top/tools/release/valgrind_errors.py" "$xml" "$top" || status=1
exit "$status"
