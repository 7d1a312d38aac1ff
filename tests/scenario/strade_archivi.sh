#!/usr/bin/env bash
# The roads of a program run on its own, walked as a user walks them on a fresh demo base: the
# client card's visits ledger (a visit entered, the movements between two visits, a stored
# movement opened), the "Archivi" menu's movements (a new one entered with F4 on product and
# causal) and intervention catalogue (an entry added), and the card's interventions listing it.
# The real program on a real X server (Xvfb) with a window manager, keys and clicks sent with
# xdotool, outcomes read in the databases. Conditions are waited for, never fixed times.
#
#   strade_archivi.sh <quorvan> <quorvan-setup> <reports folder> [<folder for screenshots>]
#
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
[ -n "${SCENARIO_TRACE:-}" ] && set -x

if [ "${1:-}" != "--dentro" ]; then
  for strumento in xvfb-run openbox xdotool sqlite3 import; do
    command -v "$strumento" >/dev/null 2>&1 || { echo "SKIP: $strumento missing"; exit 77; }
  done
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" --dentro "$@"
fi
shift
QUORVAN="$1"; SETUP="$2"; REPORTS="$3"; FOTO="${4:-}"

LAVORO="$(mktemp -d)"
trap 'chiudi_tutto; rm -rf "$LAVORO"' EXIT
export QUORVAN_BASE="$LAVORO/base" XDG_CONFIG_HOME="$LAVORO/base/config"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL= LANGUAGE=
unset QT_QPA_PLATFORMTHEME

PID_WM=""; PID=""
chiudi_tutto() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  [ -n "$PID_WM" ] && kill "$PID_WM" 2>/dev/null
  wait 2>/dev/null
}

PASSO="avvio"
fallisci() {
  echo "FAIL [$PASSO]: $*" >&2
  if [ -s "$LAVORO/quorvan.log" ]; then
    echo "the program's output, last lines:" >&2
    tail -n 20 "$LAVORO/quorvan.log" >&2
  fi
  if [ -n "$FOTO" ]; then
    mkdir -p "$FOTO" && import -window root "$FOTO/strade-archivi-fallito.png" 2>/dev/null \
      && echo "screenshot: $FOTO/strade-archivi-fallito.png"
  fi
  exit 1
}
passo() { PASSO="$1"; echo "-- $1"; }

# Waits up to $2 seconds (default 10) for the command in $1 to succeed.
attendi() {
  local limite=$(( $(date +%s%N) + $(awk "BEGIN { print int(${2:-10} * 1000) }") * 1000000 ))
  until eval "$1" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$limite" ] || return 1
    sleep 0.05
  done
}
# The id of the visible window whose name matches $1, waiting for it.
finestra() {
  attendi "xdotool search --onlyvisible --name '$1'" "${2:-10}" || fallisci "no window named $1"
  xdotool search --onlyvisible --name "$1" | head -1
}
# The window named $1 is gone within $2 seconds.
chiusa() {
  attendi "! xdotool search --onlyvisible --name '$1'" "${2:-5}" || fallisci "the window $1 stayed open"
}
# The active window is named $1 (the focus is where the next keys go).
attiva() {
  attendi "xdotool getactivewindow getwindowname | grep -q -- '$1'" "${2:-10}" \
    || fallisci "the active window is '$(xdotool getactivewindow getwindowname 2>/dev/null)', not '$1'"
}
tasti() { xdotool key --delay 80 "$@"; }
scrivi() { xdotool type --delay "${2:-80}" "$1"; }
# Clicks (twice) at $2, $3 inside the window $1, wherever the window manager placed it.
clicca_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
doppio_in() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.2; xdotool click --repeat 2 --delay 100 1; }
schermo() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum; }
# The screen stays the same for half a second (at most 5 s).
attendi_schermo_fermo() {
  local prima="" ora fine=$(( $(date +%s) + 5 ))
  while [ "$(date +%s)" -lt "$fine" ]; do
    ora="$(schermo)"
    [ "$ora" = "$prima" ] && return 0
    prima="$ora"; sleep 0.5
  done
}
# Presses the keys $@ and waits for the screen to change, then to settle.
tasti_e_attendi() {
  local prima; prima="$(schermo)"
  tasti "$@"
  attendi "[ \"\$(schermo)\" != '$prima' ]" 10 || fallisci "nothing changed on the screen after $*"
  attendi_schermo_fermo
}
# Opens an entry of the main window's "Archivi" menu by its access key.
archivi() {
  xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
  attiva "($OPERATORE)" 5
  tasti alt+r; sleep 0.3; tasti "$1"
}
sql() { sqlite3 -noheader "$1" "$2"; }
conta() { [ "$(sql "$1" "$2")" = "$3" ]; }

passo "setup"
"$SETUP" "$QUORVAN_BASE" "$REPORTS" || fallisci "quorvan-setup failed"
OPERATORE="$(sed -n 's/^OPERATORE=//p' "$XDG_CONFIG_HOME/quorvan/quorvan.ini")"
DATI="$QUORVAN_BASE/$OPERATORE/DatiKZ.mdb"
VISITE="$QUORVAN_BASE/$OPERATORE/VisiteKZ.mdb"

openbox >/dev/null 2>&1 & PID_WM=$!
attendi "xdotool search --class openbox" 5 || true

passo "start"
"$QUORVAN" >"$LAVORO/quorvan.log" 2>&1 & PID=$!
PRINCIPALE="$(finestra "($OPERATORE)" 20)" || exit 1
xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
attiva "($OPERATORE)"

passo "client card: client 1, its visits button"
tasti alt+a; sleep 0.3; tasti Return
finestra 'GESTIONE ANAGRAFICHE' >/dev/null
attiva 'GESTIONE ANAGRAFICHE'
scrivi "1"; tasti Tab
CARTA="$(finestra 'VARIAZIONE ANAGRAFICHE')" || exit 1
attendi_schermo_fermo
clicca_in "$CARTA" 121 463                       # "?" of the visits frame

passo "visits ledger: a visit entered and saved"
REGISTRO="$(finestra 'GESTIONE DELLE VISITE')" || exit 1
attiva 'GESTIONE DELLE VISITE'
tasti_e_attendi alt+i                            # INSERISCI: today's date in the panel
clicca_in "$REGISTRO" 311 208; scrivi "19000"    # Vers.
tasti alt+c
attendi "conta '$VISITE' 'SELECT count(*) FROM VisiteN WHERE VsCliente = 1 AND VsVersato = 19000' 1" 5 \
  || fallisci "the visit was not saved"

passo "relative list: the movements between two visits, a stored movement opened"
clicca_in "$REGISTRO" 618 35; attendi_schermo_fermo   # "Relativi u.v."
doppio_in "$REGISTRO" 43 126                     # the visit of 15/09/2025: up to the one just entered
ELENCO="$(finestra 'ELENCO MOVIMENTI')" || exit 1
attendi_schermo_fermo
doppio_in "$ELENCO" 60 71                        # its movement, the redemption of 20/10/2025
finestra 'GESTIONE MOVIMENTI' >/dev/null
attiva 'GESTIONE MOVIMENTI'
tasti alt+u; chiusa 'GESTIONE MOVIMENTI'
attiva 'ELENCO MOVIMENTI'
tasti alt+u; chiusa 'ELENCO MOVIMENTI'
attiva 'GESTIONE DELLE VISITE'
tasti alt+u; chiusa 'GESTIONE DELLE VISITE'

passo "Archivi, Movimenti: a new movement with F4 on product and causal"
archivi m
MOVIMENTI="$(finestra 'GESTIONE MOVIMENTI')" || exit 1
attiva 'GESTIONE MOVIMENTI'
tasti Return                                     # no code: a new movement, on to the mandate
scrivi "M00000002"                               # full: on to the product, which it leaves free
attendi_schermo_fermo
tasti F4
finestra 'GESTIONE PRODOTTI' >/dev/null
attiva 'GESTIONE PRODOTTI'
tasti_e_attendi A
tasti alt+c; chiusa 'GESTIONE PRODOTTI'
attiva 'GESTIONE MOVIMENTI'
tasti_e_attendi Return                           # the product checked: on to the causal
tasti F4
finestra 'GESTIONE CAUSALI' >/dev/null
attiva 'GESTIONE CAUSALI'
tasti_e_attendi 0 0 1
tasti alt+c; chiusa 'GESTIONE CAUSALI'
attiva 'GESTIONE MOVIMENTI'
tasti_e_attendi Return                           # the causal checked
clicca_in "$MOVIMENTI" 431 201; scrivi "1000"; tasti Tab   # Importo
attendi_schermo_fermo
tasti alt+c
finestra '^Quorvan$' >/dev/null                  # "MOVIMENTO INSERITO COL CODICE 4"
attendi "conta '$DATI' \"SELECT MovMandato || MovCausale || '|' || (MovQuote > 0) FROM Movimenti WHERE MovCodice = 4\" 'M00000002001|1'" 5 \
  || fallisci "the new movement is not stored as entered: $(sql "$DATI" 'SELECT * FROM Movimenti WHERE MovCodice = 4')"
conta "$DATI" "SELECT ManProdotto FROM Mandati WHERE ManMandato = 'M00000002'" AZEUR01 \
  || fallisci "the mandate did not take the product"
tasti Return; chiusa '^Quorvan$'
attiva 'GESTIONE MOVIMENTI'                      # empty again, for the next movement
tasti alt+u; chiusa 'GESTIONE MOVIMENTI'

passo "Archivi, 9) Interventi: a catalogue entry added"
archivi i
finestra 'GESTIONE DEGLI INTERVENTI' >/dev/null
attiva 'GESTIONE DEGLI INTERVENTI'
scrivi "VIS"; tasti Tab
finestra 'INSERIMENTO' >/dev/null                # "INTERVENTO INESISTENTE: INSERISCI", No by default
tasti shift+Tab space
finestra 'INSERIMENTO INTERVENTI' >/dev/null
scrivi "VISITA DOMICILIARE"
tasti alt+c
attendi "conta '$VISITE' \"SELECT TbaDescrizione FROM TabAzioni WHERE TbaCodice = 'VIS'\" 'VISITA DOMICILIARE'" 5 \
  || fallisci "the catalogue entry was not saved"
attiva 'GESTIONE DEGLI INTERVENTI'
tasti alt+u; chiusa 'GESTIONE DEGLI INTERVENTI'

passo "the card's INTERVENTI lists the new entry: picked for client 1"
CARTA="$(finestra 'VARIAZIONE ANAGRAFICHE')" || exit 1
xdotool windowactivate --sync "$CARTA" 2>/dev/null
attiva 'VARIAZIONE ANAGRAFICHE'
tasti alt+i
INTERVENTI="$(finestra 'GESTIONE DEGLI INTERVENTI')" || exit 1
attendi_schermo_fermo
doppio_in "$INTERVENTI" 62 281                   # the third catalogue row: REV, TEL, VIS
attendi_schermo_fermo
tasti alt+c
attendi "conta '$VISITE' \"SELECT AzCodice FROM Azioni WHERE AzCliente = 1 AND AzDelete = ' '\" VIS" 5 \
  || fallisci "the new intervention was not listed for the client"
chiusa 'GESTIONE DEGLI INTERVENTI'

passo "end"
attiva 'VARIAZIONE ANAGRAFICHE'
tasti alt+u; chiusa 'VARIAZIONE ANAGRAFICHE'
xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
attiva "($OPERATORE)"
tasti alt+u
attendi "! kill -0 $PID" 5 || fallisci "the program is still running"
PID=""
echo "PASS"
