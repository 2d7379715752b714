#!/usr/bin/env bash
# The program ended by the system: SIGTERM (a logout, kill), SIGHUP (its terminal closed) and
# SIGINT (Ctrl+C). A changed list goes to the recovery file, the settings file is not written,
# and the program ends by that signal; the next start gives the list back unsaved, and closing
# offers it. Also as a hasty user meets it: a signal while the save question is up, two signals
# at once, and a signal while another disc is being read.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy

DISCS=$E2E_TMP/discs
mkdir -p "$DISCS"
sox -n -r 44100 -c 2 -b 16 "$DISCS/a.wav" synth 20 sine 440 vol 0.05
printf 'FILE "a.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n' >"$DISCS/a.cue"
sox -n -r 44100 -c 2 -b 16 "$DISCS/b.wav" synth 18 sine 330 vol 0.05
printf 'FILE "b.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$DISCS/b.cue"

e2e_start_desktop
e2e_start_sound
e2e_start_bus
# Job control: a background job of a script would otherwise start with SIGINT ignored.
set -m

STATE=$XDG_STATE_HOME/tonewell
recovery() { ls "$STATE"/unsaved-*.ini 2>/dev/null || true; }
boxes() { xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name '^CD Player$' 2>/dev/null || true; }
fresh() { rm -rf "$STATE" "$E2E_INI"; }
start_a() {
  e2e_start_program "$DISCS/a.cue"
  e2e_wait_caption '^\[01\] 00:00$' 15
  xdotool windowactivate --sync "$E2E_WID"
}
store() { xdotool key --clearmodifiers "shift+$1"; e2e_input_taken; }
# ended_by "SIG..." WHAT: the program ends within 10 s, by that signal (by one of them: of two
# sent together the kernel delivers the lower-numbered first).
ended_by() {
  e2e_expect_exit "$2: the program did not end on SIG$1"
  local rc=0 sig ok=false
  wait "$E2E_PROGRAM_PID" || rc=$?
  for sig in $1; do (( rc == 128 + $(kill -l "$sig") )) && ok=true; done
  $ok || e2e_fail "$2: exit status $rc, want the status of SIG $1"
  ! grep -qE 'AddressSanitizer|runtime error:|Segmentation|core dumped' "$E2E_TMP/program.err" \
    || e2e_fail "$2: crash report: $(head -c 2000 "$E2E_TMP/program.err")"
}
# kept WHAT KEY...: one recovery file, whole, with each entry; no list in the settings file.
kept() {
  local what=$1 file key; shift
  file=$(recovery)
  [[ $(grep -c . <<<"$file") -eq 1 ]] || e2e_fail "$what: recovery files '$file', want one"
  for key in "$@"; do
    grep -qE "^[0-9]{3}=.* $key\$" <(tr -d '\r' <"$file") || e2e_fail "$what: $key is not in $file: $(cat "$file")"
  done
  if [[ -e "$E2E_INI" ]] && grep -q ' F[0-9]' "$E2E_INI"; then
    e2e_fail "$what: the settings file was written: $(cat "$E2E_INI")"
  fi
}
# offered_back WHAT KEY...: the next start has the list back; closing asks, Yes saves it.
offered_back() {
  local what=$1 key box=""; shift
  start_a
  grep -q 'restored from' "$E2E_TMP/program.err" || e2e_fail "$what: the list was not restored: $(cat "$E2E_TMP/program.err")"
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 50); do box=$(boxes | head -n1); [[ -n $box ]] && break; sleep 0.1; done
  [[ -n $box ]] || e2e_fail "$what: closing did not offer the restored list"
  e2e_press_in_box "$box" Return
  e2e_expect_exit "$what: the program did not close after Yes"
  wait "$E2E_PROGRAM_PID" || e2e_fail "$what: the program exited $? after Yes"
  for key in "$@"; do
    tr -d '\r' <"$E2E_INI" | grep -qE "^[0-9]{3}=.* $key\$" || e2e_fail "$what: $key was not saved: $(cat "$E2E_INI")"
  done
  [[ -z $(recovery) ]] || e2e_fail "$what: the recovery file stayed after the save: $(recovery)"
}

for sig in TERM HUP INT; do
  fresh
  start_a
  store F1
  kill -"$sig" "$E2E_PROGRAM_PID"
  ended_by "$sig" "SIG$sig"
  kept "SIG$sig" F1
  offered_back "SIG$sig" F1
  echo "ok: SIG$sig: kept, ended by the signal, offered back and saved"
done

# Unchanged: nothing kept, nothing written, and the next start asks nothing.
fresh
start_a
kill -TERM "$E2E_PROGRAM_PID"
ended_by TERM "an unchanged list"
[[ -z $(recovery) && ! -e "$E2E_INI" ]] || e2e_fail "an unchanged list: something was written: $(recovery) $(ls "$E2E_INI" 2>/dev/null)"
echo "ok: an unchanged list: nothing kept"

# A signal while the save question is up, and a second one on its heels.
fresh
start_a
store F1
store F2
xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do [[ -n $(boxes) ]] && break; sleep 0.1; done
[[ -n $(boxes) ]] || e2e_fail "closing did not ask"
kill -TERM "$E2E_PROGRAM_PID"; kill -HUP "$E2E_PROGRAM_PID" 2>/dev/null || true
ended_by "TERM HUP" "signals while the question is up"
kept "signals while the question is up" F1 F2
offered_back "signals while the question is up" F1 F2
echo "ok: TERM and HUP while the save question is up: kept, offered back"

# A signal while another disc is read: A's list was offered and saved, B is on its way in.
fresh
start_a
store F1
"$TONEWELL" "$DISCS/b.cue" >"$E2E_TMP/later.out" 2>&1 &
later=$!
for _ in $(seq 50); do [[ -n $(boxes) ]] && break; sleep 0.1; done
[[ -n $(boxes) ]] || e2e_fail "the handed-over disc did not ask about A's list"
e2e_press_in_box "$(boxes | head -n1)" Return
store F3 # held for B
kill -TERM "$E2E_PROGRAM_PID"
ended_by TERM "a signal during a read"
wait "$later" || e2e_fail "the second start exited $?"
tr -d '\r' <"$E2E_INI" | grep -qE '^[0-9]{3}=.* F1$' || e2e_fail "A's list was not saved on Yes: $(cat "$E2E_INI")"
[[ -z $(recovery) ]] || grep -q 'F3' "$(recovery)" || e2e_fail "a recovery file without the held key: $(cat "$(recovery)")"
echo "ok: TERM while B is read: A's list saved, the program ended by the signal ($(recovery | wc -l) recovery file)"
echo PASS
