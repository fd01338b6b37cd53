#!/usr/bin/env bash
# Thumbnails of a camera folder through the desktop's thumbnail cache (called by `make bench`):
#
#   cold:   brimvale-tool thumbnails DIR with an empty cache, over 24 MP photos that carry an
#           EXIF preview (160 x 120, letterboxed), as cameras write them; the cache is filled
#   warm:   the same again, every thumbnail from the cache
#   decode: the same photos without their preview and without the cache, for comparison
#   vipsthumbnail -s 128 (one thread, one process for the folder) and gdk-pixbuf-thumbnailer
#           -s 128 (the desktop's JPEG thumbnailer, a process per photo, as the desktop runs
#           it) over the same files; a tool that is not installed is left out and said so
#   memory: peak resident size of a cold run over the folder and over a folder three times
#           as big
#
# Settings (environment): BENCH_DIR (/tmp/brimvale-bench-cache), BENCH_ROUNDS (5),
# BENCH_PHOTOS (20), BRIMVALE_TOOL (build/tools/brimvale-tool).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bench=${BENCH_DIR:-/tmp/brimvale-bench-cache}
rounds=${BENCH_ROUNDS:-5}
n=${BENCH_PHOTOS:-20}
tool=${BRIMVALE_TOOL:-$root/build/tools/brimvale-tool}

case $bench in "$root"|"$root"/*) echo "cache_run.sh: keep BENCH_DIR outside the repository" >&2; exit 64 ;; esac
[[ -x $tool ]] || { echo "cache_run.sh: $tool is not built (make build)" >&2; exit 1; }
for t in /usr/bin/time python3 convert; do
  command -v "$t" >/dev/null || { echo "cache_run.sh: $t is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
have_vips=1 have_pixbuf=1
command -v vipsthumbnail >/dev/null || { have_vips=0; echo "cache_run.sh: vipsthumbnail is not installed: left out" >&2; }
command -v gdk-pixbuf-thumbnailer >/dev/null || { have_pixbuf=0; echo "cache_run.sh: gdk-pixbuf-thumbnailer is not installed: left out" >&2; }

# Two distinct 24 MP pictures are drawn (the slow part), the folders are copies of them: the
# contenders read from memory either way.
base=$bench/base
have=$(find "$base" -maxdepth 1 -name 'IMG_*.JPG' 2>/dev/null | wc -l || true)
((have == 2)) || { rm -rf "$base"; "$here/make_photos.sh" "$base" 24 2 >&2; }
folder() {  # DIR COUNT PREVIEW(0|1): made once and kept while the count matches
  local have i
  have=$(find "$1" -maxdepth 1 -name 'IMG_*.JPG' 2>/dev/null | wc -l || true)
  ((have == $2)) && return
  rm -rf "$1"
  mkdir -p "$1"
  for ((i = 0; i < $2; i++)); do cp "$base/IMG_000$((i % 2)).JPG" "$(printf '%s/IMG_%04d.JPG' "$1" "$i")"; done
  if (($3)); then "$here/add_preview.py" "$1"/IMG_*.JPG; fi
  touch -d '1 hour ago' "$1"/IMG_*.JPG  # entries are written only for files whose second is over
}
folder "$bench/camera" "$n" 1
folder "$bench/plain" "$n" 0
folder "$bench/camera3" $((3 * n)) 1
out=$bench/out
cache=$bench/cache
mkdir -p "$out" "$bench/empty"
cat "$bench"/camera/*.JPG "$bench"/plain/*.JPG > /dev/null  # every contender reads from memory

# shellcheck source=bench/timing.sh
source "$here/timing.sh"


export XDG_CACHE_HOME=$cache
cold_wall=() cold_cpu=() warm_wall=() warm_cpu=() dec_wall=() dec_cpu=()
vips_wall=() vips_cpu=() pixbuf_wall=() pixbuf_cpu=()
for ((r = 1; r <= rounds; r++)); do
  echo "round $r of $rounds" >&2
  rm -rf "$cache"
  measure cold "$tool" thumbnails "$bench/camera"
  grep -q "\"preview\":$n" "$out/stdout" || { echo "cache_run.sh: cold run: $(cat "$out/stdout")" >&2; exit 1; }
  measure warm "$tool" thumbnails "$bench/camera"
  grep -q "\"cache\":$n" "$out/stdout" || { echo "cache_run.sh: warm run: $(cat "$out/stdout")" >&2; exit 1; }
  measure dec env BRIMVALE_THUMBNAIL_CACHE=0 "$tool" thumbnails "$bench/plain"
  if ((have_vips)); then
    rm -f "$out"/tn_*
    measure vips vipsthumbnail --vips-concurrency=1 -s 128 -o "$out/tn_%s.png" "$bench"/camera/*.JPG
  fi
  if ((have_pixbuf)); then
    measure pixbuf sh -c 'for f in "$1"/*.JPG; do gdk-pixbuf-thumbnailer -s 128 "$f" "$2/pb.png" || exit 1; done' sh "$bench/camera" "$out"
  fi
done

# Every photo of the folder has an entry the desktop's own library calls valid.
valid=0
if command -v gio >/dev/null; then
  for f in "$bench"/camera/*.JPG; do
    gio info -a thumbnail::is-valid "$f" | grep -q 'is-valid: TRUE' && valid=$((valid + 1))
  done
else
  valid="? (gio is not installed)"
fi

rss() {  # peak resident kilobytes of a command
  /usr/bin/time -f '%M' -o "$out/rss" "$@" > /dev/null 2>&1
  cat "$out/rss"
}
rm -rf "$cache"
idle=$(rss "$tool" thumbnails "$bench/empty")
peak1=$(rss "$tool" thumbnails "$bench/camera")
rm -rf "$cache"
peak3=$(rss "$tool" thumbnails "$bench/camera3")
rm -rf "$cache"

for v in cold warm dec vips pixbuf; do
  eval "set -- \${${v}_wall[@]+\"\${${v}_wall[@]}\"}"
  if (($# == 0)); then eval "m_${v}_wall=0 m_${v}_cpu=0"; continue; fi
  eval "m_${v}_wall=\$(median \"\${${v}_wall[@]}\")"
  eval "m_${v}_cpu=\$(median \"\${${v}_cpu[@]}\")"
done
size=$(identify -format '%wx%h' "$bench/camera/IMG_0000.JPG")
mb=$(du -b "$bench"/camera/*.JPG | awk '{s += $1} END {printf "%.1f", s / NR / 1e6}')

row() {  # NAME LABEL
  local w c
  eval "w=\$m_${1}_wall c=\$m_${1}_cpu"
  if [[ $w == 0 ]]; then echo "| $2 | not installed | | | | | |"; return; fi
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$2" "$(per "$w" $((n * 1000)))" "$(per "$c" $((n * 1000)))" \
    "$( ((m_vips_wall)) && ratio "$w" "$m_vips_wall" || echo -)" "$( ((m_vips_cpu)) && ratio "$c" "$m_vips_cpu" || echo -)" \
    "$( ((m_pixbuf_wall)) && ratio "$w" "$m_pixbuf_wall" || echo -)" "$( ((m_pixbuf_cpu)) && ratio "$c" "$m_pixbuf_cpu" || echo -)"
}

cat <<EOF
Machine: $(nproc) cores, $(awk '/model name/ {sub(/.*: /, ""); print; exit}' /proc/cpuinfo); load average at the end $(cut -d' ' -f1-3 /proc/loadavg).
$rounds rounds, each contender once per round in turn; medians. "wall" is elapsed time, "cpu" is user + system time of the process and its children.

Thumbnails of $n photos of $size ($mb MB each, EXIF preview 160 x 120 letterboxed):

| contender | wall ms/photo | cpu ms/photo | wall / vipsthumbnail | cpu / vipsthumbnail | wall / gdk-pixbuf-thumbnailer | cpu / gdk-pixbuf-thumbnailer |
|---|---|---|---|---|---|---|
$(row cold "brimvale-tool thumbnails, cold (empty cache; preview, entries written)")
$(row warm "brimvale-tool thumbnails, warm (every entry from the cache)")
$(row dec "brimvale-tool thumbnails, no preview, cache off (decode)")
$(row vips "vipsthumbnail -s 128, one thread")
$(row pixbuf "gdk-pixbuf-thumbnailer -s 128, a process per photo")

Goals: cold with previews at most 0.1 of vipsthumbnail, warm at most 0.03.
Entries the desktop calls valid after a cold run (gio info): $valid of $n.

Peak memory of a cold run (maximum resident size); idle (an empty folder): $idle KB:

| folder | peak KB | above idle |
|---|---|---|
| $n photos | $peak1 | $(( (peak1 - idle) / 1024 )) MB |
| $((3 * n)) photos | $peak3 | $(( (peak3 - idle) / 1024 )) MB |
EOF
