#!/usr/bin/env bash
# The real program on the demo disc with a stored list of ENTRIES entries of 46 characters each
# (0: an empty list), COUNT fresh starts. Per run it prints:
#   caption   ms from exec to the first caption "[01] 00:00"
#   rss       VmRSS in KiB once that caption is up (the list loaded and shown)
#   quit      ms from the Yes to the save question (a close after one more entry was stored)
#             to the end of the process, polled every 10 ms
#   peak      VmHWM in KiB just before the close, the most the process held up to then
#   entries   the entries in the settings file afterwards
# With STRACE=1 the first run is also traced (strace -f -c -e trace=%file) and the summary
# of file calls is written to $E2E_TMP/strace.txt and printed.
#   bench_biglist.sh TONEWELL ENTRIES [COUNT]
TONEWELL_BUILT=$1 ENTRIES=$2 COUNT=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"

DEMO_ID=1D0D82CEC0 # the demo disc
mkdir -p "$E2E_TMP/bin"
cp "$TONEWELL_BUILT" "$E2E_TMP/bin/"
BIN="$E2E_TMP/bin"
INI="$BIN/tonewell.ini"

write_ini() {
  {
    printf '[Window]\r\nX=0\r\nY=0\r\ndX=9000\r\ndY=1350\r\n'
    if ((ENTRIES > 0)); then
      printf '[%s]\r\n' "$DEMO_ID"
      # Each its own times, 6000 starts 0.1 s apart a track; already in the list's order.
      awk -v n="$ENTRIES" 'function t(k, s) { return sprintf("[%02d] %02d:%02d.%d", k, int(s / 600), int(s / 10) % 60, s % 10) }
        BEGIN { for (i = 0; i < n; ++i) { k = 1 + int(i / 6000); s = i % 6000
          printf "%03d=%s - %s     passage %06d\r\n", i, t(k, s), t(k, s + 50), i } }'
    fi
  } >"$INI"
}

e2e_start_desktop
e2e_start_sound
for run in $(seq "$COUNT"); do
  write_ini
  start=$(date +%s%N)
  if [[ "${STRACE:-}" == 1 && $run == 1 ]]; then
    strace -f -c -e trace=%file -o "$E2E_TMP/strace.txt" "$BIN/tonewell" >/dev/null 2>&1 &
  else
    "$BIN/tonewell" >/dev/null 2>&1 &
  fi
  launched=$!
  wid=
  for _ in $(seq 4000); do
    wid=$(xdotool search --name '^\[01\] 00:00$' 2>/dev/null | head -n1 || true)
    [[ -n "$wid" ]] && break
  done
  caption=$((($(date +%s%N) - start) / 1000000))
  [[ -n "$wid" ]] || e2e_fail "no caption"
  pid=$(xdotool getwindowpid "$wid")
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")

  # One more entry, so that the close asks; then Yes.
  xdotool windowactivate --sync "$wid" key --clearmodifiers shift+F1
  sleep 0.5
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  xdotool windowactivate --sync "$wid" key alt+F4
  box=
  for _ in $(seq 300); do
    box=$(xdotool search --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
    [[ -n "$box" ]] && break
    sleep 0.02
  done
  [[ -n "$box" ]] || e2e_fail "the close did not ask"
  xdotool windowactivate --sync "$box"
  t0=$(date +%s%N)
  xdotool key --clearmodifiers Return
  ended=
  for _ in $(seq 2000); do
    kill -0 "$pid" 2>/dev/null || { ended=$(date +%s%N); break; }
    sleep 0.01
  done
  [[ -n "$ended" ]] || e2e_fail "still running 20 s after the Yes"
  wait "$launched" 2>/dev/null || true
  saved=$(grep -c '^[0-9]\{3,\}=' "$INI" || true)
  echo "run $run: caption $caption ms  rss $rss KiB  quit $(((ended - t0) / 1000000)) ms  peak $peak KiB  entries $saved"
  sleep 0.3
done
if [[ "${STRACE:-}" == 1 ]]; then
  cat "$E2E_TMP/strace.txt"
fi
