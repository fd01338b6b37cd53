#!/usr/bin/env bash
# The client's memory over a large library: a folder of COUNT small photos (20000 unless
# given), the client started on it under Xvfb against the local service, the folder list
# scrolled from its first row to its last (BRIMVALE_SCROLL_THROUGH), and the client's peak
# resident size reported. By hand, not in CI: making the folder takes a few minutes the first
# time (it is kept under BENCH_DIR while the count matches), the scroll several more.
#
#   bench/memory_run.sh [COUNT]          BUILD_DIR=build  BENCH_DIR=/tmp/brimvale-bench
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20000}
build=${BUILD_DIR:-build}
bench=${BENCH_DIR:-/tmp/brimvale-bench}
photos=$bench/library-$count
for f in "$build/Brimvale" "$build/devservice/brimvale-devservice"; do
  [[ -x $f ]] || { echo "memory_run.sh: $f is missing (make build)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "memory_run.sh: convert is missing (imagemagick)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "memory_run.sh: xvfb-run is missing (xvfb)" >&2; exit 1; }

if [[ ! -f $photos/.complete ]]; then
  echo "memory_run.sh: making $count photos in $photos"
  rm -rf "$photos"
  mkdir -p "$photos/.bases"
  # A dozen distinct small pictures, copied under COUNT names: the client does the same work
  # for every file, and the disk holds a few hundred megabytes instead of gigabytes.
  for i in $(seq 0 11); do
    convert -seed "$i" -size 640x480 plasma:fractal -quality 85 "$photos/.bases/base_$i.jpg"
  done
  python3 - "$photos" "$count" <<'PY'
import shutil, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(count):
    shutil.copyfile(f"{folder}/.bases/base_{n % 12}.jpg", f"{folder}/IMG_{n:05d}.jpg")
PY
  touch "$photos/.complete"
fi

scratch=$(mktemp -d /tmp/brimvale-memory.XXXXXX)
service_pid=
cleanup() {
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"

"$build"/devservice/brimvale-devservice --port 0 --data devservice/demo-data >"$scratch/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 50); do
  grep -q '^listening on' "$scratch/service.log" && break
  sleep 0.1
done
url=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$scratch/service.log" | head -1)

# A private home (its own, empty thumbnail cache: the first scroll makes every thumbnail) and
# runtime folder: the user's cart, cache and running client are not touched.
start=$(date +%s)
env HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/runtime" BROWSER=true \
  BRIMVALE_SERVICE_URL="${url:-http://127.0.0.1:9}" \
  BRIMVALE_START_FOLDER="$photos" BRIMVALE_SCROLL_THROUGH=1 \
  timeout 3600 xvfb-run -a -s "-screen 0 1280x1024x24" "$build"/Brimvale 2>"$scratch/client.log" ||
  { cat "$scratch/client.log" >&2; echo "memory_run.sh: the client failed" >&2; exit 1; }
grep -E '^scroll-through:' "$scratch/client.log"
echo "photos: $count, seconds: $(($(date +%s) - start))"
