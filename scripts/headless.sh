#!/usr/bin/env bash
# Plays the battle of tests/input/battle_script.txt headless with the game BINARY (a few
# seconds), writes its last picture and its trace into OUTDIR (default: build/headless/ in the
# source tree) and says what the battle reached. scripts/run.sh does this on a machine without
# a display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:?usage: headless.sh BINARY [OUTDIR]}"
out="${2:-$root/build/headless}"
script="$root/tests/input/battle_script.txt"

mkdir -p "$out"
out="$(cd "$out" && pwd)"
cd "$out"  # the script's screenshot is written to the current folder
echo "randef: playing the battle of $script headless"
"$bin" --headless --summary --scene Ingame0 --script "$script" --trace "$out/trace.jsonl"
echo "randef: the last picture is $out/battle.png, the trace $out/trace.jsonl"
