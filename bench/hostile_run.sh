#!/usr/bin/env bash
# Crafted photos (bench/hostile_photos.py) through the thumbnail (its probe included) and the
# editor's open (an `adjust` that turns and saves): processor time and peak resident size of
# each, and how it ended. Each must end within seconds, as a picture or a refusal.
#
#   bench/hostile_run.sh [BASE.heic [BIG.heic]]   BRIMVALE_TOOL=build/tools/brimvale-tool
#                                               BENCH_DIR=/tmp/brimvale-bench-hostile  LIMIT=600 (s)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tool=${BRIMVALE_TOOL:-build/tools/brimvale-tool}
bench=${BENCH_DIR:-/tmp/brimvale-bench-hostile}
limit=${LIMIT:-600}
case $bench in "$root"|"$root"/*) echo "hostile_run.sh: keep BENCH_DIR outside the repository" >&2; exit 64 ;; esac
[[ -x $tool ]] || { echo "hostile_run.sh: $tool is not built (make build)" >&2; exit 1; }
mkdir -p "$bench/out" "$bench/cache"
bench/hostile_photos.py "$bench/photos" "$@"

printf '%-24s %-10s %8s %9s  %s\n' photo what cpu_s rss_mb ended
for photo in "$bench"/photos/*; do
  name=$(basename "$photo")
  for what in thumbnail open; do
    if [[ $what == thumbnail ]]; then
      run=("$tool" thumbnail "$photo" "$bench/out/t.bmp")
    else
      cp "$photo" "$bench/out/$name"
      run=("$tool" adjust "$bench/out/$name" "$bench/out/edited.jpg" rotate-left)
    fi
    status=0
    XDG_CACHE_HOME=$bench/cache BRIMVALE_THUMBNAIL_CACHE=0 \
      /usr/bin/time -f '%U %S %M' -o "$bench/out/time" timeout "$limit" "${run[@]}" \
      >/dev/null 2>&1 || status=$?
    # The last line: a failed command's status line comes first.
    read -r user sys rss < <(tail -n 1 "$bench/out/time") || true
    case $status in 0) ended=picture ;; 124) ended="killed after ${limit}s" ;; *) ended="refused ($status)" ;; esac
    printf '%-24s %-10s %8.2f %9.0f  %s\n' "$name" "$what" "$(echo "$user + $sys" | bc)" \
      "$(echo "$rss / 1024" | bc)" "$ended"
  done
done
