#!/usr/bin/env bash
# Installs what the game needs (Debian packages, as root or through sudo), builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh game
exec make play
