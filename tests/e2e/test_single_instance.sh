#!/usr/bin/env bash
# One window per user, on a private session bus: a second start with a disc hands the disc to
# the running window (named relative to its own working directory, in a folder whose name
# needs quoting in a URL) and ends at once with status 0, without a window of its own; a second
# start without a disc raises the running window; --help, --version and a bad argument still
# answer by themselves; junk sent to the window over the bus is refused or reported as a failed
# drop is, and the window lives on; two starts at the same moment end with one window.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

# Disc A: two tracks of 10 s. Disc B: three tracks of 6 s, in a folder named "the b#disc".
DISCS=$E2E_TMP/discs
B_DIR="$DISCS/the b#disc"
mkdir -p "$B_DIR"
sox -n -r 44100 -c 2 -b 16 "$DISCS/a.wav" synth 20 sine 440 vol 0.05
printf 'FILE "a.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n' >"$DISCS/a.cue"
sox -n -r 44100 -c 2 -b 16 "$B_DIR/b.wav" synth 18 sine 330 vol 0.05
printf 'FILE "b.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:06:00\n  TRACK 03 AUDIO\n    INDEX 01 00:12:00\n' >"$B_DIR/b.cue"
A_TRACK1_US=10000000 B_TRACK1_US=6000000

e2e_start_desktop
e2e_start_sound

e2e_start_bus

app=io.github.tonewell.ToneWell
owner_of() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | grep -o '[0-9]\+' | tail -n1
}
track1_us() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonewell --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata \
    | grep -o "'mpris:length': <int64 [0-9]*" | grep -o '[0-9]*$'
}
# The visible windows that belong to a ToneWell process.
program_windows() {
  local pid
  for pid in $(pgrep -x tonewell); do xdotool search --all --pid "$pid" --onlyvisible --name '.' 2>/dev/null || true; done
}
expect_one_window() {
  local windows
  windows=$(program_windows | sort -u)
  [[ $(grep -c . <<<"$windows") -eq 1 ]] || e2e_fail "$1: windows '$(tr '\n' ' ' <<<"$windows")', want one"
  [[ -z "${2:-}" || "$windows" == "$2" ]] || e2e_fail "$1: the window is $windows, want $2"
}
no_crash_report() {
  ! grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|Segmentation|core dumped' "$@" \
    || e2e_fail "sanitizer or crash report: $(head -c 3000 "$@")"
}
# later NAME DIR ARGS...: a later start, from DIR; it must end by itself within 5 s. Sets rc,
# out, ms.
later() {
  local name=$1 dir=$2; shift 2
  local t0 pid _
  t0=$(date +%s%N)
  (cd "$dir" && exec "$TONEWELL" "$@") >"$E2E_TMP/later.out" 2>&1 &
  pid=$!
  for _ in $(seq 250); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
  if kill -0 "$pid" 2>/dev/null; then
    local windows
    windows=$(program_windows | tr '\n' ' ')
    kill "$pid"
    e2e_fail "$name: the later start is still running after 5 s (windows: $windows)"
  fi
  rc=0; wait "$pid" || rc=$?
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  out=$(cat "$E2E_TMP/later.out")
  no_crash_report "$E2E_TMP/later.out"
  echo "$name: status $rc after $ms ms"
}
# The window's message box, by its caption.
message_box() {
  local w
  for w in $(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name . 2>/dev/null || true); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "CD Player" ]] && echo "$w"
  done
  return 0
}
dismiss_box() { # dismiss_box TEXT: the window shows its message box, for TEXT
  local box="" _
  for _ in $(seq 50); do
    box=$(message_box | head -n1)
    [[ -n $box ]] && break
    sleep 0.1
  done
  [[ -n $box ]] || e2e_fail "no message box for '$1' (caption '$(e2e_caption)')"
  # The drive tells the reason on standard error too, in the box's words.
  grep -qF "tonewell: $1" "$E2E_TMP/program.err" || e2e_fail "no '$1' from the window: $(cat "$E2E_TMP/program.err")"
  e2e_press_in_box "$box" Return
}
wait_track1() { # wait_track1 US WHAT
  local _
  for _ in $(seq 100); do [[ "$(track1_us || true)" == "$1" ]] && return 0; sleep 0.1; done
  e2e_fail "$2: track 1 is $(track1_us || true) µs long, want $1"
}

# A, the first start, owns the name.
e2e_start_program "$DISCS/a.cue"
A=$E2E_WID
e2e_wait_caption '^\[01\] 00:00$' 15
for _ in $(seq 50); do [[ "$(owner_of $app)" == "$E2E_PROGRAM_PID" ]] && break; sleep 0.1; done
[[ "$(owner_of $app)" == "$E2E_PROGRAM_PID" ]] || e2e_fail "$app is not owned by the first start"
wait_track1 $A_TRACK1_US "disc A"

# What the command line answers by itself, with the window running.
later "--version" "$DISCS" --version
[[ $rc -eq 0 && $out =~ ^tonewell\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "--version beside a window: $rc '$out'"
later "--help" "$DISCS" --help
[[ $rc -eq 0 && $out == Usage:* ]] || e2e_fail "--help beside a window: $rc '$out'"
later "--bogus" "$DISCS" --bogus
[[ $rc -eq 2 ]] || e2e_fail "--bogus beside a window: status $rc"
expect_one_window "after the options" "$A"
wait_track1 $A_TRACK1_US "the options left disc A"

# B, relative to its own directory: the disc goes into A's window.
later "second start with disc B" "$B_DIR" b.cue
[[ $rc -eq 0 ]] || e2e_fail "the second start exited $rc: $out"
[[ $(grep -c . <<<"$out") -le 1 ]] || e2e_fail "the second start printed more than a line: $out"
(( ms < 3000 )) || e2e_fail "the second start took $ms ms"
wait_track1 $B_TRACK1_US "disc B handed over"
e2e_wait_caption '^\[01\] 00:00$' 10
expect_one_window "after the handover" "$A"
kill -0 "$E2E_PROGRAM_PID" || e2e_fail "A is gone"

# A cdda: URL and a file: URL are what a desktop hands over; the file: URL of disc A brings it back.
later "second start with a file: URL" / "file://$DISCS/a.cue"
[[ $rc -eq 0 ]] || e2e_fail "file: URL: status $rc: $out"
wait_track1 $A_TRACK1_US "disc A back from a file: URL"
expect_one_window "after the file: URL" "$A"

# No disc: the running window comes back to the front.
xdotool windowminimize --sync "$A"
later "second start without a disc" /
[[ $rc -eq 0 ]] || e2e_fail "the second start without a disc exited $rc: $out"
for _ in $(seq 50); do [[ "$(xdotool getactivewindow 2>/dev/null)" == "$A" ]] && break; sleep 0.1; done
[[ "$(xdotool getactivewindow 2>/dev/null)" == "$A" ]] || e2e_fail "A was not raised (active: $(xdotool getactivewindow 2>/dev/null))"
expect_one_window "after the raise" "$A"
wait_track1 $A_TRACK1_US "a raise keeps the disc"

# A disc that does not open: the window says so as it does for a dropped file, and keeps the
# disc it has.
later "second start with a missing disc" "$DISCS" missing.cue
[[ $rc -eq 0 ]] || e2e_fail "missing disc: status $rc"
# While the box is up, another disc waits for it to be answered, as a drop would.
for _ in $(seq 50); do [[ -n $(message_box) ]] && break; sleep 0.1; done
later "second start while the box is up" "$B_DIR" b.cue
[[ $rc -eq 0 ]] || e2e_fail "second start while the box is up: status $rc"
sleep 1 # what is tested: disc B goes in neither now nor in this second, and no second box comes
[[ $(message_box | grep -c .) -eq 1 ]] || e2e_fail "the box is not alone: $(message_box | tr '\n' ' ')"
# The refused disc left disc A in the drive, and B waits for the box.
[[ "$(track1_us || true)" == "$A_TRACK1_US" ]] || e2e_fail "disc A went, or disc B went in while the box was up: $(track1_us || true)"
dismiss_box "$DISCS/missing.cue: no such file or drive"
wait_track1 $B_TRACK1_US "disc B after the box"
later "second start with a folder" "$DISCS" .
dismiss_box "$DISCS: is a folder, not a disc"

# Junk over the bus: refused, and the window lives on and still takes a disc.
open_uri() {
  gdbus call --session --dest $app --object-path /io/github/tonewell/ToneWell \
    --method org.freedesktop.Application.Open "$1" '{}' 2>&1
}
for junk in "['']" "['http://example.org/a.cue']" "['relative.cue']" "['file://']" "['cdda://']"; do
  reply=$(open_uri "$junk" || true)
  [[ $reply == *InvalidArgs* ]] || e2e_fail "Open($junk) was not refused: $reply"
  echo "refused: Open($junk)"
done
reply=$(open_uri "['file://$DISCS/the%20b%23disc/b.cue', 'file://$DISCS/a.cue']") || e2e_fail "Open of two discs: $reply"
wait_track1 $B_TRACK1_US "the first of two URIs"
expect_one_window "after the junk" "$A"

# A closes: the name goes with it, and the next start owns it.
xdotool windowactivate --sync "$A"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "A did not close"
wait "$E2E_PROGRAM_PID" || e2e_fail "A exited with an error"
no_crash_report "$E2E_TMP/program.err"

# Two starts at the same moment, three times over: one window each time.
for round in 1 2 3; do
  "$TONEWELL" "$DISCS/a.cue" >"$E2E_TMP/race1.err" 2>&1 &
  p1=$!
  "$TONEWELL" "$B_DIR/b.cue" >"$E2E_TMP/race2.err" 2>&1 &
  p2=$!
  E2E_PIDS+=("$p1" "$p2")
  for _ in $(seq 100); do
    kill -0 "$p1" 2>/dev/null && kill -0 "$p2" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$p1" 2>/dev/null; then E2E_PROGRAM_PID=$p1 gone=$p2; else E2E_PROGRAM_PID=$p2 gone=$p1; fi
  kill -0 "$gone" 2>/dev/null && e2e_fail "race $round: both starts are still running (windows: $(program_windows | tr '\n' ' '))"
  wait "$gone" || e2e_fail "race $round: the start that handed over exited $?"
  for _ in $(seq 100); do E2E_WID=$(program_windows | head -n1); [[ -n $E2E_WID ]] && break; sleep 0.1; done
  e2e_wait_caption '^\[01\] 00:0[0-9]$' 15
  sleep 1
  expect_one_window "race $round"
  [[ "$(owner_of $app)" == "$E2E_PROGRAM_PID" ]] || e2e_fail "race $round: $app not owned by the window"
  kill -0 "$E2E_PROGRAM_PID" || e2e_fail "race $round: the window is gone"
  echo "race $round: one window (pid $E2E_PROGRAM_PID), the other start ended"
  xdotool windowactivate --sync "$E2E_WID"
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 50); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "race $round: the window did not close"
  wait "$E2E_PROGRAM_PID" || e2e_fail "race $round: the window exited with an error"
  no_crash_report "$E2E_TMP/race1.err" "$E2E_TMP/race2.err"
done
echo PASS
