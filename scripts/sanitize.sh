#!/usr/bin/env bash
# Builds randef and its fuzz targets with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang 14; no recovery: the first report ends the program with an error) in a fresh build
# folder, build-sanitize/ in the source tree or $1, then runs every test under them and
# plays long headless games with the executable: stage 0 (two seeds) and stage 40, each by a
# scripted player (taps: the draft, summons, every waiting champion put on a slot) to the
# stage's end. Nothing of the product is suppressed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-sanitize}"
jobs="${RANDEF_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"

bash "$root/scripts/setup.sh"
rm -rf "$build"
CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDEF_WERROR=ON \
  -DRANDEF_SANITIZE=ON -DRANDEF_FUZZ=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
# CTest runs each test alone; each test program is also run whole once, where one test's
# replaced allocation functions or leftovers meet the others.
# At most `jobs` programs at once; `settle` waits for them all. A failure sets `status`.
status=0
running=0
limit() {
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
}
settle() {
  while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
}
for t in "$build"/tests/*_tests; do
  limit
  "$t" --gtest_brief=1 >"$t.whole.log" 2>&1 &
  running=$((running + 1))
done
settle
if [ "$status" -ne 0 ]; then
  echo "sanitize: a test program failed when run whole:" >&2
  grep -l -E "ERROR|FAILED|runtime error" "$build"/tests/*.whole.log | while read -r log; do
    echo "--- $log" >&2
    grep -m1 -A 20 -E "ERROR|FAILED|runtime error" "$log" >&2
  done
  exit 1
fi

# The player's input script for `frames` frames: the draft's first two cards of each panel,
# the start, then every 60 frames a summon and each of the seven waiting places tapped and
# put on the next of the 24 slots in turn (screen pixels, as in tests/input/battle_script.txt).
player_script() {
  local frames="$1" f=50 slot=0 w i
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "$((2 + 3 * i)) tap $((i % 2 ? 278 : 114)) 640"; done
  echo "32 tap 360 838"
  while [ "$f" -lt "$frames" ]; do
    echo "$f tap 110 1050"
    for w in 0 1 2 3 4 5 6; do
      echo "$((f + 4 + 8 * w)) tap $((120 + 80 * w)) 956"
      echo "$((f + 8 + 8 * w)) tap $((160 + 80 * (slot % 6))) $((520 + 80 * (slot / 6)))"
      slot=$(((slot + 1) % 24))
    done
    f=$((f + 60))
  done
}

# One game: `scene` at `seed` for at most `frames` frames. It must exit 0 with no sanitizer
# report, and its trace must show the stage's end (the clear or the game-over menu).
games="$build/games"
mkdir -p "$games"
play() {
  local scene="$1" seed="$2" frames="$3" name="$1-seed$2"
  player_script "$frames" >"$games/$name.script"
  if ! "$build/app/randef" --headless --scene "$scene" --seed "$seed" --frames "$frames" \
       --script "$games/$name.script" --data "$games/$name.data" --trace "$games/$name.jsonl" \
       >"$games/$name.out" 2>"$games/$name.err"; then
    echo "sanitize: the game $name failed:" >&2
    tail -n 40 "$games/$name.err" >&2
    return 1
  fi
  # A button of the clear or game-over menu flashes only once that menu shows.
  if ! grep -qE '"obj":"(clear|gameOver)[A-Za-z]*","state":"Flash"' "$games/$name.jsonl"; then
    echo "sanitize: the game $name did not reach the stage's end in $frames frames" >&2
    return 1
  fi
  echo "sanitize: the game $name played to the stage's end"
}
for game in "Ingame0 1 90000" "Ingame0 2 90000" "Ingame40 1 120000"; do
  limit
  # shellcheck disable=SC2086
  play $game &
  running=$((running + 1))
done
settle
exit "$status"
