#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-rel) and runs them pinned to one core.
# usage: scripts/bench.sh [CORE]   (default core 0); extra benchmark flags via BENCH_FLAGS
set -euo pipefail
cd "$(dirname "$0")/.."
core="${1:-0}"
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DRANDEF_BENCH=ON >/dev/null
cmake --build build-rel -j 6 --target engine_frame_bench battle_frame_bench draw_bench game_bench
for b in engine_frame_bench battle_frame_bench draw_bench game_bench; do
  taskset -c "$core" "build-rel/bench/$b" ${BENCH_FLAGS:-}
done
