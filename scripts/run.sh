#!/usr/bin/env bash
# Builds randef (in build/ of the source tree) and starts it; arguments go to the game, for
# example: bash scripts/run.sh --headless --scene Test --trace -
# Without arguments and without a display it plays a scripted battle headless instead, and
# says what it reached and where its picture and trace are (scripts/headless.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target randef
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "randef: no display (DISPLAY and WAYLAND_DISPLAY are not set): no window to open" >&2
  exec bash "$root/scripts/headless.sh" "$build/app/randef"
fi
exec "$build/app/randef" "$@"
