#!/usr/bin/env bash
# make deb: the programs built in their own folder with Debian's build flags, packed by
# CPack into BUILD/brimvale_VERSION_ARCH.deb (dependencies from dpkg-shlibdeps), then
# checked by lintian, which must report no errors.
#   scripts/make_deb.sh            (BUILD: build-deb, or $DEB_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DEB_BUILD_DIR:-build-deb}

# Hardening as Debian builds its packages; no debug information, the programs are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags=" $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) "
cxxflags=${cxxflags// -g / }
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_GUI=ON \
  -DBRIMVALE_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -S . -B "$build" >/dev/null
# Only what the package holds: the tests are not built here.
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target brimvale_installables
rm -f "$build"/brimvale_*.deb
(cd "$build" && umask 022 && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brimvale_*.deb)

echo "lintian $deb"
lintian --fail-on error --display-info "$deb"
echo "package: $deb"
echo "install it with: apt install ./$deb"
