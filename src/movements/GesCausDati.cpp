// The causals window's detail panel: one causal with its sign, kind and action; save and delete.
#include "movements/GesCaus.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Every window title here is the executable's name with a suffix, so " -ERRORE" gives that name
// followed by " -ERRORE".
QString TitoloCausali(const char *suffisso) { return kNomeEseguibile + QLatin1String(suffisso); }

// Shared by Salva and Elimina: the database error's own description, then a fixed line, in a
// critical box.
void ErroreScritturaCausale(const dao::Error &e)
{
    MsgBox(e.Description() + QStringLiteral("\nErrore in scrittura: operazione impossibile"), vb::Critical,
           TitoloCausali(" -ERRORE"));
}

} // namespace

// Only field 2, the sign, is checked: for any other index glEsito stays 0; for the sign it becomes
// 2 unless the text is exactly "N", "-" or "+", and 2 is the one code TestoErrore gives a text
// for.
void GesCaus::ControllaCampo(int index)
{
    glEsito = 0;
    if (index != 2)
        return;
    const QString segno = Txt[2]->text();
    if (segno != QLatin1String("N") && segno != QLatin1String("-") && segno != QLatin1String("+"))
        glEsito = 2;
}

QString GesCaus::TestoErrore(int codice) const
{
    // Any code other than 2 gives an empty text.
    return codice == 2 ? QStringLiteral("SEGNO ERRATO O ESISTENTE") : QString();
}

QString GesCaus::TitoloErrore(int codice) const { return TitoloCausali(" -ERRORE N. ") + QString::number(codice); }

void GesCaus::IngressoDati()
{
    // ELIMINA shows only when StatoElenco is 1 and the window was not opened in insert mode
    // (plInsCau 0).
    CmdT[2]->setVisible(StatoElenco == 1 && plInsCau == 0);
    Txt[1]->setFocus(Qt::OtherFocusReason);
}

void GesCaus::MostraTipoEAzione(const QString &Tipo, int Azione)
{
    // InCaricamento is raised for the call and then put back to its earlier value, not cleared, so
    // a call made inside another load does not end it.
    const bool prima = InCaricamento;
    InCaricamento = true;
    int tipo = -1;
    // The kind is matched by first letter: a stored Tipo beginning with "P" selects the first item
    // whose text begins with "P"; an empty Tipo or no match leaves index -1.
    if (!Tipo.isEmpty())
        for (int i = 0; i < cmbCaus->count() && tipo < 0; ++i)
            if (cmbCaus->itemText(i).startsWith(Tipo.left(1)))
                tipo = i;
    cmbCaus->setCurrentIndex(tipo);
    if (tipo >= 0) {
        // The kind's item data times ten is the code for the action list, so data 3 gives 30; the
        // proposal it returns is dropped here, so the stored sign is not overwritten.
        quint8 codice = quint8(cmbCaus->itemData(tipo).toInt() * 10);
        QString proposta;
        CaricaComboOperazioni(cmbAzione, codice, proposta);
        // A stored action past the kind's list (4 in "V") selects none.
        const int posizione = Azione % 10;
        // Only the last digit of Azione picks the row: 23 selects row 3 when the list has at least
        // four rows.
        cmbAzione->setCurrentIndex(Azione >= 0 && posizione < cmbAzione->count() ? posizione : -1);
    } else {
        cmbAzione->clear();
    }
    InCaricamento = prima;
}

void GesCaus::TipoScelto()
{
    if (cmbCaus->currentIndex() < 0)
        return;
    InCaricamento = true;
    // Choosing a kind refills the actions and writes the proposed sign into field 2, unless the
    // proposal is "!".
    quint8 codice = quint8(cmbCaus->currentData().toInt() * 10);
    QString proposta;
    CaricaComboOperazioni(cmbAzione, codice, proposta);
    if (proposta != QLatin1String("!"))
        ScriviCampo(2, proposta);
    InCaricamento = false;
}

void GesCaus::AzioneScelta()
{
    if (cmbAzione->currentIndex() < 0)
        return;
    // The first character of the action's description becomes the sign, unless the description is
    // empty or starts with a space.
    const QString testo = DescrizioneOperazione(quint8(cmbAzione->currentData().toInt()));
    if (!testo.isEmpty() && testo.at(0) != QLatin1Char(' '))
        ScriviCampo(2, testo.left(1));
}

void GesCaus::TipoLasciato()
{
    const QString codice = Cod2->text().trimmed();
    // Only for a kind beginning with "P" and a non-empty code; contains is a substring test, so
    // code "A" also matches a list holding "AB".
    if (codice.isEmpty() || !cmbCaus->currentText().startsWith(QLatin1Char('P')))
        return;
    const QString elenco = LeggiIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("Causali0"), 0);
    if (elenco.contains(codice) && cmbAzione->count() > 1)
        cmbAzione->setCurrentIndex(1);
}

void GesCaus::PulsanteDati(int Indice)
{
    setSkipFlag(false);
    if (Indice == 0) {
        // A causal is stored with its code and its action, or not at all.
        QString messaggio;
        // On missing data focus goes to USCITA when the code is empty, else to the kind, and the
        // detail panel stays up.
        if (Cod2->text().trimmed().isEmpty())
            messaggio = QStringLiteral("MANCA IL CODICE DELLA CAUSALE");
        else if (cmbAzione->currentIndex() < 0)
            messaggio = QStringLiteral("INDICARE IL TIPO E L'AZIONE DELLA CAUSALE");
        if (!messaggio.isEmpty()) {
            glMessaggio = messaggio;
            glRisposta = MsgBox(glMessaggio, vb::OKOnly | vb::Exclamation, TitoloCausali(" -DATI ASSENTI"));
            (Cod2->text().trimmed().isEmpty() ? CmdT[1] : static_cast<QWidget *>(cmbCaus))->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    MostraPannello(0);
    // USCITA in insert mode closes the window with glCodiceScelto empty; otherwise it returns to
    // the list's filter box.
    if (Indice == 1) {
        if (plInsCau != 0) {
            glCodiceScelto.clear();
            done(QDialog::Accepted);
            return;
        }
        filtroVisibile()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Indice != 0 && Indice != 2)
        return;
    glCodiceScelto = Cod2->text().trimmed();
    if (Indice == 0) {
        // A failed save brings the detail panel back with the typed data still in it.
        if (!Salva(glCodiceScelto)) {
            MostraPannello(1);
            Txt[1]->setFocus(Qt::OtherFocusReason);
            return;
        }
    } else {
        Elimina(glCodiceScelto);
        return;
    }
    // In insert mode the window closes with the saved code in glCodiceScelto.
    if (plInsCau != 0) {
        done(QDialog::Accepted);
        return;
    }
    SvuotaDati();
}

void GesCaus::SvuotaDati()
{
    ScriviCampo(1, QString());
    ScriviCampo(2, QString());
    Cod2->clear();
    filtroVisibile()->setFocus(Qt::OtherFocusReason);
    FiltraElenco(CodTab->text(), 1);
    ImpostaPulsanti();
}

bool GesCaus::Salva(const QString &Codice)
{
    glNomeTabella = QStringLiteral("TabCausali");
    ApriTabellaComune(statoTabella::Tabella);
    if (glStatoTabellaComune != statoTabella::Tabella || !glRsTabellaComune)
        return false;
    dao::Recordset &rs = *glRsTabellaComune;
    try {
        rs.SetIndex(QStringLiteral("primaria"));
        // Seek on the primary index: no match adds a record, a match edits it, so saving an
        // existing code overwrites it.
        rs.Seek(QStringLiteral("="), Codice);
        if (rs.NoMatch())
            rs.AddNew();
        else
            rs.Edit();
        rs.Fields("Codice") = Codice;
        rs.Fields("Descrizione") = Txt[1]->text();
        rs.Fields("Segno") = Txt[2]->text();
        rs.Fields("Tipo") = cmbCaus->currentText().left(1);
        rs.Fields("Azione") = cmbAzione->currentData().toInt();
        rs.Update();
    } catch (const dao::Error &e) {
        // A pending add or edit is cancelled before the message so the recordset is not left in
        // edit mode.
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        ErroreScritturaCausale(e);
        return false;
    }
    return true;
}

void GesCaus::Elimina(const QString &Codice)
{
    glNomeTabella = QStringLiteral("TabCausali");
    ApriTabellaComune(statoTabella::Tabella);
    if (glStatoTabellaComune != statoTabella::Tabella || !glRsTabellaComune)
        return;
    dao::Recordset &rs = *glRsTabellaComune;
    try {
        rs.SetIndex(QStringLiteral("primaria"));
        rs.Seek(QStringLiteral("="), Codice);
        // A code that is no longer stored just returns to an emptied list.
        if (rs.NoMatch()) {
            SvuotaDati();
            return;
        }
        // No is the default button; only Yes deletes and refreshes the list.
        glRisposta = MsgBox(QStringLiteral("Elimino il codice ") + Codice + QStringLiteral(" ?"),
                            vb::YesNo | vb::Exclamation | vb::DefaultButton2, QStringLiteral("ELIMINAZIONE RECORD"));
        if (glRisposta == vb::Yes) {
            rs.Delete();
            FiltraElenco(CodTab->text(), 1);
            ImpostaPulsanti();
        }
    } catch (const dao::Error &e) {
        ErroreScritturaCausale(e);
    }
    filtroVisibile()->setFocus(Qt::OtherFocusReason);
}
