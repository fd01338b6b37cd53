#!/usr/bin/env bash
# The editor's adjust command against vips on one 24-megapixel JPEG, side by side in one run:
#
#   rotate: brimvale-tool adjust IN OUT.jpg rotate-right  vs  vips rot IN OUT.jpg d90
#   softer: brimvale-tool adjust IN OUT.jpg softer        vs  vips gaussblur IN OUT.jpg[Q=95] 0.5
#
# Open and save are included on both sides; vips runs on one thread (VIPS_CONCURRENCY=1), as
# adjust does. The turn of a photo whose sides are whole blocks moves coefficients and decodes
# nothing; `jpegtran -rotate 90 -perfect -copy none` (the same coefficient transform, when
# installed) is timed beside it for reference. Each round runs them one after the other so a
# busy machine slows all alike; the figures are medians. Ratio = ours / vips (goal: 1.0 or
# less). adjust's save is durable (the file and its folder are flushed before it returns);
# vips and jpegtran flush nothing. The flushes' share is measured apart, with strace, and
# printed below the table.
#
# Then the save at the photo's own quality: the photo is saved at quality 80, brightened with
# adjust, and the size of the result is given against the original's (goal: at most 1.3) with
# the quality the result reads as (ImageMagick's estimate; goal: 80).
#
# Settings (environment): BENCH_DIR (/tmp/brimvale-editor-bench), BENCH_ROUNDS (5),
# BRIMVALE_TOOL (build/tools/brimvale-tool).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bench=${BENCH_DIR:-/tmp/brimvale-editor-bench}
rounds=${BENCH_ROUNDS:-5}
tool=${BRIMVALE_TOOL:-$root/build/tools/brimvale-tool}

case $bench in "$root"|"$root"/*) echo "editor_run.sh: keep BENCH_DIR outside the repository" >&2; exit 64 ;; esac
[[ -x $tool ]] || { echo "editor_run.sh: $tool is not built (make build)" >&2; exit 1; }
command -v vips >/dev/null || { echo "editor_run.sh: vips is missing (scripts/setup.sh installs it)" >&2; exit 1; }

[[ -f $bench/24mp/IMG_0000.JPG ]] || "$here/make_photos.sh" "$bench/24mp" 24 1 >&2
in=$bench/24mp/IMG_0000.JPG
out=$bench/out
mkdir -p "$out"

measure() {  # KEY COMMAND...: runs it, adds its wall and cpu (user + system) seconds
  local key=$1 t
  shift
  t=$(/usr/bin/time -f '%e %U %S' "$@" 2>&1 >/dev/null | tail -1)
  read -r wall user sys <<<"$t"
  times[$key]+="$wall"$'\n'
  cpu[$key]+="$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')"$'\n'
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

declare -A times cpu
for ((r = 0; r < rounds; r++)); do
  measure ours_rot "$tool" adjust "$in" "$out/rot.jpg" rotate-right
  measure vips_rot env VIPS_CONCURRENCY=1 vips rot "$in" "$out/rot_vips.jpg" d90
  measure ours_soft "$tool" adjust "$in" "$out/soft.jpg" softer
  measure vips_soft env VIPS_CONCURRENCY=1 vips gaussblur "$in" "$out/soft_vips.jpg[Q=95]" 0.5
  if command -v jpegtran >/dev/null; then
    measure jpegtran_rot jpegtran -rotate 90 -perfect -copy none -outfile "$out/rot_jpegtran.jpg" "$in"
  fi
done

row() {  # NAME OURS VIPS
  local ow vw oc vc
  ow=$(printf '%s' "${times[$2]}" | median)
  vw=$(printf '%s' "${times[$3]}" | median)
  oc=$(printf '%s' "${cpu[$2]}" | median)
  vc=$(printf '%s' "${cpu[$3]}" | median)
  awk -v n="$1" -v ow="$ow" -v vw="$vw" -v oc="$oc" -v vc="$vc" \
    'BEGIN {printf "| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, ow, vw, ow / vw, oc, vc, oc / vc}'
}
echo "| one step on a 24 MP JPEG, open and save included | adjust wall s | vips wall s | wall ratio | adjust cpu s | vips cpu s | cpu ratio |"
echo "|---|---|---|---|---|---|---|"
row "rotate a quarter turn" ours_rot vips_rot
[[ -n ${times[jpegtran_rot]:-} ]] && row "(jpegtran -rotate 90 -perfect, for reference)" jpegtran_rot vips_rot
row "softer (Gaussian, sigma 0.5)" ours_soft vips_soft

# What the durable save's flushes cost in one turn: the time strace sees spent in fsync.
if command -v strace >/dev/null; then
  flush=$(strace -f -T -e trace=fsync "$tool" adjust "$in" "$out/rot.jpg" rotate-right 2>&1 >/dev/null |
    awk -F'<' '/fsync/ {sub(/>.*/, "", $NF); s += $NF} END {printf "%.3f", s}')
  echo
  echo "The turn's wall time includes its flushes to disk: $flush s in fsync in one run (vips flushes nothing)."
fi

# The save at the photo's own quality.
q80=$out/q80.jpg
VIPS_CONCURRENCY=1 vips copy "$in" "$q80[Q=80]"
"$tool" adjust "$q80" "$out/q80_brighter.jpg" brighter
before=$(stat -c %s "$q80")
after=$(stat -c %s "$out/q80_brighter.jpg")
quality=$(identify -format '%Q' "$out/q80_brighter.jpg" 2>/dev/null || echo "?")
echo
echo "| brighter on a 24 MP JPEG saved at quality 80 | original bytes | saved bytes | size ratio | saved quality |"
echo "|---|---|---|---|---|"
awk -v b="$before" -v a="$after" -v q="$quality" 'BEGIN {printf "| adjust IN OUT brighter | %d | %d | %.2f | %s |\n", b, a, a / b, q}'
