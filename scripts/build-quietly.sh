#!/usr/bin/env bash
# Builds a configured folder without printing its progress; when the build
# fails, prints what the build said, so that the error is seen.
#   scripts/build-quietly.sh DIR [TARGET...]
set -euo pipefail
dir=$1
shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
log=$dir/build.log
if ! cmake --build "$dir" "${targets[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "La compilación en $dir falló (registro completo: $log)" >&2
  exit 1
fi
