#!/bin/sh
# Runs fuzz targets of a sanitized build for a while each and says what they found.
#
#   tools/fuzz.sh BUILD SECONDS PARALLEL [TARGET...]
#
# A target stops after SECONDS, or sooner once it has run FUZZ_RUNS inputs (when that is set).
# Each target starts from its checked-in seeds and kept reproducers; what it learns goes to
# BUILD/fuzz/work/<target> (never into the source tree), a finding to
# BUILD/fuzz/findings/<target>/crash-… (or leak-, timeout-, oom-), its log to BUILD/fuzz/logs.
# The timeout is generous because the machine may be shared; a real hang still shows.
# A finding reproduces with one command:  BUILD/bin/fuzz-<target> BUILD/fuzz/findings/<target>/FILE
set -u
build=$1 seconds=$2 parallel=$3
runs=${FUZZ_RUNS:--1}
shift 3
src=$(cd "$(dirname "$0")/.." && pwd)
targets="$*"
if [ -z "$targets" ]; then
  targets=$(cd "$build/bin" && ls fuzz-* 2>/dev/null | grep -v '^fuzz-replay-' | sed 's/^fuzz-//')
fi
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/fuzz/logs"

run_one() {
  t=$1
  mkdir -p "$build/fuzz/work/$t" "$build/fuzz/findings/$t"
  # An earlier run's log is kept beside the new one, named by when it was set aside.
  [ -f "$build/fuzz/logs/$t.log" ] && mv "$build/fuzz/logs/$t.log" "$build/fuzz/logs/$t.$(date +%s).log"
  seeds=""
  for d in "$src/tests/fuzz/corpus/$t" "$src/tests/fuzz/regressions/$t"; do
    [ -d "$d" ] && seeds="$seeds $d"
  done
  # The first folder is where libFuzzer keeps what it learns.
  "$build/bin/fuzz-$t" -max_total_time="$seconds" -runs="$runs" -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/findings/$t/" "$build/fuzz/work/$t" $seeds \
    > "$build/fuzz/logs/$t.log" 2>&1
}

running=0
for t in $targets; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait
    running=0
  fi
done
wait

status=0
for t in $targets; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz/logs/$t.log" | grep -o '[0-9]*$' | tail -1)
  # slow-unit files only note an input that took long (on a busy machine, most of them); they stop nothing.
  found=$(ls "$build/fuzz/findings/$t" 2>/dev/null | grep -c -E '^(crash|leak|timeout|oom)-')
  echo "$t: ${runs:-?} executions, $found findings"
  [ "$found" -eq 0 ] || status=1
done
exit $status
