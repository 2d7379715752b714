#!/usr/bin/env bash
# What a desktop's sound menu shows of a CUE sheet with titles: on a private session bus the
# metadata name the sheet's titles, performers, album and cover while playing and after Next;
# at a track change listeners hear the new track's metadata, then Seeked at its start (read with
# dbus-monitor); a Seek right after Next moves within the new track; CanGoNext is false on the
# last track.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy

# Three tracks of 8 s in one WAV: 2000, 10000, 18000 ms; length 26000.
sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/disc/album.wav" synth 24 sine 440 vol 0.1 \
  || e2e_fail "sox could not write the audio"
cat >"$E2E_TMP/disc/album.cue" <<'CUE'
REM GENRE Ambient
REM DATE 2001
PERFORMER "The Quiet Ones"
TITLE "Hours"
FILE "album.wav" WAVE
  TRACK 01 AUDIO
    TITLE "Morning"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Noon"
    PERFORMER "A Guest"
    INDEX 01 00:08:00
  TRACK 03 AUDIO
    TITLE "Night"
    INDEX 01 00:16:00
CUE
printf 'not a real picture' >"$E2E_TMP/disc/Cover.JPG"

e2e_start_desktop
e2e_start_sound

e2e_start_bus

service=org.mpris.MediaPlayer2.tonewell
call() { gdbus call --session --dest "$service" --object-path /org/mpris/MediaPlayer2 --method "$@"; }
player() { call "org.mpris.MediaPlayer2.Player.$1" "${@:2}"; }
prop() { call org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"; }
expect() { # expect WHAT ACTUAL REGEX
  [[ "$2" =~ $3 ]] || e2e_fail "$1: '$2' does not match '$3'"
  echo "ok: $1"
}

dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" >"$E2E_TMP/monitor.log" 2>&1 &
E2E_PIDS+=($!)

e2e_start_program "$E2E_TMP/disc/album.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
e2e_wait_bus_name "$service"

player PlayPause >/dev/null
e2e_wait_caption '^\[01\] 00:0[1-9]$' 10
meta=$(prop Metadata)
expect "title while playing" "$meta" "'xesam:title': <'Morning'>"
expect "artist: the album's" "$meta" "'xesam:artist': <\['The Quiet Ones'\]>"
expect "album" "$meta" "'xesam:album': <'Hours'>"
expect "album artist" "$meta" "'xesam:albumArtist': <\['The Quiet Ones'\]>"
expect "track number" "$meta" "'xesam:trackNumber': <1>"
expect "length" "$meta" "'mpris:length': <int64 8000000>"
expect "cover" "$meta" "'mpris:artUrl': <'file://$E2E_TMP/disc/Cover.JPG'>"
expect "can go next" "$(prop CanGoNext)" "<true>"

# Next, and at once a Seek of 3 s: both act on the new track.
mark=$(wc -l <"$E2E_TMP/monitor.log")
player Next >/dev/null
player Seek 3000000 >/dev/null
e2e_wait_caption '^\[02\] 00:0[3-7]$' 10
meta=$(prop Metadata)
expect "title after Next" "$meta" "'xesam:title': <'Noon'>"
expect "the track's own performer" "$meta" "'xesam:artist': <\['A Guest'\]>"
expect "track number after Next" "$meta" "'xesam:trackNumber': <2>"

# What listeners heard since Next, in order: the track of each Metadata change and each Seeked
# (two of them: the new track's start and the seek).
seeks_heard() { (( $(tail -n +"$((mark + 1))" "$E2E_TMP/monitor.log" | grep -c 'member=Seeked') >= 2 )); }
e2e_wait_for "Seeked twice after Next" "$E2E_WAIT" seeks_heard
events=$(tail -n +"$((mark + 1))" "$E2E_TMP/monitor.log" | awk '
  /member=Seeked/ { seeked = 1; next }
  seeked && /int64/ { print "Seeked " $2; seeked = 0; next }
  /string "xesam:trackNumber"/ { track = 1; next }
  track && /int32/ { print "Track " $NF; track = 0 }')
echo "heard after Next:"; echo "$events"
first=$(head -n2 <<<"$events" | tr '\n' ' ')
[[ "$first" =~ ^Track\ 2\ Seeked\ ([0-9]+)\ $ ]] || e2e_fail "at the track change heard '$first', want track 2's metadata, then Seeked"
(( BASH_REMATCH[1] < 1000000 )) || e2e_fail "Seeked at ${BASH_REMATCH[1]} µs after Next, want the new track's start"
grep -q '^Track 1$' <<<"$events" && e2e_fail "the old track's metadata were announced after Next"
last_seek=$(grep '^Seeked' <<<"$events" | tail -n1 | cut -d' ' -f2)
# The seek counts from wherever track 2 had got to when it arrived (two bus calls after Next, on
# a loaded machine maybe a second or more): at least 3 s into track 2 and still within its 8 s.
(( last_seek >= 3000000 && last_seek < 8000000 )) || e2e_fail "Seeked $last_seek µs after Seek +3 s, want 3 s or more into track 2"

# The last track: Next has nowhere to go.
mark=$(wc -l <"$E2E_TMP/monitor.log")
player Next >/dev/null
e2e_wait_caption '^\[03\] 00:0[0-9]$' 10
cangonext_heard() { tail -n +"$((mark + 1))" "$E2E_TMP/monitor.log" | grep -q 'string "CanGoNext"'; }
e2e_wait_for "CanGoNext's change to be announced" "$E2E_WAIT" cangonext_heard
expect "title of the last track" "$(prop Metadata)" "'xesam:title': <'Night'>"
expect "no next on the last track" "$(prop CanGoNext)" "<false>"
grep -A3 "member=PropertiesChanged" "$E2E_TMP/monitor.log" >/dev/null
grep -q 'string "CanGoNext"' "$E2E_TMP/monitor.log" || e2e_fail "CanGoNext's change was not announced"

call org.mpris.MediaPlayer2.Quit >/dev/null
echo PASS
