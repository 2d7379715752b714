#!/usr/bin/env bash
# Speed changes through the real program and the null sink keep the place on the disc: on a sine
# sweep (the frequency heard says where on the disc it is), ] and [ pressed in turn every tenth of
# a second, the desktop's rate set to 0.75 while playing, and a pause and PLAY at 75 %: at every
# moment the disc heard moves on by the wall time at the speed played, nothing skipped, repeated
# or stuck, and the position the program reports is what is heard. With a silence stream
# flowing into the sink, on an idle sink, and on an idle sink that renders half a second ahead
# (no low-latency stream holds it down; its monitor then runs that far ahead of the listener and
# is taken back in rewinds, so there only the reported position is weighed against the wall
# clock: never ahead of the speed, never standing still).
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=12000\r\ndY=1350\r\n'
$LAB make-sweep-disc "$E2E_TMP/disc" 60 1

e2e_start_desktop
e2e_start_sound
e2e_start_bus
e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15

mpris() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonewell --object-path /org/mpris/MediaPlayer2 \
    --method "$@" >/dev/null
}
now() { date +%s.%N; }
plus() { echo "$1 + $2" | bc; }

# run NAME FROM_US [FRAGMENT_MS]
run() {
  local name=$1 from=$2 deep=${3:-} t0 t1 t2 t3 t4 t5 t6 t7 _
  rm -f "$E2E_TMP/rec.json.ready"
  SOUNDLAB_FRAGMENT_MS=${deep:-10} $LAB record "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$E2E_WID" &
  E2E_LAB_PID=$!
  E2E_PIDS+=($E2E_LAB_PID)
  for _ in $(seq 100); do [[ -e "$E2E_TMP/rec.json.ready" ]] && break; sleep 0.1; done
  [[ -e "$E2E_TMP/rec.json.ready" ]] || e2e_fail "the recorder did not start"
  # Each sleep below is a phase of the plan: what is heard over it is measured.
  sleep 0.5 # recorded before the sound starts

  mpris org.mpris.MediaPlayer2.Player.SetPosition /org/tonewell/track/1 "$from"
  t0=$(now)
  sleep 1.5
  t1=$(now)
  xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
  for _ in $(seq 15); do
    xdotool key --clearmodifiers bracketright
    sleep 0.1
    xdotool key --clearmodifiers bracketleft
    sleep 0.1
  done
  t2=$(now)
  e2e_wait_caption '^\[01\] [0-9:]+$' 2 # back at 100 %
  sleep 1.5
  t3=$(now)
  mpris org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Rate '<0.75>'
  t4=$(now)
  sleep 2
  mpris org.mpris.MediaPlayer2.Player.Pause
  t5=$(now)
  sleep 0.7
  t6=$(now)
  mpris org.mpris.MediaPlayer2.Player.Play
  sleep 1.5
  t7=$(now)
  mpris org.mpris.MediaPlayer2.Player.Stop
  mpris org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Rate '<1.0>'
  sleep 0.3 # the recording's tail
  kill -INT "$E2E_LAB_PID"
  wait "$E2E_LAB_PID" || e2e_fail "the recorder failed"

  local plan heard=true
  [[ -n $deep ]] && heard=false
  plan=$(printf '{"compare_position": %s, "slack_ms": %s, "pace_floor": %s, "phases": [
    {"name":"%s: normal","from":%s,"to":%s,"speeds":[100,100],"starts_ms":%s,"heard":%s},
    {"name":"%s: ] and [ in turn","from":%s,"to":%s,"speeds":[100,105],"heard":%s},
    {"name":"%s: after them","from":%s,"to":%s,"speeds":[100,105],"heard":%s},
    {"name":"%s: rate 0.75","from":%s,"to":%s,"speeds":[75,75],"heard":%s},
    {"name":"%s: paused","from":%s,"to":%s,"speeds":[0,0],"silent":%s,"heard":%s},
    {"name":"%s: PLAY at 75 %%","from":%s,"to":%s,"speeds":[75,75],"heard":%s}]}' \
    "$([[ -n $deep ]] && echo false || echo true)" "$([[ -n $deep ]] && echo 250 || echo 60)" \
    "$([[ -n $deep ]] && echo 0.75 || echo 1)" \
    "$name" "$t0" "$t1" "$((2000 + from / 1000))" "$heard" \
    "$name" "$t1" "$t2" "$heard" \
    "$name" "$(plus "$t2" 0.2)" "$t3" "$heard" \
    "$name" "$(plus "$t4" 0.2)" "$t5" "$heard" \
    "$name" "$(plus "$t5" 0.2)" "$t6" "$heard" "$heard" \
    "$name" "$t6" "$t7" "$heard")
  $LAB sweep-check "$E2E_TMP/disc" "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$plan" \
    || e2e_fail "$name: the speed changes moved the place on the disc"
}

run "with a silence stream" 0
e2e_stop_silence
run "on an idle sink" 16000000
run "on an idle sink half a second deep" 32000000 500
echo PASS
