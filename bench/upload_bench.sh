#!/usr/bin/env bash
# Upload benchmark, side by side in one run against the local service on loopback:
#
#   throughput: brimvale-tool submit of a cart of 20 photos of about 5 MB
#               vs curl posting the same multipart requests (a process and a connection per
#               photo, as submit opens a connection per request)
#   memory:     peak resident size of brimvale-tool submit sending one photo of about 100 MB
#
# The photos are ordered in 8x10 only, so none is reduced and both send the same bytes.
# Every round runs both contenders in turn; the figures are medians over the rounds.
#
# Settings (environment): BENCH_DIR (/tmp/brimvale-bench), BENCH_ROUNDS (3),
# BRIMVALE_TOOL (build/tools/brimvale-tool), BRIMVALE_DEVSERVICE (build/devservice/...).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bench=${BENCH_DIR:-/tmp/brimvale-bench}
rounds=${BENCH_ROUNDS:-3}
tool=${BRIMVALE_TOOL:-$root/build/tools/brimvale-tool}
service=${BRIMVALE_DEVSERVICE:-$root/build/devservice/brimvale-devservice}

case $bench in "$root"|"$root"/*) echo "upload_bench.sh: keep BENCH_DIR outside the repository" >&2; exit 64 ;; esac
for t in "$tool" "$service"; do [[ -x $t ]] || { echo "upload_bench.sh: $t is not built" >&2; exit 1; }; done
for t in curl vips jq /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "upload_bench.sh: $t is missing" >&2; exit 1; }
done

up=$bench/upload
mkdir -p "$up"
# A folder of its own: the thumbnail benchmark keeps other counts in its folders.
have=$( (find "$up/photos" -maxdepth 1 -name 'IMG_*.JPG' 2>/dev/null || true) | wc -l)
((have == 20)) || { rm -rf "$up/photos"; "$here/make_photos.sh" "$up/photos" 12 20 >&2; }
photos=$(find "$up/photos" -maxdepth 1 -name 'IMG_*.JPG' | sort)
# One photo of about 100 MB: noise does not compress.
big=$up/big/IMG_BIG.JPG
if [[ ! -s $big ]]; then
  mkdir -p "$up/big"
  vips gaussnoise "$up/noise.v" 9600 7000 --mean 128 --sigma 60
  vips jpegsave "$up/noise.v" "$big" --Q 100 --subsample-mode off
  rm -f "$up/noise.v"
fi

cart() {  # OUT FILES...: a cart of the files, one 8x10 print each
  local out=$1
  shift
  for f in "$@"; do
    jq -n --arg dir "$(dirname "$f")/" --arg name "$(basename "$f")" --argjson size "$(stat -c %s "$f")" \
      --argjson w "$(vipsheader -f width "$f")" --argjson h "$(vipsheader -f height "$f")" \
      '{FileName: $name, FolderPath: $dir, FullPath: ($dir + $name), FileSize: $size,
        Width: $w, Height: $h, PaperType: 2, Quantity: [0,0,0,0,1,0,0,0,0,0,0,0]}'
  done | jq -s . | "$tool" cart write "$out"
}
# shellcheck disable=SC2086
cart "$up/cart20.bin" $photos
cart "$up/cartbig.bin" "$big"

data=$up/service
rm -rf "$data"
mkdir -p "$data"
"$service" --port 0 --data "$data" --max-upload-mb 400 >"$up/service.out" 2>"$up/service.log" &
service_pid=$!
trap 'kill $service_pid 2>/dev/null; wait $service_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^listening on' "$up/service.out" && break; sleep 0.1; done
url=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$up/service.out" | head -1)
[[ -n $url ]] || { echo "upload_bench.sh: the service did not start" >&2; cat "$up/service.log" >&2; exit 1; }

export BRIMVALE_SERVICE_URL=$url XDG_DATA_HOME=$up/home
mkdir -p "$XDG_DATA_HOME"
thumb=$up/thumb_T.JPG
vips thumbnail "$(echo "$photos" | head -1)" "$thumb" 100 --height 75

curl_all() {  # posts every photo as submit does, to a fresh order number
  local info no target f
  info=$(curl -s "$url/include/Appinfo/UploadInfo.asp")
  no=${info%%^*}
  target=$(cut -d^ -f2 <<<"$info")
  for f in $photos; do
    [[ $(curl -s -H 'Expect:' -F "sOrderNo=$no" -F "sSize=8x10^" -F "sCnt=1^" -F "sTrimInfo=null^" \
      -F "sLightType=L" -F "sFullType=I" -F "sBorderType=M" -F "sReviseType=N" -F "sDateType=N" \
      -F "sFile=$(basename "$f")" -F "orifile=@$f;type=image/jpeg" \
      -F "thumbfile=@$thumb;type=image/jpeg" "$target") == ok ]] || { echo "curl: not ok" >&2; return 1; }
  done
}

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
bytes=$(du -cb $photos | tail -1 | cut -f1)
cat $photos "$big" > /dev/null  # page cache warm for both

ours=() theirs=()
for ((r = 1; r <= rounds; r++)); do
  echo "round $r of $rounds" >&2
  t=$(now); "$tool" submit --cart "$up/cart20.bin" > /dev/null 2> "$up/submit.err" || { cat "$up/submit.err" >&2; exit 1; }
  ours+=($(( ($(now) - t) / 1000000 )))
  t=$(now); curl_all; theirs+=($(( ($(now) - t) / 1000000 )))
  rm -rf "$data"/orders/*
done
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
mbps() { awk -v b="$bytes" -v ms="$1" 'BEGIN {printf "%.0f", b / 1048576 / (ms / 1000)}'; }

/usr/bin/time -f '%M' -o "$up/rss" "$tool" submit --cart "$up/cartbig.bin" > /dev/null 2> "$up/big.err" ||
  { cat "$up/big.err" >&2; exit 1; }
peak=$(cat "$up/rss")
bigmb=$(awk -v b="$(stat -c %s "$big")" 'BEGIN {printf "%.1f", b / 1048576}')

cat <<EOT
Machine: $(nproc) cores, $(awk '/model name/ {sub(/.*: /, ""); print; exit}' /proc/cpuinfo); load average at the end $(cut -d' ' -f1-3 /proc/loadavg).
Upload of 20 photos ($(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1048576}') MB) to the local service on loopback; $rounds rounds, medians.

| contender | wall ms | MB/s | throughput / curl |
|---|---|---|---|
| brimvale-tool submit (next photo prepared while one is sent) | $m_ours | $(mbps "$m_ours") | $(awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN {printf "%.2f", a / b}') |
| curl -F, a process per photo | $m_theirs | $(mbps "$m_theirs") | 1.00 |

Goal: at least 0.9 of curl's throughput.

Peak resident size of brimvale-tool submit sending one photo of $bigmb MB: $((peak / 1024)) MB (goal: under 64 MB).
EOT
