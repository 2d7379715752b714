#!/usr/bin/env bash
# The label files from the window: the popup menu's "Export Edit List…" writes the list of the
# disc in the drive to the file chosen in the file dialog; an existing file is replaced only
# once the user agrees; "Import Edit List…" stores the labels of a file in the list.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

e2e_start_desktop
e2e_start_program # the demo disc: track 1 at 2000 ms
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"

popup() {
  xdotool mousemove --window "$E2E_WID" 180 40 click 3
  sleep 0.5
}
# The file dialog opens with its name field focused: a whole path there and Enter choose.
choose_file() {
  local dialog
  for _ in $(seq 50); do
    dialog=$(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [[ -n "$dialog" ]] && break
    sleep 0.1
  done
  [[ -n "$dialog" ]] || e2e_fail "no file dialog named '$1'"
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  sleep 0.5
}

# An entry: EDIT opens the edit list with the caption box focused; Enter stores the whole disc.
xdotool mousemove --window "$E2E_WID" 89 39 click 1
sleep 0.5
xdotool type --delay 20 "Theme"
xdotool key Return
sleep 0.3

out="$E2E_TMP/labels.txt"
popup
xdotool key Up Up Up Return # Export: the third line from the end (the Speed submenu is last)
choose_file "Export Edit List" "$out"
for _ in $(seq 30); do [[ -s "$out" ]] && break; sleep 0.1; done
[[ "$(cat "$out")" == $'0.000000\t117.000000\tTheme' ]] || e2e_fail "exported: $(cat -A "$out" 2>&1)"
echo "Export: ok"

# The same file again: the dialog asks, and No keeps the file.
echo mine >"$out"
popup
xdotool key Up Up Up Return
choose_file "Export Edit List" "$out"
e2e_shot "$E2E_TMP/replace.png"
xdotool key Return # the question's default is No
sleep 0.3
xdotool key Escape # and the dialog is left
sleep 0.5
[[ "$(cat "$out")" == mine ]] || e2e_fail "an existing file was replaced without asking: $(cat "$out")"
echo "Replace asked: ok"

# Import: two labels, one of them past the disc's end, which is counted to the user.
in="$E2E_TMP/in.txt"
printf '10\t12.5\tverse\r\n500\t501\tlate\r\n' >"$in"
popup
xdotool key Up Up Return # Import: the line before the Speed submenu
choose_file "Import Edit List" "$in"
e2e_shot "$E2E_TMP/imported.png"
xdotool key Return # the note on the skipped label
sleep 0.3
popup
xdotool key e # Copy EDL
sleep 0.5
edl=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')
[[ "$edl" == *"[01] 00:10.0 - [01] 00:12.5     verse"* ]] || e2e_fail "imported list: $edl"
[[ "$edl" != *late* ]] || e2e_fail "a label past the end was imported: $edl"
echo "Import: ok"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
sleep 0.5
xdotool key n 2>/dev/null || true # the changed list: not saved
for _ in $(seq 100); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "program did not exit"
echo PASS
