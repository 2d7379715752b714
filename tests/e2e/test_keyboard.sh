#!/usr/bin/env bash
# The program without a mouse: Space plays and pauses from the compact window; Tab reaches the
# picture strips, Left and Right choose a cell and Space presses it (EDIT, then EJECT); in the
# caption box Space is typed, on a focused push button it presses the button. A pointer resting
# on a cell shows its tooltip. The design's keys stay as they were: Enter stores while a
# caption is typed, digits type a track, and the list is offered for saving as the disc leaves.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy '[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\n'

e2e_start_desktop
e2e_start_program # the demo disc
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"
# The program takes its keys in order: a key needs no wait before the next, only before a look
# at what it did.
key() { xdotool key --clearmodifiers "$@"; }

# Space, with the focus wherever the window put it: play, then pause.
key space
e2e_wait_caption '^\[01\] 00:0[1-9]$' 5
key space
e2e_wait_caption ' - Paused$' 3
paused=$(e2e_caption)
sleep 1 # what is tested: the position stands through this second
[[ "$(e2e_caption)" == "$paused" ]] || e2e_fail "Space did not pause: '$paused', then '$(e2e_caption)'"
echo "Space: played and paused at '$paused'"

# Tab from the ruler to the left strip; Right twice to EDIT; Space opens the edit list.
compact=$(e2e_height)
key Tab Right Right space
e2e_wait_height_change "$compact"
expanded=$(e2e_height)
((expanded > compact + 100)) || e2e_fail "EDIT by keyboard did not expand the window ($compact -> $expanded px)"
echo "EDIT by keyboard: $compact -> $expanded px high"

# The caption box has the focus: Space is typed there, and Enter stores as designed.
key a space b
e2e_input_taken
[[ "$(e2e_caption)" == "$paused" ]] || e2e_fail "Space in the caption box did more than type: '$(e2e_caption)'"
key Return
# Tab to the list: Space plays on from there.
key Tab space
e2e_wait_caption '^\[01\] 00:[0-9][0-9]$' 3
echo "Space on the list: '$(e2e_caption)'"
# On to Store: a focused push button answers Space itself, and the disc plays on.
key Tab space
sleep 1 # what is tested: the disc plays on through this second
[[ "$(e2e_caption)" =~ ^\[01\]\ 00:[0-9][0-9]$ ]] || e2e_fail "Space on Store paused the disc: '$(e2e_caption)'"

# A digit still types a track.
key 3
e2e_wait_caption '^\[03\] ' 3
echo "digit 3: '$(e2e_caption)'"

# A resting pointer shows a cell's tooltip: a window of the program's that was not there.
before=$(xdotool search --onlyvisible --class tonewell 2>/dev/null | sort)
read -r jump_x jump_y <<<"$(e2e_control_xy JUMP)"
xdotool mousemove --window "$E2E_WID" "$jump_x" "$jump_y"
sleep 0.3 # what is tested: a pointer that comes to rest, as a hand's does, twitching once
xdotool mousemove --window "$E2E_WID" $((jump_x + 2)) $((jump_y + 1))
tip=""
for _ in $(seq 30); do
  tip=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class tonewell 2>/dev/null | sort) | head -n1)
  [[ -n "$tip" ]] && break
  sleep 0.1
done
[[ -n "$tip" ]] || e2e_fail "no tooltip over the JUMP cell"
echo "tooltip window $tip: $(xwininfo -id "$tip" | sed -n 's/^ *Width: *//p') px wide"
xdotool mousemove 5 700

# Back through the caption box to the transport strip; End is EJECT; Space ejects, and the
# departing disc's list (stored with Enter) is offered: Yes saves it.
xdotool windowactivate --sync "$E2E_WID"
key shift+Tab shift+Tab shift+Tab End space
e2e_wait_caption '^No Disc$' 5
echo "EJECT by keyboard: No Disc"
box=""
for _ in $(seq 30); do
  box=$(xdotool search --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
  [[ -n "$box" ]] && break
  sleep 0.1
done
[[ -n "$box" ]] || e2e_fail "the departing disc's list was not offered"
xdotool windowactivate --sync "$box" key Return
stored_ab() { tr -d '\r' <"$E2E_TMP/bin/tonewell.ini" | grep -q '^[0-9]\{3\}=.* a b$'; }
e2e_wait_for "the entry typed with a space to be stored in $E2E_TMP/bin/tonewell.ini" "$E2E_WAIT" stored_ab

xdotool windowactivate --sync "$E2E_WID" key alt+F4
e2e_expect_exit "the program did not close"
echo PASS
