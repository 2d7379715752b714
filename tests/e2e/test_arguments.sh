#!/usr/bin/env bash
# The command line: --help and --version print their texts and exit 0 without a display;
# anything unknown is refused with status 2.
set -euo pipefail
TONEWELL=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TONEWELL" --help) || fail "--help exited $?"
grep -q '^Usage: tonewell \[OPTION\]... \[DISC\]$' <<<"$out" || fail "--help text: $out"
[[ $(wc -l <<<"$out") -le 24 ]] || fail "--help is longer than a screen"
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
echo PASS
