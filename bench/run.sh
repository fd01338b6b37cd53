#!/usr/bin/env bash
# Thumbnail and reduction benchmarks, side by side on the same files (called by `make bench`).
#
#   thumbnails: brimvale-tool thumbnails DIR (one loader thread, as the client)
#               vs a djpeg -scale 1/8 loop (a process per photo)
#               vs vipsthumbnail with one thread, all over the same folder of 12 MP photos
#   memory:     peak resident size of brimvale-tool thumbnails over 24 MP photos, above idle
#   reduction:  brimvale-tool reduce FILE 50 (4000x3000 -> 2000x1500, quality 100)
#               vs vips resize with two threads
#
# Every round runs the contenders one after the other, so a busy machine slows all alike;
# the figures are medians over the rounds. The output is a Markdown table (bench/README.md).
#
# Settings (environment): BENCH_DIR (/tmp/brimvale-bench), BENCH_ROUNDS (5), BENCH_PHOTOS_12MP
# (60), BENCH_PHOTOS_24MP (20), BRIMVALE_TOOL (build/tools/brimvale-tool).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bench=${BENCH_DIR:-/tmp/brimvale-bench}
rounds=${BENCH_ROUNDS:-5}
n12=${BENCH_PHOTOS_12MP:-60}
n24=${BENCH_PHOTOS_24MP:-20}
tool=${BRIMVALE_TOOL:-$root/build/tools/brimvale-tool}

case $bench in "$root"|"$root"/*) echo "run.sh: keep BENCH_DIR outside the repository" >&2; exit 64 ;; esac
[[ -x $tool ]] || { echo "run.sh: $tool is not built (make build)" >&2; exit 1; }
for t in djpeg vipsthumbnail vips /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "run.sh: $t is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

photos() {  # DIR MP COUNT: make the folder unless it already holds COUNT photos
  local have
  have=$(find "$1" -maxdepth 1 -name 'IMG_*.JPG' 2>/dev/null | wc -l || true)  # none yet: 0
  ((have == $3)) || { rm -rf "$1"; "$here/make_photos.sh" "$1" "$2" "$3" >&2; }
}
photos "$bench/12mp" 12 "$n12"
photos "$bench/24mp" 24 "$n24"
out=$bench/out
mkdir -p "$out" "$bench/empty" "$bench/reduce"
cp "$bench/12mp/IMG_0000.JPG" "$bench/reduce/photo.jpg"

# shellcheck source=bench/timing.sh
source "$here/timing.sh"

# Warm the page cache so every contender reads from memory.
cat "$bench"/12mp/*.JPG "$bench"/24mp/*.JPG > /dev/null

reps=5  # reductions per measurement, so that the 10 ms clock of time(1) resolves them
ours_wall=() ours_cpu=() djpeg_wall=() djpeg_cpu=() vipst_wall=() vipst_cpu=()
red_wall=() red_cpu=() redv_wall=() redv_cpu=()
for ((r = 1; r <= rounds; r++)); do
  echo "round $r of $rounds" >&2
  measure ours "$tool" thumbnails "$bench/12mp"
  measure djpeg sh -c 'for f in "$1"/*.JPG; do djpeg -scale 1/8 "$f" > /dev/null; done' sh "$bench/12mp"
  rm -f "$out"/tn_*
  measure vipst vipsthumbnail --vips-concurrency=1 -s 100x75 -o "$out/tn_%s.jpg" "$bench"/12mp/*.JPG
  measure red sh -c 'for i in $(seq "$2"); do "$1" reduce "$3" 50 || exit 1; done' sh "$tool" $reps "$bench/reduce/photo.jpg"
  measure redv sh -c 'for i in $(seq "$1"); do vips --vips-concurrency=2 resize "$2" "$3[Q=100]" 0.5 || exit 1; done' sh $reps "$bench/reduce/photo.jpg" "$out/vips_R.jpg"
done
"$tool" thumbnails "$bench/12mp" > "$out/ours.json"
grep -q '"failures":0' "$out/ours.json" || { echo "run.sh: thumbnails failed: $(cat "$out/ours.json")" >&2; exit 1; }

rss() {  # peak resident kilobytes of a command
  /usr/bin/time -f '%M' -o "$out/rss" "$@" > /dev/null 2>&1
  cat "$out/rss"
}
idle=$(rss "$tool" thumbnails "$bench/empty")
peak24=$(rss "$tool" thumbnails "$bench/24mp")
peak12=$(rss "$tool" thumbnails "$bench/12mp")
rm -f "$out"/tn_*
vips24=$(rss vipsthumbnail --vips-concurrency=1 -s 100x75 -o "$out/tn_%s.jpg" "$bench"/24mp/*.JPG)

for v in ours djpeg vipst red redv; do
  eval "m_${v}_wall=\$(median \"\${${v}_wall[@]}\")"
  eval "m_${v}_cpu=\$(median \"\${${v}_cpu[@]}\")"
done
reduced=$(identify -format '%wx%h' "$bench/reduce/photo_R.jpg" 2>/dev/null || echo "?")
size12=$(identify -format '%wx%h' "$bench/12mp/IMG_0000.JPG")
mb12=$(du -b "$bench"/12mp/*.JPG | awk '{s += $1} END {printf "%.1f", s / NR / 1e6}')
mb24=$(du -b "$bench"/24mp/*.JPG | awk '{s += $1} END {printf "%.1f", s / NR / 1e6}')

cat <<EOF
Machine: $(nproc) cores, $(awk '/model name/ {sub(/.*: /, ""); print; exit}' /proc/cpuinfo); load average at the end $(cut -d' ' -f1-3 /proc/loadavg).
$rounds rounds, each contender once per round in turn; medians. "wall" is elapsed time, "cpu" is user + system time of the process and its children.

Thumbnails of $n12 photos of $size12 ($mb12 MB each):

| contender | wall ms/photo | cpu ms/photo | wall / djpeg loop | cpu / djpeg loop | wall / vipsthumbnail | cpu / vipsthumbnail |
|---|---|---|---|---|---|---|
| brimvale-tool thumbnails (one loader thread) | $(per "$m_ours_wall" $((n12 * 1000))) | $(per "$m_ours_cpu" $((n12 * 1000))) | $(ratio "$m_ours_wall" "$m_djpeg_wall") | $(ratio "$m_ours_cpu" "$m_djpeg_cpu") | $(ratio "$m_ours_wall" "$m_vipst_wall") | $(ratio "$m_ours_cpu" "$m_vipst_cpu") |
| djpeg -scale 1/8, a process per photo | $(per "$m_djpeg_wall" $((n12 * 1000))) | $(per "$m_djpeg_cpu" $((n12 * 1000))) | 1.00 | 1.00 | $(ratio "$m_djpeg_wall" "$m_vipst_wall") | $(ratio "$m_djpeg_cpu" "$m_vipst_cpu") |
| vipsthumbnail, one thread | $(per "$m_vipst_wall" $((n12 * 1000))) | $(per "$m_vipst_cpu" $((n12 * 1000))) | $(ratio "$m_vipst_wall" "$m_djpeg_wall") | $(ratio "$m_vipst_cpu" "$m_djpeg_cpu") | 1.00 | 1.00 |

Goals: brimvale-tool at most 0.80 of the djpeg loop and at most 0.75 of vipsthumbnail.

Peak memory (maximum resident size) of brimvale-tool thumbnails; idle (an empty folder): $idle KB:

| folder | peak KB | above idle |
|---|---|---|
| $n24 photos of 24 MP ($mb24 MB each) | $peak24 | $(( (peak24 - idle) / 1024 )) MB |
| $n12 photos of 12 MP | $peak12 | $(( (peak12 - idle) / 1024 )) MB |
| (vipsthumbnail, the 24 MP folder) | $vips24 | |

Goal: below 32 MB above idle for the 24 MP photos.

Reduction of one $size12 photo to $reduced at quality 100 (medians of $reps runs per round, per run):

| contender | wall ms | cpu ms | wall ratio | cpu ratio |
|---|---|---|---|---|
| brimvale-tool reduce FILE 50 | $(per "$m_red_wall" $((reps * 1000))) | $(per "$m_red_cpu" $((reps * 1000))) | $(ratio "$m_red_wall" "$m_redv_wall") | $(ratio "$m_red_cpu" "$m_redv_cpu") |
| vips resize 0.5, two threads | $(per "$m_redv_wall" $((reps * 1000))) | $(per "$m_redv_cpu" $((reps * 1000))) | 1.00 | 1.00 |

Goal: at most 0.8 of vips resize.
EOF
