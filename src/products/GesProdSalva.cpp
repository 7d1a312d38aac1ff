// The product card's saves and deletions: the product and its base index row, its duplicate,
// the deletion of a product with its mandates, the rows of the split, and the repair of nulls.
#include "products/GesProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/ModelloRipartizione.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

const QString kTitoloErrore = kNomeEseguibile + QStringLiteral(" -ERRORE");

// A write the database refused: its description and the program's own line.
void ErroreScrittura(const QString &descrizione)
{
    MsgBox(descrizione + QStringLiteral("\nErrore in scrittura: operazione impossibile"), vb::Critical, kTitoloErrore);
}

} // namespace

void GesProd::SalvaProdotto(int Index)
{
    // Index 1 leaves the card with m_change cleared, so the caller sees no change.
    if (Index == 1) {
        m_change = false;
        ChiudiScheda();
        return;
    }
    // Index 3 only opens the new-code box. The duplicate itself is written by a later save, run
    // while that box is visible.
    if (Index == 3) {
        TxtNC->show();
        TxtNC->setFocus();
        return;
    }
    if (!ControlloPeriodo())
        return;
    // With no index choice selected, the first entry is taken, so IndiceBase and the NoIndici
    // field both see index 0.
    if (cmbIndici->currentIndex() < 0)
        cmbIndici->setCurrentIndex(0);
    plCodProd = Cod2->text().trimmed();
    bool trovato = false;
    // The seek runs only when the product table is open and a code is typed. A failed seek leaves
    // trovato false, so the save path adds a new row instead of editing one.
    if (m_apertoProdotti && !plCodProd.isEmpty()) {
        try {
            m_rsProdotti->Seek(QStringLiteral("="), plCodProd);
            trovato = !m_rsProdotti->NoMatch();
        } catch (const dao::Error &) {
        }
    }
    // A blank currency box falls back to glCodiceEuro. The same value goes to the product row and
    // to the base index row.
    const QString moneta = Txt[1]->text().trimmed().isEmpty() ? glCodiceEuro : Txt[1]->text();

    // Index 2 deletes a stored code after confirmation. For a code not in the table,
    // IndiceBase(false) still removes any base index row left under it.
    if (Index == 2) {
        if (trovato) {
            glRisposta = MsgBox(QStringLiteral("ELIMINO IL CODICE ") + plCodProd + QStringLiteral(" ?"),
                                vb::YesNo + vb::Exclamation + vb::DefaultButton2, QStringLiteral("ELIMINAZIONE RECORD"));
            if (glRisposta != vb::Yes) {
                ChiudiScheda();
                return;
            }
            // The base index row goes in the same transaction as the product.
            CancellaProdotto(plCodProd, cmbIndici->currentIndex() == 0);
            m_change = true;
            ChiudiScheda();
            return;
        }
        IndiceBase(false, moneta);
        ChiudiScheda();
        return;
    }

    if (!m_apertoProdotti)
        return;
    if (plCodProd.isEmpty()) {
        MsgBox(QStringLiteral("INDICARE IL CODICE DEL PRODOTTO"));
        if (Cod2->isEnabled())
            Cod2->setFocus();
        return;
    }
    // While the new-code box is visible, the save stops if that box is blank or if the code in
    // Cod2 is already stored. A duplicate therefore reaches ScriviProdotto with trovato false and
    // is always added, never edited.
    if (TxtNC->isVisible() && (TxtNC->text().trimmed().isEmpty() || trovato)) {
        MsgBox(TxtNC->text().trimmed().isEmpty() ? QStringLiteral("INDICARE IL NUOVO CODICE")
                                                 : QStringLiteral("NUOVO CODICE GIA' ESISTENTE"));
        TxtNC->setFocus();
        return;
    }
    if (trovato && plCodProd != m_codiceMostrato && !TxtNC->isVisible()) {
        // The box names a stored product that the card is not showing: show it, write nothing.
        CodiceDigitato();
        return;
    }
    // A total that cannot be read as a number counts as 0.
    const double totale = NumeroDaTesto(lbTot->text()).value_or(0);
    if (Des2->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("INDICARE LA DESCRIZIONE"));
        Des2->setFocus();
        return;
    }
    const int classe = cmbBuoniCattivi->currentIndex();
    // Classes 7 and 9 expect the split to total 100, and every other class expects 0. A mismatch
    // only warns: OK goes on saving, Cancel stops. Example: class 7 with a total of 80 asks, while
    // class 3 with a total of 0 passes silently.
    if ((classe == 7 || classe == 9) && totale != 100) {
        if (MsgBox(QStringLiteral("PERCENTUALE RIPARTIZIONE NON = 100%"), vb::OKCancel + vb::Question,
                   QStringLiteral("RIPARTIZIONE ERRATA")) == vb::Cancel)
            return;
    } else if (classe != 7 && classe != 9 && totale != 0) {
        if (MsgBox(QStringLiteral("PERCENTUALE RIPARTIZIONE NON = 0%"), vb::OKCancel + vb::Question,
                   QStringLiteral("RIPARTIZIONE ERRATA")) == vb::Cancel)
            return;
    }
    // A negative index means no class was chosen. This check comes after the split check, so with
    // no class and a nonzero total the 0% question is asked first.
    if (classe < 0) {
        MsgBox(QStringLiteral("INDICARE BUONI/CATTIVI"));
        cmbBuoniCattivi->setFocus();
        return;
    }
    // Index 0 of the category list counts as no category, just like no selection.
    if (cmbCateg->currentIndex() <= 0) {
        MsgBox(QStringLiteral("INDICARE LA CATEGORIA DI APPARTENENZA"));
        cmbCateg->setFocus();
        return;
    }
    // On a failed write the card stays open, and none of the state below changes.
    if (!ScriviProdotto(trovato, moneta))
        return;
    m_change = true;
    glUltimoProdotto = plCodProd;
    m_codiceScelto = plCodProd;
    // When duplicating, the split rows of the shown product are copied under the new code, and the
    // new code gets a row in the expo list.
    if (TxtNC->isVisible()) {
        DuplicaRipartizione();
        AggiungiProdExpo();
    }
    // The base index row is added only if it is missing. The currency of the product's index rows
    // is then set to the product's.
    IndiceBase(true, moneta);
    ChiudiScheda();
}

// ScriviProdotto edits the current row of m_rsProdotti when trovato is set, or adds a row
// otherwise, and returns whether the update went through. Edit relies on the seek in SalvaProdotto
// having left the found row current.
bool GesProd::ScriviProdotto(bool trovato, const QString &moneta)
{
    try {
        if (trovato)
            m_rsProdotti->Edit();
        else
            m_rsProdotti->AddNew();
        auto f = [this](const char *nome) -> dao::Field & { return m_rsProdotti->Fields(QString::fromLatin1(nome)); };
        // Trailing spaces are cut and leading ones kept: "  ABC  " becomes "  ABC".
        auto senzaCoda = [](const QString &s) {
            int n = int(s.size());
            while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
                --n;
            return s.left(n);
        };
        // Reads the number in box Txt[i] through ValoreNumerico.
        auto numero = [this](int i) { return ValoreNumerico(Txt[size_t(i)]->text()); };
        f("Codice") = plCodProd;
        f("Descrizione") = senzaCoda(Des2->text());
        f("DescrDitta") = senzaCoda(DesDitta->text());
        f("DescrQuadro") = senzaCoda(DesQuadro->text());
        f("Finanziaria") = chkOrvent->isChecked() ? QStringLiteral("A") : QStringLiteral("R");
        f("Categoria") = cmbCateg->currentText();
        // Only the first two characters of each group entry are stored: an entry "AB text" stores
        // "AB".
        f("Gruppo") = cmbGruppi[0]->currentText().left(2);
        f("Gruppo2") = cmbGruppi[1]->currentText().left(2);
        f("Moneta") = moneta;
        f("ISIN") = Txt[2]->text();
        f("Periodo") = numero(15);
        // A combo with no selection stores 0 rather than -1. BuoniCattivi and NoIndici go in as
        // they are, because SalvaProdotto has already made both non-negative.
        f("TipoPeriodo") = std::max(Combo3->currentIndex(), 0);
        f("AcqInvEff") = std::max(cmbInvEff->currentIndex(), 0);
        f("BuoniCattivi") = cmbBuoniCattivi->currentIndex();
        f("NoIndici") = cmbIndici->currentIndex();
        // Each date is assembled by giornoDaParti from three consecutive Txt boxes.
        f("EmissioneDat") = giornoDaParti(Txt[3]->text(), Txt[4]->text(), Txt[5]->text());
        f("EmissioneImp") = numero(6);
        f("AcquistoDat") = giornoDaParti(Txt[7]->text(), Txt[8]->text(), Txt[9]->text());
        f("AcquistoImp") = numero(10);
        f("ScadenzaDat") = giornoDaParti(Txt[11]->text(), Txt[12]->text(), Txt[13]->text());
        f("ScadenzaImp") = numero(14);
        f("Tasso") = numero(16);
        f("Tassazione") = numero(17);
        f("Perc1") = numero(18);
        f("Perc2") = numero(19);
        f("PercSpese") = numero(22);
        f("Perc3") = numero(20);
        f("Perc4") = numero(21);
        f("CategMacro") = txtWKD[0]->text().trimmed();
        f("CategAssoGest") = txtWKD[1]->text().trimmed();
        f("CodiceWKD") = txtWKD[2]->text().trimmed();
        m_rsProdotti->Update();
        return true;
    } catch (const std::exception &e) {
        // CancelUpdate runs only while an Edit or AddNew is pending. A failure raised before
        // either call leaves nothing to cancel.
        if (m_rsProdotti->EditMode() != dao::dbEditNone)
            m_rsProdotti->CancelUpdate();
        const auto *d = dynamic_cast<const dao::Error *>(&e);
        const auto *r = dynamic_cast<const ErroreRuntime *>(&e);
        // The message text is taken, in this order, from the DAO description, the ErroreRuntime
        // text, or what().
        const QString descrizione = d ? d->Description() : r ? r->descrizione : QString::fromUtf8(e.what());
        ErroreScrittura(descrizione);
        return false;
    }
}

// IndiceBase keeps the product's base index row (IndData 2) in step. With conferma it adds that
// row if missing and sets the currency of every index row of the product. Without conferma it
// deletes the base row. It does nothing unless index choice 0 is selected and the shared index
// recordset is open.
void GesProd::IndiceBase(bool conferma, const QString &moneta)
{
    if (cmbIndici->currentIndex() != 0 || !glRsIndici)
        return;
    try {
        // The seek keys on the product code and IndData 2, which identify the base row.
        glRsIndici->Seek(QStringLiteral("="), plCodProd, 2);
        if (conferma && glRsIndici->NoMatch()) {
            glRsIndici->AddNew();
            glRsIndici->Fields(QStringLiteral("IndProdotto")) = plCodProd;
            glRsIndici->Fields(QStringLiteral("IndData")) = 2;
            glRsIndici->Fields(QStringLiteral("IndValore")) = 999999999.0;
            glRsIndici->Fields(QStringLiteral("IndMoneta")) = moneta;
            glRsIndici->Fields(QStringLiteral("IndValoreMon")) = 0;
            glRsIndici->Update();
        } else if (!conferma && !glRsIndici->NoMatch()) {
            glRsIndici->Delete();
        }
        // The update touches every Indici row of the product, not only the base row, so a currency
        // change reaches them all.
        if (conferma)
            glDbIndici->Execute(QStringLiteral("UPDATE Indici SET IndMoneta = ? WHERE IndProdotto = ?"), {moneta, plCodProd});
    } catch (const dao::Error &e) {
        if (glRsIndici->EditMode() != dao::dbEditNone)
            glRsIndici->CancelUpdate();
        ErroreScrittura(e.Description());
    }
}

// AggiungiProdExpo appends the new code to m_prodExpo and to the expo table under one row number.
// A code already present anywhere in the vector is skipped.
void GesProd::AggiungiProdExpo()
{
    if (!m_apertoExpo)
        return;
    const QString nuovo = TxtNC->text();
    for (const QString &c : m_prodExpo)
        if (c == nuovo)
            return;
    // The new slot is one past the last index but never below 201. With 50 entries, n goes 49,
    // then 200, then 201, and the vector grows to 202. With 300 entries, n becomes 300.
    int n = int(m_prodExpo.size()) - 1;
    if (n < 200)
        n = 200;
    ++n;
    m_prodExpo.resize(size_t(n) + 1);
    m_prodExpo[size_t(n)] = nuovo;
    try {
        // A table row already holding that number is left untouched, though the vector slot is
        // still set.
        m_rsExpo->Seek(QStringLiteral("="), n);
        if (m_rsExpo->NoMatch()) {
            m_rsExpo->AddNew();
            m_rsExpo->Fields(QStringLiteral("riga")) = n;
            m_rsExpo->Fields(QStringLiteral("Codice")) = nuovo;
            m_rsExpo->Fields(QStringLiteral("Colonna")) = 0;
            m_rsExpo->Update();
        }
    } catch (const dao::Error &e) {
        ErroreScrittura(e.Description());
    }
}

// DuplicaRipartizione copies each split row of the shown product (m_codiceMostrato) to the new
// code. A category the new code already has gets its percentage overwritten; any other category
// gets a new row.
void GesProd::DuplicaRipartizione()
{
    if (!m_apertoMulti)
        return;
    const QString nuovo = TxtNC->text();
    try {
        // The rows are read through a snapshot recordset of their own, apart from m_rsMulti, which
        // takes the writes.
        RecordsetPtr righe = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT * FROM TabMultiPartner WHERE MpProdotto = ?"), dao::dbOpenSnapshot, {m_codiceMostrato});
        while (!righe->Eof()) {
            const QVariant cat = righe->Fields(QStringLiteral("MpCategoria")).Value();
            m_rsMulti->Seek(QStringLiteral("="), nuovo, cat);
            if (m_rsMulti->NoMatch()) {
                m_rsMulti->AddNew();
                m_rsMulti->Fields(QStringLiteral("MpProdotto")) = nuovo;
                m_rsMulti->Fields(QStringLiteral("MpCategoria")) = cat;
            } else {
                m_rsMulti->Edit();
            }
            m_rsMulti->Fields(QStringLiteral("MpPercentuale")) = righe->Fields(QStringLiteral("MpPercentuale")).Value();
            m_rsMulti->Update();
            righe->MoveNext();
        }
        righe->Close();
    } catch (const dao::Error &e) {
        ErroreScrittura(e.Description());
    }
}

// CancellaProdotto asks a second confirmation, then deletes the product's movements, co-holders,
// mandates, split rows, product row and, optionally, base index row between BeginTrans and
// CommitTrans. Any exception rolls back and returns Fallita.
GesProd::EsitoCancellazione GesProd::CancellaProdotto(const QString &Codice, bool ConIndiceBase)
{
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEI SUOI MANDATI  E DEI LORO MOVIMENTI?");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, kNomeEseguibile + QStringLiteral(" -CANCELLAZIONE"));
    if (glRisposta != vb::Yes)
        return EsitoCancellazione::Rifiutata;
    const QVariantList codice{Codice};
    // The subquery selects the product's mandates and is reused by each child delete. Those
    // deletes must run before the mandates are removed, or the subquery would find nothing.
    const QString mandati = QStringLiteral("(SELECT ManMandato FROM Mandati WHERE ManProdotto = ?)");
    glWsOperativo->BeginTrans();
    try {
        // Both companies' movements go: a movement left behind would point at no mandate.
        for (const char *tabella : {"Movimenti", "Movimenti_OR"})
            glDbOperativo->Execute(QStringLiteral("DELETE FROM %1 WHERE MovMandato IN ").arg(QLatin1String(tabella)) + mandati, codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Cointestatari WHERE CoMandato IN ") + mandati, codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Mandati WHERE ManProdotto = ?"), codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabMultiPartner WHERE MpProdotto = ?"), codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabProdotti WHERE Codice = ?"), codice);
        if (ConIndiceBase)
            glDbIndici->Execute(QStringLiteral("DELETE FROM Indici WHERE IndProdotto = ? AND IndData = 2"), codice);
        glWsOperativo->CommitTrans();
        return EsitoCancellazione::Cancellato;
    } catch (const std::exception &) {
        // A failing rollback is swallowed, so the message still shows and Fallita is still
        // returned.
        try {
            glWsOperativo->Rollback();
        } catch (const std::exception &) {
        }
        MsgBox(QStringLiteral("ERRORE IN CANCELLAZIONE: non cancello"));
        return EsitoCancellazione::Fallita;
    }
}

// ---- Split among partners.

bool GesProd::SalvaRigaRipartizione(int riga)
{
    // While skipFlag is set, the row is refused with no message and m_rigaRifiutata is left as it
    // was.
    if (skipFlag())
        return false;
    // m_rigaRifiutata is cleared on each real attempt and set again only on a refusal, so it tells
    // the caller why false came back.
    m_rigaRifiutata = false;
    // A reference into the model: the key fields updated after the write land in the model row
    // itself.
    ModelloRipartizione::Riga &r = m_ripartizione->riga(riga);
    // Reached from the grid's commit: the messages show once it has returned.
    if (PosizioneCategoria(r.categoria) < 0) {
        DopoIlCommit(this, [] { MsgBox(QStringLiteral("CATEGORIA INESISTENTE")); });
        m_rigaRifiutata = true;
        return false;
    }
    const QString prodotto = Cod2->text();
    // A new row without a share takes what is still missing to 100; a stored row keeps its own.
    if (!r.salvata && !r.percentualeDigitata)
        r.percentuale = 100.0 - NumeroDaTesto(lbTot->text()).value_or(0);
    // Example: with the total at 70, a new row without a typed share gets 30. A stored row is
    // found by its stored keys (r.prodotto, r.categoriaSalvata), so a changed product or category
    // moves that row rather than adding one.
    try {
        if (r.salvata)
            glDbOperativo->Execute(QStringLiteral("UPDATE TabMultiPartner SET MpProdotto = ?, MpCategoria = ?, MpPercentuale = ? "
                                                  "WHERE MpProdotto = ? AND MpCategoria = ?"),
                                   {prodotto, r.categoria, r.percentuale, r.prodotto, r.categoriaSalvata});
        else
            glDbOperativo->Execute(QStringLiteral("INSERT INTO TabMultiPartner (MpProdotto, MpCategoria, MpPercentuale) VALUES (?, ?, ?)"),
                                   {prodotto, r.categoria, r.percentuale});
    } catch (const dao::Error &e) {
        DopoIlCommit(this, [descrizione = e.Description()] { ErroreScrittura(descrizione); });
        m_rigaRifiutata = true;
        return false;
    }
    // The stored keys follow the new values only after the write succeeds, so the next update
    // finds the row under its current product and category.
    r.prodotto = prodotto;
    r.categoriaSalvata = r.categoria;
    r.salvata = true;
    r.percentualeDigitata = false;
    m_ripartizione->rigaSalvata(riga);
    TotaleRipartizione();
    return true;
}

// CancellaRigaRipartizione refuses out-of-range rows. A stored row is deleted from the table by
// its stored keys before it leaves the model. An unsaved row leaves the model only, except the
// last row, which is refused.
bool GesProd::CancellaRigaRipartizione(int riga)
{
    if (riga < 0 || riga >= m_ripartizione->rowCount())
        return false;
    // A copy, because togli removes the model row that a reference would point to.
    ModelloRipartizione::Riga r = m_ripartizione->riga(riga);
    if (r.salvata) {
        try {
            glDbOperativo->Execute(QStringLiteral("DELETE FROM TabMultiPartner WHERE MpProdotto = ? AND MpCategoria = ?"),
                                   {r.prodotto, r.categoriaSalvata});
        } catch (const dao::Error &e) {
            MsgBox(e.Description(), vb::Critical, kTitoloErrore);
            return false;
        }
    } else if (riga == m_ripartizione->rowCount() - 1) {
        return false;
    }
    m_ripartizione->togli(riga);
    TotaleRipartizione();
    return true;
}

// Nulls in Finanziaria get the card's current choice: A when checked, R otherwise.
void GesProd::SistemaNulli() { RiparaNulli(chkOrvent->isChecked() ? QStringLiteral("A") : QStringLiteral("R")); }

// RiparaNulli fills nulls across the whole product table: Finanziaria with the value given, and
// Gruppo2 with '0'. The wait cursor is put back on both the success and the error path.
void GesProd::RiparaNulli(const QString &Finanziaria)
{
    MouseAttesa();
    try {
        glSql = QStringLiteral("UPDATE TabProdotti SET Finanziaria = ? WHERE Finanziaria IS NULL");
        glDbOperativo->Execute(glSql, {Finanziaria});
        glSql = QStringLiteral("UPDATE TabProdotti SET Gruppo2 = '0' WHERE Gruppo2 IS NULL");
        glDbOperativo->Execute(glSql);
    } catch (const dao::Error &e) {
        MouseNormale();
        ErroreScrittura(e.Description());
        return;
    }
    MouseNormale();
}
