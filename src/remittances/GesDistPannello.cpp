// The remittance management window's double click on the list, and the edit panel: a movement
// opened into it, its placing and closing.
#include "remittances/GesDist.h"

#include "dao/DaoError.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "platform/LimiteDigitazione.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

using namespace distinta;

void GesDist::DoppioClick()
{
    using E = ElencoDistinte;
    // Only a cell inside the current rows is acted on.
    if (rigaMouse_ < 0 || rigaMouse_ >= Data1->rowCount())
        return;
    // A double click on an empty code cell does nothing. On a filled one it toggles that code's
    // pending mark instead of opening the movement.
    const bool codice = colonnaMouse_ >= E::ColCod0 && colonnaMouse_ <= E::ColCod4;
    if (codice && Data1->valore(rigaMouse_, colonnaMouse_).toString().trimmed().isEmpty())
        return;
    TDBGrid1->setCurrentIndex(Data1->index(rigaMouse_, E::ColTipo));
    // The movement number is read from ColPrg and the record's prg from ColTipo; a number of 0
    // stops here.
    const qint32 numero = qint32(ValoreNumerico(Data1->valore(rigaMouse_, E::ColPrg)).toDouble());
    if (numero == 0)
        return;
    prgCorrente_ = Data1->valore(rigaMouse_, E::ColTipo).toString();
    if (codice)
        Commuta(numero, prgCorrente_, colonnaMouse_ - E::ColCod0);
    else
        ApriMovimento(numero, rigaMouse_);
}

// ---------------------------------------------------------------------------------------------
// The edit panel

void GesDist::ApriMovimento(qint32 numero, int rigaGriglia)
{
    dao::Recordset &rs = *rsDistinte_;
    try {
        // The record with prg "0" is sought first. If only the prg "1" record is left, a prg "0"
        // record is rebuilt from its nine shared fields with blank codes and a blank closed flag,
        // so the panel always edits a prg "0" record.
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
        if (rs.NoMatch()) {
            rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
            if (rs.NoMatch()) {
                Estrai();  // the list was stale: neither record is left
                return;
            }
            static const char *copiati[9] = {"dstDitta", "dstData", "dstCliente", "dstCausale", "dstMoneta",
                                             "dstImporto", "dstAssegno", "dstBanca", "dstSpeseUT"};
            QVariantList valori;
            // The values are read before AddNew, because after AddNew the fields belong to the new
            // record.
            for (const char *c : copiati)
                valori << rs.Fields(c).Value();
            rs.AddNew();
            rs.Fields("dstCodice") = numero;
            rs.Fields("dstPrg") = QStringLiteral("0");
            for (int i = 0; i < 9; ++i)
                rs.Fields(copiati[i]) = valori[i];
            rs.Fields("dstChiusa") = QStringLiteral(" ");
            for (int slot = 0; slot < 5; ++slot)
                rs.Fields(CampoCodice(slot)) = QStringLiteral(" ");
            rs.Update();
            // After Update the recordset is still on the record it was on before AddNew, so the
            // new record is sought again.
            rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
        }
        occupato = true;
        MostraDatiMovimento(rs, schedaMovimento());
        // This number is what Conferma writes and Elimina deletes later, whatever row is selected
        // by then.
        movimentoCorrente_ = rs.Fields("dstCodice").Value().toInt();
        // The client as loaded: 0 when it no longer exists.
        Txt[4]->setText(QString::number(glCliente.CliCodice));
        // The stored codes and their marks are kept for RiscriviCodici. A missing prg "1" record
        // gives blank boxes and no codes.
        LeggiCodici(vecchiCodici0_, vecchieMarche0_, 7, true);
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
        LeggiCodici(vecchiCodici1_, vecchieMarche1_, 12, !rs.NoMatch());
    } catch (const dao::Error &e) {
        occupato = false;
        MostraErroreDao(e);
        return;
    }
    occupato = false;
    // The panel is placed at the clicked row and the list is disabled. The skip flag is cleared so
    // the first field is handled as a normal entry.
    PosizionaPannello(rigaGriglia);
    Label2->setText(QStringLiteral("MODIFICA MOVIMENTO N. ") + QString::number(movimentoCorrente_));
    pctMod->show();
    pctMod->raise();
    pctLista->setEnabled(false);
    setSkipFlag(false);
    Txt[1]->setFocus();
}

void GesDist::LeggiCodici(std::array<QString, 4> &codici, std::array<QString, 4> &marche, int primoCampo,
                          bool esiste)
{
    for (int slot = 0; slot < 4; ++slot) {
        QString buffer = esiste ? ValoreTesto(rsDistinte_->Fields(CampoCodice(slot)).Value(), QStringLiteral(" "))
                                : QStringLiteral(" ");
        // A pending code is stored as the code followed by kMarcaSospeso, so the text before the
        // mark is the code. A code without the mark is cut to kLunghezzaCodice.
        const qsizetype p = buffer.indexOf(kMarcaSospeso);
        if (p >= 0) {
            codici[size_t(slot)] = buffer.left(p);
            marche[size_t(slot)] = kMarcaSospeso;
        } else {
            codici[size_t(slot)] = buffer.left(kLunghezzaCodice);
            marche[size_t(slot)] = QStringLiteral(" ");
        }
        ImpostaLimiteDigitazione(Txt[size_t(primoCampo + slot)], kLunghezzaCodice);
        Txt[size_t(primoCampo + slot)]->setText(esiste ? codici[size_t(slot)].trimmed() : QStringLiteral(" "));
    }
}

void GesDist::PosizionaPannello(int riga)
{
    // The panel is at least as wide as the window less 20 pixels and keeps its preferred height.
    pctMod->resize(std::max(pctMod->sizeHint().width(), width() - 20), pctMod->sizeHint().height());
    const QPoint griglia = TDBGrid1->viewport()->mapTo(this, QPoint(0, 0));
    const int cima = griglia.y() + TDBGrid1->rowViewportPosition(riga);
    // The panel opens 3 pixels below the row. If it would run past the window's bottom, it goes
    // above the row instead, but never above the window's top. E.g. a row top of 400, a panel of
    // 200 and a window of 500 give 400-200+3 = 203.
    int top = cima + TDBGrid1->rowHeight(riga) + 3;
    if (height() - pctMod->height() < top)
        top = std::max(0, cima - pctMod->height() + 3);
    pctMod->move(10, top);
}

void GesDist::ChiudiPannello()
{
    // A check of the confirm may have moved the focus into the panel: that move ends here, with the
    // skip flag it set, before hiding the panel drops it and leaves the flag to the next control
    // entered (the calendar buttons, which take no focus, would do nothing until then).
    drainFocusQueue();
    pctMod->hide();
    pctLista->setEnabled(true);
}
