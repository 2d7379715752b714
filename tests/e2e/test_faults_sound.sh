#!/usr/bin/env bash
# The sound server dies while the real program plays: the program keeps running, the caption
# keeps advancing (play goes on, silently, on the clock), and once a server is back PLAY brings
# the sound back (heard on the new server's sink) and the window closes cleanly.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=18000\r\ndY=1350\r\n'

e2e_start_desktop
e2e_start_sound
e2e_start_program # the demo disc
e2e_wait_caption '^\[01\] 00:00$' 15

# Seconds into the disc from a caption "[tt] mm:ss" (tracks of the demo disc: 2, 30, 64, 88 s).
seconds_of() {
  local c=$1 starts=(0 2 30 64 88)
  [[ $c =~ ^\[0([1-4])\]\ ([0-9][0-9]):([0-9][0-9]) ]] || { echo -1; return; }
  local track=${BASH_REMATCH[1]} min=${BASH_REMATCH[2]} sec=${BASH_REMATCH[3]}
  echo $(( ${starts[$track]} + 10#$min * 60 + 10#$sec ))
}
press() { xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true; xdotool key --clearmodifiers "$1"; }
play() { xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true; e2e_click_control PLAY; }

play
e2e_wait_caption '^\[01\] 00:0[2-9]$' 10
echo "playing: $(e2e_caption)"

pulse_pid=$(cat "$PULSE_RUNTIME_PATH/pid")
kill -9 "$pulse_pid"
echo "sound server $pulse_pid killed at $(e2e_caption)"
# The program finds the output gone and plays on on its clock from what was last heard (the
# sound still queued in the dead server never was): give it half a second for that. The spans
# that follow are what is measured: the caption must run on through them.
sleep 0.5
before=$(seconds_of "$(e2e_caption)")
echo "half a second later: $(e2e_caption)"
# The program connects anew at each PLAY, however long the server was away: here 5 s.
sleep 4.5 # the server stays away this long
e2e_start_sound
sleep 2.5 # and the caption runs on after it is back
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "the program died with the sound server: $(cat "$E2E_TMP/program.err")"
after=$(seconds_of "$(e2e_caption)")
echo "caption ${before} s -> ${after} s over 7 s of a sound server gone and back"
(( after >= before + 6 )) || e2e_fail "the caption stopped advancing: $before s -> $after s"

# PLAY while the program still plays on its clock: the sound must come back, as heard on the
# new server's sink.
e2e_record "$E2E_TMP/before.wav"
sleep 1.5 # a recorded span before PLAY
e2e_stop_record
e2e_record "$E2E_TMP/after.wav"
play
sleep 2 # recorded spans after PLAY, over which the caption must advance
t1=$(seconds_of "$(e2e_caption)")
sleep 2
t2=$(seconds_of "$(e2e_caption)")
e2e_stop_record
echo "after the restart: ${t1} s -> ${t2} s"
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "the program died: $(cat "$E2E_TMP/program.err")"
(( t2 > t1 )) || e2e_fail "not playing after Play with the server back: $t1 s -> $t2 s"
# The largest sample of a recording, 0 to 1 (the silence kept flowing into the sink is 0).
peak() { sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}'; }
before=$(peak "$E2E_TMP/before.wav") after=$(peak "$E2E_TMP/after.wav")
echo "peak heard with the server back: ${before} before PLAY, ${after} after"
awk -v a="$before" 'BEGIN { exit !(a < 0.001) }' || e2e_fail "sound before PLAY ($before): the check cannot tell"
awk -v a="$after" 'BEGIN { exit !(a > 0.05) }' || e2e_fail "silence after PLAY with the server back (peak $after)"

press alt+F4
e2e_expect_exit "program did not exit on close"
rc=0
wait "$E2E_PROGRAM_PID" || rc=$?
[[ $rc -eq 0 ]] || e2e_fail "exit status $rc: $(cat "$E2E_TMP/program.err")"
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|Segmentation' "$E2E_TMP/program.err"; then
  e2e_fail "sanitizer or crash report: $(head -c 3000 "$E2E_TMP/program.err")"
fi
echo "program's messages:"; sed 's/^/  /' "$E2E_TMP/program.err"
echo PASS
