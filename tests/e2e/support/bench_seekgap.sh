#!/usr/bin/env bash
# The silence heard between the old sound and the new at a jump. PLAYER plays the noise disc of
# soundlab.py into lib.sh's null sink (with its pacat /dev/zero stream kept playing meanwhile)
# while parecord records the sink's monitor, and jumps COUNT times, 1.5 s apart: ToneWell at a
# left click on the ruler, mpv at a seek command on its IPC socket. The disc is noise, so a run
# of silent frames between two stretches of sound is a jump's gap: printed in ms, one a line.
#   bench_seekgap.sh tonewell PATH [COUNT]
#   bench_seekgap.sh mpv [COUNT]
player=$1
if [[ $player == tonewell ]]; then TONEWELL=$2 COUNT=${3:-10}; else COUNT=${2:-10}; fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
mkdir -p "$E2E_TMP/disc"
python3 "$here/soundlab.py" make-disc "$E2E_TMP/disc" 12 14 14
DISC_MS=42000
e2e_start_desktop
e2e_start_sound
e2e_record "$E2E_TMP/rec.wav"
sleep 1
target() { echo $((4000 + ($1 * 7919) % 34000)); } # spread over the disc, clear of its end

case $player in
tonewell)
  mkdir -p "$E2E_TMP/bin"
  cp "$TONEWELL" "$E2E_TMP/bin/"
  TONEWELL="$E2E_TMP/bin/tonewell"
  printf '[Window]\r\nX=0\r\nY=0\r\ndX=18000\r\ndY=1350\r\n' >"$E2E_TMP/bin/tonewell.ini"
  e2e_start_program "$E2E_TMP/disc/disc.cue"
  e2e_wait_caption '^\[01\] 00:00$' 15
  eval "$(xdotool getwindowgeometry --shell "$E2E_WID")"
  IFS=', ' read -r fl fr _ _ <<<"$(xprop -id "$E2E_WID" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  outer=$((WIDTH + fl + fr))
  inner=$((outer - 17))
  e2e_click $((outer - 248 + 17)) 45 # PLAY
  sleep 1.5
  for n in $(seq "$COUNT"); do
    e2e_click $((5 + $(target "$n") * inner / DISC_MS)) 15 1
    sleep 1.5
  done
  ;;
mpv)
  sock="$E2E_TMP/mpv.sock"
  mpv --no-config --no-video --ao=pulse --really-quiet --input-ipc-server="$sock" \
    "$E2E_TMP/disc/disc.cue" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  sleep 1.5
  for n in $(seq "$COUNT"); do
    python3 -c 'import socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])
s.sendall(("{\"command\": [\"seek\", %.3f, \"absolute\"]}\n" % (float(sys.argv[2]) / 1000)).encode())
s.recv(4096)' "$sock" "$(( $(target "$n") - 2000 ))"
    sleep 1.5
  done
  ;;
*)
  echo "usage: see the head of $0" >&2; exit 2 ;;
esac
e2e_stop_record
python3 - "$E2E_TMP/rec.wav" <<'EOF'
import sys, wave
with wave.open(sys.argv[1], 'rb') as w:
    data = w.readframes(w.getnframes())
frames = len(data) // 4
silent = [data[4 * i:4 * i + 4] == b'\0\0\0\0' for i in range(frames)]
first = silent.index(False)
last = frames - 1 - silent[::-1].index(False)
i = first
while i <= last:
    if silent[i]:
        j = i
        while silent[j]:
            j += 1
        print(f'{(j - i) * 1000 / 44100:.2f}')
        i = j
    else:
        i += 1
EOF
