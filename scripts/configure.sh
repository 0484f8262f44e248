#!/usr/bin/env bash
# Configures a build folder once (Ninja, ccache when present); later calls
# only re-run when the cache lacks the folder.
#   scripts/configure.sh DIR BUILD_TYPE [cmake options...]
set -euo pipefail
dir=$1 type=$2
shift 2
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZELVAR_WERROR=ON "$@"
fi
