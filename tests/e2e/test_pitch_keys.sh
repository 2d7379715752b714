#!/usr/bin/env bash
# The transposing keys in the real program, as a keyboard sends them (Shift with the bracket and
# backslash keys, which arrive as { } |): } and } go up two semitones, { down one, | back to
# normal pitch; with a speed the caption names both; in the caption box they are typed.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy
python3 "$(dirname "$0")/support/soundlab.py" make-sweep-disc "$E2E_TMP" 20 4 44100 16 wav >/dev/null
e2e_start_desktop
e2e_start_sound
e2e_start_program "$E2E_TMP/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"
key() { xdotool key --clearmodifiers "$@"; }

key braceright braceright
e2e_wait_caption '^\[01\] 00:00 · \+2 st$' 5
key braceleft
e2e_wait_caption '^\[01\] 00:00 · \+1 st$' 5
key bracketleft
e2e_wait_caption '^\[01\] 00:00 · 95% · \+1 st$' 5
key bar
e2e_wait_caption '^\[01\] 00:00 · 95%$' 5
for _ in $(seq 15); do key braceleft; done # held past the lowest step
e2e_wait_caption '^\[01\] 00:00 · 95% · −12 st$' 5

# In the caption box the same keys are text.
e2e_click_control EDIT
e2e_input_taken
xdotool type --window "$E2E_WID" "a{b}c|"
key bar
e2e_input_taken
[[ "$(e2e_caption)" == '[01] 00:00 · 95% · −12 st' ]] || e2e_fail "the caption box's keys transposed: '$(e2e_caption)'"
echo PASS
