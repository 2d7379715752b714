#!/usr/bin/env bash
# The program as a desktop media player: on a private session bus, a controller drives it
# through the MPRIS interface exactly as the buttons would (the caption shows the result), reads
# back what plays, and quits it. Without any session bus the program runs as before, silently.
# The demo disc: tracks at 2000, 30000, 64000 and 88000 ms, length 119000.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

e2e_start_desktop
e2e_start_sound

# A session bus of our own, gone with the test.
e2e_start_bus

service=org.mpris.MediaPlayer2.tonewell
call() { gdbus call --session --dest "$service" --object-path /org/mpris/MediaPlayer2 --method "$@"; }
player() { call "org.mpris.MediaPlayer2.Player.$1" "${@:2}"; }
prop() { call org.freedesktop.DBus.Properties.Get "$1" "$2"; }
expect() { # expect WHAT ACTUAL REGEX
  [[ "$2" =~ $3 ]] || e2e_fail "$1: '$2' does not match '$3'"
  echo "ok: $1"
}

gdbus monitor --session --dest "$service" >"$E2E_TMP/monitor.log" 2>&1 &
E2E_PIDS+=($!)

e2e_start_program
e2e_wait_caption '^\[01\] 00:00$' 15
owned=false
for _ in $(seq 50); do
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$service" | grep -q true && { owned=true; break; }
  sleep 0.1
done
$owned || e2e_fail "$service never appeared on the bus: $(cat "$E2E_TMP/program.err")"

root=$(call org.freedesktop.DBus.Properties.GetAll org.mpris.MediaPlayer2)
expect "root" "$root" "'Identity': <'ToneWell'>"
expect "root" "$root" "'DesktopEntry': <'io.github.tonewell.ToneWell'>"
expect "root" "$root" "'CanQuit': <true>"
expect "root" "$root" "'HasTrackList': <false>"
expect "stopped at start" "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" "<'Stopped'>"
expect "disc loaded" "$(prop org.mpris.MediaPlayer2.Player CanPlay)" "<true>"

# A property takes a value of its own D-Bus type only, as a controller sends it: anything else is
# refused with InvalidArgs and leaves it as it was; a double goes in.
refused() { # refused PROPERTY VALUE
  local reply
  reply=$(call org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player "$1" "$2" 2>&1 || true)
  [[ $reply == *org.freedesktop.DBus.Error.InvalidArgs* ]] || e2e_fail "Set $1 $2 was not refused with InvalidArgs: $reply"
  echo "ok: Set $1 $2 refused"
}
refused Rate "<'fast'>"
refused Volume "<'loud'>"
refused Rate "<int32 2>"
expect "rate kept" "$(prop org.mpris.MediaPlayer2.Player Rate)" "^\(<1\.0>,\)$"
expect "volume kept" "$(prop org.mpris.MediaPlayer2.Player Volume)" "^\(<1\.0>,\)$"
call org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Volume "<0.5>" >/dev/null
expect "volume set" "$(prop org.mpris.MediaPlayer2.Player Volume)" "^\(<0\.5>,\)$"
call org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Volume "<1.0>" >/dev/null
intro=$(gdbus introspect --session --dest "$service" --object-path /org/mpris/MediaPlayer2)
expect "introspection" "$intro" "readwrite d Rate = 1\.0;"
expect "introspection" "$intro" "readwrite d Volume = 1\.0;"
expect "introspection" "$intro" "readonly x Position = "
expect "introspection" "$intro" "readonly a\{sv\} Metadata = "

# PlayPause from stopped is PLAY: the position runs on.
player PlayPause >/dev/null
e2e_wait_caption '^\[01\] 00:0[1-9]$' 10
expect "playing" "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" "<'Playing'>"

# Next is SKIP forward: track 2, and the metadata follow it.
player Next >/dev/null
e2e_wait_caption '^\[02\] 00:0[0-9]$' 10
meta=$(prop org.mpris.MediaPlayer2.Player Metadata)
expect "metadata" "$meta" "'mpris:trackid': <objectpath '/org/tonewell/track/2'>"
expect "metadata" "$meta" "'mpris:length': <int64 34000000>"
expect "metadata" "$meta" "'xesam:title': <'Track 2'>"
expect "metadata" "$meta" "'xesam:trackNumber': <2>"
pos=$(prop org.mpris.MediaPlayer2.Player Position | grep -o 'int64 [0-9-]*' | cut -d' ' -f2)
(( pos >= 0 && pos < 5000000 )) || e2e_fail "position $pos µs, want within the first seconds of track 2"
echo "position into track 2: $pos µs"

# SetPosition plays from that place of the current track; a stale track id is ignored.
player SetPosition /org/tonewell/track/2 20000000 >/dev/null
e2e_wait_caption '^\[02\] 00:2[0-3]$' 10
player SetPosition /org/tonewell/track/3 1000000 >/dev/null
sleep 0.6 # what is tested: the caption does not go to track 3 in this while
expect "stale track id ignored" "$(e2e_caption)" '^\[02\] 00:2[0-4]$'
# Seek moves relative to the position, never before the track's start.
player Seek -- -100000000 >/dev/null
e2e_wait_caption '^\[02\] 00:0[0-1]$' 10
player Seek 10000000 >/dev/null
e2e_wait_caption '^\[02\] 00:1[0-2]$' 10

# Pause is PAUSE: the caption says so and the position stands.
player Pause >/dev/null
e2e_wait_caption '^\[02\] 00:1[0-2] - Paused$' 10
expect "paused" "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" "<'Paused'>"
p1=$(prop org.mpris.MediaPlayer2.Player Position)
sleep 0.6 # what is tested: the position stands through this while
p2=$(prop org.mpris.MediaPlayer2.Player Position)
[[ "$p1" == "$p2" ]] || e2e_fail "position moved while paused: $p1 then $p2"

# Listeners heard the changes without asking (the pause, the last of them, once it has come).
heard_paused() { grep -q "'PlaybackStatus': <'Paused'>" "$E2E_TMP/monitor.log"; }
e2e_wait_for "the monitor to hear the pause" "$E2E_WAIT" heard_paused
grep -q "PropertiesChanged ('org.mpris.MediaPlayer2.Player', {'PlaybackStatus': <'Playing'>" "$E2E_TMP/monitor.log" \
  || e2e_fail "no PropertiesChanged for Playing: $(cat "$E2E_TMP/monitor.log")"
grep -q "'PlaybackStatus': <'Paused'>" "$E2E_TMP/monitor.log" || e2e_fail "no PropertiesChanged for Paused"
grep -q "'xesam:trackNumber': <2>" "$E2E_TMP/monitor.log" || e2e_fail "no PropertiesChanged for track 2"
seeks=$(grep -c "org.mpris.MediaPlayer2.Player.Seeked" "$E2E_TMP/monitor.log" || true)
(( seeks >= 3 )) || e2e_fail "Seeked sent $seeks times, want one per SetPosition and Seek"
echo "Seeked signals: $seeks"

# Stop stops: the status says so, the caption has no " - Paused", and Play begins the track again.
player Stop >/dev/null
for _ in $(seq 20); do [[ "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" == *Stopped* ]] && break; sleep 0.1; done
expect "stopped" "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" "<'Stopped'>"
e2e_wait_caption '^\[0[12]\] [0-9:]+$' 5
pos=$(prop org.mpris.MediaPlayer2.Player Position | grep -o 'int64 [0-9-]*' | cut -d' ' -f2)
(( pos == 0 )) || e2e_fail "Stop left the position at $pos µs into the track, want its start"
player Stop >/dev/null
expect "stopped twice" "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" "<'Stopped'>"

# OpenUri: what names no disc is refused with InvalidArgs and the disc stays; cdda: is a scheme
# the player takes, as its desktop entry offers audio CDs.
expect "schemes" "$(prop org.mpris.MediaPlayer2 SupportedUriSchemes)" "'file', 'cdda'"
mkdir -p "$E2E_TMP/folder"
sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/one.wav" synth 7 sine 440 vol 0.05
printf 'FILE "one.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$E2E_TMP/one.cue"
length() { prop org.mpris.MediaPlayer2.Player Metadata | grep -o "'mpris:length': <int64 [0-9]*" | grep -o '[0-9]*$'; }
before=$(length)
for uri in "file:///dev/zero" "file://$E2E_TMP/folder" "file://$E2E_TMP/missing.cue" "cdda://" \
           "cdda://nodrive" "http://example.org/a.cue" "file://otherhost$E2E_TMP/one.cue" ""; do
  reply=$(player OpenUri "$uri" 2>&1 || true)
  [[ $reply == *org.freedesktop.DBus.Error.InvalidArgs* ]] || e2e_fail "OpenUri '$uri' was not refused with InvalidArgs: $reply"
  sleep 0.5 # what is tested: the disc stays through this while
  [[ "$(e2e_caption)" =~ ^\[0[12]\]\  ]] || e2e_fail "OpenUri '$uri' dropped the disc: caption '$(e2e_caption)'"
  [[ "$(length)" == "$before" ]] || e2e_fail "OpenUri '$uri' changed the disc: track length $(length)"
  echo "ok: OpenUri '$uri' refused, the disc stays"
done
# A disc that opens goes in, as a second start's does.
player OpenUri "file://$E2E_TMP/one.cue" >/dev/null
for _ in $(seq 50); do [[ "$(length)" == 7000000 ]] && break; sleep 0.1; done
[[ "$(length)" == 7000000 ]] || e2e_fail "OpenUri of a disc: track length $(length), want 7000000"
e2e_wait_caption '^\[01\] 00:00$' 10
echo "ok: OpenUri of a disc put it in"

# Quit closes the window the usual way: the program ends and keeps its geometry.
player_pid=$E2E_PROGRAM_PID
call org.mpris.MediaPlayer2.Quit >/dev/null
for _ in $(seq 50); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player_pid" 2>/dev/null && e2e_fail "program did not exit on Quit"
wait "$player_pid" && status=0 || status=$?
(( status == 0 )) || e2e_fail "program exited with $status"
grep -q '^dX=' "$E2E_INI" || e2e_fail "shutdown did not write the window geometry"

# No session bus at all: the program starts, plays and says nothing about D-Bus.
unset DBUS_SESSION_BUS_ADDRESS
e2e_start_program
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "program without a bus did not exit on close"
if grep -qi 'dbus\|d-bus' "$E2E_TMP/program.err"; then
  e2e_fail "the program spoke of D-Bus without a bus: $(cat "$E2E_TMP/program.err")"
fi
echo PASS
