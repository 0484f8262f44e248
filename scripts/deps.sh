#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [build|run|package|test|bench|fuzz]
#   build     the compilers and the libraries' headers
#   run       build, and what the programs need when they run (Qt's Spanish texts)
#   package   run, and the tools that make and check the Debian package
#   test, bench, fuzz   package, and the test tools (bench and fuzz add their own);
#             they also enable Debian's i386 architecture once, for wine32
set -euo pipefail

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

level=${1:-build}
packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libgl-dev fonts-liberation
          libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev libpng-dev zlib1g-dev qt6-svg-dev)
case "$level" in
  # fonts-symbola: outlines for symbols and emoji that the text fonts lack,
  # so a stored text prints them rather than empty boxes.
  run|package|test|bench|fuzz) packages+=(qt6-translations-l10n fonts-symbola) ;;
esac
case "$level" in
  # file: CPack's Debian generator reads the programs' types with it.
  package|test|bench|fuzz) packages+=(dpkg-dev file desktop-file-utils appstream lintian devscripts) ;;
esac
case "$level" in
  test|bench|fuzz)
    packages+=(libgtest-dev libgmock-dev postgresql poppler-utils unrtf imagemagick xauth xvfb
                libreoffice-writer-nogui libreoffice-calc-nogui cups locales-all
                cups-ipp-utils abiword g++-mingw-w64-i686 openbox xdotool openssl libssl-dev libglib2.0-bin
                debootstrap groff-base unzip) ;;
esac
# The 32-bit Windows boundary test calls the exports under wine, which runs
# 32-bit programs with Debian's wine32: an i386 package, installable once the
# architecture is enabled. Where it still has no candidate, the test says so.
case "$level" in
  test|bench|fuzz)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "Habilitando la arquitectura i386 para wine32"
      "${sudo_cmd[@]}" dpkg --add-architecture i386
      "${sudo_cmd[@]}" apt-get update -qq
    fi
    if [[ $(apt-cache policy wine32:i386 2>/dev/null) == *"Candidate: "[0-9]* ]]; then packages+=(wine wine32:i386); fi ;;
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
