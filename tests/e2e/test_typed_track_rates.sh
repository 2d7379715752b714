#!/usr/bin/env bash
# A typed track on a disc image of any rate: the program started on a CUE sheet of four tracks
# over one sine sweep (the frequency heard says where on the disc it is), and 2 pressed 2.5 s
# later. What is heard first is the start of track 2, the sound never jumps elsewhere after, the
# caption and the position the program reports agree with it, and the sound comes as soon after
# the key as on a 44.1 kHz disc (the median of a few presses, give or take 50 ms). For a 44.1 kHz
# 16-bit WAV, a 48 kHz 24-bit FLAC and a 96 kHz 24-bit FLAC; with a silence stream flowing into
# the sink, on an idle sink, and (on request, see the end) on an idle sink that renders half a
# second ahead (no low-latency stream holds it down; its monitor then runs that far ahead of the
# listener, so there what is heard is not weighed against the reported position).
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"
PRESSES=${TYPED_PRESSES:-3}

e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=12000\r\ndY=1350\r\n'
# name rate bits extension; the first is the one the others are measured against.
DISCS=("cd 44100 16 wav" "flac48 48000 24 flac" "flac96 96000 24 flac")
for d in "${DISCS[@]}"; do
  read -r name rate bits ext <<<"$d"
  mkdir -p "$E2E_TMP/$name"
  # Four tracks of 10 s: track 2 is 12-22 s of the disc.
  $LAB make-sweep-disc "$E2E_TMP/$name" 40 4 "$rate" "$bits" "$ext"
done

e2e_start_desktop
e2e_start_sound
e2e_start_bus

mpris() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonewell --object-path /org/mpris/MediaPlayer2 \
    --method "$@" >/dev/null
}
now() { date +%s.%N; }

# press ROUND DISC [FRAGMENT_MS]: one start of the program, one typed track, one check.
press() {
  local round=$1 name=$2 deep=${3:-} t0 key _
  t0=$(now)
  e2e_start_program "$E2E_TMP/$name/disc.cue"
  rm -f "$E2E_TMP/rec.json.ready"
  SOUNDLAB_FRAGMENT_MS=${deep:-10} $LAB record "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$E2E_WID" &
  E2E_LAB_PID=$!
  E2E_PIDS+=($E2E_LAB_PID)
  e2e_wait_caption '^\[01\] 00:00$' 15
  for _ in $(seq 100); do [[ -e "$E2E_TMP/rec.json.ready" ]] && break; sleep 0.1; done
  [[ -e "$E2E_TMP/rec.json.ready" ]] || e2e_fail "the recorder did not start"
  # What is tested: the key 2.5 s after the start, whatever the start took of that.
  sleep "$(echo "2.5 - ($(now) - $t0)" | bc | sed 's/^-.*/0/')"
  xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
  key=$(now)
  xdotool key --clearmodifiers 2
  sleep 3 # recorded: three seconds after the key
  local until
  until=$(now)
  mpris org.mpris.MediaPlayer2.Quit
  e2e_expect_exit "$round, $name: Quit"
  kill -INT "$E2E_LAB_PID"
  wait "$E2E_LAB_PID" || e2e_fail "the recorder failed"

  local plan out
  plan=$(printf '{"key": %s, "to": %s, "track": 2, "compare_position": %s}' "$key" "$until" \
    "$([[ -n $deep ]] && echo false || echo true)")
  out=$($LAB typed-check "$E2E_TMP/$name" "$E2E_TMP/rec.raw" "$E2E_TMP/rec.json" "$plan") \
    || e2e_fail "$round, $name: track 2 typed was not heard from its start: $out"
  echo "$round, $name: $out"
  echo "$out" >>"$E2E_TMP/$round-$name.delays"
}

# round NAME [FRAGMENT_MS]: the discs in turn, PRESSES times, then their delays against the first's.
round() {
  local round=$1 deep=${2:-} n d files=()
  for n in $(seq "$PRESSES"); do
    for d in "${DISCS[@]}"; do press "$round" "${d%% *}" "$deep"; done
  done
  for d in "${DISCS[@]}"; do files+=("$E2E_TMP/$round-${d%% *}.delays"); done
  $LAB delay-check 50 "${files[@]}" || e2e_fail "$round: a typed track comes later than on the 44.1 kHz disc"
}

[[ -n ${TYPED_ONLY_DEEP:-} ]] || round "with a silence stream"
e2e_stop_silence
[[ -n ${TYPED_ONLY_DEEP:-} ]] || round "on an idle sink"
# The deep round is run on request only (TYPED_DEEP=1 or TYPED_ONLY_DEEP=1): on this null sink,
# left idle under a recorder of half-second fragments, one press in about ten has been seen with
# nothing reaching the monitor while the reported position ran 2 s and stood still. Until that
# is explained it would make the test say more about the null sink than about the program.
[[ -n ${TYPED_DEEP:-}${TYPED_ONLY_DEEP:-} ]] && round "on a deep idle sink" 500
echo PASS
