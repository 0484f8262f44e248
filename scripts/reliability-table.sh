#!/usr/bin/env bash
# Prints ./reliability's table from the logs it left in FOLDER: one row per
# check (cases tried, held, failed) and per fuzz target, then the checks that
# failed. A check that failed before it counted a failed case (an assertion
# that stopped it) says "falló" in the failed column, never 0.
#   scripts/reliability-table.sh FOLDER SECONDS
set -euo pipefail
out=$1 seconds=$2

# Checks as their "[ casos ]" lines name them: without the suite's prefix
# and the parameter's description.
failed_checks=$(sed -n 's/^\[  FAILED  \] \(Backends\/\|Seeds\/\)\{0,1\}\([^ ,]*\).*/\2/p' "$out"/*Test.log | sort -u)

printf '%-80s %12s %12s %8s\n' comprobación casos resistieron fallaron
sed -n 's/^\[ casos \] \(Backends\/\|Seeds\/\)\{0,1\}//p' "$out"/*Test.log | while read -r check tried held; do
  failed=$((tried - held))
  if [ "$failed" -eq 0 ] && grep -qxF -- "$check" <<<"$failed_checks"; then failed=falló; fi
  printf '%-80s %12s %12s %8s\n' "$check" "$tried" "$held" "$failed"
done
# The fuzz table: target, executions, findings.
if [ -f "$out/fuzz.log" ]; then
  tail -n +2 "$out/fuzz.log" | grep '^fuzz_' | while read -r target runs found; do
    printf '%-80s %12s %12s %8s\n' "fuzz ${target#fuzz_} (${seconds} s)" "$runs" $((runs - found)) "$found"
  done
fi
grep -h '^\[  FAILED  \]' "$out"/*Test.log | sort -u || true
