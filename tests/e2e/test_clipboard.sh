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
e2e_clipboard_clear

e2e_popup
xdotool key t
e2e_wait_clipboard
want='  \tStart   \tEnd     \tLength  \r\n'
want+='01\t00:00:02.0\t00:00:30.0\t00:00:28.0\r\n'
want+='02\t00:00:30.0\t00:01:04.0\t00:00:34.0\r\n'
want+='03\t00:01:04.0\t00:01:28.0\t00:00:24.0\r\n'
want+='04\t00:01:28.0\t00:01:59.0\t00:00:31.0\r\n'
want+='  \t        \t        \t00:01:59.0\r\n'
[[ "$(clipboard)" == "$(expect "$want")" ]] || e2e_fail "TOC copy differs: $(xclip -selection clipboard -o | cat -A)"
echo "Copy TOC: ok"

# An entry: EDIT opens the edit list with the caption box focused; Enter stores. The program
# takes its input in order, so the popup that follows comes after the store.
compact=$(e2e_height)
e2e_click_control EDIT
e2e_wait_height_change "$compact"
xdotool type --delay 20 "Theme"
xdotool key Return

e2e_clipboard_clear
e2e_popup
xdotool key e
e2e_wait_clipboard
want='Start          Stop\r\n[01] 00:00.0 - [04] 00:31.0     Theme\r\n'
[[ "$(clipboard)" == "$(expect "$want")" ]] || e2e_fail "EDL copy differs: $(xclip -selection clipboard -o | cat -A)"
echo "Copy EDL: ok"

above() { xprop -id "$E2E_WID" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
above && e2e_fail "the window starts above others"
e2e_popup
xdotool key Down Down Down Return   # the fourth line, "Stay On Top"
e2e_wait_for "Stay On Top to raise the window above others" "$E2E_WAIT" above
e2e_shot "$E2E_TMP/ontop.png"
# Folding the edit list away keeps it.
expanded=$(e2e_height)
e2e_click_control EDIT
e2e_wait_height_change "$expanded"
above || e2e_fail "folding lost Stay On Top"
e2e_popup
xdotool key Down Down Down Return
e2e_wait_for "the second Stay On Top to leave the window among others" "$E2E_WAIT" not_above
echo "Stay On Top: ok"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
# The changed list is offered for saving: answer No.
asked_or_gone() { e2e_box_up || ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }
e2e_wait_for "the save question" "$E2E_WAIT" asked_or_gone
e2e_box_up && e2e_answer_box n
e2e_expect_exit "program did not exit"
echo PASS
