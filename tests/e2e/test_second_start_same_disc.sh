#!/usr/bin/env bash
# A second start on the disc the window already plays, as a file manager's double click makes
# it: by the same path, relative, as a file: URL and through a link. Each only raises the
# window: no box, no second reading, the disc plays on with the caption running, and a hot key
# stored right after the second start is in the list. Closing then offers the list, with every
# key in it.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

DISCS=$E2E_TMP/discs
mkdir -p "$DISCS/elsewhere"
sox -n -r 44100 -c 2 -b 16 "$DISCS/a.wav" synth 60 sine 440 vol 0.05
printf 'FILE "a.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:30:00\n' >"$DISCS/a.cue"
ln -s "$DISCS/a.cue" "$DISCS/elsewhere/link.cue"

e2e_start_desktop
e2e_start_sound
e2e_start_bus

service=org.mpris.MediaPlayer2.tonewell
status() {
  gdbus call --session --dest $service --object-path /org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Get \
    org.mpris.MediaPlayer2.Player PlaybackStatus 2>/dev/null || true
}
boxes() { xdotool search --onlyvisible --name '^CD Player$' 2>/dev/null || true; }

e2e_start_program "$DISCS/a.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
for _ in $(seq 50); do [[ $(status) == *Stopped* ]] && break; sleep 0.1; done
gdbus call --session --dest $service --object-path /org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Player.Play >/dev/null
e2e_wait_caption '^\[01\] 00:0[1-9]$' 10
xdotool windowactivate --sync "$E2E_WID"
xdotool key --clearmodifiers shift+F1 # the list is changed: a second reading would ask
e2e_input_taken

# form | working directory | argument | the hot key pressed right after
rows=(
  "same path|/|$DISCS/a.cue|F2"
  "relative|$DISCS|a.cue|F3"
  "file: URL|/|file://$DISCS/a.cue|F4"
  "through a link|$DISCS/elsewhere|link.cue|F5"
)
keys=(F1)
for row in "${rows[@]}"; do
  IFS='|' read -r form dir arg key <<<"$row"
  (while :; do xdotool getwindowname "$E2E_WID" 2>/dev/null || true; sleep 0.02; done) >"$E2E_TMP/captions" &
  watch=$!
  E2E_PIDS+=($watch)
  (cd "$dir" && exec "$TONEWELL" "$arg") >"$E2E_TMP/later.out" 2>&1 &
  later=$!
  sleep 0.1 # what is tested: a hot key pressed while the second start hands its disc over
  xdotool key --clearmodifiers "shift+$key"
  for _ in $(seq 100); do kill -0 "$later" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$later" 2>/dev/null && e2e_fail "$form: the second start did not end"
  wait "$later" || e2e_fail "$form: the second start exited $?: $(cat "$E2E_TMP/later.out")"
  # Long enough for a box, a reading and a pass or two to show.
  for _ in $(seq 15); do
    [[ -z $(boxes) ]] || e2e_fail "$form: a box came up: $(xdotool getwindowname "$(boxes | head -n1)")"
    sleep 0.1
  done
  kill "$watch" 2>/dev/null || true
  wait "$watch" 2>/dev/null || true
  if grep -qvE '^\[0[12]\] 00:[0-5][0-9]$' "$E2E_TMP/captions"; then
    e2e_fail "$form: the caption left the position: $(grep -vE '^\[0[12]\] 00:[0-5][0-9]$' "$E2E_TMP/captions" | sort -u | tr '\n' ' ')"
  fi
  first=$(head -n1 "$E2E_TMP/captions") last=$(tail -n1 "$E2E_TMP/captions")
  [[ "$last" > "$first" ]] || e2e_fail "$form: the caption stood still at '$first' .. '$last'"
  [[ $(status) == *Playing* ]] || e2e_fail "$form: playback stopped: $(status)"
  keys+=("$key")
  echo "ok: $form: no box, played on ($first .. $last), shift+$key taken"
done
[[ $(pgrep -c -f "^$TONEWELL") -eq 1 ]] || e2e_fail "more than one program of this test runs: $(pgrep -a -f "^$TONEWELL")"

# Closing offers the list; Yes keeps every hot key, the ones pressed right after each start too.
xdotool windowactivate --sync "$E2E_WID" key --clearmodifiers alt+F4
box=""
for _ in $(seq 50); do box=$(boxes | head -n1); [[ -n $box ]] && break; sleep 0.1; done
[[ -n $box ]] || e2e_fail "closing did not offer the changed list"
e2e_press_in_box "$box" Return
e2e_expect_exit "the program did not close after the question"
for key in "${keys[@]}"; do
  tr -d '\r' <"$E2E_INI" | grep -qE "^[0-9]{3}=.* $key\$" || e2e_fail "shift+$key was not stored: $(cat "$E2E_INI")"
done
echo "stored: ${keys[*]}"

echo PASS
