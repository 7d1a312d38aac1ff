#!/usr/bin/env bash
# Windows whole and in reach under a real window manager, which frames them: a table window leaves
# the main window as large as it was, a card opened below the main window clears its menu bar, the
# linked-person card opens at the same size each time, and every window lies on the screen.
#
#   finestre_intere.sh <quorvan> <quorvan-setup> <reports folder>
#
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail

if [ "${1:-}" != "--dentro" ]; then
  for strumento in xvfb-run openbox xdotool; do
    command -v "$strumento" >/dev/null 2>&1 || { echo "SKIP: $strumento missing"; exit 77; }
  done
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" --dentro "$@"
fi
shift
QUORVAN="$1"; SETUP="$2"; REPORTS="$3"

LAVORO="$(mktemp -d)"
PID_WM=""; PID=""
chiudi_tutto() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  [ -n "$PID_WM" ] && kill "$PID_WM" 2>/dev/null
  wait 2>/dev/null
}
trap 'chiudi_tutto; rm -rf "$LAVORO"' EXIT
export QUORVAN_BASE="$LAVORO/base" XDG_CONFIG_HOME="$LAVORO/base/config"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL= LANGUAGE=
unset QT_QPA_PLATFORMTHEME

PASSO="avvio"
fallisci() { echo "FAIL [$PASSO]: $*" >&2; [ -n "${FOTO_FALLITO:-}" ] && import -window root "$FOTO_FALLITO"; exit 1; }
passo() { PASSO="$1"; echo "-- $1"; }
attendi() {
  local limite=$(( $(date +%s%N) + $(awk "BEGIN { print int(${2:-10} * 1000) }") * 1000000 ))
  until eval "$1" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$limite" ] || return 1
    sleep 0.05
  done
}
finestra() {
  attendi "xdotool search --onlyvisible --name '$1'" "${2:-10}" || fallisci "no window named $1"
  xdotool search --onlyvisible --name "$1" | head -1
}
tasti() { xdotool key --delay 80 "$@"; }
# X, Y, WIDTH, HEIGHT of a window's inside, as the X server has it.
geometria() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

"$SETUP" "$QUORVAN_BASE" "$REPORTS" >/dev/null || fallisci "quorvan-setup failed"
openbox >/dev/null 2>&1 & PID_WM=$!
attendi "xdotool search --class openbox" 5 || true
"$QUORVAN" >"$LAVORO/quorvan.log" 2>&1 & PID=$!
OPERATORE="$(sed -n 's/^OPERATORE=//p' "$XDG_CONFIG_HOME/quorvan/quorvan.ini")"
PRINCIPALE="$(finestra "($OPERATORE)" 20)" || exit 1
xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null

passo "a table window leaves the main window as large as it was"
geometria "$PRINCIPALE"; LARGO=$WIDTH; ALTO=$HEIGHT
tasti alt+d; sleep 0.3; tasti c
attendi "xdotool getwindowname $PRINCIPALE | grep -q 'GESTIONE CAUSALI'" 5 || fallisci "causals table not opened"
sleep 0.5
geometria "$PRINCIPALE"
[ "$WIDTH" -ge "$LARGO" ] && [ "$HEIGHT" -ge "$ALTO" ] || fallisci "main window ${WIDTH}x${HEIGHT}, was ${LARGO}x${ALTO}"
tasti alt+d; sleep 0.3; tasti Return
attendi "xdotool getwindowname $PRINCIPALE | grep -q '^($OPERATORE)'" 5 \
  || fallisci "caption '$(xdotool getwindowname "$PRINCIPALE")' does not follow the entry window"

passo "the client card opens below the main window's menu bar"
geometria "$PRINCIPALE"; SOTTO_MENU=$((Y + 20))
xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
tasti alt+a; sleep 0.3; tasti Return
SCHEDA="$(finestra 'GESTIONE ANAGRAFICHE')" || exit 1
# Read once the window manager has framed and placed it.
attendi "geometria $SCHEDA; [ \$Y -ge $SOTTO_MENU ]" 3 || { geometria "$SCHEDA"; fallisci "card at y=$Y, the menu bar reaches $SOTTO_MENU"; }

passo "the linked-person card opens at the same size each time"
tasti BackSpace 1 Tab
finestra 'VARIAZIONE ANAGRAFICHE' >/dev/null || exit 1
tasti alt+l; sleep 1
PRIMA=""
for volta in 1 2 3; do
  # The linked-persons panel's button "Collegati" opens the card; its "&USCITA" closes it.
  geometria "$SCHEDA"; xdotool mousemove $((X + 212)) $((Y + 332)) click 1
  COLLEGATI="$(finestra 'ANAGRAFICHE COLLEGATE')" || exit 1
  geometria "$COLLEGATI"
  ORA="${WIDTH}x${HEIGHT}"
  [ -z "$PRIMA" ] || [ "$ORA" = "$PRIMA" ] || fallisci "opening $volta: $ORA, before $PRIMA"
  PRIMA="$ORA"
  [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] || fallisci "card off the screen at $X,$Y ${ORA}"
  tasti alt+u
  attendi "! xdotool search --onlyvisible --name 'ANAGRAFICHE COLLEGATE'" 5 || fallisci "the card stayed open"
done
echo "OK"
