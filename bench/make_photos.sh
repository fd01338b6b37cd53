#!/usr/bin/env bash
# Makes a folder of camera-like JPEG photos for the benchmarks: a fractal landscape of colour,
# shapes with hard edges, a fine texture and sensor noise, saved as a camera would (4:2:0,
# quality 92, about 4.9 MB for 12 megapixels). A few distinct pictures are drawn (the slow
# part); the rest of the folder are lossless flips and rotations of them.
#
#   bench/make_photos.sh DIR MEGAPIXELS COUNT      MEGAPIXELS: 12 (4000x3000) or 24 (6000x4000)
#
# Keep DIR outside the repository (for example under /tmp).
set -euo pipefail

dir=${1:?usage: make_photos.sh DIR MEGAPIXELS COUNT}
mp=${2:?usage: make_photos.sh DIR MEGAPIXELS COUNT}
count=${3:?usage: make_photos.sh DIR MEGAPIXELS COUNT}
case $mp in
  12) w=4000 h=3000 ;;
  24) w=6000 h=4000 ;;
  *) echo "make_photos.sh: MEGAPIXELS must be 12 or 24" >&2; exit 64 ;;
esac
for tool in convert jpegtran; do
  command -v $tool >/dev/null || { echo "make_photos.sh: $tool is missing (imagemagick, libjpeg-turbo-progs)" >&2; exit 1; }
done

mkdir -p "$dir"
distinct=$(( count < 6 ? count : 6 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((i = 0; i < distinct; i++)); do
  out=$(printf '%s/base_%02d.jpg' "$work" "$i")
  RANDOM=$((mp * 100 + i))
  draw=()
  for ((k = 0; k < 24; k++)); do
    cx=$((RANDOM % w)) cy=$((RANDOM % h)) rx=$((40 + RANDOM % (w / 8))) ry=$((40 + RANDOM % (h / 8)))
    col="rgba($((RANDOM % 256)),$((RANDOM % 256)),$((RANDOM % 256)),0.$((5 + RANDOM % 5)))"
    draw+=(-fill "$col" -draw "ellipse $cx,$cy $rx,$ry 0,360")
    x1=$((RANDOM % w)) y1=$((RANDOM % h)) x2=$((RANDOM % w)) y2=$((RANDOM % h))
    draw+=(-stroke "rgb($((RANDOM % 256)),$((RANDOM % 256)),$((RANDOM % 256)))" -strokewidth $((1 + RANDOM % 8))
           -draw "line $x1,$y1 $x2,$y2" -stroke none)
  done
  # The fractal is drawn at half size and enlarged (drawing it whole is slow); the texture and
  # the noise come after, at full resolution.
  convert -seed $((mp * 100 + i)) -size $((w / 2))x$((h / 2)) plasma:fractal -resize "${w}x${h}!" \
    "${draw[@]}" -blur 0x0.6 \
    \( -size 16x16 pattern:crosshatch -negate -write mpr:tile +delete \) \
    \( -size "${w}x${h}" tile:mpr:tile -evaluate multiply 0.06 \) -compose plus -composite \
    -attenuate 0.6 +noise Gaussian \
    -sampling-factor 2x2 -quality 92 "$out"
done

ops=("" "-flip horizontal" "-flip vertical" "-rotate 180")
for ((n = 0; n < count; n++)); do
  base=$(printf '%s/base_%02d.jpg' "$work" $((n % distinct)))
  op=${ops[$(((n / distinct) % ${#ops[@]}))]}
  # shellcheck disable=SC2086
  jpegtran -perfect -copy none $op -outfile "$(printf '%s/IMG_%04d.JPG' "$dir" "$n")" "$base" 2>/dev/null ||
    cp "$base" "$(printf '%s/IMG_%04d.JPG' "$dir" "$n")"
done
echo "make_photos.sh: $count photos of ${w}x${h} in $dir"
