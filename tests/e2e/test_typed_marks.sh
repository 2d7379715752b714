#!/usr/bin/env bash
# Both marks typed in the real program: a double click on the mark label of the expanded window
# opens the edit with the label's text selected; the times typed over it, entered, are what Store
# and Shift+F3 keep. Then, in a second start, a text whose end comes before its start is refused
# with a message box.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy
python3 "$(dirname "$0")/support/soundlab.py" make-sweep-disc "$E2E_TMP" 20 4 44100 16 wav >/dev/null
e2e_start_desktop
e2e_start_sound
key() { xdotool key --clearmodifiers --window "$E2E_WID" "$@"; }
double_click_marks() {
  local xy
  xy=$(e2e_control_xy MARKS)
  xdotool mousemove --window "$E2E_WID" ${xy} click --repeat 2 --delay 80 1
}
start_expanded() {
  e2e_start_program "$E2E_TMP/disc.cue"
  e2e_wait_caption '^\[01\] 00:00$' 15
  xdotool windowactivate --sync "$E2E_WID"
  # EDIT opens the list and puts the focus in the caption box.
  e2e_click_control EDIT
  e2e_input_taken
}

# The typed text replaces the selected label text, with blanks and a dash of its own; after
# Enter the focus is back in the caption box, where Return stores.
start_expanded
double_click_marks
xdotool type --window "$E2E_WID" "[2] 0:01.2 -[03]00:03.4"
key Return
xdotool type --window "$E2E_WID" "typed"
key Return # Store
key shift+F3
e2e_input_taken
key alt+F4
e2e_answer_box Return
e2e_expect_exit "the close after Yes" 15

grep -qE '^00[01]=\[02\] 00:01\.2 - \[03\] 00:03\.4 +typed$' "$E2E_INI" || e2e_fail "kept: $(cat "$E2E_INI")"
grep -qE '^00[01]=\[02\] 00:01\.2 - \[03\] 00:03\.4 +F3$' "$E2E_INI" || e2e_fail "kept: $(cat "$E2E_INI")"

# A refused text: the message box comes up and is answered; Escape then leaves the edit. The
# program is ended from outside, which asks nothing.
start_expanded
double_click_marks
xdotool type --window "$E2E_WID" "[03] 00:03.4 - [02] 00:01.2"
key Return
e2e_answer_box Return
e2e_wait_for "the message box to close" "$E2E_WAIT" eval '! e2e_box_up'
key Escape
e2e_input_taken
kill "$E2E_PROGRAM_PID"
e2e_wait_gone "$E2E_PROGRAM_PID" "the program after TERM" 15
echo PASS
