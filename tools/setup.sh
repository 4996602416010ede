#!/usr/bin/env bash
# Installs the Debian packages listed in tools/debian-packages.txt that are not installed yet.
# A quick no-op when everything is present. Works as root and through sudo.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list="$here/debian-packages.txt"

missing=()
while read -r pkg; do
  pkg=${pkg%%#*}
  pkg=${pkg//[[:space:]]/}
  [ -n "$pkg" ] || continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < "$list"

# The locales the locale runs of the tests (make test-locales) set through LC_ALL: a comma
# decimal separator, Arabic digits and the dotless i of Turkish case mapping.
test_locales=(de_DE ar_EG tr_TR)
absent_locales=()
for name in "${test_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "$name.utf-\?8" || absent_locales+=("$name")
done

[ ${#missing[@]} -eq 0 ] && [ ${#absent_locales[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]} ${absent_locales[*]}" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for name in "${absent_locales[@]}"; do
  echo "setup: generating the locale $name.UTF-8"
  "${sudo[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
done
