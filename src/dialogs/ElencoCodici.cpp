/*
 * Helpers shared by the pick-list windows. They read a recordset into a list under a limit asked
 * about once, choose and prepare the search box a list opens in, build the search row, and switch
 * to the other box when an empty one is left. State passes through globals: glRispostaElencoLungo
 * keeps the long-list answer, while glCodiceScelto and glDescrizioneScelta carry a value in and
 * are emptied once read.
 */
#include "dialogs/ElencoCodici.h"

#include "dao/Recordset.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Global.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kRigheSenzaDomanda = 300;
}

int LeggiElencoLungo(dao::Recordset &Rs, const std::function<void(dao::Recordset &)> &Aggiungi)
{
    int righe = 0;
    while (!Rs.Eof()) {
        // The question comes when 300 rows have been added and a 301st is waiting. A stored Yes
        // lets later searches go past 300 without asking again.
        if (righe == kRigheSenzaDomanda) {
            if (glRispostaElencoLungo == 0)
                glRispostaElencoLungo = MsgBox(QStringLiteral("OLTRE 300 ELEMENTI: ESTRAGGO TUTTO?"),
                                               vb::YesNo | vb::Question, QStringLiteral("ELENCO LUNGO"));
            if (glRispostaElencoLungo == vb::No)
                break;
        }
        Aggiungi(Rs);
        ++righe;
        Rs.MoveNext();
    }
    return righe;
}

QLineEdit *CasellaIniziale(QLabel *Lcod, QLineEdit *CodTab, QLabel *Ldesc, QLineEdit *DescTab)
{
    Lcod->hide();
    CodTab->hide();
    Ldesc->hide();
    DescTab->hide();
    CodTab->clear();
    DescTab->clear();
    QLineEdit *casella = CodTab;
    if (FormsCaricati().size() == 2) {
        Lcod->show();
    } else if (!glDescrizioneScelta.isEmpty()) {
        Ldesc->show();
        casella = DescTab;
        DescTab->setText(glDescrizioneScelta);
    } else {
        Lcod->show();
        CodTab->setText(glCodiceScelto);
    }
    casella->show();
    // Emptied after use so that a value is carried into only one opening of a pick-list.
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    return casella;
}

QHBoxLayout *CreaRigaRicerca(QWidget *Parent, QLabel *&Lcod, QLineEdit *&CodTab, QLabel *&Ldesc, QLineEdit *&DescTab)
{
    auto *ricerca = new QHBoxLayout;
    Lcod = new QLabel(QStringLiteral("Codice"), Parent);
    CodTab = new QLineEdit(Parent);
    CodTab->setObjectName(QStringLiteral("CodTab"));
    Ldesc = new QLabel(QStringLiteral("Descrizione"), Parent);
    DescTab = new QLineEdit(Parent);
    DescTab->setObjectName(QStringLiteral("DescTab"));
    for (QWidget *w : {static_cast<QWidget *>(Lcod), static_cast<QWidget *>(CodTab), static_cast<QWidget *>(Ldesc),
                       static_cast<QWidget *>(DescTab)})
        ricerca->addWidget(w);
    ricerca->addStretch();
    return ricerca;
}

void PassaAllAltraCasella(QLineEdit *Lasciata, QLabel *Lcod, QLineEdit *CodTab, QLabel *Ldesc, QLineEdit *DescTab,
                          bool &Caricamento)
{
    const bool codice = Lasciata == CodTab;
    QLineEdit *altra = codice ? DescTab : CodTab;
    (codice ? Ldesc : Lcod)->show();
    // Clearing the box fires its owner's change handler, which skips the search while Caricamento
    // is set. The flag is reset right after, so later typing in the box searches again.
    Caricamento = true;
    altra->clear();
    Caricamento = false;
    altra->show();
    altra->setFocus(Qt::OtherFocusReason);
}
