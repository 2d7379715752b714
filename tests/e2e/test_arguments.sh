#!/usr/bin/env bash
# The command line: --help and --version print their texts and exit 0 without a display, the
# help within a screen; anything unknown is refused with status 2, without a display too where
# no option of the window system's could explain it. With a display, the window system's own
# options (-style fusion) are taken and the window opens.
set -euo pipefail
TONEWELL=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
unset QT_QPA_PLATFORM

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TONEWELL" --help) || fail "--help exited $?"
grep -q '^Usage: tonewell \[OPTION\]... \[DISC\]$' <<<"$out" || fail "--help text: $out"
[[ $(wc -l <<<"$out") -le 24 ]] || fail "--help is longer than a screen"
# What does not fit a screen is in the manual page; the window system's options are taken.
grep -q 'man tonewell' <<<"$out" || fail "--help does not point to the manual page"
grep -q "Qt's own options (-platform" <<<"$out" || fail "--help does not say Qt's options are taken"
grep -q -- '^  --force  ' <<<"$out" || fail "--help does not list --force"
out=$(env -u DISPLAY "$TONEWELL" -h) || fail "-h exited $?"
grep -q '^Usage:' <<<"$out" || fail "-h text"
out=$(env -u DISPLAY "$TONEWELL" --version) || fail "--version exited $?"
[[ "$out" =~ ^tonewell\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version text: $out"
set +e
err=$(env -u DISPLAY "$TONEWELL" --bogus 2>&1 >/dev/null); rc=$?
set -e
[[ $rc -eq 2 ]] || fail "--bogus exited $rc"
grep -q "unexpected argument '--bogus'" <<<"$err" || fail "--bogus message: $err"
set +e
env -u DISPLAY "$TONEWELL" one.cue two.cue 2>/dev/null; rc=$?
set -e
[[ $rc -eq 2 ]] || fail "two discs exited $rc"
# A refusal names the program, the option and what it misses, on one line with no full stop.
set +e
err=$(env -u DISPLAY "$TONEWELL" --export-labels 2>&1 >/dev/null); rc=$?
set -e
[[ $rc -eq 2 ]] || fail "--export-labels alone exited $rc"
[[ $(head -n1 <<<"$err") == "tonewell: --export-labels needs FILE and DISC" ]] || fail "--export-labels alone: $err"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TONEWELL" -style fusion --help) || fail "-style fusion --help exited $?"
grep -q '^Usage: tonewell' <<<"$out" || fail "-style fusion --help text: $out"
set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TONEWELL" -style fusion --bogus 2>&1 >/dev/null); rc=$?
set -e
[[ $rc -eq 2 ]] || fail "-style fusion --bogus exited $rc"
grep -q "unexpected argument '--bogus'" <<<"$err" || fail "-style fusion --bogus message: $err"

# With a display. The program keeps its settings beside itself: give it a directory of its own.
source "$(dirname "$0")/lib.sh"
e2e_own_copy
e2e_start_desktop
refused() { # WANT ARGS...: started with ARGS, the program exits 2 naming WANT
  local want=$1; shift
  set +e
  err=$(timeout 20 "$TONEWELL" "$@" 2>&1 >/dev/null); rc=$?
  set -e
  [[ $rc -eq 2 ]] || fail "$* exited $rc with a display: $err"
  grep -q "unexpected argument '$want'" <<<"$err" || fail "$* message: $err"
}
refused -bogus -bogus
refused two.cue -style fusion one.cue two.cue
e2e_start_program -style fusion   # the demo disc
e2e_wait_caption '^\[01\] 00:0[0-9]$' 15
grep -q 'unexpected' "$E2E_TMP/program.err" && fail "-style fusion: $(cat "$E2E_TMP/program.err")"
echo PASS
