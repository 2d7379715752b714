#!/usr/bin/env bash
# The popup menu of the real program, used with the mouse and the keyboard: a right click on
# the free window surface opens it; "Copy &TOC" and "Copy &EDL" put the exact texts on the
# clipboard (read back with xclip while the program runs); "Stay On Top" switches the
# window's stacking.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

e2e_start_desktop
e2e_start_program   # the demo disc: tracks at 2000, 30000, 64000, 88000 ms, 119000 ms long
e2e_wait_caption '^\[01\] 00:00$' 15

clipboard() { xclip -selection clipboard -o 2>/dev/null | od -An -c | tr -s ' ' ; }
expect() { printf "$1" | od -An -c | tr -s ' '; }

# Something else on the clipboard first: the copy must replace it.
printf 'old content' | xclip -selection clipboard
sleep 0.2

# The free surface between the two strips (client pixels; the strips end at 105 and start at 250).
popup() {
  xdotool mousemove --window "$E2E_WID" 180 40 click 3
  sleep 0.5
}

popup
xdotool key t
sleep 0.5
want='  \tStart   \tEnd     \tLength  \r\n'
want+='01\t00:00:02.0\t00:00:30.0\t00:00:28.0\r\n'
want+='02\t00:00:30.0\t00:01:04.0\t00:00:34.0\r\n'
want+='03\t00:01:04.0\t00:01:28.0\t00:00:24.0\r\n'
want+='04\t00:01:28.0\t00:01:59.0\t00:00:31.0\r\n'
want+='  \t        \t        \t00:01:59.0\r\n'
[[ "$(clipboard)" == "$(expect "$want")" ]] || e2e_fail "TOC copy differs: $(xclip -selection clipboard -o | cat -A)"
echo "Copy TOC: ok"

# An entry: EDIT opens the edit list with the caption box focused; Enter stores.
xdotool mousemove --window "$E2E_WID" 89 39 click 1
sleep 0.5
xdotool type --delay 20 "Theme"
xdotool key Return
sleep 0.3

popup
xdotool key e
sleep 0.5
want='Start          Stop\r\n[01] 00:00.0 - [04] 00:31.0     Theme\r\n'
[[ "$(clipboard)" == "$(expect "$want")" ]] || e2e_fail "EDL copy differs: $(xclip -selection clipboard -o | cat -A)"
echo "Copy EDL: ok"

above() { xprop -id "$E2E_WID" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
above && e2e_fail "the window starts above others"
popup
xdotool key Down Down Down Return   # the fourth line, "Stay On Top"
sleep 0.5
above || e2e_fail "Stay On Top did not raise the window above others"
e2e_shot "$E2E_TMP/ontop.png"
# Folding the edit list away keeps it.
xdotool mousemove --window "$E2E_WID" 89 39 click 1
sleep 0.5
above || e2e_fail "folding lost Stay On Top"
popup
xdotool key Down Down Down Return
sleep 0.5
above && e2e_fail "the second Stay On Top left the window above others"
echo "Stay On Top: ok"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
sleep 0.5
# The changed list is offered for saving: answer No.
xdotool key n 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "program did not exit"
echo PASS
