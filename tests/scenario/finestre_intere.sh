#!/usr/bin/env bash
# Windows whole and in reach under a real window manager, which frames them: a table window leaves
# the main window as large as it was, a card opened below the main window clears its menu bar, the
# linked-person card opens at the same size each time, and every window lies on the screen.
#
#   finestre_intere.sh <quorvan> <quorvan-setup> <reports folder> [<folder for screenshots>]
#
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
. "$(dirname "$0")/comune.sh"
sotto_xvfb "xvfb-run openbox xdotool" "$@"
shift
QUORVAN="$1"; SETUP="$2"; REPORTS="$3"; FOTO="${4:-}"
prepara C.UTF-8

installa >/dev/null
avvia_gestore
avvia_programma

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
