#!/usr/bin/env bash
# Installs what the build, the tests and the desktop program need on Debian 12,
# and skips apt entirely when everything is already there.
set -euo pipefail
paquets=(g++ cmake ninja-build pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
         qt6-base-dev libsodium-dev libzip-dev
         fonts-liberation fonts-urw-base35 poppler-utils xvfb xauth libgl-dev qt6-qpa-plugins)
manquants=()
for p in "${paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0
echo "Installation de : ${manquants[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${manquants[@]}"
