#!/usr/bin/env bash
# Every disc's passages through the real program: two sweep discs in folders of their own, a
# passage stored on each (the program started on the disc, the passage stored, the window closed
# and the list saved with Yes). Then, in the second disc's window, "All Passages…" lists both,
# typing in its search narrows the list, and Enter on the first disc's passage puts that disc in
# and plays the passage from its start: the caption and the desktop's position agree. The
# command line lists the same two passages without a window.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"

mkdir -p "$E2E_TMP/first" "$E2E_TMP/second"
e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=12000\r\ndY=1350\r\n'
# Different lengths, so different disc ids: tracks of 4 s on the first, of 5 s on the second.
$LAB make-sweep-disc "$E2E_TMP/first" 12 3
$LAB make-sweep-disc "$E2E_TMP/second" 15 3

e2e_start_desktop
e2e_start_sound
e2e_start_bus

prop() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonewell --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"
}

# Starts the program on a disc, stores the whole disc captioned $2 and closes, saving with Yes.
store_on() {
  e2e_start_program "$1"
  e2e_wait_caption '^\[01\] 00:00$' 15
  xdotool windowactivate --sync "$E2E_WID"
  local compact
  compact=$(e2e_height)
  e2e_click_control EDIT
  e2e_wait_height_change "$compact"
  xdotool type --delay 20 "$2"
  xdotool key Return
  e2e_input_taken
  xdotool windowactivate --sync "$E2E_WID" key alt+F4
  e2e_answer_box y
  e2e_expect_exit "program did not exit after saving on $1"
}
store_on "$E2E_TMP/first/disc.cue" "alpha take"
store_on "$E2E_TMP/second/disc.cue" "beta take"


e2e_start_program "$E2E_TMP/second/disc.cue"
rm -f "$E2E_TMP/rec.json.ready"
# What the chosen passage sounds like, and the captions beside it.
$LAB record "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$E2E_WID" &
E2E_LAB_PID=$!
E2E_PIDS+=($E2E_LAB_PID)
e2e_wait_caption '^\[01\] 00:00$' 15
e2e_wait_bus_name org.mpris.MediaPlayer2.tonewell
e2e_wait_for "the recorder to start" 10 test -e "$E2E_TMP/rec.json.ready"
xdotool windowactivate --sync "$E2E_WID"

e2e_popup
xdotool key Down Down Down Down Down Down Down Return # All Passages…: the seventh line to choose
list=$(e2e_wait_window '^All Passages$')
e2e_wait_for "the passage list to take the keys" "$E2E_WAIT" eval '[[ "$(xdotool getactivewindow)" == "$list" ]]'
e2e_shot "$E2E_TMP/all.png"
# The search takes the keys in order: the Return after them chooses from what they left, the one
# passage of the first disc (its title is not known, so only its caption matches).
xdotool type --delay 30 "ALPHA"
e2e_shot "$E2E_TMP/searched.png"
chosen=$(date +%s.%N)
xdotool key Return
e2e_wait_for "the passage list to close" "$E2E_WAIT" eval '[[ -z "$(e2e_window_named "All Passages")" ]]'

# The first disc goes in (its track 1 is 4 s long, the second's 5 s) and plays the passage from
# its start mark: the caption and the desktop's position agree.
track1_us() { prop Metadata | grep -o "'mpris:length': <int64 [0-9]*" | grep -o '[0-9]*$'; }
first_in() { local len; len=$(track1_us); [[ -n "$len" && "$len" -ge 3800000 && "$len" -le 4200000 ]]; }
e2e_wait_for "the first disc in the window" 20 first_in
playing() { [[ "$(prop PlaybackStatus)" == *Playing* ]]; }
e2e_wait_for "the chosen passage to play" 10 playing
e2e_wait_caption '^\[01\] 00:0[0-3]$' 5
pos=$(prop Position | grep -o 'int64 [0-9-]*' | cut -d' ' -f2)
[[ "$pos" -ge 0 && "$pos" -le 4000000 ]] || e2e_fail "position $pos us is not near the passage's start"
# Heard: the first sound after the Return is the first disc at the passage's start mark (the
# start of its track 1), and it plays on from there.
sleep 2
heard_until=$(date +%s.%N)
kill -INT "$E2E_LAB_PID"
wait "$E2E_LAB_PID" || e2e_fail "the recorder failed"
plan=$(printf '{"key": %s, "to": %s, "track": 1}' "$chosen" "$heard_until")
out=$($LAB typed-check "$E2E_TMP/first" "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$plan") \
  || e2e_fail "the chosen passage was not heard from its start mark: $out"
echo "Chosen passage plays, heard from its start mark: $out"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
asked_or_gone() { e2e_box_up || ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }
e2e_wait_for "the window to close" "$E2E_WAIT" asked_or_gone
e2e_box_up && e2e_answer_box n
e2e_expect_exit "program did not exit"
# Without a window: both passages, one a line, six fields each.
listed=$("$TONEWELL" --list-passages)
[[ $(wc -l <<<"$listed") == 2 ]] || e2e_fail "--list-passages printed: $listed"
grep -q $'\t\\[01\\] 00:00.0\t.*\t\talpha take$' <<<"$listed" || e2e_fail "first disc's passage not listed: $listed"
grep -q $'\tbeta take$' <<<"$listed" || e2e_fail "second disc's passage not listed: $listed"
"$TONEWELL" --list-passages --json | python3 -c '
import json, sys
got = sorted(p["caption"] for p in json.load(sys.stdin))
sys.exit(0 if got == ["alpha take", "beta take"] else "JSON: %r" % got)' || e2e_fail "--list-passages --json"
echo "Command line: ok"
echo PASS
