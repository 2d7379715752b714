#!/usr/bin/env bash
# The audio file of a CUE disc on a sick file system (support/stallread.c, preloaded, stands in
# for the file system). Reads that fail with EIO play silence and say once on standard error
# which file and why. Reads that hang (a network or FUSE mount gone quiet) do not hold up the
# close: after the save question is answered the list is saved and the program is gone within
# a few seconds, though the read never returns.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
LAB="python3 $HERE/support/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy
INI="$E2E_TMP/bin/tonewell.ini"
printf '[Window]\r\nX=0\r\nY=0\r\ndX=18000\r\ndY=1350\r\n' >"$INI"
$LAB make-disc "$E2E_TMP/disc" 12 14 14
DISC_MS=42000
cc -shared -fPIC -O1 -o "$E2E_TMP/stallread.so" "$HERE/support/stallread.c" -ldl \
  || e2e_fail "cannot build the read shim"
preload="$E2E_TMP/stallread.so"
# A sanitizer build wants its runtime first among the libraries; the shim goes before it all
# the same, so that its read() is the one called, and the check is turned off.
if ldd "$TONEWELL" | grep -q libasan; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
export STALL_FILE="$E2E_TMP/disc/disc.wav" STALL_CONTROL="$E2E_TMP/stall"
: >"$STALL_CONTROL"

e2e_start_desktop
e2e_start_sound
LD_PRELOAD="$preload" e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15

ruler_x() { e2e_ruler_x "$1" $DISC_MS; }
ruler_y=$(e2e_px $E2E_RULER_Y)
alive() { kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }

xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
e2e_click "$(ruler_x 5000)" $ruler_y 1 # play from 5 s
e2e_wait_caption '^\[01\] 00:0[4-9]$' 5
xdotool key --clearmodifiers shift+F1 # an entry: closing asks to save it

# Reads fail: play goes on (silence), and one line says where and why.
echo eio >"$STALL_CONTROL"
e2e_click "$(ruler_x 20000)" $ruler_y 1
sleep 1.5 # what is tested: play goes on over failing reads, saying so once in all this while
e2e_click "$(ruler_x 25000)" $ruler_y 1
sleep 1.5
alive || e2e_fail "the program died on a read error: $(cat "$E2E_TMP/program.err")"
said=$(grep 'cannot be read' "$E2E_TMP/program.err" || true)
echo "on EIO: $said"
[[ $(grep -c . <<<"$said") -eq 1 ]] || e2e_fail "not one line about the read error: '$said'"
grep -q "disc.wav: input/output error" <<<"$said" || e2e_fail "the line names neither the file nor the reason: $said"

# Reads hang, and the window is closed while one is stuck.
echo block >"$STALL_CONTROL"
e2e_click "$(ruler_x 30000)" $ruler_y 1
sleep 2 # what is tested: the program lives on with a read stuck for this long, then closes
alive || e2e_fail "the program died on a stuck read"
xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
asked=
for _ in $(seq 50); do
  box=$(xdotool search --pid "$E2E_PROGRAM_PID" --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
  if [[ -n "$box" ]]; then
    asked=1
    e2e_press_in_box "$box" Return
    break
  fi
  sleep 0.1
done
[[ -n "$asked" ]] || e2e_fail "no save question on closing"
answered=$(date +%s%N) # the box is gone, or the program too
for _ in $(seq 50); do alive || break; sleep 0.1; done
took=$(( ($(date +%s%N) - answered) / 1000000 ))
alive && e2e_fail "the close waits on the stuck read: still running $took ms after the answer"
echo "closed $took ms after the save question was answered, the read still stuck"
rc=0
wait "$E2E_PROGRAM_PID" || rc=$?
[[ $rc -eq 0 ]] || e2e_fail "exit status $rc: $(cat "$E2E_TMP/program.err")"
ini=$(tr -d '\r' <"$INI")
grep -qE '^000=.* F1$' <<<"$ini" || e2e_fail "the list was not saved: $ini"
grep -qx 'dX=18000' <<<"$ini" || e2e_fail "the window's size was not saved: $ini"
echo "program's messages:"; sed 's/^/  /' "$E2E_TMP/program.err"
echo PASS
