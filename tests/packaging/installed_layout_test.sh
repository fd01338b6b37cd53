#!/usr/bin/env bash
# The installed layout: `cmake --install` of the build into a scratch prefix puts the programs,
# the desktop entry, the icons and the metadata in place; the installed launcher finds the
# installed client and hands it its arguments unchanged; the installed client starts on the
# photos handed to it without the source tree.
#   tests/packaging/installed_layout_test.sh BUILD_DIR [CMAKE] [sanitized]
set -euo pipefail
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
sanitized=${3:-}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
id=com.brimvale.Brimvale

scratch=$(mktemp -d /tmp/brimvale-install-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/BrimvaleLauncher bin/brimvale-tool lib/brimvale/Brimvale; do
  [[ -x $prefix/$f && -f $prefix/$f ]] || fail "$f is not an installed program"
done
# The tool's Qt drawing is a module of its own: the tool itself loads no Qt.
module=$prefix/lib/brimvale/brimvale-tool-qt.so
[[ -f $module && ! -x $module ]] || fail "lib/brimvale/brimvale-tool-qt.so is not installed as a module"
libs=$(LD_TRACE_LOADED_OBJECTS=1 "$prefix/bin/brimvale-tool")
[[ $libs != *Qt* ]] || fail "the installed brimvale-tool loads Qt: $libs"
# The client's log lives under the user's state folder, not in a folder no user can write.
[[ ! -e $prefix/lib/brimvale/log ]] || fail "lib/brimvale/log is installed"
for f in share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/doc/brimvale/copyright \
         share/doc/brimvale/changelog.gz share/man/man1/BrimvaleLauncher.1.gz \
         share/man/man1/brimvale-tool.1.gz; do
  [[ -s $prefix/$f ]] || fail "$f is missing"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -s $png ]] || fail "the ${size}x${size} icon is missing"
  # The PNG header holds width and height as big-endian 32-bit numbers at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [[ $w == "$size" && $h == "$size" ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done
grep -q '^Exec=BrimvaleLauncher --open %F$' "$prefix/share/applications/$id.desktop" ||
  fail "the desktop entry does not start the launcher with --open %F"

# Nothing installed names the source tree or the build folder. A sanitizer build keeps source
# paths for its reports by design, so only the optimised build's programs are held to this.
if [[ $sanitized == sanitized ]]; then
  echo "sanitizer build: source paths in the programs not checked"
elif grep -rlsF -e "$source_dir/" -e "$build/" "$prefix" >"$scratch/refs"; then
  fail "installed files name the source or build tree: $(tr '\n' ' ' <"$scratch/refs")"
fi

# A private home and runtime folder, and no service: nothing of the user's is touched.
mkdir -p "$scratch/home" "$scratch/run" "$scratch/photos"
chmod 700 "$scratch/run"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share \
  XDG_RUNTIME_DIR=$scratch/run BRIMVALE_SERVICE_URL=http://127.0.0.1:9 \
  QT_QPA_PLATFORM=offscreen BROWSER=true

# The installed launcher starts the installed client (here a stand-in that writes down its
# arguments, one per line) with the arguments exactly as it got them, from any folder.
client=$prefix/lib/brimvale/Brimvale
mv "$client" "$scratch/Brimvale.real"
cat >"$client" <<STUB
#!/bin/sh
for a; do printf '%s\n' "\$a"; done > "$scratch/args.tmp"
mv "$scratch/args.tmp" "$scratch/args"
STUB
chmod 755 "$client"
(cd / && "$prefix/bin/BrimvaleLauncher" --open "$scratch/photos/a b.jpg" -style "")
for _ in $(seq 600); do [[ -e $scratch/args ]] && break; sleep 0.1; done
printf '%s\n' --open "$scratch/photos/a b.jpg" -style "" | cmp -s - "$scratch/args" ||
  fail "the client got other arguments: $(cat "$scratch/args" 2>/dev/null)"
rm -f "$scratch/args"
"$prefix/bin/BrimvaleLauncher"
for _ in $(seq 600); do [[ -e $scratch/args ]] && break; sleep 0.1; done
[[ -e $scratch/args && ! -s $scratch/args ]] || fail "without arguments the client got some"
mv -f "$scratch/Brimvale.real" "$client"

# The installed client itself, on two photos handed to it: it starts, shows the window and
# takes its picture once the thumbnails are in.
for n in a b; do
  { printf 'P6\n64 48\n255\n'; head -c $((64 * 48 * 3)) /dev/zero | tr '\0' '\170'; } |
    cjpeg >"$scratch/photos/$n.jpg"
done
XDG_STATE_HOME=$scratch/state BRIMVALE_GRAB=$scratch/window.png timeout 120 "$client" --open "$scratch/photos/a.jpg" \
  "$scratch/photos/b.jpg" >"$scratch/client.log" 2>&1 ||
  fail "the installed client did not run: $(cat "$scratch/client.log")"
[[ -s $scratch/window.png ]] || fail "the installed client took no picture of its window"
# Its log folder is the user's, and nothing was added to the installed folder.
[[ -d $scratch/state/brimvale ]] || fail "the installed client made no log folder in XDG_STATE_HOME"
[[ ! -e $prefix/lib/brimvale/log ]] || fail "the installed client wrote lib/brimvale/log"
# The installed tool finds its Qt module to draw a stamp.
"$prefix/bin/brimvale-tool" adjust "$scratch/photos/a.jpg" "$scratch/stamped.jpg" caption:stamp \
  >"$scratch/tool.log" 2>&1 || fail "the installed tool drew no stamp: $(cat "$scratch/tool.log")"
echo "installed layout ok"
