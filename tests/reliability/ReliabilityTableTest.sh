#!/usr/bin/env bash
# The table ./reliability prints, from logs made here: the failed column
# counts failed cases, says "falló" for a check that failed before it counted
# one (and only for that check, not for one whose name begins alike), and the
# fuzz rows count executions and findings.
#   ReliabilityTableTest.sh PATH/TO/reliability-table.sh
set -euo pipefail
table=$1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

cat >"$logs/FirstTest.log" <<'LOG'
[ casos ] FirstTest.SomeCasesFailed 5 3
[  FAILED  ] FirstTest.SomeCasesFailed (12 ms)
[ casos ] FirstTest.AllHeld 4 4
LOG
cat >"$logs/SecondTest.log" <<'LOG'
[ casos ] Backends/SecondTest.StoppedBeforeCounting/Sqlite 0 0
[  FAILED  ] Backends/SecondTest.StoppedBeforeCounting/Sqlite, where GetParam() = 4-byte object <00-00 00-00> (3 ms)
[ casos ] SecondTest.Stopped 2 2
LOG
printf '%-24s %14s %9s\n' objetivo ejecuciones hallazgos >"$logs/fuzz.log"
printf '%-24s %14s %9s\n' fuzz_reader 100 1 >>"$logs/fuzz.log"

printed=$("$table" "$logs" 10)
status=0
expect_row() {
  local check=$1 wanted=$2 row
  row=$(awk -v check="$check" '{ name = $0; sub(/ +[^ ]+ +[^ ]+ +[^ ]+$/, "", name) } name == check { $1 = ""; sub(/^ +/, ""); print; exit }' \
          <<<"$printed" | awk '{ print $(NF-2), $(NF-1), $NF }')
  if [ "$row" != "$wanted" ]; then
    echo "fila de $check: «$row», se esperaba «$wanted»"
    status=1
  fi
}
expect_row FirstTest.SomeCasesFailed "5 3 2"
expect_row FirstTest.AllHeld "4 4 0"
expect_row SecondTest.StoppedBeforeCounting/Sqlite "0 0 falló"
expect_row SecondTest.Stopped "2 2 0"
expect_row "fuzz reader (10 s)" "100 99 1"
for failed in FirstTest.SomeCasesFailed SecondTest.StoppedBeforeCounting/Sqlite; do
  grep -q "^\[  FAILED  \] .*$failed" <<<"$printed" || { echo "$failed no figura entre las fallidas"; status=1; }
done
[ "$status" -eq 0 ] || echo "$printed"
exit "$status"
