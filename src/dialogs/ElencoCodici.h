#pragma once
// Pieces shared by the code pick-lists (the code-table window and the generic pick-lists).
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;
namespace dao {
class Recordset;
}

// The long-list rule: past 300 rows the user is asked once whether to read them all, and the
// answer (glRispostaElencoLungo, reset by each pick-list's load) holds for every later search
// until the next load; after No a search stops at 300 rows. Calls Aggiungi for each row of Rs from
// the current one on, moving to the next, within the rule; returns the number of rows added.
// Engine errors reach the caller.
int LeggiElencoLungo(dao::Recordset &Rs, const std::function<void(dao::Recordset &)> &Aggiungi);

// The search box a pick-list starts in: with only the main window and the pick-list loaded the
// code box, empty; otherwise the code box with glCodiceScelto, or the description box with
// glDescrizioneScelta when that is not empty. The other box and both labels are hidden, the
// boxes emptied first; glCodiceScelto and glDescrizioneScelta are emptied. Returns the box.
QLineEdit *CasellaIniziale(QLabel *Lcod, QLineEdit *CodTab, QLabel *Ldesc, QLineEdit *DescTab);

// The search row of a pick-list: the label "Codice" and the code box, the label "Descrizione"
// and the description box, then space.
QHBoxLayout *CreaRigaRicerca(QWidget *Parent, QLabel *&Lcod, QLineEdit *&CodTab, QLabel *&Ldesc, QLineEdit *&DescTab);

// An empty search box was left: the other box, emptied (under Caricamento, so that emptying it
// searches nothing), is shown with its label and takes the focus.
void PassaAllAltraCasella(QLineEdit *Lasciata, QLabel *Lcod, QLineEdit *CodTab, QLabel *Ldesc, QLineEdit *DescTab,
                          bool &Caricamento);
