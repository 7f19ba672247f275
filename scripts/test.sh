#!/usr/bin/env bash
# Builds randef with warnings as errors in a fresh build folder and runs every test in
# parallel. The build folder is build-test/ in the source tree, or $1 when given. To re-run
# the tests after a change without the fresh build: scripts/retest.sh. Then every test and
# long games under the sanitizers (scripts/sanitize.sh) and a short run of each fuzz target
# (scripts/fuzz.sh), in the same folder's name followed by -sanitize.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDEF_WERROR=ON
bash "$root/scripts/retest.sh" "$build"
bash "$root/scripts/sanitize.sh" "$build-sanitize"
bash "$root/scripts/fuzz.sh" -b "$build-sanitize" -t 20
