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
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  printf 'format check: %s differs from .clang-format\n' "${bad[@]}" >&2
  echo "format check: run scripts/check_format.sh --fix" >&2
  exit 1
fi
echo "format check: ${#files[@]} files follow .clang-format"
