#!/usr/bin/env bash
# The update the local service offers the launcher under make run: the client just built
# and a small help file, listed in VersionInfo.asp with a version text taken from the
# client's bytes (so every rebuild is offered as an update) and in the signed manifest
# beside it, signed with a demo key pair made at first start in the service's data folder
# (never in the repository). The manifest's serial is the time, so it only goes up.
#   scripts/prepare_update_demo.sh BUILD_DIR DATA_DIR
# Prints the public key (base64) that the launcher needs as BRIMVALE_UPDATE_KEY.
set -euo pipefail
build=$1
data=$2
tool=$build/tools/brimvale-tool
keys=$data/update-key
site=$data/site

if [[ ! -f $keys/update.key ]]; then
  "$tool" update-keygen "$keys" >/dev/null
  echo "made the demo update key pair in $keys" >&2
fi

mkdir -p "$site/update/help"
if ! cmp -s "$build/Brimvale" "$site/update/Brimvale"; then
  cp "$build/Brimvale" "$site/update/Brimvale.tmp"
  mv -f "$site/update/Brimvale.tmp" "$site/update/Brimvale"
fi
version=$(sha256sum "$site/update/Brimvale" | cut -c1-12)
printf 'Brimvale demo update %s\r\n' "$version" >"$site/update/help/readme.txt"

# Row 1 the files ("*" for the separator), row 2 their versions, row 3 their addresses
# ("^" for "/"); the service puts its own address in place of $SERVICE$.
printf '%s|%s|%s|\r\n' \
  'files\Brimvale\help*readme.txt' \
  "versions\\$version\\$version" \
  'urls\$SERVICE$^update^Brimvale\$SERVICE$^update^help^readme.txt' \
  >"$site/include/Appinfo/VersionInfo.asp"
"$tool" update-manifest --key "$keys/update.key" --serial "$(date +%s)" \
  --expires "$(date -u -d '+30 days' +%Y-%m-%dT%H:%M:%SZ)" \
  --version-info "$site/include/Appinfo/VersionInfo.asp" --root "$site/update" >/dev/null

tr -d '\n' <"$keys/update.pub"
echo
