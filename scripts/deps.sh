#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [build|run|package|test|bench|fuzz]
#   build     the compilers and the libraries' headers
#   run       build, and what the programs need when they run (Qt's Spanish texts)
#   package   run, and the tools that make and check the Debian package
#   test, bench, fuzz   package, and the test tools (bench and fuzz add their own)
set -euo pipefail

level=${1:-build}
packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libgl-dev fonts-liberation
          libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev libpng-dev)
case "$level" in
  run|package|test|bench|fuzz) packages+=(qt6-translations-l10n) ;;
esac
case "$level" in
  package|test|bench|fuzz) packages+=(dpkg-dev desktop-file-utils appstream) ;;
esac
case "$level" in
  test|bench|fuzz)
    packages+=(libgtest-dev libgmock-dev postgresql poppler-utils unrtf imagemagick xauth xvfb
                libreoffice-writer-nogui libreoffice-calc-nogui cups locales-all
                cups-ipp-utils abiword g++-mingw-w64-i686 openbox xdotool) ;;
esac
# Where Debian's wine32 can be installed (the i386 architecture enabled), the
# 32-bit Windows boundary test also calls the exports under wine.
case "$level" in
  test|bench|fuzz)
    if [[ $(apt-cache policy wine32 2>/dev/null) == *"Candidate: "[0-9]* ]]; then packages+=(wine wine32); fi ;;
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
