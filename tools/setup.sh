#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run ("game"), or to build, run and
# test it (the default). Safe to run again: it installs only what is missing. Runs apt-get
# directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  # building
  cmake g++ make pkg-config
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev
  liballegro-audio5-dev liballegro-acodec5-dev
  libgl-dev libmpg123-dev
  # the renderer question, the room the desktop has for a new window, and the game's own
  # handler of a lost X connection
  libx11-dev
  # the game's font, copied into the run folder as gfx/manaspc.ttf
  fonts-dotgothic16
)
[ "${1:-all}" = "game" ] || packages+=(
  # tests: GoogleTest, a virtual X screen, scripted keys, screenshots
  googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils
  # tests: a real window manager in the virtual screen (fullscreen, resizing, the work area)
  openbox
  # asset generators: pictures (Pillow on Debian's own python3), MP3 encoding
  python3 python3-pil lame sox
  # tests: a second reader of the music module's length; the package and menu-entry checks;
  # the package's hardening flags, its lint and its software-centre metadata
  openmpt123 dpkg-dev desktop-file-utils lintian appstream
  # make memcheck
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "setup: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
