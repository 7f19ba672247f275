#!/usr/bin/env bash
# Builds randef with warnings as errors in a fresh build folder and runs every test in
# parallel. The build folder is build-test/ in the source tree, or $1 when given. To re-run
# the tests after a change without the fresh build: scripts/retest.sh. The sources' formatting
# is checked first (scripts/check-format.sh). Then the sanitizer build (scripts/sanitize.sh, in
# build-sanitize/ or $2: every test and long headless games under AddressSanitizer and
# UndefinedBehaviorSanitizer) and a short run of every fuzz target in it (scripts/fuzz.sh, 20 s
# each); any report fails the command. RANDEF_JOBS sets how many jobs build and test at once
# (the processor count by default).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
sanitizeBuild="${2:-$root/build-sanitize}"

bash "$root/scripts/setup.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDEF_WERROR=ON
bash "$root/scripts/check-format.sh"
bash "$root/scripts/retest.sh" "$build"
bash "$root/scripts/sanitize.sh" "$sanitizeBuild"
bash "$root/scripts/fuzz.sh" -b "$sanitizeBuild"
