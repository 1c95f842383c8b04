#!/usr/bin/env bash
# Installs everything the tests need (Debian packages, as root or through sudo), builds the game,
# its tests and benchmarks, and runs every test in a virtual screen.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
exec make test
