#!/usr/bin/env bash
# Thumbnails of a folder of phone photos in HEIC (called by `make bench`):
#
#   cold:   brimvale-tool thumbnails DIR with an empty cache, over 24 MP HEIC photos that carry
#           a 320-pixel thumbnail image, as phones write them; the cache is filled
#   warm:   the same again, every thumbnail from the cache
#   decode: the same pictures without a thumbnail image and without the cache (the whole
#           photo decoded), for comparison
#   vipsthumbnail -s 128 (one thread, one process for the folder) over the same files, with
#           and without thumbnail images
#
# The photos are made once by heif-enc (x265, quality 50, thumbnail 320) from the camera-like
# JPEGs of make_photos.sh; encoding 24 MP takes a while, so two pictures are encoded and the
# folders are copies of them.
#
# Settings (environment): BENCH_DIR (/tmp/brimvale-bench-heic), BENCH_ROUNDS (3),
# BENCH_PHOTOS (24, a phone's folder of a day or two), BRIMVALE_TOOL (build/tools/brimvale-tool).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bench=${BENCH_DIR:-/tmp/brimvale-bench-heic}
rounds=${BENCH_ROUNDS:-3}
n=${BENCH_PHOTOS:-24}
tool=${BRIMVALE_TOOL:-$root/build/tools/brimvale-tool}

case $bench in "$root"|"$root"/*) echo "heic_run.sh: keep BENCH_DIR outside the repository" >&2; exit 64 ;; esac
[[ -x $tool ]] || { echo "heic_run.sh: $tool is not built (make build)" >&2; exit 1; }
for t in /usr/bin/time heif-enc vipsthumbnail; do
  command -v "$t" >/dev/null || { echo "heic_run.sh: $t is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
# Debian's vips reads HEIC through libheif; say so plainly when a build does not.
vips -l 2>/dev/null | grep heifload >/dev/null || { echo "heic_run.sh: this vips cannot read HEIC" >&2; exit 1; }

base=$bench/base
have=$(find "$base" -maxdepth 1 -name 'IMG_*.heic' 2>/dev/null | wc -l || true)
if ((have != 4)); then
  rm -rf "$base"
  "$here/make_photos.sh" "$base" 24 2 >&2
  for i in 0 1; do
    echo "encoding IMG_000$i (24 MP HEVC, slow)" >&2
    heif-enc -q 50 -t 320 -o "$base/IMG_000$i.heic" "$base/IMG_000$i.JPG" >&2
    heif-enc -q 50 -o "$base/IMG_000${i}_nothumb.heic" "$base/IMG_000$i.JPG" >&2
  done
fi
folder() {  # DIR COUNT SUFFIX: made once and kept while the count matches
  local have i
  have=$(find "$1" -maxdepth 1 -name 'IMG_*.heic' 2>/dev/null | wc -l || true)
  ((have == $2)) && return
  rm -rf "$1"
  mkdir -p "$1"
  for ((i = 0; i < $2; i++)); do cp "$base/IMG_000$((i % 2))$3.heic" "$(printf '%s/IMG_%04d.heic' "$1" "$i")"; done
  touch -d '1 hour ago' "$1"/IMG_*.heic  # entries are written only for files whose second is over
}
folder "$bench/phone" "$n" ""
folder "$bench/plain" "$n" "_nothumb"
out=$bench/out
cache=$bench/cache
mkdir -p "$out"
cat "$bench"/phone/*.heic "$bench"/plain/*.heic > /dev/null  # every contender reads from memory

# shellcheck source=bench/timing.sh
source "$here/timing.sh"


export XDG_CACHE_HOME=$cache
cold_wall=() cold_cpu=() warm_wall=() warm_cpu=() dec_wall=() dec_cpu=()
vips_wall=() vips_cpu=() vipsdec_wall=() vipsdec_cpu=()
for ((r = 1; r <= rounds; r++)); do
  echo "round $r of $rounds" >&2
  rm -rf "$cache"
  measure cold "$tool" thumbnails "$bench/phone"
  grep -q "\"preview\":$n" "$out/stdout" || { echo "heic_run.sh: cold run: $(cat "$out/stdout")" >&2; exit 1; }
  measure warm "$tool" thumbnails "$bench/phone"
  grep -q "\"cache\":$n" "$out/stdout" || { echo "heic_run.sh: warm run: $(cat "$out/stdout")" >&2; exit 1; }
  rm -f "$out"/tn_*
  measure vips vipsthumbnail --vips-concurrency=1 -s 128 -o "$out/tn_%s.png" "$bench"/phone/*.heic
  if ((r == 1)); then  # the whole-photo decodes take long: one round is enough to compare
    measure dec env BRIMVALE_THUMBNAIL_CACHE=0 "$tool" thumbnails "$bench/plain"
    rm -f "$out"/tn_*
    measure vipsdec vipsthumbnail --vips-concurrency=1 -s 128 -o "$out/tn_%s.png" "$bench"/plain/*.heic
  fi
done

for v in cold warm dec vips vipsdec; do
  eval "m_${v}_wall=\$(median \"\${${v}_wall[@]}\")"
  eval "m_${v}_cpu=\$(median \"\${${v}_cpu[@]}\")"
done
size=$(heif-info "$bench/phone/IMG_0000.heic" 2>/dev/null | awk '/^image:/ {print $2; exit}')
mb=$(du -b "$bench"/phone/*.heic | awk '{s += $1} END {printf "%.1f", s / NR / 1e6}')

row() {  # NAME LABEL AGAINST
  local w c vw vc
  eval "w=\$m_${1}_wall c=\$m_${1}_cpu vw=\$m_${3}_wall vc=\$m_${3}_cpu"
  printf '| %s | %s | %s | %s | %s |\n' "$2" "$(per "$w" $((n * 1000)))" "$(per "$c" $((n * 1000)))" \
    "$(ratio "$w" "$vw")" "$(ratio "$c" "$vc")"
}

cat <<EOF2
Machine: $(nproc) cores, $(awk '/model name/ {sub(/.*: /, ""); print; exit}' /proc/cpuinfo); load average at the end $(cut -d' ' -f1-3 /proc/loadavg).
$rounds rounds, each contender once per round in turn; medians. "wall" is elapsed time, "cpu" is user + system time of the process and its children.

Thumbnails of $n HEIC photos of ${size:-24 MP} ($mb MB each, thumbnail image 320 pixels):

| contender | wall ms/photo | cpu ms/photo | wall / vipsthumbnail | cpu / vipsthumbnail |
|---|---|---|---|---|
$(row cold "brimvale-tool thumbnails, cold (empty cache; thumbnail image, entries written)" vips)
$(row warm "brimvale-tool thumbnails, warm (every entry from the cache)" vips)
$(row vips "vipsthumbnail -s 128, one thread" vips)

Goals: cold at most 0.2 of vipsthumbnail, warm at most 0.03.

Without thumbnail images (the whole photo decoded; one round):

| contender | wall ms/photo | cpu ms/photo | wall / vipsthumbnail | cpu / vipsthumbnail |
|---|---|---|---|---|
$(row dec "brimvale-tool thumbnails, cache off (decode)" vipsdec)
$(row vipsdec "vipsthumbnail -s 128, one thread" vipsdec)
EOF2
