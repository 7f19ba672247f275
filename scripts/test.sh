#!/usr/bin/env bash
# Builds randef with warnings as errors in a fresh build folder and runs every test in
# parallel. The build folder is build-test/ in the source tree, or $1 when given. To re-run
# the tests after a change without the fresh build: scripts/retest.sh. The sources' formatting
# is checked first (scripts/check-format.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDEF_WERROR=ON
bash "$root/scripts/check-format.sh"
bash "$root/scripts/retest.sh" "$build"
