#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the layout .clang-format gives it.
# `scripts/check_format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format check: clang-format is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format run over all files (a process per file took minutes on a busy machine);
# it names every line that differs.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 clang-format --dry-run --Werror 2>&1 >/dev/null) ||
  status=$?
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*clang-format.*/\1/p' <<<"$report" |
  sort -u)
if ((status != 0 && ${#bad[@]} == 0)); then
  printf '%s\n' "$report" >&2
  echo "format check: clang-format failed" >&2
  exit 1
fi
if ((${#bad[@]})); then
  printf 'format check: %s differs from .clang-format\n' "${bad[@]}" >&2
  echo "format check: run scripts/check_format.sh --fix" >&2
  exit 1
fi
echo "format check: ${#files[@]} files follow .clang-format"
