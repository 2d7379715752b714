#!/usr/bin/env bash
# One run of the playing benchmark: PLAYER (tonewell PATH, or mpv) plays DISC.cue for SECONDS into
# the default sound output, under /usr/bin/time -v, whose report goes to TIME_FILE. Needs the
# desktop and sound server of ../lib.sh already running (DISPLAY, PULSE_RUNTIME_PATH exported).
#   bench_play.sh tonewell PATH DISC.cue SECONDS TIME_FILE
#   bench_play.sh mpv DISC.cue SECONDS TIME_FILE
# SPEED=75 (percent) plays at that speed: ToneWell's [ and ] keys before PLAY, mpv's --speed.
set -euo pipefail
speed=${SPEED:-100}
case $1 in
tonewell)
  program=$2 disc=$3 secs=$4 report=$5
  dir=$(mktemp -d /tmp/tonewell-bench.XXXXXX)
  cp "$program" "$dir/"   # its own directory, so it keeps its settings there
  printf '[Window]\r\nX=0\r\nY=0\r\ndX=9000\r\ndY=1350\r\n' >"$dir/tonewell.ini"
  /usr/bin/time -v -o "$report" "$dir/tonewell" "$disc" >/dev/null 2>"$dir/err" &
  timer=$!
  wid=
  for _ in $(seq 150); do
    pid=$(pgrep -P "$timer" || true)
    [[ -n "$pid" ]] && wid=$(xdotool search --pid "$pid" --onlyvisible --name '^\[01\] 00:00$' 2>/dev/null | head -n1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || { echo "bench_play: no window: $(cat "$dir/err"; grep -E "Exit|signal" "$report")" >&2; exit 1; }
  stopped='[01] 00:00'
  if [[ $speed != 100 ]]; then
    stopped="[01] 00:00 · ${speed}%"
    key=bracketright
    (( speed < 100 )) && key=bracketleft
    for _ in $(seq 15); do
      [[ "$(xdotool getwindowname "$wid")" == "$stopped" ]] && break
      xdotool windowactivate --sync "$wid" 2>/dev/null || true
      xdotool key "$key"
      sleep 0.5
    done
    [[ "$(xdotool getwindowname "$wid")" == "$stopped" ]] || { echo "bench_play: speed $speed not reached" >&2; exit 1; }
  fi
  # PLAY is cell 0 of the transport strip, whose right edge is the ruler's (outer width - 15 px).
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # A press that comes before the window takes input is lost: press again until it plays.
  for _ in $(seq 20); do
    xdotool mousemove --window "$wid" $((WIDTH - 248 + 17)) 45 click 1
    sleep 1.5
    [[ "$(xdotool getwindowname "$wid")" != "$stopped" ]] && break
  done
  [[ "$(xdotool getwindowname "$wid")" != "$stopped" ]] || { echo "bench_play: PLAY did not play" >&2; exit 1; }
  sleep "$((secs - 2)).5"  # PLAY was checked 1.5 s after the press: secs of play in all
  # Alt+F4 to the desktop, not to the window: sent to the window, the keys' release fails once
  # the window has gone, and Alt stays held down for whatever runs next.
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool keydown alt key F4 keyup alt
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$timer" || true
  rm -rf "$dir"
  ;;
mpv)
  disc=$2 secs=$3 report=$4
  rate=$(awk -v p="$speed" 'BEGIN { printf "%.2f", p / 100 }')
  end=$(awk -v s="$secs" -v p="$speed" 'BEGIN { printf "%.3f", s * p / 100 }')
  /usr/bin/time -v -o "$report" mpv --no-config --no-video --really-quiet --ao=pulse --speed="$rate" \
    --end="$end" "$disc"
  ;;
*)
  echo "usage: see the head of $0" >&2; exit 2 ;;
esac
