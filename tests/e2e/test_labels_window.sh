#!/usr/bin/env bash
# The label files from the window: the popup menu's "Export Edit List…" writes the list of the
# disc in the drive to the file chosen in the file dialog; an existing file is replaced only
# once the user agrees, and a FIFO or a device is never replaced; "Import Edit List…" stores the
# labels of a file in the list without replacing an entry, while the window goes on taking keys.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

e2e_start_desktop
e2e_start_program # the demo disc: track 1 at 2000 ms
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"

popup() { e2e_popup; }
# The file dialog opens with its name field focused: a whole path there and Enter choose. Its
# windows from before the Enter are kept in DIALOG_UP, to tell a question it asks after.
is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
choose_file() {
  local dialog
  dialog=$(e2e_wait_window "$1")
  e2e_wait_for "the file dialog '$1' to take the keys" "$E2E_WAIT" is_active "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  DIALOG_UP=$(e2e_program_windows)
  xdotool key Return
}
dialog_gone() { [[ -z "$(e2e_window_named "$1")" ]]; }
wait_dialog_gone() { e2e_wait_for "the file dialog '$1' to close" "$E2E_WAIT" dialog_gone "$1"; }
box_gone() { ! e2e_box_up; }
wait_box_gone() { e2e_wait_for "the box to close" "$E2E_WAIT" box_gone; }

# An entry: EDIT opens the edit list with the caption box focused; Enter stores the whole disc.
compact=$(e2e_height)
e2e_click_control EDIT
e2e_wait_height_change "$compact"
xdotool type --delay 20 "Theme"
xdotool key Return

out="$E2E_TMP/labels.txt"
popup
xdotool key Down Down Down Down Return # Export: the fourth line to choose from the top
choose_file "Export Edit List" "$out"
for _ in $(seq 30); do [[ -s "$out" ]] && break; sleep 0.1; done
[[ "$(cat "$out")" == $'0.000000\t117.000000\tTheme' ]] || e2e_fail "exported: $(cat -A "$out" 2>&1)"
echo "Export: ok"

# The same file again: the dialog asks, and No keeps the file.
echo mine >"$out"
popup
xdotool key Down Down Down Down Return
choose_file "Export Edit List" "$out"
e2e_wait_for "the question whether to replace $out" "$E2E_WAIT" e2e_new_window_since "$DIALOG_UP"
e2e_shot "$E2E_TMP/replace.png"
xdotool key Return # the question's default is No
e2e_wait_for "the question to close" "$E2E_WAIT" eval '! e2e_new_window_since "$DIALOG_UP"'
xdotool key Escape # and the dialog is left
wait_dialog_gone "Export Edit List"
[[ "$(cat "$out")" == mine ]] || e2e_fail "an existing file was replaced without asking: $(cat "$out")"
echo "Replace asked: ok"

# Import: two labels, one of them past the disc's end, which is counted to the user.
in="$E2E_TMP/in.txt"
printf '10\t12.5\tverse\r\n500\t501\tlate\r\n' >"$in"
popup
xdotool key Down Down Down Down Down Return # Import: the fifth
choose_file "Import Edit List" "$in"
e2e_wait_box >/dev/null
e2e_shot "$E2E_TMP/imported.png"
xdotool key Return # the note on the skipped label
wait_box_gone
e2e_clipboard_clear
popup
xdotool key e # Copy EDL
e2e_wait_clipboard
edl=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')
[[ "$edl" == *"[01] 00:10.0 - [01] 00:12.5     verse"* ]] || e2e_fail "imported list: $edl"
[[ "$edl" != *late* ]] || e2e_fail "a label past the end was imported: $edl"
echo "Import: ok"

# A box of the program's, named "CD Player", up within SECONDS; its window id.
wait_box() {
  local box _
  for _ in $(seq $((${1:-5} * 10))); do
    box=$(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
    [[ -n "$box" ]] && { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}
copy_edl() {
  e2e_clipboard_clear
  popup
  xdotool key e
  e2e_wait_clipboard
  xclip -selection clipboard -o 2>/dev/null | tr -d '\r'
}

# A hasty user: 20000 labels imported, and a caption typed and stored at once, while they load.
big="$E2E_TMP/big.txt"
python3 - "$big" <<'PY2'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(20000):
        s = (i % 1000) * 0.1
        f.write(f"{s:.3f}\t{s + 3 + (i // 1000) * 0.1:.3f}\tbig {i}\n")
PY2
popup
xdotool key Down Down Down Down Down Return
choose_file "Import Edit List" "$big"
wait_dialog_gone "Import Edit List"
e2e_wait_active
xdotool type --delay 15 "Hasty"
xdotool key Return
sleep 1 # what is tested: no note comes up, in this second or the next
box=$(wait_box 1 || true)
[[ -z "$box" ]] || e2e_fail "a note came up over an import that skipped nothing"
edl=$(copy_edl)
[[ $(grep -c ' big ' <<<"$edl") -eq 20000 ]] || e2e_fail "imported $(grep -c ' big ' <<<"$edl") of 20000 labels"
[[ "$edl" == *$'\n[01] 00:00.0 - '*"     Hasty"* ]] || e2e_fail "the caption typed during the import: $(grep -v ' big ' <<<"$edl")"
[[ "$edl" == *"[01] 00:10.0 - [01] 00:12.5     verse"* ]] || e2e_fail "the earlier entry went"
echo "Import of 20000 labels while typing: ok"

# The same file again: nothing replaced, every label counted as already in the list.
popup
xdotool key Down Down Down Down Down Return
choose_file "Import Edit List" "$big"
box=$(wait_box 10) || e2e_fail "no note after an import that added nothing"
xdotool key Return
wait_box_gone

# Odd files. A FIFO (and, as root, a device node of the test's own) chosen for the export stays
# what it was, and the user is told.
mkfifo "$E2E_TMP/pipe"
targets=("$E2E_TMP/pipe")
if [[ $(id -u) -eq 0 ]] && mknod "$E2E_TMP/null" c 1 3 2>/dev/null; then targets+=("$E2E_TMP/null"); fi
for target in "${targets[@]}"; do
  popup
  xdotool key Down Down Down Down Return
  choose_file "Export Edit List" "$target"
  # The desktop's dialog asks first whether to replace the existing name: Yes.
  question=$(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name 'Export Edit List' 2>/dev/null | tail -n1 || true)
  box=$(wait_box 2 || true)
  if [[ -z "$box" ]]; then xdotool key alt+y; box=$(wait_box 5) || e2e_fail "no box after an export to $target"; fi
  xdotool key Return
  wait_box_gone
  [[ -p "$E2E_TMP/pipe" ]] || e2e_fail "the FIFO was replaced"
  [[ ! -e "$E2E_TMP/null" || -c "$E2E_TMP/null" ]] || e2e_fail "the device node was replaced"
done
echo "Export onto ${#targets[@]} odd files refused: ok"

# A 15-MB field: the box comes up at once and is no wider than the screen.
python3 -c 'import sys; open(sys.argv[1], "w").write("1\t2\tok\n" + "7" * (15 * 1024 * 1024) + "x\t3\tlong\n")' "$E2E_TMP/long.txt"
popup
xdotool key Down Down Down Down Down Return
choose_file "Import Edit List" "$E2E_TMP/long.txt"
box=$(wait_box 5) || e2e_fail "no box for a malformed 15-MB field"
width=$(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
[[ $width -lt 1000 ]] || e2e_fail "the box for a 15-MB field is $width pixels wide"
e2e_shot "$E2E_TMP/long-field.png"
xdotool key Return
wait_box_gone

# Lines ended by a lone CR are lines.
printf '20\t21\tcr one\r22\t23\tcr two\r' >"$E2E_TMP/cr.txt"
popup
xdotool key Down Down Down Down Down Return
choose_file "Import Edit List" "$E2E_TMP/cr.txt"
wait_dialog_gone "Import Edit List"
# The labels load while the window goes on: copy until they are in (or the wait runs out).
cr_in() { edl=$(copy_edl); [[ "$edl" == *"cr two"* ]]; }
e2e_wait_for "the CR-only file's labels in the list" "$E2E_WAIT" cr_in
[[ "$edl" == *"[01] 00:20.0 - [01] 00:21.0     cr one"* && "$edl" == *"[01] 00:22.0 - [01] 00:23.0     cr two"* ]] \
  || e2e_fail "CR-only file: $(grep cr <<<"$edl")"
echo "Odd files: ok"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
asked_or_gone() { e2e_box_up || ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }
e2e_wait_for "the save question" "$E2E_WAIT" asked_or_gone
e2e_box_up && e2e_answer_box n # the changed list: not saved
e2e_expect_exit "program did not exit"
echo PASS
