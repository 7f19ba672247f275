#!/usr/bin/env bash
# Builds randef (in build/ of the source tree) and starts it; arguments go to the game, for
# example: bash scripts/run.sh --headless --scene Test --trace -
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target randef
exec "$build/app/randef" "$@"
