#!/usr/bin/env bash
# Configures a build folder once (Ninja, ccache when present); later calls
# re-run cmake only when one of the given -DNAME=VALUE options differs from
# the folder's cache (./run configures without the tests, ./test with them).
#   scripts/configure.sh DIR BUILD_TYPE [cmake options...]
set -euo pipefail
dir=$1 type=$2
shift 2
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZELVAR_WERROR=ON "$@"
  exit
fi
for option in "$@"; do
  case "$option" in
    -D*=*)
      name=${option#-D} value=${option#*=}
      name=${name%%=*} name=${name%%:*}
      if ! grep -qx "$name:[A-Z]*=$value" "$dir/CMakeCache.txt"; then
        cmake -S . -B "$dir" "$@"
        exit
      fi ;;
  esac
done
