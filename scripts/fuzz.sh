#!/usr/bin/env bash
# Runs every libFuzzer harness of BUILD_DIR for SECONDS each, one after the other.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
# An input that takes over 5 s or 512 MB is a finding, as a crash is.
# Corpora grow in fuzz/corpus/<name>/ (not in git); findings land in fuzz/findings/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz.sh BUILD_DIR SECONDS}
seconds=${2:?usage: scripts/fuzz.sh BUILD_DIR SECONDS}

shopt -s nullglob
harnesses=("$build"/fuzz/fuzz_*)
if ((${#harnesses[@]} == 0)); then
  echo "fuzz: no harnesses in $build/fuzz (configure with -DBRIMVALE_FUZZ=ON under clang)" >&2
  exit 1
fi

failed=()
for exe in "${harnesses[@]}"; do
  [[ -x $exe ]] || continue
  name=$(basename "$exe")
  name=${name#fuzz_}
  corpus=fuzz/corpus/$name
  findings=fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  seeds=()
  [[ -d fuzz/seeds/$name ]] && seeds+=("fuzz/seeds/$name")
  echo "fuzz: $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=512 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$findings/last-run.log" 2>&1; then
    echo "fuzz: $name FOUND A PROBLEM; see $findings/last-run.log" >&2
    tail -n 30 "$findings/last-run.log" >&2
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_runs|^#[0-9]+.*DONE' "$findings/last-run.log" | tail -n 2 || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every harness ran ${seconds}s without a finding"
