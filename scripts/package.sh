#!/usr/bin/env bash
# Builds the Debian packages: a release build of the programs (no tests) with
# Debian's hardening flags and debug information in a build folder
# (build-package/ unless another is given), installed under /usr and packed
# by cpack into the package and its debug symbols' package; then the
# screenshots the AppStream metadata names.
#   scripts/package.sh [FOLDER]  ->  FOLDER/zelvar-cnmdmovs_VERSION_ARCH.deb
#                                    FOLDER/zelvar-cnmdmovs-dbgsym_VERSION_ARCH.deb
#                                    FOLDER/packaging/screenshots/*.png
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

scripts/deps.sh package
scripts/configure.sh "$dir" RelWithDebInfo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVAR_TESTS=OFF -DZELVAR_HARDENING=ON -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$dir" --target all zelvar_screenshots
rm -f "$dir"/*.deb "$dir"/*.ddeb
(cd "$dir" && cpack -G DEB)
# cpack's name for the debug package ends in .ddeb, which apt refuses.
for debug in "$dir"/*-dbgsym_*.ddeb; do mv "$debug" "${debug%.ddeb}.deb"; done
ls "$dir"/*.deb "$dir"/packaging/screenshots/*.png
