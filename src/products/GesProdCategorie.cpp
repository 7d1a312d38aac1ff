// The product card's classification: the category and group lists, the good/bad class that
// shows the split, the macro categories, and the windows that keep the categories and groups.
#include "products/GesProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "platform/MsgBox.h"
#include "products/AggGruppi.h"
#include "products/GesCategorie.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

// ---- Classification.

void GesProd::CaricaComboCategorie()
{
    // The previous flag is restored rather than cleared, so a reload inside another load keeps
    // ClickCategoria blocked until the outer load ends.
    const bool prima = m_caricamento;
    m_caricamento = true;
    cmbCateg->clear();
    // The leading blank item lets the user choose no category.
    cmbCateg->addItem(QStringLiteral(" "));
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabCategorie"), dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("Primaria"));
        // Seeking ">=" a blank starts at the first code of the index. The loop then reads every
        // category in key order.
        rs->Seek(QStringLiteral(">="), QStringLiteral(" "));
        while (!rs->NoMatch() && !rs->Eof()) {
            cmbCateg->addItem(rs->Fields(QStringLiteral("Codice")).Value().toString());
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &e) {
        glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA CATEGORIE");
        glRisposta = MsgBox(e.Description(), vb::OKOnly + vb::Critical, glMessaggio);
    }
    // After a load, even one cut short by an error, nothing is selected. The caller chooses the
    // category to show.
    cmbCateg->setCurrentIndex(-1);
    m_caricamento = prima;
}

void GesProd::CaricaComboGruppi(int Indice)
{
    // List 0 reads TabGruppi and list 1 reads TabGruppi2.
    const QString suffisso = Indice == 0 ? QString() : QStringLiteral("2");
    QComboBox *lista = cmbGruppi[size_t(Indice)];
    lista->clear();
    lista->addItem(QStringLiteral(" "));
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabGruppi") + suffisso, dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("Primaria"));
        rs->Seek(QStringLiteral(">="), QStringLiteral(" "));
        while (!rs->NoMatch() && !rs->Eof()) {
            // The code is padded or cut to exactly two characters, so every item starts with its
            // code. For example "A" gives "A  - description". BottoneGruppo relies on this to find
            // a group again with left(2).
            const QString codice = ValoreTesto(rs->Fields(QStringLiteral("GrpCodice")).Value(), QString()).leftJustified(2, QLatin1Char(' '), true);
            lista->addItem(codice + QStringLiteral(" - ") + ValoreTesto(rs->Fields(QStringLiteral("GrpDescrizione")).Value(), QString()));
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &e) {
        glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA GRUPPI") + suffisso;
        glRisposta = MsgBox(e.Description(), vb::OKOnly + vb::Critical, glMessaggio);
    }
    lista->setCurrentIndex(-1);
}

int GesProd::PosizioneCategoria(const QString &Valore) const
{
    for (int i = 0; i < cmbCateg->count(); ++i)
        if (cmbCateg->itemText(i) == Valore)
            return i;
    // -1 when the text is absent, which leaves the list with no selection.
    return -1;
}

void GesProd::ApplicaVisibilitaRipartizione()
{
    const int p = cmbBuoniCattivi->currentIndex();
    // The split frame is shown only for class positions 7 and 9.
    frmRipartiz->setVisible(p == 7 || p == 9);
}

void GesProd::ClickBuoniCattivi() { ApplicaVisibilitaRipartizione(); }

void GesProd::ClickCategoria()
{
    // A class from position 9 on, a blank category, a load in progress or the skip flag leaves the
    // class untouched.
    if (cmbBuoniCattivi->currentIndex() >= 9 || cmbCateg->currentText().trimmed().isEmpty() || m_caricamento || skipFlag())
        return;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabCategorie"), dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("Primaria"));
        rs->Seek(QStringLiteral("="), cmbCateg->currentText().trimmed());
        // The category's default class is applied only while no class is selected, so a class the
        // user already picked is kept. Engine errors are ignored.
        if (!rs->NoMatch() && cmbBuoniCattivi->currentIndex() < 0)
            cmbBuoniCattivi->setCurrentIndex(int(ValoreNumerico(rs->Fields(QStringLiteral("BuoniCattivi")).Value()).toDouble()));
        rs->Close();
    } catch (...) {
    }
}

void GesProd::BottoneCategoria()
{
    glCodiceScelto.clear();
    const QString prima = cmbCateg->currentText();
    GesCategorie::Esegui(this);
    CaricaComboCategorie();
    // The category chosen before editing is selected again. If it was deleted, the list is left
    // with no selection.
    if (!prima.trimmed().isEmpty())
        cmbCateg->setCurrentIndex(PosizioneCategoria(prima));
}

void GesProd::BottoneGruppo(int Indice)
{
    const QString prima = cmbGruppi[size_t(Indice)]->currentText().left(2);
    AggGruppi::Esegui(this, Indice == 0 ? QString() : QStringLiteral("2"));
    glCodiceScelto.clear();
    CaricaComboGruppi(Indice);
    if (prima.trimmed().isEmpty())
        return;
    QComboBox *lista = cmbGruppi[size_t(Indice)];
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).left(2) == prima) {
            lista->setCurrentIndex(i);
            return;
        }
}

void GesProd::ApriMacroCategorie()
{
    // The macro-category list opens only from the first WKD box.
    if (focusedControl() != txtWKD[0])
        return;
    // The list preselects the typed macro category when it is already one of the list's items.
    const int i = cmbMacroCat->findText(txtWKD[0]->text().trimmed(), Qt::MatchExactly);
    if (i >= 0)
        cmbMacroCat->setCurrentIndex(i);
    cmbMacroCat->show();
    cmbMacroCat->raise();
    cmbMacroCat->setFocus();
}

void GesProd::LasciaMacroCategorie()
{
    const QString testo = cmbMacroCat->currentText().trimmed();
    // A blank choice leaves the box as it was.
    if (!testo.isEmpty()) {
        txtWKD[0]->setText(testo);
        // A new macro category is added to the list, so the next opening can preselect it.
        if (cmbMacroCat->findText(testo, Qt::MatchExactly) < 0)
            cmbMacroCat->addItem(testo);
    }
    cmbMacroCat->hide();
    txtWKD[0]->setFocus();
}
