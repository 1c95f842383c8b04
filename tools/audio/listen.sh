#!/usr/bin/env bash
# Listening without speakers: plays the music and each effect through the game's own sound
# engine into WAV files (OpenAL Soft's wave writer as the sound card), at the volumes the game
# uses, then measures them with sox and draws each one's waveform and spectrogram to a PNG.
#
#   tools/audio/listen.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, BUILD_DIR/listen)
#
# Needs a build (for the sound library libaudio.a), g++, sox and Debian's python3-pil. Rendering runs in
# real time: about 80 s, the music's whole loop and a few seconds past it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-$build/listen}
mkdir -p "$out"

lib="$build/libaudio.a"
[ -f "$lib" ] || { echo "listen: build first ($lib is missing)" >&2; exit 1; }
g++ -std=c++17 -O2 -Isrc tools/audio/render.cpp "$lib" "$build/libcore.a" -o "$out/render" \
    $(pkg-config --cflags --libs allegro-5 allegro_audio-5 allegro_acodec-5 libmpg123)

# Every sound of the game's table (src/audio/SoundTable.h), at the volumes the game plays it.
names=$("$out/render" --names)
pids=()
for name in $names; do
  "$out/render" "$out/$name.wav" "$name" >"$out/$name.txt" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

summary="$out/summary.txt"
: >"$summary"
for name in $names; do
  wav="$out/$name.wav"
  {
    echo "== $(cat "$out/$name.txt")"
    sox "$wav" -n stats 2>&1 | grep -E "Pk lev dB|RMS lev dB|Length s|Crest"
    echo
  } >>"$summary"
  rm -f "$out/$name.txt"
  /usr/bin/python3 tools/audio/plot_wave.py "$wav" "$out/$name-wave.png" --title "$name"
  sox "$wav" -n remix 1,2 spectrogram -x 1200 -y 300 -t "$name" -o "$out/$name-spectrum.png"
done
cat "$summary"
echo "listen: WAVs, PNGs and summary.txt in $out"
