#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time:
#   run-fuzz.sh FUZZER SEED_CORPUS WORK_DIR SECONDS
# The committed seed corpus is only read; inputs the run finds go to WORK_DIR/corpus, and a crash
# or leak is written to WORK_DIR as crash-*/leak-*/timeout-* and fails the run. Prints the
# executions and the coverage reached.
set -euo pipefail
fuzzer=${1:?usage: run-fuzz.sh FUZZER SEED_CORPUS WORK_DIR SECONDS}
seeds=${2:?seed corpus folder}
work=${3:?work folder}
seconds=${4:?seconds}
mkdir -p "$work/corpus"
here=$(cd "$(dirname "$0")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp:print_suppressions=0}
log="$work/last-run.log"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=300 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)|^Done|cov:' "$log" | tail -n 5
if ((status != 0)); then
  tail -n 60 "$log" >&2
  echo "run-fuzz: $(basename "$fuzzer") found a problem (exit $status); inputs in $work" >&2
fi
exit "$status"
