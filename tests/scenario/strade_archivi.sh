#!/usr/bin/env bash
# The roads of a program run on its own, walked as a user walks them on a fresh demo base: the
# client card's visits ledger (a visit entered, the movements between two visits, a stored
# movement opened, its code locked against F4), the "Archivi" menu's movements (a new one entered
# with F4 on product and causal) and intervention catalogue (an entry added), the card's
# interventions listing it, and a linked person whose contact number is typed before its type.
# The real program on a real X server (Xvfb) with a window manager, keys and clicks sent with
# xdotool, outcomes read in the databases. Conditions are waited for, never fixed times.
#
#   strade_archivi.sh <quorvan> <quorvan-setup> <reports folder> [<folder for screenshots>]
#
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
. "$(dirname "$0")/comune.sh"
sotto_xvfb "xvfb-run openbox xdotool sqlite3 import" "$@"
shift
QUORVAN="$1"; SETUP="$2"; REPORTS="$3"; FOTO="${4:-}"
prepara C.UTF-8

# Opens an entry of the main window's "Archivi" menu by its access key.
archivi() {
  xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
  attiva "($OPERATORE)" 5
  tasti alt+r; sleep 0.3; tasti "$1"
}

passo "setup"
installa
DATI="$QUORVAN_BASE/$OPERATORE/DatiKZ.mdb"
VISITE="$QUORVAN_BASE/$OPERATORE/VisiteKZ.mdb"

avvia_gestore

passo "start"
avvia_programma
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
tasti F4                                         # the shown movement's code is locked: no search
nessuna 'RICERCA MOVIMENTI'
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

passo "linked-person card: a number typed before its type, the message answered, the person saved"
CARTA="$(finestra 'VARIAZIONE ANAGRAFICHE')" || exit 1
xdotool windowactivate --sync "$CARTA" 2>/dev/null
attiva 'VARIAZIONE ANAGRAFICHE'
tasti alt+l                                      # ANAGR. COLLEGATE: the panel of the linked persons
attendi_schermo_fermo
clicca_in "$CARTA" 213 352                       # its "Collegati": a new linked person
COLLEGATA="$(finestra 'ANAGRAFICHE COLLEGATE')" || exit 1
attiva 'ANAGRAFICHE COLLEGATE'
tasti Return                                     # Codice left as it is: the next free code
attendi_schermo_fermo
clicca_in "$COLLEGATA" 245 150; scrivi "VERDI ANNA"   # Rag. Sociale
clicca_in "$COLLEGATA" 404 267                   # the empty "Numero/Valore" of the adding row
scrivi "011 1231231"; tasti Return
finestra '^Quorvan$' >/dev/null                  # "Tipo Telefono  ''  inesistente"
tasti Return; chiusa '^Quorvan$'
attiva 'ANAGRAFICHE COLLEGATE'
attendi_schermo_fermo
vivo
tasti alt+i                                      # INSERISCI by its key, from the type's editor
finestra 'CONFERMA DATI' >/dev/null              # no link type: saved all the same
tasti Return
attendi "conta '$DATI' \"SELECT CliRagsoc FROM CliCollegati WHERE CliBase = 1\" 'VERDI ANNA'" 5 \
  || fallisci "the linked person was not saved"
chiusa 'ANAGRAFICHE COLLEGATE'
vivo

passo "end"
attiva 'VARIAZIONE ANAGRAFICHE'
tasti alt+u; chiusa 'VARIAZIONE ANAGRAFICHE'
xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
attiva "($OPERATORE)"
tasti alt+u
attendi "! kill -0 $PID" 5 || fallisci "the program is still running"
PID=""
echo "PASS"
