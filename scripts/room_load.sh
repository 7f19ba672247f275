#!/usr/bin/env bash
# The room server's load run, by hand, on 127.0.0.1 only: starts build/app/randef-room on a
# free port, runs build/bench/room_load against it (1,000 rooms of two clients for 10 s unless
# told otherwise: room_load's options pass through) and prints the server's memory.
# Needs a build with -DRANDEF_BENCH=ON.
set -euo pipefail
build=${BUILD:-build}
out=$(mktemp)
"$build/app/randef-room" --port 0 >"$out" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 100); do
  grep -q listening "$out" && break
  sleep 0.05
done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "room_load.sh: the server did not start" >&2; exit 1; }
echo "room_load.sh: server memory before: $(grep VmRSS /proc/$server/status)"
timeout 120 "$build/bench/room_load" --port "$port" "$@" &
load=$!
sleep "${PEAK_AFTER:-8}"
echo "room_load.sh: server memory under load: $(grep VmRSS /proc/$server/status)"
wait "$load"
