#!/usr/bin/env bash
# The launcher in an install folder of its own, as a user starts it: it fetches the client
# from the service, starts it and ends; this script then waits for the client to end (the
# client holds its single-instance lock while it runs).
#   scripts/run_launcher.sh BUILD_DIR INSTALL_DIR
set -euo pipefail
build=$1
install=$2
mkdir -p "$install"
cp "$build/BrimvaleLauncher" "$install/BrimvaleLauncher.tmp"
mv -f "$install/BrimvaleLauncher.tmp" "$install/BrimvaleLauncher"

status=0
"$install/BrimvaleLauncher" || status=$?

runtime=${XDG_RUNTIME_DIR:-}
[[ -n $runtime && -d $runtime ]] || runtime=${TMPDIR:-/tmp}/brimvale-$(id -u)
lock=$runtime/BRIMVALEVIEWER.lock
# The client was started detached; give it a moment to take its lock, then wait for it.
# An interrupt of this script ends the client too, as it would without the launcher.
client=
trap '[[ -n $client ]] && kill "$client" 2>/dev/null; exit 130' INT TERM
for _ in $(seq 100); do
  if [[ -e $lock ]] && ! flock -n "$lock" true 2>/dev/null; then
    client=$(lslocks -n -o PID,PATH 2>/dev/null | awk -v p="$lock" '$2 == p { print $1; exit }')
    flock "$lock" true &
    wait $!
    break
  fi
  sleep 0.1
done
exit "$status"
