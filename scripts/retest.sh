#!/usr/bin/env bash
# Builds what changed and runs every test again, in build-test/ of the source tree (or $1):
# the quick re-run while developing. scripts/test.sh makes that folder afresh first.
# Without a display the tests run under a virtual one (xvfb-run), so the window's test runs
# too; without xvfb-run it skips.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
jobs="${RANDEF_JOBS:-$(nproc)}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDEF_WERROR=ON
fi
cmake --build "$build" -j "$jobs"
display=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  else
    echo "randef: no display and no xvfb-run (Debian: xvfb): the window's test skips" >&2
  fi
fi
"${display[@]}" ctest --test-dir "$build" -j "$jobs" --output-on-failure
