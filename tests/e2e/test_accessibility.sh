#!/usr/bin/env bash
# The program as a screen reader meets it, through the accessibility bus: the window is a frame
# named ToneWell; the ruler a slider whose value is the position and whose description tells the
# position and the marks; the caption box and the list have names. Pressing controls through
# the bus does what their clicks do (PLAY, PAUSE, SKIP, JUMP's longer jumps, EDIT, Store, an
# entry's first action plays it), the focused ruler's Left plays from 5 s earlier, and the Menu
# key opens the popup menu.
# The demo disc: tracks at 2000, 30000, 64000 and 88000 ms, length 119000.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
# Debian's own interpreter, which pyatspi is installed for.
probe() { /usr/bin/python3 "$(dirname "$0")/support/a11y_probe.py" "$@"; }

e2e_own_copy
e2e_start_desktop
e2e_start_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_program # the demo disc
e2e_wait_caption '^\[01\] 00:00$' 15

probe tree || e2e_fail "the accessible tree is not as a screen reader needs it"

probe act PLAY Press >/dev/null || e2e_fail "PLAY could not be pressed"
e2e_wait_caption '^\[01\] 00:0[1-9]$' 5
probe act PAUSE Press >/dev/null || e2e_fail "PAUSE could not be pressed"
e2e_wait_caption ' - Paused$' 3
echo "PLAY and PAUSE pressed through the bus: '$(e2e_caption)'"

# SKIP forward stands the paused disc at track 2's start (30 s, which the caption counts as track
# 1's end); JUMP's 6 s jump plays from 24 s, 22 s into track 1; its 12 s jump from there, 12 s back.
probe act 'SKIP forward' Press >/dev/null || e2e_fail "SKIP forward could not be pressed"
e2e_wait_caption '^(\[01\] 00:28|\[02\] 00:0)' 5
probe act JUMP 'Jump back 6 s' >/dev/null || e2e_fail "JUMP has no 6 s jump"
e2e_wait_caption '^\[01\] 00:2[2-4]$' 3
echo "Jump back 6 s: '$(e2e_caption)'"
probe act PAUSE Press >/dev/null
e2e_wait_caption ' - Paused$' 3
before=$(e2e_caption)
probe act JUMP 'Jump back 12 s' >/dev/null || e2e_fail "JUMP has no 12 s jump"
e2e_wait_caption '^\[01\] 00:1[0-3]( - Paused)?$' 3 # JUMP leaves the caption's word as it was
echo "Jump back 12 s: '$before', then '$(e2e_caption)'"

# The ruler, focused, takes Left: the value is 5 s less, from a pause so that nothing moves it
# meanwhile but the new play's first pass.
probe act PAUSE Press >/dev/null
e2e_wait_caption ' - Paused$' 3
xdotool windowactivate --sync "$E2E_WID"
probe focus Ruler || e2e_fail "the ruler took no focus"
v0=$(probe value)
xdotool key --clearmodifiers Left
v1=$v0
for _ in $(seq 30); do
  v1=$(probe value)
  [[ "$v1" != "$v0" ]] && break
  sleep 0.1
done
step=$(echo "$v1 - $v0" | bc)
(($(echo "$step >= -5.0 && $step <= -4.4" | bc))) || e2e_fail "Left on the ruler moved its value from $v0 to $v1"
echo "Left on the ruler: $v0 -> $v1 s ($step)"
desc=$(probe description)
[[ "$desc" =~ ^\[01\]\ 00:0[5-9]\;\ start\ mark\ \[01\]\ 00:0[5-9]\.[0-9],\ end\ mark\ \[04\]\ 00:31\.0$ ]] \
  || e2e_fail "the ruler's description after Left: '$desc'"
echo "the ruler's description: '$desc'"

# The Menu key opens the popup menu by the focused ruler; Escape closes it.
windows=$(e2e_program_windows)
xdotool key --clearmodifiers Menu
e2e_wait_for "the popup menu from the Menu key" 5 e2e_new_window_since "$windows"
xdotool key --clearmodifiers Escape
e2e_wait_for "the popup menu to close" 5 eval '! e2e_new_window_since "$windows"'
echo "Menu opened the popup menu"

# EDIT opens the list; Store stores the marked passage (from the Left's time to the disc's end);
# SKIP moves away; the entry's first action plays it from its start again.
compact=$(e2e_height)
probe act EDIT Press >/dev/null || e2e_fail "EDIT could not be pressed"
e2e_wait_height_change "$compact"
probe act Store Press >/dev/null || e2e_fail "Store could not be pressed"
entry=""
for _ in $(seq 30); do
  entry=$(probe entry 0 2>/dev/null | head -n1) || true
  [[ -n "$entry" ]] && break
  sleep 0.1
done
# entry played once already (its first action): SKIP away and play it once more.
probe act 'SKIP forward' Press >/dev/null
e2e_wait_caption '^\[0[234]\] ' 5
IFS='|' read -r role name actions <<<"$entry"
[[ "$role" == "list item" ]] || e2e_fail "the entry is a '$role'"
[[ "$actions" == Play,* && "$actions" == *Toggle* ]] || e2e_fail "the entry's actions are '$actions'"
echo "entry '$name': $role with $actions"
probe entry 0 >/dev/null || e2e_fail "the entry could not be played"
e2e_wait_caption '^\[01\] 00:0[5-9]' 5
echo "the entry's first action played it: '$(e2e_caption)'"

xdotool windowactivate --sync "$E2E_WID" key --clearmodifiers alt+F4
for _ in $(seq 50); do
  box=$(e2e_window_named '^CD Player$')
  [[ -n "$box" ]] && { xdotool windowactivate --sync "$box" key Return; break; }
  e2e_running "$E2E_PROGRAM_PID" || break
  sleep 0.1
done
e2e_expect_exit "the program did not close"
echo PASS
