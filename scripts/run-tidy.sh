#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the core: every source of effect/, gl/, shell/, text/, platform/
# and host/ as the default preset compiles it (its compile_commands.json), two files at a time.
# Any finding fails. The default build must have been configured (generated headers are built
# first, since sources include them).
#   scripts/run-tidy.sh [build dir, default: build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-2}
[[ -f $build/compile_commands.json ]] || { echo "run-tidy: no $build/compile_commands.json" >&2; exit 1; }

root=$PWD
# Only our own core sources, not tests, tools, benchmarks, generated or third-party files.
files=$(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, re, sys
entries = json.load(open(sys.argv[1]))
root = sys.argv[2]
pat = re.compile(r'^(effect|gl|shell|text|platform|host)/')
seen = set()
for e in entries:
    f = os.path.relpath(os.path.join(e['directory'], e['file']), root)
    if pat.match(f) and f not in seen:
        seen.add(f)
        print(f)
PY
)
count=$(wc -w <<<"$files")
# -quiet keeps the output to findings; run-clang-tidy exits non-zero when any file has one.
if ! run-clang-tidy -quiet -j "$jobs" -p "$build" $files > "$build/tidy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/tidy.log" | sort -u >&2 || cat "$build/tidy.log" >&2
  echo "run-tidy: findings above (full log: $build/tidy.log)" >&2
  exit 1
fi
echo "run-tidy: $count files clean"
