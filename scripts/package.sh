#!/usr/bin/env bash
# Builds the Debian package: a release build of the programs (no tests) in
# build-package/, installed under /usr and packed by cpack.
#   scripts/package.sh   ->  build-package/zelvar-cnmdmovs_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package
scripts/configure.sh build-package Release -DZELVAR_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package
(cd build-package && cpack -G DEB)
ls build-package/*.deb
