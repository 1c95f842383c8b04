#!/usr/bin/env bash
# The long soak: 100,000 ticks of random play through the real game flow in the sanitizer
# build (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer), then the leak report
# sorted into our code and the libraries'.
#
#   tools/release/soak.sh [ticks] [seed]      (default 100000, 1; make soak runs it)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
ticks="${1:-100000}"
seed="${2:-1}"
build="$top/build-asan"
log="$build/soak-$ticks-$seed.log"

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSANTA_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target test_release run_folder >/dev/null

cd "$build"
start=$(date +%s)
# Leaks are judged below, by where they were allocated; the test's own verdict decides the rest.
status=0
SANTA_SOAK_TICKS="$ticks" SANTA_SOAK_SEED="$seed" ALSOFT_DRIVERS=null \
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 LSAN_OPTIONS=exitcode=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xvfb-run -a -s "-screen 0 1280x720x24" ./tests/test_release --gtest_filter='Soak.*' \
  >"$log" 2>&1 || status=$?
echo "soak: $ticks ticks in $(( $(date +%s) - start )) s, test exit status $status (log: $log)"
grep -E '^soak:|OK \]|FAILED \]|runtime error|ERROR: AddressSanitizer' "$log" || true
python3 "$top/tools/release/leaks.py" "$log" "$top" || status=1
exit "$status"
