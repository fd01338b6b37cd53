#!/usr/bin/env bash
# Runs a window test on a desktop of its own: an X server (Xvfb), a private D-Bus session and
# the accessibility bus on it (at-spi-bus-launcher starts that bus, which starts the registry),
# so the test can walk its windows over the bus as a screen reader does. Where one of these
# programs is missing the test is skipped (exit 77) with a message naming it.
#   atspi_session.sh TEST [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIP: $* (scripts/setup.sh installs it)"
  exit 77
}

if [[ ${1:-} != --inside ]]; then
  find_helper() {
    for d in /usr/libexec /usr/lib/at-spi2-core /usr/lib/at-spi2 /usr/lib/x86_64-linux-gnu/at-spi2-core; do
      [[ -x $d/$1 ]] && { echo "$d/$1"; return; }
    done
  }
  launcher=$(find_helper at-spi-bus-launcher)
  [[ -n $launcher ]] || skip "at-spi-bus-launcher is missing (at-spi2-core)"
  [[ -n $(find_helper at-spi2-registryd) ]] || skip "at-spi2-registryd is missing (at-spi2-core)"
  for p in dbus-daemon dbus-run-session dbus-send xvfb-run Xvfb; do
    command -v "$p" >/dev/null || skip "$p is missing"
  done
  # The system's python, which has the distribution's pyatspi, before any other on the path.
  py=
  for p in /usr/bin/python3 python3; do
    if "$p" -c 'import pyatspi' 2>/dev/null; then py=$p; break; fi
  done
  [[ -n $py ]] || skip "python3-pyatspi is missing"
  run=$(mktemp -d /tmp/brimvale-atspi.XXXXXX)
  trap 'rm -rf "$run"' EXIT
  chmod 700 "$run"
  export XDG_RUNTIME_DIR=$run BRIMVALE_ATSPI_LAUNCHER=$launcher
  export BRIMVALE_ATSPI_PYTHON=$py BRIMVALE_ATSPI_WALK=$here/atspi_walk.py
  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  status=0
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside "$@" || status=$?
  exit "$status"
fi

shift
"$BRIMVALE_ATSPI_LAUNCHER" --launch-immediately --a11y=1 &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null; wait "$launcher_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.1
done
"$@"
