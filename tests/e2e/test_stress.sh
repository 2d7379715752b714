#!/usr/bin/env bash
# The real program under a storm of input while it plays: left and right clicks on the ruler
# and F-key presses (a stored hot key played again and again, new ones stored) as fast as
# xdotool sends them, from two clients at once, for about a minute. Every click and every hot
# key halts the sound stream (cork, flush) and begins it again at once, while the status pass,
# the libpulse thread and the reader all run. Then the window is closed and the save question
# answered Yes: the program must still be there, exit cleanly and have the list in its settings
# file.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
STRESS_SECONDS=${STRESS_SECONDS:-55}

e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=18000\r\ndY=1350\r\n'
INI="$E2E_TMP/bin/tonewell.ini"

e2e_start_desktop
e2e_start_sound
e2e_start_program # the demo disc
e2e_wait_caption '^\[01\] 00:00$' 15

inner=$(e2e_ruler_width)
ruler_y=$(e2e_px $E2E_RULER_Y)
alive() { kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }
died() { e2e_fail "the program died $1: $(tail -c 2000 "$E2E_TMP/program.err")"; }

# Play from a third of the disc and store it as F1: the list now has an unsaved entry.
xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
e2e_click $((5 + inner / 3)) $ruler_y 1
e2e_wait_caption ' 00:[0-9][0-9]$' 5
xdotool key --clearmodifiers shift+F1
e2e_input_taken

deadline=$((SECONDS + STRESS_SECONDS))
# The keys from a second X client, at the same time as the clicks.
(
  keys=0
  while ((SECONDS < deadline)) && alive; do
    xdotool key --delay 2 --repeat 40 F1 2>/dev/null || true
    xdotool key --delay 2 shift+F2 F2 F2 F1 shift+F1 F1 2>/dev/null || true
    keys=$((keys + 46))
  done
  echo "$keys" >"$E2E_TMP/keys"
) &
E2E_PIDS+=($!)
keys_pid=$!

clicks=0 round=0
while ((SECONDS < deadline)); do
  alive || died "after $clicks clicks"
  round=$((round + 1))
  x=$((5 + (round * 7919) % inner))
  button=1
  ((round % 5 == 0)) && button=3 # now and then an end mark: plays two seconds and pauses
  xdotool mousemove --window "$E2E_WID" "$x" $ruler_y click --repeat 25 --delay 2 "$button" 2>/dev/null || true
  clicks=$((clicks + 25))
done
wait "$keys_pid" 2>/dev/null || true
alive || died "after $clicks clicks"
echo "$clicks clicks and $(cat "$E2E_TMP/keys" 2>/dev/null || echo '?') key presses in $STRESS_SECONDS s; caption now: $(e2e_caption)"

# Close and answer the save question with Yes (its default button).
xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
asked=
for _ in $(seq 100); do
  alive || break
  box=$(xdotool search --pid "$E2E_PROGRAM_PID" --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
  if [[ -n "$box" ]]; then
    asked=1
    e2e_press_in_box "$box" Return
    break
  fi
  sleep 0.1
done
[[ -n "$asked" ]] || { alive || died "on closing"; e2e_fail "no save question on closing"; }
for _ in $(seq 100); do alive || break; sleep 0.1; done
if alive; then
  gdb -batch -p "$E2E_PROGRAM_PID" -ex "thread apply all bt 12" >"$E2E_TMP/stuck.txt" 2>&1 || true
  e2e_fail "the program did not exit after the save question; its threads:\n$(grep -E "^#|^Thread" "$E2E_TMP/stuck.txt" | head -60)"
fi
rc=0
wait "$E2E_PROGRAM_PID" || rc=$?
grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|Segmentation' "$E2E_TMP/program.err" \
  && e2e_fail "sanitizer or crash report: $(head -c 3000 "$E2E_TMP/program.err")"
[[ $rc -eq 0 ]] || e2e_fail "exit status $rc: $(tail -c 2000 "$E2E_TMP/program.err")"

ini=$(tr -d '\r' <"$INI")
grep -qE '^[0-9]{3}=.* F1$' <<<"$ini" && grep -qE '^[0-9]{3}=.* F2$' <<<"$ini" || e2e_fail "the list was not saved: $ini"
grep -qx 'dX=18000' <<<"$ini" || e2e_fail "the window's size was not saved: $ini"
echo "saved list: $(grep -cE '^[0-9]{3}=' <<<"$ini") entries"
echo PASS
