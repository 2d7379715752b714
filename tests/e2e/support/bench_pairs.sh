#!/usr/bin/env bash
# Runs of bench_state.sh taken in turn, round after round, on processors 4-7 only (the rest of a
# shared machine runs other work), under one private desktop, sound server and session bus:
#   bench_pairs.sh OUT ROUNDS SECONDS 'LABEL=ARGS' ...
# ARGS are bench_state.sh's arguments before SECONDS and OUT. Every round runs each LABEL once,
# in the order given; round 1 is the warm-up. Each run appends its line of JSON to OUT with its
# label and round added. CPUS=4-7 by default.
set -euo pipefail
out=$1 rounds=$2 secs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
e2e_start_desktop
e2e_start_sound
# The bus is Audacious's alone (audtool pauses it through it): ToneWell and mpv run without one,
# as in the runs taken before this script, with no desktop interface to serve.
e2e_start_bus
export BENCH_BUS=$DBUS_SESSION_BUS_ADDRESS
unset DBUS_SESSION_BUS_ADDRESS
one="$E2E_TMP/one.jsonl"
for round in $(seq "$rounds"); do
  for run in "$@"; do
    label=${run%%=*}
    read -r -a args <<<"${run#*=}"
    rm -f "$one"
    taskset -c "${CPUS:-4-7}" bash "$here/bench_state.sh" "${args[@]}" "$secs" "$one"
    python3 - "$one" "$out" "$label" "$round" <<'PY'
import json, sys
one, out, label, rnd = sys.argv[1:]
row = json.loads(open(one).read())
row.update(label=label, round=int(rnd))
open(out, 'a').write(json.dumps(row) + '\n')
PY
    echo "round $round $label: $(python3 -c "import json;print(json.load(open('$one'))['cpu_s'])") s"
  done
done
