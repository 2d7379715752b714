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
  popup
  xdotool key e
  sleep 0.5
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
xdotool key Up Up Return
choose_file "Import Edit List" "$big"
xdotool type --delay 15 "Hasty"
xdotool key Return
sleep 1
box=$(wait_box 1 || true)
[[ -z "$box" ]] || e2e_fail "a note came up over an import that skipped nothing"
edl=$(copy_edl)
[[ $(grep -c ' big ' <<<"$edl") -eq 20000 ]] || e2e_fail "imported $(grep -c ' big ' <<<"$edl") of 20000 labels"
[[ "$edl" == *$'\n[01] 00:00.0 - '*"     Hasty"* ]] || e2e_fail "the caption typed during the import: $(grep -v ' big ' <<<"$edl")"
[[ "$edl" == *"[01] 00:10.0 - [01] 00:12.5     verse"* ]] || e2e_fail "the earlier entry went"
echo "Import of 20000 labels while typing: ok"

# The same file again: nothing replaced, every label counted as already in the list.
popup
xdotool key Up Up Return
choose_file "Import Edit List" "$big"
box=$(wait_box 10) || e2e_fail "no note after an import that added nothing"
xdotool key Return
sleep 0.3

# Odd files. A FIFO (and, as root, a device node of the test's own) chosen for the export stays
# what it was, and the user is told.
mkfifo "$E2E_TMP/pipe"
targets=("$E2E_TMP/pipe")
if [[ $(id -u) -eq 0 ]] && mknod "$E2E_TMP/null" c 1 3 2>/dev/null; then targets+=("$E2E_TMP/null"); fi
for target in "${targets[@]}"; do
  popup
  xdotool key Up Up Up Return
  choose_file "Export Edit List" "$target"
  # The desktop's dialog asks first whether to replace the existing name: Yes.
  question=$(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name 'Export Edit List' 2>/dev/null | tail -n1 || true)
  box=$(wait_box 2 || true)
  if [[ -z "$box" ]]; then xdotool key alt+y; sleep 0.5; box=$(wait_box 5) || e2e_fail "no box after an export to $target"; fi
  xdotool key Return
  sleep 0.3
  [[ -p "$E2E_TMP/pipe" ]] || e2e_fail "the FIFO was replaced"
  [[ ! -e "$E2E_TMP/null" || -c "$E2E_TMP/null" ]] || e2e_fail "the device node was replaced"
done
echo "Export onto ${#targets[@]} odd files refused: ok"

# A 15-MB field: the box comes up at once and is no wider than the screen.
python3 -c 'import sys; open(sys.argv[1], "w").write("1\t2\tok\n" + "7" * (15 * 1024 * 1024) + "x\t3\tlong\n")' "$E2E_TMP/long.txt"
popup
xdotool key Up Up Return
choose_file "Import Edit List" "$E2E_TMP/long.txt"
box=$(wait_box 5) || e2e_fail "no box for a malformed 15-MB field"
width=$(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
[[ $width -lt 1000 ]] || e2e_fail "the box for a 15-MB field is $width pixels wide"
e2e_shot "$E2E_TMP/long-field.png"
xdotool key Return
sleep 0.3

# Lines ended by a lone CR are lines.
printf '20\t21\tcr one\r22\t23\tcr two\r' >"$E2E_TMP/cr.txt"
popup
xdotool key Up Up Return
choose_file "Import Edit List" "$E2E_TMP/cr.txt"
sleep 0.5
edl=$(copy_edl)
[[ "$edl" == *"[01] 00:20.0 - [01] 00:21.0     cr one"* && "$edl" == *"[01] 00:22.0 - [01] 00:23.0     cr two"* ]] \
  || e2e_fail "CR-only file: $(grep cr <<<"$edl")"
echo "Odd files: ok"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
sleep 0.5
xdotool key n 2>/dev/null || true # the changed list: not saved
for _ in $(seq 100); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "program did not exit"
echo PASS
