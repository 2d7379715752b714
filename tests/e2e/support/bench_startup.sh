#!/usr/bin/env bash
# From exec to the first caption that shows where the disc stands ("[01] 00:00"), COUNT times:
# each run starts the program on DISC under lib.sh's desktop and sound server and polls the
# window titles (xdotool, a few ms a look) until that caption is up, then closes it. Prints one
# time in ms a line.
#   bench_startup.sh TONEWELL DISC [COUNT]
TONEWELL=$1 DISC=$2 COUNT=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
mkdir -p "$E2E_TMP/bin"
cp "$TONEWELL" "$E2E_TMP/bin/"
printf '[Window]\r\nX=0\r\nY=0\r\ndX=9000\r\ndY=1350\r\n' >"$E2E_TMP/bin/tonewell.ini"
e2e_start_desktop
e2e_start_sound
for _ in $(seq "$COUNT"); do
  start=$(date +%s%N)
  "$E2E_TMP/bin/tonewell" "$DISC" >/dev/null 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 2000); do
    wid=$(xdotool search --pid "$pid" --name '^\[01\] 00:00$' 2>/dev/null | head -n1 || true)
    [[ -n "$wid" ]] && break
  done
  end=$(date +%s%N)
  [[ -n "$wid" ]] || e2e_fail "no caption"
  echo $(((end - start) / 1000000))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 0.5
done
