#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Brimvale need.
# Quick when everything is there; installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev clang-format ccache
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  qt6-webengine-dev libqt6webenginecore6-bin
  libcurl4-openssl-dev libjpeg62-turbo-dev libturbojpeg0-dev
  libcpp-httplib-dev nlohmann-json3-dev libsodium-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-nanum
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  libjpeg-turbo-progs libvips-tools imagemagick python3 python3-pil jq libpng-dev
  libheif-dev libheif-examples libde265-dev liblcms2-dev liblcms2-utils
  libglib2.0-bin libgdk-pixbuf2.0-bin
  librsvg2-bin desktop-file-utils appstream dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "setup: these packages are missing and this user cannot install them:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    echo "run that as root, then try again." >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
