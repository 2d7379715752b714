#!/usr/bin/env bash
# Entries stored for a disc elsewhere show in a window open on that disc as soon as the settings
# file changes: here an import from the command line while the window is open. The list in the
# window (copied with Copy EDL) then holds them, and a close asks nothing, as the user changed
# nothing and the entries are in the file already.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
LAB="python3 $(cd "$(dirname "$0")" && pwd)/support/soundlab.py"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy '[Window]\r\nX=0\r\nY=0\r\ndX=12000\r\ndY=1350\r\n'
$LAB make-sweep-disc "$E2E_TMP/disc" 12 3
e2e_start_desktop
e2e_start_sound

e2e_start_program "$E2E_TMP/disc/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
printf '1.000000\t2.000000\tfrom outside one\n5.500000\t6.000000\tfrom outside two\n' >"$E2E_TMP/labels.txt"
"$TONEWELL" --import-labels "$E2E_TMP/labels.txt" "$E2E_TMP/disc/disc.cue" >/dev/null \
  || e2e_fail "the import was refused"

# Copy EDL (the popup's second line) until the window's list holds both.
listed() {
  xdotool windowactivate --sync "$E2E_WID"
  e2e_clipboard_clear
  e2e_popup
  xdotool key e
  e2e_wait_clipboard
  [[ "$(e2e_clipboard | grep -c 'from outside')" == 2 ]]
}
e2e_wait_for "the window's list to show the imported entries" 10 listed
grep -q $'\\[01\\] 00:01.0 - \\[01\\] 00:02.0     from outside one' <<<"$(e2e_clipboard)" \
  || e2e_fail "the list holds: $(e2e_clipboard)"
echo "Entries imported elsewhere show in the open window: ok"

xdotool windowactivate --sync "$E2E_WID"
xdotool key alt+F4
asked_or_gone() { e2e_box_up || ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }
e2e_wait_for "the window to close" "$E2E_WAIT" asked_or_gone
e2e_box_up && e2e_fail "the close asked to save a list the user did not change"
e2e_expect_exit "program did not exit"
[[ $(grep -ac 'from outside' "$E2E_TMP/bin/tonewell.ini") == 2 ]] || e2e_fail "the imported entries are not kept once"
echo PASS
