#!/usr/bin/env bash
# Every C and C++ file of the project must already be as clang-format (.clang-format) writes it.
# Shaders are left out: clang-format has no GLSL mode and would reflow them as C.
#   scripts/check-format.sh         list the files that deviate, fail when any does
#   scripts/check-format.sh --fix   rewrite them in place
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find . -path ./out -prune -o -path './build*' -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print | sort)
fi

if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi

# One clang-format for all files; it names each deviating file in its messages.
if out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} files formatted"
  exit 0
fi
mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$out" | cut -d: -f1 | sort -u)
echo "check-format: ${#bad[@]} of ${#files[@]} files differ from .clang-format" \
  "(fix: bash scripts/check-format.sh --fix):" >&2
printf '  %s\n' "${bad[@]}" >&2
exit 1
