#!/usr/bin/env bash
# Looping from the desktop, on a private session bus: a controller (gdbus, and playerctl as a
# user would type it) reads LoopStatus and sets it. Track loops the track that plays, the last
# one too, where the drive stops at the disc's end; None ends the loop and the passage plays out
# to its end mark; Playlist loops the whole disc. The caption shows each, listeners hear each
# change, and a word the interface does not have is refused.
# The disc: three tracks of 3 s, at 0, 3000 and 6000 ms, length 9000.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

command -v playerctl >/dev/null || e2e_fail "playerctl is not installed (scripts/install-deps.sh --test)"

e2e_own_copy
mkdir -p "$E2E_TMP/disc"
sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/disc/disc.wav" synth 9 sine 440 vol 0.05
printf 'FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n  TRACK 03 AUDIO\n    INDEX 01 00:06:00\n' \
  >"$E2E_TMP/disc/disc.cue"

e2e_start_desktop
e2e_start_sound
e2e_start_bus

service=org.mpris.MediaPlayer2.tonewell
call() { gdbus call --session --dest "$service" --object-path /org/mpris/MediaPlayer2 --method "$@"; }
get_loop() { call org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player LoopStatus; }
set_loop() { call org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player LoopStatus "$1"; }
pctl() { playerctl --player=tonewell "$@"; }
expect() { # expect WHAT ACTUAL REGEX
  [[ "$2" =~ $3 ]] || e2e_fail "$1: '$2' does not match '$3'"
  echo "ok: $1"
}

gdbus monitor --session --dest "$service" >"$E2E_TMP/monitor.log" 2>&1 &
E2E_PIDS+=($!)

e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
e2e_wait_bus_name "$service"

expect "gdbus reads no loop" "$(get_loop)" "^\(<'None'>,\)$"
expect "playerctl reads no loop" "$(pctl loop)" '^None$'

# Track, from gdbus, while track 2 plays: it plays from the track's start, looping, and goes
# round within it.
pctl play
e2e_wait_caption '^\[01\] 00:0[0-9]$' 10
pctl next
e2e_wait_caption '^\[02\] 00:0[0-9]$' 10
set_loop "<'Track'>" >/dev/null
e2e_wait_caption '^\[02\] 00:0[0-1] - Looping$' 5
expect "gdbus reads the loop" "$(get_loop)" "^\(<'Track'>,\)$"
expect "playerctl reads the loop" "$(pctl loop)" '^Track$'
e2e_wait_caption '^\[02\] 00:02 - Looping$' 10
e2e_wait_caption '^\[02\] 00:00 - Looping$' 10 # only once it has gone round
echo "ok: track 2 went round"

# A word the interface does not have, or one spelled otherwise, is refused and the loop stays.
for word in Forever track ""; do
  reply=$(set_loop "<'$word'>" 2>&1 || true)
  [[ $reply == *org.freedesktop.DBus.Error.InvalidArgs* ]] || e2e_fail "LoopStatus '$word' was not refused: $reply"
  echo "ok: LoopStatus '$word' refused"
done
expect "the loop stays" "$(get_loop)" "^\(<'Track'>,\)$"
expect "the loop stays in the caption" "$(e2e_caption)" '^\[0[23]\] 00:0[0-3] - Looping$'

# None, from playerctl: the loop ends where it is, without a jump, and the passage plays out to
# its end mark, the end of track 2, and pauses.
pctl loop None
e2e_wait_caption '^\[0[23]\] 00:0[0-3]$' 5
expect "playerctl reads the loop ended" "$(pctl loop)" '^None$'
e2e_wait_caption '^\[0[23]\] 00:0[0-3] - Paused$' 10
echo "ok: the passage played out to its end"

# Track, from playerctl, while paused in the last track: it loops that track, and goes round at
# the disc's end, where the drive stops.
pctl play
e2e_wait_caption '^\[03\] 00:0[0-3]$' 10
pctl pause
e2e_wait_caption '^\[03\] 00:0[0-3] - Paused$' 5
pctl loop Track
e2e_wait_caption '^\[03\] 00:0[0-1] - Looping$' 5
expect "playerctl reads the loop again" "$(pctl loop)" '^Track$'
e2e_wait_caption '^\[03\] 00:02 - Looping$' 10
e2e_wait_caption '^\[03\] 00:00 - Looping$' 10
echo "ok: the last track went round at the disc's end"

# Playlist: the whole disc, from track 1, round again from its end.
pctl loop Playlist
e2e_wait_caption '^\[01\] 00:0[0-1] - Looping$' 5
expect "the whole disc loops as a passage" "$(get_loop)" "^\(<'Track'>,\)$"
e2e_wait_caption '^\[03\] 00:02 - Looping$' 15
e2e_wait_caption '^\[01\] 00:0[0-1] - Looping$' 10
echo "ok: the disc went round"

# Listeners heard the loop begin and end without asking.
heard() { grep -q "'LoopStatus': <'$1'>" "$E2E_TMP/monitor.log"; }
e2e_wait_for "the monitor to hear the loop" "$E2E_WAIT" heard Track
heard None || e2e_fail "no PropertiesChanged for the loop's end: $(cat "$E2E_TMP/monitor.log")"
changes=$(grep -c "'LoopStatus'" "$E2E_TMP/monitor.log" || true)
echo "LoopStatus announcements: $changes"
# Track, None, Track: Playlist on a loop already running changes nothing a controller reads.
(( changes == 3 )) || e2e_fail "LoopStatus announced $changes times, want 3: $(grep "'LoopStatus'" "$E2E_TMP/monitor.log")"

player_pid=$E2E_PROGRAM_PID
call org.mpris.MediaPlayer2.Quit >/dev/null
e2e_wait_gone "$player_pid" "the program to quit"
echo PASS
