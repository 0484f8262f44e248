#!/bin/sh
# A new user's first session with the installed task, run inside the minimal
# root as that user: Xvfb with openbox, the task started as its desktop entry
# says, the sign-in typed into the login dialog, the movement screen waited
# for and closed through the window manager. Prints what it saw, one
# "step: ..." line each, and exits non-zero at the first step that fails.
set -u
entry=/usr/share/applications/com.zelvar.cnmdmovs.desktop
export DISPLAY=:7
log=$HOME/session.log

fail() { echo "fallo: $*"; cat "$log" 2>/dev/null; exit 1; }
# xdotool --sync waits without end: every wait has its limit.
wait_window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$HOME/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.2; done
openbox >/dev/null 2>&1 &

command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "la entrada $entry no tiene Exec"
echo "step: exec $command"
sh -c "exec $command" >"$log" 2>&1 &
task=$!

login=$(wait_window '^Ingreso a Zelvar$')
[ -n "$login" ] || fail "no apareció el diálogo de ingreso"
echo "step: login dialog"
xdotool windowactivate --sync "$login" type --delay 20 'zelvar-demo'
xdotool key --window "$login" Return

screen=$(wait_window 'Movimiento Detallado Contable')
[ -n "$screen" ] || fail "no apareció la pantalla de movimientos"
echo "step: screen $(xdotool getwindowname "$screen")"
xdotool windowactivate --sync "$screen" key alt+F4

for _ in $(seq 100); do kill -0 "$task" 2>/dev/null || break; sleep 0.2; done
kill -0 "$task" 2>/dev/null && fail "la tarea no terminó al cerrar la ventana"
wait "$task"
status=$?
echo "step: closed with $status"
[ "$status" -eq 0 ] || fail "la tarea terminó con $status"
[ -f "$HOME/.local/share/zelvar/demo.sqlite" ] || fail "no se creó la base de demostración del usuario"
echo "step: demo database"
