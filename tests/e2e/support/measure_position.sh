#!/usr/bin/env bash
# Bounds the audible-position error of the real program (heard position - the position it
# reports) from many caption changes: COUNT left clicks on the ruler at spread-out times, each
# followed by 2.4 s of play. Every click starts play at a fresh phase against the 200-ms status
# passes, so the intervals the caption changes allow narrow down to the error.
#   measure_position.sh TONEWELL [COUNT] [OUT.json]     prints the bound as JSON
TONEWELL=$1 COUNT=${2:-25} OUT=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
LAB="python3 $here/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=18000\r\ndY=1350\r\n'
$LAB make-disc "$E2E_TMP/disc" 12 14 14
DISC_MS=42000

e2e_start_desktop
e2e_start_sound
e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
eval "$(xdotool getwindowgeometry --shell "$E2E_WID")"
IFS=', ' read -r fl fr _ _ <<<"$(xprop -id "$E2E_WID" _NET_FRAME_EXTENTS | sed 's/.*= //')"
inner=$((WIDTH + fl + fr - 17))

$LAB record "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$E2E_WID" &
E2E_LAB_PID=$!
E2E_PIDS+=($E2E_LAB_PID)
for _ in $(seq 100); do [[ -e "$E2E_TMP/rec.json.ready" ]] && break; sleep 0.1; done
sleep 0.5
for n in $(seq "$COUNT"); do
  t=$(( 2500 + (n * 7919) % 36000 ))     # spread over the disc, clear of its end
  e2e_click $((5 + t * inner / DISC_MS)) 15 1
  sleep 2.4
done
pactl list sinks | grep -m1 "Latency:" >&2
kill -INT "$E2E_LAB_PID"
wait "$E2E_LAB_PID"
$LAB analyse "$E2E_TMP/disc" "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" >"$E2E_TMP/analysis.json"
[[ -n "$OUT" ]] && cp "$E2E_TMP/analysis.json" "$OUT"
$LAB error "$E2E_TMP/analysis.json"
