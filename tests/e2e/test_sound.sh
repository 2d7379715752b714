#!/usr/bin/env bash
# What the real program plays, as heard on a null sink: PLAY plays the disc from the start mark,
# a left click on the ruler jumps there, a typed track number plays that track, a right click
# plays the two seconds before the new end mark and pauses, LOOP repeats the stretch from the
# start mark to where it was pressed. What is heard is the disc at the position the program
# reports (asked over its media-player interface), and a jump leaves next to no silence between
# the old sound and the new. The disc is seeded noise, so every recorded stretch is found on it
# to the sample (support/soundlab.py).
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy
# Outer width 1200 px, so the ruler is wide: 1183 px of it for the 42-s disc.
printf '[Window]\r\nX=0\r\nY=0\r\ndX=18000\r\ndY=1350\r\n' >"$E2E_TMP/bin/tonewell.ini"
# Three tracks: 2.0-14.0 s, 14.0-28.0 s, 28.0-42.0 s of the disc.
$LAB make-disc "$E2E_TMP/disc" 12 14 14
DISC_MS=42000

e2e_start_desktop
e2e_start_sound
# A session bus of our own, for the position probe.
e2e_start_bus
e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15

# Ruler pixels from the layout (lib.sh): the disc time a click lands on, to the pixel.
outer=$(e2e_outer_width)
inner=$(e2e_ruler_width)
time_at() { echo $(( ($1 - 5) * DISC_MS / inner )); }              # disc time of a pixel
ruler_y=$(e2e_px $E2E_RULER_Y)

x1=$(e2e_ruler_x 20000 $DISC_MS) x2=$(e2e_ruler_x 30000 $DISC_MS) x3=$(e2e_ruler_x 10000 $DISC_MS)
t1=$(time_at "$x1") t2=$(time_at "$x2") t3=$(time_at "$x3")
echo "outer width $outer px; clicks at x $x1 $x2 $x3 = $t1 $t2 $t3 ms"

$LAB record "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$E2E_WID" &
E2E_LAB_PID=$!
E2E_PIDS+=($E2E_LAB_PID)
for _ in $(seq 100); do [[ -e "$E2E_TMP/rec.json.ready" ]] && break; sleep 0.1; done
[[ -e "$E2E_TMP/rec.json.ready" ]] || e2e_fail "the recorder did not start"
# The sleeps below are the spans the recording is made of: each step is heard for that long.
sleep 2.5                               # silence before PLAY
e2e_click_control PLAY                  # PLAY from the start of track 1
sleep 4.5
e2e_click "$x1" $ruler_y 1              # play from t1
sleep 4.5
xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
xdotool key --clearmodifiers 2          # track 2: no two-digit number on this disc starts with 2
sleep 3.5
e2e_click "$x2" $ruler_y 3              # end mark at t2: plays t2 - 2 s .. t2, pauses
e2e_wait_caption ' - Paused$' 5
sleep 2                                 # paused: silence
e2e_click "$x3" $ruler_y 1              # play from t3 ...
sleep 2.5
e2e_click_control LOOP                  # ... and loop from t3 to here
e2e_wait_caption ' - Looping$' 2
sleep 6                                 # the loop, heard over and over
kill -INT "$E2E_LAB_PID"
wait "$E2E_LAB_PID" || e2e_fail "the recorder failed"

$LAB analyse "$E2E_TMP/disc" "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" >"$E2E_TMP/analysis.json"
[[ -n "${E2E_SOUND_KEEP:-}" ]] && cp "$E2E_TMP/analysis.json" "$E2E_SOUND_KEEP"
$LAB check "$E2E_TMP/analysis.json" "$t1" "$t2" "$t3" || e2e_fail "what was heard is not what was asked for"
echo PASS
