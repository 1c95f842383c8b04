#!/usr/bin/env bash
# Draws the same frames with two builds and counts the pixels that differ, for a change that must
# not change what the player sees (a move of code, a rename). Frames: Santa among the level's
# objects (level_scenes.txt, no snow) and the night scene with penguins and heavy snow.
#
#   tools/playtest/same_pictures.sh BUILD_BEFORE BUILD_AFTER [OUTDIR]
#
# Each build folder needs its tests built (tests/scene_shots, tests/night_scene). Exit status 0
# when every frame is equal; the differing frames are listed with their pixel counts.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
before="$(cd "${1:?build folder before}" && pwd)"
after="$(cd "${2:?build folder after}" && pwd)"
out="${3:-$(mktemp -d)}"
shots() {  # BUILD NAME
  mkdir -p "$out/$2/scenes" "$out/$2/night"
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x720x24" \
      tests/scene_shots "$here/level_scenes.txt" "$out/$2/scenes" >/dev/null 2>&1 &&
   xvfb-run -a -s "-screen 0 1280x720x24" tests/night_scene "$out/$2/night" >/dev/null 2>&1)
}
shots "$before" before
shots "$after" after
status=0 frames=0
for a in "$out"/before/*/*.png; do
  b="$out/after/${a#"$out"/before/}"
  frames=$((frames + 1))
  if [ ! -f "$b" ]; then echo "missing: $b"; status=1; continue; fi
  n="$(compare -metric AE "$a" "$b" null: 2>&1 || true)"
  [ "$n" = 0 ] || { echo "differs by $n pixels: ${a#"$out"/before/}"; status=1; }
done
echo "$frames frames compared in $out: $([ $status = 0 ] && echo all equal || echo some differ)"
exit $status
