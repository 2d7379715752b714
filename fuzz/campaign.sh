#!/bin/bash
# A long run of one fuzz target: JOBS processes of RUNS executions each on the given cores,
# sharing one working corpus (seeded from fuzz/corpus/<target>). Logs go to
# $FUZZ_BUILD/logs/<target>/fuzz-<n>.log, findings to $FUZZ_BUILD/findings/.
#   fuzz/campaign.sh <target> <jobs> <runs per job> <cpu list> [libFuzzer options...]
# e.g. fuzz/campaign.sh profile 2 5000000 8-9 (run it under nohup; it waits for its jobs).
# Total executions: fuzz/campaign.sh --count <target>
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$here/${FUZZ_BUILD:-build-fuzz}" && pwd)
if [ "$1" = --count ]; then
  cat "$build"/logs/"$2"/fuzz-*.log 2>/dev/null \
    | awk '/stat::number_of_executed_units/ { n += $2; done++ } END { print n + 0, "executions in", done + 0, "finished jobs" }'
  exit 0
fi
target=$1 jobs=$2 runs=$3 cpus=$4
shift 4
mkdir -p "$build/logs/$target" "$build/corpus/$target" "$build/findings"
cd "$build/logs/$target"
exec taskset -c "$cpus" "$build/fuzz/fuzz_$target" -jobs="$jobs" -workers="$jobs" -runs="$runs" \
  -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$@" \
  "$build/corpus/$target" "$here/fuzz/corpus/$target"
