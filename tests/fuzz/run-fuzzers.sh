#!/bin/bash
# Runs every fuzz program in BIN for SECONDS each, JOBS at a time, on a working copy of its
# committed corpus; prints executions and findings per target and fails on any finding.
# Usage: run-fuzzers.sh BIN SECONDS JOBS WORK [TARGET...]   (no target: all of them)
set -u
BIN=$1 SECONDS_EACH=$2 JOBS=$3 WORK=$4
shift 4
SRC=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$SRC/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$WORK/corpus" "$WORK/findings" "$WORK/logs"
run_one() {
    name=$1
    dict="$SRC/$name.dict"
    [ -f "$dict" ] || dict="$SRC/json.dict"
    mkdir -p "$WORK/corpus/$name"
    "$BIN/fuzz_$name" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -dict="$dict" -artifact_prefix="$WORK/findings/$name-" \
        "$WORK/corpus/$name" "$SRC/corpus/$name" >"$WORK/logs/$name.log" 2>&1
    echo $? >"$WORK/logs/$name.rc"
}
if [ $# -gt 0 ]; then
    names="$*"
else
    names=$(for f in "$BIN"/fuzz_*; do basename "$f" | sed 's/^fuzz_//'; done)
fi
[ -n "$names" ] || { echo "no fuzz programs in $BIN"; exit 1; }
for n in $names; do rm -f "$WORK/findings/$n-"*; done
export BIN SECONDS_EACH WORK SRC
export -f run_one
echo "$names" | xargs -n 1 -P "$JOBS" bash -c 'run_one "$0"'
failed=0
printf '%-20s %14s %10s %s\n' target executions exec/s findings
for n in $names; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$WORK/logs/$n.log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$WORK/logs/$n.log" | tail -1)
    found=$(ls "$WORK/findings/$n-"* 2>/dev/null | wc -l)
    rc=$(cat "$WORK/logs/$n.rc" 2>/dev/null || echo 1)
    [ "$rc" = 0 ] && [ "$found" = 0 ] || failed=1
    printf '%-20s %14s %10s %s\n' "$n" "${runs:-?}" "${rate:-?}" "$found$( [ "$rc" = 0 ] || echo " (exit $rc, see $WORK/logs/$n.log)")"
done
exit $failed
