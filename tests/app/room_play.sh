#!/usr/bin/env bash
# Two headless games play through a real room server: randef-room on 127.0.0.1 (port 0: it
# picks one and prints it), the host started first, the joiner once the host has its room
# (two joins at once would each make a room). Both draft, summon and place two champions on
# their own half (tests/app/room/*.txt), play two levels at six times real time; the joiner
# quits and the host is sent to the main menu. The traces must show each player's half, the
# relay's calls on both, and each other's champions.
#
# Usage: room_play.sh RANDEF RANDEF_ROOM
set -euo pipefail
randef=$(realpath "$1")
server=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/randef-room-play.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${failed:-}" ]; then echo "room_play: the run's files are kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
cd "$work"  # whatever the games write lands here
fail() {
  failed=1
  echo "room_play: $*" >&2
  for f in server.log host.err joiner.err; do
    [ -f "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }
  done
  exit 1
}
# Waits up to $2 tenths of a second for the pattern $3 in the file $1.
await() {
  for _ in $(seq "$2"); do
    grep -q -- "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

"$server" --host 127.0.0.1 --port 0 >"$work/server.log" 2>&1 &
pids+=($!)
await "$work/server.log" 50 "listening on" || fail "the room server did not start"
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
[ -n "$port" ] || fail "no port in the server's line"

game() {  # NAME: one headless game in the two-player battle
  "$randef" --headless --scene Ingame1000 --room "127.0.0.1:$port" --pace 6 --verbose \
    --data "$work/$1-data" --script "$here/room/$1.txt" --trace "$work/$1.jsonl" \
    >"$work/$1.out" 2>"$work/$1.err"
}
game host &
host=$!
pids+=("$host")
await "$work/host.err" 100 "방 생성 성공" || fail "the host made no room"
game joiner || fail "the joiner's run failed"
wait "$host" || fail "the host's run failed"

count() { grep -c -- "$2" "$work/$1.jsonl" || true; }
expect() {  # NAME PATTERN AT-LEAST WHAT
  local n
  n=$(count "$1" "$2")
  [ "$n" -ge "$3" ] || fail "$1: $4 ($n of at least $3)"
}
# The halves.
expect host '"obj":"playerText","text":"1P"' 1 "the host's half"
expect joiner '"obj":"playerText","text":"2P"' 1 "the joiner's half"
# The relay: two levels' events on both.
for who in host joiner; do
  for call in LevelStart AfterCount ReportScore RoundGold; do
    expect "$who" "\"obj\":\"Carrier\",\"method\":\"$call\"" 2 "the relay's $call"
  done
  expect "$who" '"obj":"Carrier","method":"SelectedSkin"' 2 "both skins"
  # Each placed its two champions, and saw the other's placing too.
  expect "$who" '"text":"챔피언을 배치했습니다."' 2 "its own champions placed"
  expect "$who" '"e":"create","id":[0-9]*,"obj":"BronzeAssignText"' 4 "both players' placing"
  # Its two champions and the other's two.
  kinds=$(grep -o '"champion": "[A-Za-z]*"' "$here/../../content/champions.json" |
    sed 's/.*: "\(.*\)"/\1/' | paste -sd'|')
  n=$(grep -Ec "\"e\":\"create\",\"id\":[0-9]+,\"obj\":\"($kinds)\"" "$work/$who.jsonl" || true)
  [ "$n" -ge 4 ] || fail "$who: each other's champions ($n of at least 4)"
done
# The joiner quit; the host was told and sent to the main menu, which it reached: the last
# scene it loaded.
grep -q "플레이어 나감" "$work/host.err" || fail "the host did not see the joiner leave"
grep -q "load MainMenu" "$work/host.err" || fail "the host did not ask for the main menu"
last=$(grep -o '"e":"scene","name":"[^"]*"' "$work/host.jsonl" | tail -n 1)
[ "$last" = '"e":"scene","name":"MainMenu"' ] || fail "the host did not reach the main menu ($last)"
expect host '"text":"다른 플레이어가 종료했습니다."' 1 "the notice of the joiner's leaving"
echo "room_play: two games played two levels through randef-room on port $port"
