#!/usr/bin/env bash
# Practice speed through the real program and the null sink: 75 % chosen from the popup menu's
# Speed submenu plays a steady tone at its own pitch, the caption says so and goes on at 0.75 s
# of disc a second, and the breaks in the tone are heard where the program says the disc is
# (asked over its media-player interface). Back at normal speed with the \ key, the caption is
# the plain one again and what is heard is the disc's own samples, to the sample.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=12000\r\ndY=1350\r\n'
$LAB make-tone-disc "$E2E_TMP/disc" 40

e2e_start_desktop
e2e_start_sound
e2e_start_bus
e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15

# The popup menu from the free surface between the two strips; the Speed submenu is its eighth
# line to choose from the top, and its fourth step is 75 %.
e2e_popup
menu_up=$(e2e_program_windows)
xdotool key Down Down Down Down Down Down Down Down Right
e2e_wait_for "the Speed submenu" "$E2E_WAIT" e2e_new_window_since "$menu_up"
e2e_shot "$E2E_TMP/menu.png"
[[ -n "${E2E_SHOTS:-}" ]] && cp "$E2E_TMP/menu.png" "$E2E_SHOTS/speed-menu.png"
xdotool key Down Down Down Return
e2e_wait_caption '^\[01\] 00:00 · 75%$' 5

$LAB record "$E2E_TMP/slow.raw" "$E2E_TMP/slow.json" "$E2E_WID" &
E2E_LAB_PID=$!
E2E_PIDS+=($E2E_LAB_PID)
for _ in $(seq 100); do [[ -e "$E2E_TMP/slow.json.ready" ]] && break; sleep 0.1; done
[[ -e "$E2E_TMP/slow.json.ready" ]] || e2e_fail "the recorder did not start"
sleep 1                             # recorded: silence before PLAY
e2e_click_control PLAY
sleep 9                             # recorded: nine seconds at 75 %
e2e_caption | grep -q ' · 75%$' || e2e_fail "caption '$(e2e_caption)' does not say 75 %"
kill -INT "$E2E_LAB_PID"
wait "$E2E_LAB_PID" || true
$LAB speed-check "$E2E_TMP/disc" "$E2E_TMP/slow.raw" "$E2E_TMP/slow.json" 75 || e2e_fail "at 75 %"

# Back to normal with the key, while playing: the caption is the plain one again.
xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
xdotool key --clearmodifiers backslash
e2e_wait_caption '^\[01\] [0-9][0-9]:[0-9][0-9]$' 5
sleep 0.5 # the sound queued at 75 % plays out before the recording at normal speed starts
$LAB record "$E2E_TMP/normal.raw" "$E2E_TMP/normal.json" "$E2E_WID" &
E2E_LAB_PID=$!
E2E_PIDS+=($E2E_LAB_PID)
for _ in $(seq 100); do [[ -e "$E2E_TMP/normal.json.ready" ]] && break; sleep 0.1; done
sleep 4 # recorded: four seconds at normal speed
kill -INT "$E2E_LAB_PID"
wait "$E2E_LAB_PID" || true
$LAB exact-check "$E2E_TMP/disc" "$E2E_TMP/normal.raw" || e2e_fail "at normal speed the disc was not heard as it is"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
e2e_expect_exit "program did not exit on close"
grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$E2E_TMP/program.err" \
  && e2e_fail "sanitizer report: $(head -c 3000 "$E2E_TMP/program.err")"
echo PASS
