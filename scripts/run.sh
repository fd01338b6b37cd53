#!/usr/bin/env bash
# make run: the local service in the background, then the client against it.
set -euo pipefail
cd "$(dirname "$0")/.."
photos=${1:-$HOME/Pictures}

if [[ ! -x build/Brimvale ]]; then
  # No window yet: show what the tool makes of a folder of photos.
  [[ -d $photos ]] || photos=../shared/photos/real
  echo "thumbnails of $photos:"
  build/tools/brimvale-tool thumbnails "$photos"
  exit 0
fi

mkdir -p .run
service_log=.run/devservice.log
build/devservice/brimvale-devservice --port 8790 --data devservice/demo-data >"$service_log" 2>&1 &
service_pid=$!
trap 'kill $service_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^listening on' "$service_log" 2>/dev/null && break
  sleep 0.1
done
export BRIMVALE_SERVICE_URL=${BRIMVALE_SERVICE_URL:-http://127.0.0.1:8790}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "no display: starting the client under xvfb-run"
  xvfb-run -a build/Brimvale
else
  build/Brimvale
fi
