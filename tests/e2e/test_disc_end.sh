#!/usr/bin/env bash
# The end of the disc through the real program and the null sink: a disc played to its end stops
# there (the desktop is told "Stopped", at the end of the last track) soon after its last sample
# is heard, and PLAY then plays track 1 from its start; at 75 % the same, and Previous and PLAY
# then play on at 75 %; and at 75 % a right click on the ruler, which sets the end mark there,
# plays the two seconds before it and pauses, is followed by a PLAY that plays on from there at
# 75 %. Once with a stream of silence flowing into the sink, once with the sink left to idle
# between sounds. The disc is a sine sweep, so what is heard says where on the disc
# it is (support/soundlab.py).
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=12000\r\ndY=1350\r\n'
# Three tracks of 4 s: 2-6 s, 6-10 s, 10-14 s of the disc.
$LAB make-sweep-disc "$E2E_TMP/disc" 12 3
TRACK1_MS=2000
DISC_MS=14000

e2e_start_desktop
e2e_start_sound
e2e_start_bus
e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15

MARK_X=$(e2e_ruler_x 9000 $DISC_MS) # 3 s into track 2

mpris() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonewell --object-path /org/mpris/MediaPlayer2 \
    --method "$@" >/dev/null
}
prop() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonewell --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"
}
now() { date +%s.%N; }
# Waits for the desktop to be told "Stopped" and prints when it first was.
wait_stopped() {
  local _
  for _ in $(seq 200); do
    if [[ "$(prop PlaybackStatus)" == *Stopped* ]]; then now; return 0; fi
    sleep 0.03
  done
  e2e_fail "$1: still '$(prop PlaybackStatus)' at $(prop Position), caption '$(e2e_caption)'"
}

run() {
  local name=$1 t_e1 t_a t_stop t_quiet t_b t_b1 t_c t_stop2 t_quiet2 t_d t_d1 t_e t_f t_f1 pos shown
  rm -f "$E2E_TMP/rec.json.ready"
  $LAB record "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$E2E_WID" &
  E2E_LAB_PID=$!
  E2E_PIDS+=($E2E_LAB_PID)
  for _ in $(seq 100); do [[ -e "$E2E_TMP/rec.json.ready" ]] && break; sleep 0.1; done
  [[ -e "$E2E_TMP/rec.json.ready" ]] || e2e_fail "the recorder did not start"
  # Each sleep below is a phase of the plan, measured in the recording.
  sleep 0.5 # recorded before the sound starts

  # Track 3, typed, played to the end of the disc.
  xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
  xdotool key --clearmodifiers 3
  t_a=$(now)
  t_stop=$(wait_stopped "$name: at the end of the disc")
  pos=$(prop Position)
  [[ "$pos" == *"int64 4000000>"* ]] || e2e_fail "$name: stopped at $pos, not at the end of track 3"
  e2e_caption | grep -q ' - Paused' && e2e_fail "$name: caption '$(e2e_caption)' at the end"
  sleep 0.6 # nothing more is heard
  t_quiet=$(now)
  # PLAY at the end plays track 1.
  mpris org.mpris.MediaPlayer2.Player.Play
  t_b=$(now)
  sleep 1.5
  t_b1=$(now)
  mpris org.mpris.MediaPlayer2.Player.Pause

  # At 75 %: from 2.5 s into track 3 to the end, then Previous and PLAY.
  mpris org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Rate '<0.75>'
  mpris org.mpris.MediaPlayer2.Player.Next
  mpris org.mpris.MediaPlayer2.Player.Next
  mpris org.mpris.MediaPlayer2.Player.SetPosition /org/tonewell/track/3 2500000
  mpris org.mpris.MediaPlayer2.Player.Play
  t_c=$(now)
  t_stop2=$(wait_stopped "$name: at the end of the disc at 75 %")
  sleep 0.6
  t_quiet2=$(now)
  mpris org.mpris.MediaPlayer2.Player.Previous
  mpris org.mpris.MediaPlayer2.Player.Play
  t_d=$(now)
  sleep 1.5
  t_d1=$(now)
  [[ "$(prop PlaybackStatus)" == *Playing* ]] || e2e_fail "$name: Previous and PLAY at 75 % do not play"
  # Still at 75 %: track 1 typed, the right click's preview up to a new end mark in track 2,
  # its pause, then PLAY.
  xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
  xdotool key --clearmodifiers 1
  e2e_wait_caption '^\[01\] 00:0[1-9]' 5
  e2e_click "$MARK_X" "$(e2e_px $E2E_RULER_Y)" 3
  e2e_wait_caption ' - Paused' 6
  t_e=$(now)
  sleep 0.6
  # The pause ends when PLAY is asked for, not when the call has returned: the sound may start
  # before the answer comes back. The silence is weighed up to 50 ms before the request, as a
  # window of the recording is 20 ms wide and its place on the wall clock is known to a few ms.
  t_e1=$(now)
  mpris org.mpris.MediaPlayer2.Player.Play
  t_f=$(now)
  sleep 0.3
  shown=$(e2e_caption)
  sleep 1.7
  t_f1=$(now)
  [[ "$(prop PlaybackStatus)" == *Playing* ]] || e2e_fail "$name: PLAY after the preview at 75 % does not play"
  [[ "$(e2e_caption)" != "$shown" ]] || e2e_fail "$name: the caption stood at '$shown' after PLAY at 75 %"
  mpris org.mpris.MediaPlayer2.Player.Stop
  mpris org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Rate '<1.0>'
  sleep 0.3 # the recording's tail
  kill -INT "$E2E_LAB_PID"
  wait "$E2E_LAB_PID" || e2e_fail "the recorder failed"

  local plan
  plan=$(printf '[{"name":"%s: track 3 to the end","from":%s,"to":%s,"speeds":[100,100],"stopped_at":%s},
    {"name":"%s: PLAY after the end","from":%s,"to":%s,"speeds":[100,100],"starts_ms":%s},
    {"name":"%s: 75 %% to the end","from":%s,"to":%s,"speeds":[75,75],"stopped_at":%s},
    {"name":"%s: Previous and PLAY at 75 %%","from":%s,"to":%s,"speeds":[75,75]},
    {"name":"%s: paused after the preview at 75 %%","from":%s,"to":%s,"speeds":[0,0],"silent":true},
    {"name":"%s: PLAY after the preview at 75 %%","from":%s,"to":%s,"speeds":[75,75],"resumes":true}]' \
    "$name" "$(echo "$t_a + 0.3" | bc)" "$t_quiet" "$t_stop" \
    "$name" "$t_b" "$t_b1" "$TRACK1_MS" \
    "$name" "$(echo "$t_c + 0.3" | bc)" "$t_quiet2" "$t_stop2" \
    "$name" "$t_d" "$t_d1" \
    "$name" "$(echo "$t_e + 0.2" | bc)" "$(echo "$t_e1 - 0.05" | bc)" \
    "$name" "$t_f" "$t_f1")
  $LAB sweep-check "$E2E_TMP/disc" "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$plan" \
    || e2e_fail "$name: what was heard at the end of the disc is not what was asked for"
}

run "with a silence stream"
e2e_stop_silence
run "on an idle sink"
echo PASS
