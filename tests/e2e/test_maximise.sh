#!/usr/bin/env bash
# The window offers no maximise: its size hints fix the height of each layout, and where
# openbox maximises it all the same (a double click on the title bar, its maximise button) the
# window goes back to the place and size it had, to the pixel, also after the user has moved it.
# What is stored at the end is that geometry, never a maximised one.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy '[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\n'

e2e_start_desktop
e2e_start_program
e2e_wait_caption '^\[01\] 00:00$' 15
framed() { xprop -id "$E2E_WID" _NET_FRAME_EXTENTS | grep -q '= '; }
e2e_wait_for "openbox to frame the window" "$E2E_WAIT" framed

# The outer frame, as the window manager has it.
outer() {
  local info frame fl fr ft fb x y w h
  info=$(xwininfo -id "$E2E_WID")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info"); y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info"); h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  frame=$(xprop -id "$E2E_WID" _NET_FRAME_EXTENTS | sed 's/.*= //')
  IFS=', ' read -r fl fr ft fb <<<"$frame"
  echo "$((w + fl + fr))x$((h + ft + fb))+$((x - fl))+$((y - ft))"
}

# The height is fixed: minimum and maximum height are the window's height.
hints=$(xprop -id "$E2E_WID" WM_NORMAL_HINTS)
height=$(xwininfo -id "$E2E_WID" | sed -n 's/^ *Height: *//p')
grep -q "minimum size: [0-9]* by $height\$" <<<"$hints" && grep -q "maximum size: [0-9]* by $height\$" <<<"$hints" \
  || e2e_fail "the height is not fixed at $height: $hints"

# The window declares itself not maximisable (Motif hints: neither the maximise function, 0x10,
# nor its button, 0x40). openbox offers its maximise for any window it may resize, whatever the
# hints say, so what such a maximise does is tested below.
read -r _ mwm_functions mwm_decorations _ < <(xprop -id "$E2E_WID" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
[[ -n "$mwm_functions" && $((mwm_functions & 0x11)) -eq 0 && $((mwm_decorations & 0x41)) -eq 0 ]] \
  || e2e_fail "the window does not declare itself unmaximisable: $(xprop -id "$E2E_WID" _MOTIF_WM_HINTS)"

# Moved: the frame is somewhere new and stays there.
placed=$(outer)
settled() { local a; a=$(outer); sleep 0.2; [[ "$a" != "$placed" && "$(outer)" == "$a" ]]; }
xdotool windowmove "$E2E_WID" 300 200
e2e_wait_for "the window to move" "$E2E_WAIT" settled
moved=$(outer)
echo "moved: $moved"

# Watches the window's state: openbox must really have maximised it for the test to mean anything.
# The window is back within moments, so the watch must be on before the click. xprop prints the
# state as it reads it, first and after each change, and may read it only once the window is
# back; xev keeps every resize, so a maximise undone at once is seen by the width it gave. xev
# says nothing when it starts: a property set on the window shows that it is watching.
client_width=$(xwininfo -id "$E2E_WID" | sed -n 's/^ *Width: *//p')
watch_state() {
  xprop -spy -id "$E2E_WID" _NET_WM_STATE >"$E2E_TMP/state" 2>&1 &
  WATCH=$!
  xev -id "$E2E_WID" -event structure -event property >"$E2E_TMP/configs" 2>&1 &
  WATCH_EV=$!
  E2E_PIDS+=($WATCH $WATCH_EV)
  e2e_wait_file "$E2E_TMP/state"
  xev_watching() {
    xprop -id "$E2E_WID" -f _TONEWELL_TEST_WATCH 8s -set _TONEWELL_TEST_WATCH on
    grep -q _TONEWELL_TEST_WATCH "$E2E_TMP/configs"
  }
  e2e_wait_for "xev to watch the window" "$E2E_WAIT" xev_watching
}
stop_watching() { kill "$WATCH" "$WATCH_EV" 2>/dev/null || true; wait "$WATCH" "$WATCH_EV" 2>/dev/null || true; }
# Waits for openbox to have maximised the window and the window to stand where it was again.
resized() { grep -o ', width [0-9]*' "$E2E_TMP/configs" | grep -qvx ", width $client_width"; }
maximised_once() { grep -q MAXIMIZED "$E2E_TMP/state" || resized; }
back() { [[ "$(outer)" == "$moved" ]] && ! xprop -id "$E2E_WID" _NET_WM_STATE | grep -q MAXIMIZED; }
wait_maximise_and_back() {
  # Seen once under two suites at once on two cores: no maximise within the wait after the
  # button. What the watch saw, where the frame and the pointer were, tell a missed click from
  # a missed state.
  local deadline=$((SECONDS + E2E_WAIT))
  until maximised_once; do
    ((SECONDS < deadline)) || e2e_fail "timed out after $E2E_WAIT s waiting for openbox to maximise the window after $1; the watch saw: $(tr '\n' '|' <"$E2E_TMP/state"); the widths: $(grep -o ', width [0-9]*' "$E2E_TMP/configs" | sort | uniq -c | tr '\n' ' '); the frame: $(outer); the pointer: $(xdotool getmouselocation); the window under it: $(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
    sleep 0.1
  done
  e2e_wait_for "the window to stand at $moved again after $1" "$E2E_WAIT" back
}

IFS='x+' read -r ow oh ox oy <<<"$moved"
watch_state
# A double click on the title bar, left of the title.
xdotool mousemove --sync $((ox + 60)) $((oy + 8))
xdotool click --repeat 2 --delay 80 1
wait_maximise_and_back "the double click"
stop_watching
maximised_once || e2e_fail "the double click did not maximise the window (nothing tested)"
after=$(outer)
echo "after the double click: $after"
[[ "$after" == "$moved" ]] || e2e_fail "after a forced maximise the window is $after, was $moved"
xprop -id "$E2E_WID" _NET_WM_STATE | grep -q MAXIMIZED && e2e_fail "the window stays maximised"

# The maximise button: the middle of the three at the title bar's right end.
watch_state
xdotool mousemove --sync $((ox + ow - 27)) $((oy + 9))
xdotool click 1
wait_maximise_and_back "the maximise button"
stop_watching
maximised_once || e2e_fail "the maximise button did not maximise the window (nothing tested)"
after=$(outer)
echo "after the maximise button: $after"
[[ "$after" == "$moved" ]] || e2e_fail "after the maximise button the window is $after, was $moved"

# A caption still follows the disc (the window was not left laid out for another width).
e2e_wait_caption '^\[01\] 00:00$' 2
# The close goes to the window only once the window manager has made it the active one: under
# two suites at once on two cores an Alt+F4 sent at once was once lost, the program idle.
xdotool windowactivate --sync "$E2E_WID"
active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$E2E_WID" ]]; }
e2e_wait_for "the window to be the active one" "$E2E_WAIT" active
xdotool key --clearmodifiers alt+F4
e2e_expect_exit "program did not exit on close"
ini=$(tr -d '\r' <"$E2E_TMP/bin/tonewell.ini")
echo "$ini"
grep -qx "dX=$((ow * 15))" <<<"$ini" || e2e_fail "stored width is not the window's $((ow * 15))"
x=$(sed -n 's/^X=//p' <<<"$ini"); y=$(sed -n 's/^Y=//p' <<<"$ini")
[[ $x -eq $((ox * 15)) && $y -eq $((oy * 15)) ]] || e2e_fail "stored X=$x Y=$y, the window was at $((ox * 15)), $((oy * 15))"
echo PASS
