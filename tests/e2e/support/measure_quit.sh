#!/usr/bin/env bash
# How long the real program stays alive after its window is closed: COUNT runs, each a fresh
# start that plays DISC (the demo disc when empty) for a few seconds into the private sound
# server and is then closed with Alt+F4; prints, per run, the time from the key to the end of
# the process (polled every 10 ms; a run that has not ended after 20 s is reported as such).
#   measure_quit.sh TONEWELL [COUNT] [DISC]
TONEWELL_BUILT=$1 COUNT=${2:-10} DISC=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"

e2e_start_desktop
e2e_start_sound
mkdir -p "$E2E_TMP/bin"
cp "$TONEWELL_BUILT" "$E2E_TMP/bin/"
TONEWELL="$E2E_TMP/bin/tonewell"
printf '[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\n' >"$E2E_TMP/bin/tonewell.ini"
for run in $(seq "$COUNT"); do
  if [[ -n "$DISC" ]]; then e2e_start_program "$DISC"; else e2e_start_program; fi
  e2e_wait_caption '^\[01\] 00:0' 15
  e2e_click 300 15 1 # the ruler's middle: plays from there
  sleep 3
  xdotool windowactivate --sync "$E2E_WID"
  t0=$(date +%s%N)
  xdotool keydown alt key F4 keyup alt
  ended=""
  for _ in $(seq 2000); do
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || { ended=$(date +%s%N); break; }
    sleep 0.01
  done
  if [[ -n "$ended" ]]; then
    echo "run $run: $(((ended - t0) / 1000000)) ms"
  else
    echo "run $run: still running after 20 s"
    kill -9 "$E2E_PROGRAM_PID" 2>/dev/null || true
  fi
done
