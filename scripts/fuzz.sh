#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ (libFuzzer, built with the sanitizers) for a fixed time each,
# several at once, starting from the seeds in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-b BUILD] [TARGET...]
#
# SECONDS per target (20 by default), JOBS targets at once (the processor count by default),
# BUILD the build folder of scripts/sanitize.sh (build-sanitize/ by default; configured and
# built there when it has no fuzz targets yet). TARGET names (script, prefs, ...) pick some;
# all by default. New inputs go to BUILD/fuzz-runs/<target>/corpus, crashes to
# BUILD/fuzz-runs/<target>/crash-*; a crash fails the run (exit 1). A crash worth keeping becomes
# a file of fuzz/corpus/<target>/ once it is mended.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=20
jobs="${RANDEF_JOBS:-$(nproc)}"
build="$root/build-sanitize"
while getopts "t:j:b:" opt; do
  case "$opt" in
    t) seconds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) echo "usage: scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-b BUILD] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRANDEF_WERROR=ON -DRANDEF_SANITIZE=ON -DRANDEF_FUZZ=ON
fi
names=()
for t in "${targets[@]}"; do names+=("fuzz_$t"); done
cmake --build "$build" -j "$jobs" --target "${names[@]}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"

# One target: its own corpus folder (the seeds are read, never written), its log, and one line
# with its executions at the end.
run() {
  local t="$1" dir="$build/fuzz-runs/$1" len
  mkdir -p "$dir/corpus"
  # Inputs up to 8 kB, or as long as the longest seed (the content tables are whole files).
  len="$(find "$root/fuzz/corpus/$t" -type f -printf '%s\n' | sort -n | tail -n 1)"
  len=$((${len:-0} > 8192 ? len : 8192))
  if (cd "$dir" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -max_len="$len" -print_final_stats=1 -artifact_prefix="$dir/" \
        "$dir/corpus" "$root/fuzz/corpus/$t" >"$dir/log" 2>&1); then
    echo "fuzz: $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" |
      grep -o '[0-9]*$') runs in ${seconds} s, nothing found"
  else
    echo "fuzz: $t FAILED (log: $dir/log):" >&2
    grep -A 30 -m1 -E "ERROR|runtime error|deadly signal|Test unit written" "$dir/log" >&2 || tail -n 30 "$dir/log" >&2
    return 1
  fi
}

status=0
running=0
for t in "${targets[@]}"; do
  if [ ! -f "$root/fuzz/$t.cpp" ]; then
    echo "fuzz: no target named $t" >&2
    exit 2
  fi
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
