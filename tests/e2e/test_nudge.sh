#!/usr/bin/env bash
# Marks nudged from the keyboard in the real program: Alt+Right moves the start mark a tenth
# later, Alt+, the end mark a tenth earlier, Alt+. later again, also with the caption box
# focused, which types none of them; Store and Shift+F3 then store the nudged marks exactly.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy
python3 "$(dirname "$0")/support/soundlab.py" make-sweep-disc "$E2E_TMP" 20 4 44100 16 wav >/dev/null
e2e_start_desktop
e2e_start_sound
e2e_start_program "$E2E_TMP/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"
key() { xdotool key --clearmodifiers --window "$E2E_WID" "$@"; }

# EDIT opens the list and puts the focus in the caption box; the marks span the disc.
e2e_click_control EDIT
e2e_input_taken
key alt+Right alt+Right alt+Right alt+comma alt+comma
xdotool type --window "$E2E_WID" "nudged"
key alt+period
key Return # Store, with the caption typed between the nudges
key shift+F3 # a hot key's entry is added, never put in place of another
e2e_input_taken
key alt+F4
e2e_answer_box Return
e2e_expect_exit "the close after Yes" 15

# Both entries hold the nudged marks; the caption is the text typed, with no , or . in it.
grep -qE '^00[01]=\[01\] 00:00\.3 - \[04\] 00:04\.9 +F3$' "$E2E_INI" || e2e_fail "kept: $(cat "$E2E_INI")"
grep -qE '^00[01]=\[01\] 00:00\.3 - \[04\] 00:04\.9 +nudged$' "$E2E_INI" || e2e_fail "kept: $(cat "$E2E_INI")"
echo PASS
