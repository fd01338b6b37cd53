#!/usr/bin/env bash
# make run: the local service in the background, then the client against it; the service
# is stopped when the client ends.
#   scripts/run.sh [PHOTO_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
photos=${1:-$HOME/Pictures}
build=${BUILD_DIR:-build}

if [[ ! -x $build/Brimvale ]]; then
  # No window yet: show what the tool makes of a folder of photos.
  [[ -d $photos ]] || photos=../shared/photos/real
  echo "thumbnails of $photos:"
  "$build"/tools/brimvale-tool thumbnails "$photos"
  exit 0
fi

mkdir -p .run
service_log=.run/devservice.log
service_pid=
service_url=
client_pid=
stop_client() {
  if [[ -n $client_pid ]]; then
    kill "$client_pid" 2>/dev/null || true
    wait "$client_pid" 2>/dev/null || true
  fi
}
stop_service() {
  if [[ -n $service_pid ]]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap 'stop_client; stop_service' EXIT
trap "exit 130" INT TERM

# The usual port, or any free one when another program holds it.
start_service() {
  "$build"/devservice/brimvale-devservice --port "$1" --data devservice/demo-data >"$service_log" 2>&1 &
  service_pid=$!
  for _ in $(seq 50); do
    if grep -q '^listening on' "$service_log" 2>/dev/null; then
      service_url=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$service_log" | head -1)
      return 0
    fi
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_service
  service_pid=
  return 1
}

if [[ -z ${BRIMVALE_SERVICE_URL:-} ]]; then
  if start_service 8790 || start_service 0; then
    echo "local service: $service_url (log in $service_log)"
    export BRIMVALE_SERVICE_URL=$service_url
  else
    echo "the local service did not start (see $service_log); the client uses its built-in documents" >&2
  fi
fi

# The folder tree opens on the photo folder when there is one.
if [[ -d $photos ]]; then
  export BRIMVALE_START_FOLDER=$(cd "$photos" && pwd)
fi

# With the launcher built, the user's road: the launcher in .run/app fetches the client the
# service offers (signed with the demo key), installs it and starts it.
program=("$build"/Brimvale)
if [[ -x $build/BrimvaleLauncher && -n $service_pid && -z ${BRIMVALE_DIRECT:-} ]]; then
  update_key=$(scripts/prepare_update_demo.sh "$build" devservice/demo-data)
  export BRIMVALE_UPDATE_KEY=${BRIMVALE_UPDATE_KEY:-$update_key}
  program=(scripts/run_launcher.sh "$build" "$PWD/.run/app")
  echo "launcher: $PWD/.run/app/BrimvaleLauncher (BRIMVALE_DIRECT=1 starts the client directly)"
fi

# In the background and waited for, so that an interrupt of this script ends it too.
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "no display: starting under xvfb-run"
  xvfb-run -a -s "-screen 0 1280x1024x24" "${program[@]}" &
else
  "${program[@]}" &
fi
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=
exit "$status"
