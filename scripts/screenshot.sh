#!/usr/bin/env bash
# make screenshot: the client under Xvfb on a folder of sample photos, against the local
# service, and a PNG of its main window once the thumbnails are in.
#   scripts/screenshot.sh [OUT.png]      (default: build/screenshot.png)
#   QT_SCALE_FACTOR=2 scripts/screenshot.sh OUT.png     (as on a 200 % screen)
# The photos are copies of ../shared/photos/real made in a temporary folder (never in the
# repository); without that folder a few photos are drawn instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-$build/screenshot.png}
[[ $out = /* ]] || out=$PWD/$out

[[ -x $build/Brimvale ]] || { echo "build the client first (make build)" >&2; exit 1; }

scratch=$(mktemp -d /tmp/brimvale-screenshot.XXXXXX)
service_pid=
cleanup() {
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

photos=$scratch/사진
mkdir -p "$photos" "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
if compgen -G "../shared/photos/real/*.jpg" >/dev/null; then
  cp ../shared/photos/real/*.jpg "$photos"/
else
  for i in 1 2 3 4 5 6; do
    convert -size 1200x800 "plasma:fractal" -blur 0x2 "$photos/sample_$i.jpg"
  done
fi

# The local service on a free port, so the guide menu and sizes are the service's own.
"$build"/devservice/brimvale-devservice --port 0 --data devservice/demo-data >"$scratch/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 50); do
  grep -q '^listening on' "$scratch/service.log" && break
  sleep 0.1
done
url=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$scratch/service.log" | head -1)

# QT_SCALE_FACTOR=2 shows the window as on a 200 % screen: the virtual screen grows with it,
# so the window keeps its layout size.
screen=$(awk -v f="${QT_SCALE_FACTOR:-1}" 'BEGIN {printf "%dx%d", 1280 * f, 1024 * f}')

# A private home and runtime folder: the user's cart and a running client are not touched.
env HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_RUNTIME_DIR="$scratch/runtime" BROWSER=true \
  BRIMVALE_SERVICE_URL="${url:-http://127.0.0.1:9}" \
  BRIMVALE_START_FOLDER="$photos" BRIMVALE_GRAB="$out" \
  timeout 90 xvfb-run -a -s "-screen 0 ${screen}x24" "$build"/Brimvale
echo "screenshot: $out"
