#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [build|test|bench|run|fuzz]   (each level adds to the one before)
set -euo pipefail

level=${1:-build}
packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libgl-dev fonts-liberation
          libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev)
case "$level" in
  test|bench|run|fuzz)
    packages+=(libgtest-dev libgmock-dev postgresql poppler-utils unrtf imagemagick xauth xvfb
                libreoffice-writer-nogui libreoffice-calc-nogui cups printer-driver-cups-pdf locales-all
                g++-mingw-w64-i686) ;;
esac
case "$level" in
  bench) packages+=(libbenchmark-dev) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Instalando paquetes que faltan: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
