#!/usr/bin/env bash
# The main road as a user walks it: the real program on a real X server (Xvfb) with a window
# manager, keys and clicks sent through the server with xdotool, outcomes read where they are
# unambiguous (window titles, rows in the databases, a PDF read by pdftotext, the process alive or
# gone). Conditions are waited for, never fixed times.
#
#   strada_principale.sh <quorvan> <quorvan-setup> <reports folder> [<folder for screenshots>]
#
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
. "$(dirname "$0")/comune.sh"
sotto_xvfb "xvfb-run openbox xdotool sqlite3 pdftotext import" "$@"
shift
QUORVAN="$1"; SETUP="$2"; REPORTS="$3"; FOTO="${4:-}"
prepara it_IT.UTF-8

# Opens the entry of the "Distinte" menu reached with the given keys, waiting for its window.
menu() {
  local voce="$1"; shift
  attendi "[ \$(xdotool getactivewindow) = $PRINCIPALE ]" 5 || fallisci "the main window is not active"
  tasti alt+d; sleep 0.3; tasti "$@"
  # A maximised child shows its caption in the main window's title; one in its normal state is
  # drawn inside it and only the display settling tells it is there.
  attendi "xdotool getwindowname $PRINCIPALE | grep -q -- '$voce'" 3 || attendi_schermo_fermo
}
# No error box shows up within $1 seconds (default 1).
nessun_errore() { nessuna 'VARNIX' "${1:-1}"; nessuna '^Quorvan$' 0; }
# Prints the report in the preview to the PDF the print dialog offers, which must hold $2.
stampa_pdf() {
  local nome="$1" testo="$2"
  finestra "Modulo:.*'$nome'" 15 >/dev/null
  clicca 672 38
  finestra '^Stampa$' >/dev/null
  tasti Return
  attendi "pdftotext '$PDF/$nome.pdf' - | grep -q '$testo'" 15 || fallisci "no $nome.pdf holding $testo"
  attendi "! xdotool search --onlyvisible --name \"Modulo:.*'$nome'\"" 5 || fallisci "the preview stayed open"
}
# Picks the first client the search lists, with ESEGUI, a click on its row and Enter.
cerca_cliente() {
  tasti F4
  finestra 'RICERCA ANAGRAFICHE' >/dev/null
  tasti_e_attendi alt+e
  clicca 300 300; sleep 0.2
  tasti Return
  attendi "! xdotool search --onlyvisible --name 'RICERCA ANAGRAFICHE'" 5 || fallisci "the search stayed open"
}

passo "setup"
installa
DATI="$QUORVAN_BASE/$OPERATORE/DatiKZ.mdb"
PDF="$QUORVAN_BASE/pdf"
# Every print of the road goes to the program's PDF printer, chosen here as the report printer and
# as the printer of the statement's panels: none may reach a printer of the machine.
INI="$XDG_CONFIG_HOME/quorvan/quorvan.ini"
sed -i '/^\[STAMPA\]/a STAMPANTE=PDFCreator' "$INI"
printf '[INTERMED]\nSTAMPANTE=PDFCreator\n' >>"$INI"
grep -qx 'STAMPANTE=PDFCreator' "$INI" || fallisci "the PDF printer could not be chosen"
# Jobs of the machine's print system, when it has one running: the road must add none.
lavori_stampa() {
  command -v lpstat >/dev/null && lpstat -r 2>/dev/null | grep -q 'is running' && lpstat -W all -o 2>/dev/null | wc -l \
    || echo 0
}
LAVORI_PRIMA="$(lavori_stampa)"

avvia_gestore

passo "start"
avvia_programma

passo "1 remittance entry: two movements, the first client picked with F4"
menu 'INSERIMENTO MOVIMENTI' Return
clicca 200 158                                  # Cliente
tasti alt+d Escape Escape                            # a menu opened and closed checks nothing
nessun_errore 0.5
cerca_cliente
scrivi "001AZEUR01"                             # causal (full: moves on), product code
clicca 185 242; scrivi "EUR1.234.567,89"; tasti Tab  # currency (full), amount with thousands dots
tasti alt+a
attendi "[ \$(sql '$QUORVAN_BASE/$OPERATORE/WorkKZ.mdb' 'SELECT count(*) FROM BkDistinte') = 1 ]" || fallisci "first movement not added"
scrivi "2"; tasti Tab Tab; scrivi "002OBBL02"
clicca 185 242; scrivi "EUR1.234.567"; tasti Tab   # the second dot shows the first groups thousands too
tasti alt+a
attendi "[ \$(sql '$QUORVAN_BASE/$OPERATORE/WorkKZ.mdb' 'SELECT count(*) FROM BkDistinte') = 2 ]" || fallisci "second movement not added"
nessun_errore 0
tasti alt+s
attendi "[ \"\$(sql '$DATI' 'SELECT count(*) FROM Distinte')\" = 2 ]" 5 || fallisci "remittance not saved"
[ "$(sql "$DATI" 'SELECT group_concat(dstCliente) FROM (SELECT dstCliente FROM Distinte ORDER BY dstCodice)')" = "1,2" ] \
  || fallisci "the picked client is not in the first movement"
importi="$(sql "$DATI" "SELECT group_concat(printf('%.2f', dstImporto)) FROM (SELECT dstImporto FROM Distinte WHERE dstPrg = '0' ORDER BY dstCodice)")"
[ "$importi" = "1234567.89,1234567.00" ] || fallisci "amounts typed with thousands dots stored as $importi"
titolo '^(ROOT)$'

passo "7 Alt+U closes the entry window, not the program"
menu 'INSERIMENTO MOVIMENTI' Return
tasti alt+u
titolo '^(ROOT)$'
vivo

passo "8 management list: a period typed fast, printed to PDF"
menu 'GESTIONE DISTINTA DOCUMENTI' Down Return
# the focus stays in the start day, its blank still selected
scrivi "01122026" 40                            # a full field moves on before the next key
tasti alt+e
nessun_errore 0.5
tasti alt+s
stampa_pdf DistXdit "ROSSI MARIO"
pdftotext "$PDF/DistXdit.pdf" - | grep -q '01/12/2026' || fallisci "the typed start date did not land whole"

passo "register 04: a movement added"
menu 'DOCUMENTI 04' Down Down Return
scrivi "01122026" 40
tasti alt+e
nessun_errore 0.5
tasti alt+a
attendi "xdotool search --onlyvisible --name . >/dev/null" 1
sleep 0.5
clicca 150 368; scrivi "3"; tasti Tab
scrivi "001"; tasti Tab Tab Tab; scrivi "500"       # the first Tab is the move the full causal made
tasti alt+c
attendi "[ \"\$(sql '$DATI' 'SELECT count(*) FROM Distinte04 WHERE dstCliente = 3')\" = 1 ]" 5 || fallisci "register movement not saved"

passo "register 04 printed, then the remittance list: each comes out in its own layout"
tasti alt+e
nessun_errore 0.5
rm -f "$PDF/DistXdit.pdf"
tasti alt+s
stampa_pdf DistXdit "REGISTRO MOVIMENTI"
menu 'GESTIONE DISTINTA DOCUMENTI' Down Return
tasti alt+e
nessun_errore 0.5
rm -f "$PDF/DistXdit.pdf"
tasti alt+s
stampa_pdf DistXdit "DISTINTA VERSAMENTI"
pdftotext "$PDF/DistXdit.pdf" - | grep -q 'REGISTRO MOVIMENTI' && fallisci "the remittance list came out as the register"

passo "4, 5 statement: window operations, a start date typed slowly, the client picked, its rate"
menu 'INTERESSI MEDI' m
# 4: the main window maximised and restored (its title bar double-clicked) with the cursor in the
# empty start day checks nothing; its child leaves the maximised state, the focus stays put.
doppio 640 80; attendi "xdotool getwindowgeometry $PRINCIPALE | grep -q 'Geometry: 12[0-9][0-9]x'" 3
doppio 640 12; sleep 0.5
nessun_errore 1
doppio 640 122                                   # the child maximised again from its title bar
attendi "xdotool getwindowname $PRINCIPALE | grep -q -- 'INTERESSI MEDI'" 3 || fallisci "the child is not maximised"
nessun_errore 0.5
for pezzo in 01 12 2026; do scrivi "$pezzo" 150; sleep 1; done
nessun_errore 0.5
clicca 84 164
nessun_errore 0.5
cerca_cliente
clicca 439 132; scrivi "EUR0"
clicca 652 132; scrivi "EUR520"; tasti Tab
tasti alt+e
nessun_errore 1
tasti alt+s; attendi_schermo_fermo               # the print panel, its STAMPA focused, the PDF printer chosen
tasti Return
stampa_pdf InterMed1 "Tasso interno"             # its print dialog starts from the panel's printer
titolo 'INTERESSI MEDI'                          # the preview gone, the statement is still in front

passo "chart"
tasti alt+g; attendi_schermo_fermo               # the chart panel, its STAMPA focused
tasti Return
attendi "ls '$PDF' | grep -qiv 'DistXdit\|InterMed1'" 15 || fallisci "no chart printed"
# 13: the desktop has no program for the PDF: a box says where it is.
finestra '^Quorvan$' 5 >/dev/null; tasti Return
nessuna '^Quorvan$' 1

passo "no job reached a printer of the machine"
[ "$(lavori_stampa)" = "$LAVORI_PRIMA" ] || fallisci "a print went to the machine's printer: $(lpstat -W all -o | tail -1)"

passo "6 Uscita with two windows open ends at once"
vivo
clicca 48 100                                    # "Uscita" in the menu bar (Alt+U is the window's)
finestra 'CHIUDURA DI' 5 >/dev/null               # the windows still open are listed for a confirmation
inizio=$(date +%s%N)
tasti alt+s
attendi "! kill -0 $PID" 3 || fallisci "the program is still running"
durata=$(( ($(date +%s%N) - inizio) / 1000000 ))
[ "$durata" -lt 1000 ] || fallisci "the end took $durata ms"
PID=""
echo "PASS"
