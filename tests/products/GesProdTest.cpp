/*
 * Drives the product card GesProd through its widgets as a user would, with message boxes answered
 * and recorded by a ScriptedMsgBox and launches caught by a RecordingLauncher. Each test opens a
 * card with apri, fills its boxes or types into whatever has focus, then calls SalvaProdotto with
 * a mode (as used here: 0 saves, 2 deletes, 3 starts a duplicate) and checks the rows in the
 * operating and index databases through conta. The card and the tests share globals such as
 * glEsito, glCodiceEuro, glCodiceRete and glUltimoProdotto, which SetUp resets before each test.
 * CascataTest adds mandates and their dependent rows, so the tests can check what deletion and
 * duplication touch.
 */
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "products/AggGruppi.h"
#include "products/GesCatalogo.h"
#include "products/GesCategorie.h"
#include "products/GesProd.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// The focused widget changes as boxes fill and move on, so it is asked for again before each key.
QWidget *fuoco() { return QApplication::focusWidget(); }

void tastiProd(const QString &testo)
{
    // Each character goes to whatever has focus at that moment, and events are pumped after it;
    // once a box fills and hands focus on, the next characters land in the next box.
    for (QChar c : testo) {
        QTest::keyClick(fuoco(), c.toLatin1());
        pump();
    }
}

void tastoProd(Qt::Key key)
{
    QTest::keyClick(fuoco(), key);
    pump();
}

void esegui(const QString &sql, const QVariantList &p = {}) { glDbOperativo->Execute(sql, p); }

// Returns the first field of the first row as a number; it is used with Count and Sum queries,
// which give one row.
qint64 conta(const DatabasePtr &db, const QString &sql, const QVariantList &p = {})
{
    RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, p);
    return rs->Fields(0).Value().toLongLong();
}

class GesProdTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glCodiceEuro = QStringLiteral("EUR");
        glCodiceRete.clear();
        glEsito = 0;
        glRicercaInCorso = false;
        // Four categories with their BuoniCattivi values; AZ is the category the saves pick, and
        // PA and PB fill split lines.
        for (auto [cod, bc] : {std::pair{"AZ", 3}, {"OB", 9}, {"PA", 0}, {"PB", 0}})
            esegui(QStringLiteral("INSERT INTO TabCategorie (Codice, BuoniCattivi) VALUES (?, ?)"), {QString::fromLatin1(cod), bc});
        // USD passes the currency check on Txt[1]; group G becomes cmbGruppi[0]'s entry at index
        // 1.
        esegui(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione) VALUES ('USD', 'STATI UNITI')"));
        esegui(QStringLiteral("INSERT INTO TabGruppi (GrpCodice, GrpDescrizione) VALUES ('G', 'GRUPPO G')"));
    }

    // A card opened as GestioneProdotto opens it, shown and active.
    std::unique_ptr<GesProd> apri(const QString &codice)
    {
        // A code with no stored product opens as a new card, with Cod2 locked and showing the
        // code.
        auto card = std::make_unique<GesProd>();
        card->plGestIns = QStringLiteral("9");
        card->plCodProd = codice;
        card->Carica();
        card->show();
        card->activateWindow();
        pump();
        return card;
    }
};

TEST_F(GesProdTest, NewCodeSavedAndReopenedShowsEveryColumnAsWritten)
{
    ScriptedMsgBox box;
    auto card = apri(QStringLiteral("NUOVO1"));
    EXPECT_FALSE(card->Cod2->isEnabled());
    EXPECT_EQ(card->Cod2->text(), QStringLiteral("NUOVO1"));
    EXPECT_TRUE(card->CmdT[2]->isVisibleTo(card.get()));
    EXPECT_FALSE(card->chkOrvent->isVisibleTo(card.get()));

    card->Des2->setText(QStringLiteral("FONDO NUOVO"));
    card->DesDitta->setText(QStringLiteral("FONDO NUOVO SPA"));
    // Index 0 is unused, so valori[i] goes to Txt[i]; dates take three boxes each (3–5 emission,
    // 7–9 purchase, 11–13 expiry), and decimals use a comma.
    const char *valori[23] = {nullptr, "USD", "IT0001234567", "15", "03", "2004", "10,5", "01", "02", "2005",
                              "11,25", "31", "12", "2030", "100", "6", "2,5", "12,5", "1,5", "40", "2", "50", "3"};
    for (int i = 1; i <= 22; ++i)
        card->Txt[size_t(i)]->setText(QString::fromLatin1(valori[i]));
    card->Combo3->setCurrentIndex(2);
    card->cmbInvEff->setCurrentIndex(1);
    card->cmbBuoniCattivi->setCurrentIndex(3);
    card->cmbCateg->setCurrentIndex(card->PosizioneCategoria(QStringLiteral("AZ")));
    // Index 1 is group G, which is stored padded as "G ".
    card->cmbGruppi[0]->setCurrentIndex(1);
    // The spaces around the text are trimmed before it is stored.
    card->txtWKD[0]->setText(QStringLiteral(" AZIONARIO "));
    EXPECT_EQ(card->lbFee[0]->text(), QStringLiteral("0,600"));
    EXPECT_EQ(card->lbFee[1]->text(), QStringLiteral("1,000"));

    card->SalvaProdotto(0);
    // The streamed text is built only when the check fails, which is exactly when there is a call
    // to index.
    EXPECT_TRUE(box.calls.empty()) << box.calls[0].text.toStdString();
    EXPECT_TRUE(card->pgChange());
    EXPECT_TRUE(card->chiusa());
    EXPECT_EQ(glUltimoProdotto, QStringLiteral("NUOVO1"));

    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM TabProdotti WHERE Codice = 'NUOVO1'"), dao::dbOpenSnapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    auto v = [&](const char *c) { return rs->Fields(QString::fromLatin1(c)).Value(); };
    EXPECT_EQ(v("Descrizione").toString(), QStringLiteral("FONDO NUOVO"));
    EXPECT_EQ(v("Finanziaria").toString(), QStringLiteral("R"));
    EXPECT_EQ(v("Categoria").toString(), QStringLiteral("AZ"));
    EXPECT_EQ(v("Gruppo").toString(), QStringLiteral("G "));
    EXPECT_EQ(v("Gruppo2").toString(), QString());
    EXPECT_EQ(v("Moneta").toString(), QStringLiteral("USD"));
    // Dates are stored as dao::dayNumber values: 15/03/2004 from Txt 3–5 and 31/12/2030 from Txt
    // 11–13.
    EXPECT_EQ(v("EmissioneDat").toInt(), int(dao::dayNumber(QDate(2004, 3, 15))));
    EXPECT_EQ(v("ScadenzaDat").toInt(), int(dao::dayNumber(QDate(2030, 12, 31))));
    // "11,25" from Txt[10] is read with the comma as the decimal separator.
    EXPECT_DOUBLE_EQ(v("AcquistoImp").toDouble(), 11.25);
    EXPECT_EQ(v("Periodo").toInt(), 6);
    EXPECT_EQ(v("TipoPeriodo").toInt(), 2);
    EXPECT_EQ(v("AcqInvEff").toInt(), 1);
    EXPECT_EQ(v("BuoniCattivi").toInt(), 3);
    EXPECT_EQ(v("NoIndici").toInt(), 0);
    EXPECT_DOUBLE_EQ(v("PercSpese").toDouble(), 3);
    EXPECT_EQ(v("CategMacro").toString(), QStringLiteral("AZIONARIO"));
    // The base index row, once, in the product's currency.
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'NUOVO1' AND IndData = 2 "
                                               "AND IndValore = 999999999 AND IndMoneta = 'USD'")), 1);

    // Reopening must bring back every box exactly as typed, which checks the load path against the
    // save path.
    auto di = apri(QStringLiteral("NUOVO1"));
    EXPECT_EQ(di->Des2->text(), QStringLiteral("FONDO NUOVO"));
    EXPECT_EQ(di->DesDitta->text(), QStringLiteral("FONDO NUOVO SPA"));
    for (int i = 1; i <= 22; ++i)
        EXPECT_EQ(di->Txt[size_t(i)]->text(), QString::fromLatin1(valori[i])) << "Txt " << i;
    EXPECT_EQ(di->Combo3->currentIndex(), 2);
    EXPECT_EQ(di->cmbInvEff->currentIndex(), 1);
    EXPECT_EQ(di->cmbBuoniCattivi->currentIndex(), 3);
    EXPECT_EQ(di->cmbCateg->currentText(), QStringLiteral("AZ"));
    EXPECT_EQ(di->cmbGruppi[0]->currentIndex(), 1);
    EXPECT_EQ(di->cmbIndici->currentIndex(), 0);
    EXPECT_EQ(di->txtWKD[0]->text(), QStringLiteral("AZIONARIO"));
    // A second save of an existing product adds no second base index row.
    di->SalvaProdotto(0);
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'NUOVO1'")), 1);
}

TEST_F(GesProdTest, SplitOfAClassSevenProductWithTwoPartnersSumsToHundred)
{
    ScriptedMsgBox box;
    auto card = apri(QStringLiteral("POL1"));
    card->Des2->setText(QStringLiteral("POLIZZA"));
    // Class index 7 makes the split frame visible.
    card->cmbBuoniCattivi->setCurrentIndex(7);
    EXPECT_TRUE(card->frmRipartiz->isVisibleTo(card.get()));
    card->cmbCateg->setCurrentIndex(card->PosizioneCategoria(QStringLiteral("AZ")));
    auto *m = card->TDBGrid1->model();

    // Refused inside the grid's commit, reported once the commit has returned.
    m->setData(m->index(0, 1), QStringLiteral("XX"));
    EXPECT_TRUE(box.calls.empty());
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CATEGORIA INESISTENTE"));
    // The first accepted category takes the whole 100 and puts the product's code in column 0.
    m->setData(m->index(0, 1), QStringLiteral("PA"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("100"));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("POL1"));
    m->setData(m->index(0, 2), QStringLiteral("60"));
    // The new line takes what is left, 100 − 60 = 40, so the total reads 100,00.
    m->setData(m->index(1, 1), QStringLiteral("PB"));
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("40"));
    EXPECT_EQ(card->lbTot->text(), QStringLiteral("100,00"));

    card->SalvaProdotto(0);
    // Saving adds no message because the split sums to 100.
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(card->pgChange());
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Sum(MpPercentuale) FROM TabMultiPartner WHERE MpProdotto = 'POL1'")), 100);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabMultiPartner WHERE MpProdotto = 'POL1'")), 2);
}

TEST_F(GesProdTest, SaveChecksRunInOrderAndKeepTheCardOpen)
{
    // The queued Cancel answers the first question; later questions get the OK given to the
    // constructor.
    ScriptedMsgBox box{vb::OK};
    box.answer(vb::Cancel);
    auto card = apri(QStringLiteral("C1"));
    card->Des2->setText(QStringLiteral("X"));
    auto *m = card->TDBGrid1->model();
    m->setData(m->index(0, 1), QStringLiteral("PA"));
    m->setData(m->index(0, 2), QStringLiteral("50"));
    card->SalvaProdotto(0); // no class, total 50: the 0% question first; Cancel
    card->SalvaProdotto(0); // OK, then the class
    card->cmbBuoniCattivi->setCurrentIndex(2);
    // Removing the only line leaves no total, so the next save goes past the split check.
    card->CancellaRigaRipartizione(0);
    EXPECT_EQ(card->lbTot->text(), QString());
    card->SalvaProdotto(0); // category
    card->Txt[15]->setText(QStringLiteral("3"));
    card->SalvaProdotto(0); // period without its unit
    std::vector<std::string> testi;
    for (const auto &c : box.calls)
        testi.push_back(c.text.toStdString());
    // Each save stops at its first failing check and shows one message; the checks run in this
    // order: split total, class, category, period unit.
    EXPECT_EQ(testi, (std::vector<std::string>{"PERCENTUALE RIPARTIZIONE NON = 0%", "PERCENTUALE RIPARTIZIONE NON = 0%",
                                               "INDICARE BUONI/CATTIVI", "INDICARE LA CATEGORIA DI APPARTENENZA",
                                               "Indicare il tipo periodo"}));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("RIPARTIZIONE ERRATA"));
    EXPECT_FALSE(card->chiusa());
    // No save completed, so pgChange stays false and TabProdotti stays empty.
    EXPECT_FALSE(card->pgChange());
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabProdotti")), 0);
}

TEST_F(GesProdTest, BlankCodeAndTypedExistingCodeWriteNothing)
{
    esegui(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, BuoniCattivi, NoIndici) "
                          "VALUES ('OLD', 'VECCHIO', 'AZ', 3, 1)"));
    ScriptedMsgBox box;
    // Built without plCodProd, so Cod2 can be edited.
    auto card = std::make_unique<GesProd>();
    card->Carica();
    card->show();
    pump();
    EXPECT_TRUE(card->Cod2->isEnabled());
    card->Des2->setText(QStringLiteral("SOVRASCRIVE"));
    card->SalvaProdotto(0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE IL CODICE DEL PRODOTTO"));

    card->Cod2->setText(QStringLiteral("OLD"));
    // Typing a code that already exists loads the stored product rather than overwriting it with
    // the typed description.
    card->SalvaProdotto(0);
    EXPECT_EQ(card->Des2->text(), QStringLiteral("VECCHIO")); // the stored product is shown
    EXPECT_FALSE(card->chiusa());
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Descrizione FROM TabProdotti"), dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("VECCHIO"));
}

// One field-check case: typing starts in Txt[campo], and the three parts go to Txt[campo],
// Txt[campo+1] and Txt[campo+2], with a null part ending the typing; the message is expected with
// numero in its title and focus back on Txt[fuocoDopo].
struct CasoCampo {
    int campo;
    const char *giorno, *mese, *anno; // typed into the three boxes of the field's date (or the field)
    int campoLasciato;
    const char *messaggio;
    int numero;
    int fuocoDopo;
};

TEST_F(GesProdTest, FieldChecksShowTheirNumberedMessageAndPutTheFocusBack)
{
    const CasoCampo casi[] = {
        {3, "32", nullptr, nullptr, 3, "GIORNO EMISSIONE ERRATO", 3, 3},
        {7, "10", "13", nullptr, 8, "MESE ACQUISTO ERRATO", 8, 8},
        {3, "31", "02", "2005", 5, "DATA EMISSIONE ERRATA", 5, 3},
        {11, "15", "", "", 13, "DATA SCADENZA ERRATA", 13, 11},
        {1, "ZZZ", nullptr, nullptr, 1, "VALUTA INESISTENTE", 1, 1},
    };
    for (const CasoCampo &c : casi) {
        SCOPED_TRACE(c.messaggio);
        ScriptedMsgBox box;
        // glEsito is a global the card can change, so each case starts from 0.
        glEsito = 0;
        auto card = apri(QStringLiteral("CHK"));
        card->Txt[size_t(c.campo)]->setFocus();
        pump();
        const char *parti[3] = {c.giorno, c.mese, c.anno};
        bool avanzato = false; // the part before filled its box, which moved on by itself
        // Expiry case: "15" fills Txt[11], which hands focus to Txt[12], so avanzato becomes true;
        // the empty month then gets two Enters and the empty year one, after which DATA SCADENZA
        // ERRATA appears with number 13 and focus back on Txt[11].
        for (int p = 0; p < 3 && parti[p]; ++p) {
            tastiProd(QString::fromLatin1(parti[p]));
            const bool digitato = *parti[p] != '\0';
            // If a message has already appeared, or focus has left the part's box, no Enter is
            // sent for this part.
            if (box.calls.empty() && fuoco() == card->Txt[size_t(c.campo + p)]) {
                // Nothing typed since that move: the first Enter is the move already made.
                if (avanzato && !digitato)
                    tastoProd(Qt::Key_Return);
                tastoProd(Qt::Key_Return);
                avanzato = false;
            } else {
                avanzato = digitato;
            }
        }
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QString::fromLatin1(c.messaggio));
        EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. ") + QString::number(c.numero));
        EXPECT_EQ(fuoco(), card->Txt[size_t(c.fuocoDopo)]);
    }
}

TEST_F(GesProdTest, EmptyCurrencyBecomesEuroAndZeroDatePasses)
{
    ScriptedMsgBox box;
    auto card = apri(QStringLiteral("CHK"));
    card->Txt[1]->setFocus();
    pump();
    // Enter on the empty currency box fills in glCodiceEuro, set to EUR in SetUp.
    tastoProd(Qt::Key_Return);
    EXPECT_EQ(card->Txt[1]->text(), QStringLiteral("EUR"));
    card->Txt[3]->setFocus();
    pump();
    // The eight zeros fill day (2), month (2) and year (4) as each box moves on, and the all-zero
    // date raises no message.
    tastiProd(QStringLiteral("00000000"));
    EXPECT_TRUE(box.calls.empty());
}

// Adds products DEL and KEEP, with mandates M1 and M2 on DEL and M9 on KEEP. Each mandate gets one
// co-holder, one Movimenti row and one Movimenti_OR row (MovCodice 1–6), plus a 50% split row
// under its product, so DEL's split sums to 100. Only DEL has a base index row.
class CascataTest : public GesProdTest {
protected:
    void SetUp() override
    {
        GesProdTest::SetUp();
        for (const char *p : {"DEL", "KEEP"})
            esegui(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, BuoniCattivi, NoIndici) "
                                  "VALUES (?, 'P', 'AZ', 9, 0)"),
                   {QString::fromLatin1(p)});
        const std::pair<const char *, const char *> mandati[] = {{"M1", "DEL"}, {"M2", "DEL"}, {"M9", "KEEP"}};
        int mov = 1;
        for (auto [m, p] : mandati) {
            esegui(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto) VALUES (?, ?)"), {QString::fromLatin1(m), QString::fromLatin1(p)});
            esegui(QStringLiteral("INSERT INTO Cointestatari (CoMandato, CoCliente) VALUES (?, 1)"), {QString::fromLatin1(m)});
            for (const char *t : {"Movimenti", "Movimenti_OR"})
                esegui(QStringLiteral("INSERT INTO %1 (MovCodice, MovMandato) VALUES (?, ?)").arg(QLatin1String(t)),
                       {mov++, QString::fromLatin1(m)});
            esegui(QStringLiteral("INSERT INTO TabMultiPartner (MpProdotto, MpCategoria, MpPercentuale) VALUES (?, ?, 50)"),
                   {QString::fromLatin1(p), QString::fromLatin1(m)});
        }
        glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore) VALUES ('DEL', 2, 999999999)"));
    }
    // Row counts of the five tables in this fixed order, for comparing before and after.
    std::vector<qint64> conteggi()
    {
        std::vector<qint64> n;
        for (const char *t : {"TabProdotti", "Mandati", "Movimenti", "Movimenti_OR", "TabMultiPartner"})
            n.push_back(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM %1").arg(QLatin1String(t))));
        return n;
    }
};

TEST_F(CascataTest, DeletionRemovesTheProductWithItsMandatesMovementsAndSplitOnly)
{
    ScriptedMsgBox box;
    box.answer(vb::Yes).answer(vb::Yes);
    auto card = apri(QStringLiteral("DEL"));
    card->SalvaProdotto(2);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ELIMINO IL CODICE DEL ?"));
    EXPECT_EQ(box.calls[1].title, QStringLiteral("QUORVAN -CANCELLAZIONE"));
    EXPECT_TRUE(card->pgChange());
    EXPECT_TRUE(card->chiusa());
    // One row is left in each table, all of them KEEP's or M9's.
    EXPECT_EQ(conteggi(), (std::vector<qint64>{1, 1, 1, 1, 1}));
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM Cointestatari WHERE CoMandato = 'M9'")), 1);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM Cointestatari")), 1);
    // DEL's base index row goes from the index database as well.
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'DEL'")), 0);
}

TEST_F(CascataTest, AFailingStepLeavesEverythingInPlace)
{
    ScriptedMsgBox box;
    box.answer(vb::Yes).answer(vb::Yes);
    auto card = apri(QStringLiteral("DEL"));
    const auto prima = conteggi();
    glDbOperativo->DeleteTableDef(QStringLiteral("Cointestatari")); // the second statement fails
    card->SalvaProdotto(2);
    ASSERT_EQ(box.calls.size(), 3u);
    EXPECT_EQ(box.calls[2].text, QStringLiteral("ERRORE IN CANCELLAZIONE: non cancello"));
    // Neither database changed, and no transaction is left open, so the whole deletion was rolled
    // back.
    EXPECT_EQ(conteggi(), prima);
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'DEL'")), 1);
    EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
}

TEST_F(CascataTest, DeletionAnsweredNoDeletesNothing)
{
    ScriptedMsgBox box;
    box.answer(vb::Yes).answer(vb::No);
    auto card = apri(QStringLiteral("DEL"));
    const auto prima = conteggi();
    card->SalvaProdotto(2);
    EXPECT_EQ(conteggi(), prima);
    // pgChange is true even though the No left every row in place.
    EXPECT_TRUE(card->pgChange());
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'DEL'")), 1);
}

TEST_F(CascataTest, DuplicateCopiesSplitAndAddsLayoutRow)
{
    esegui(QStringLiteral("INSERT INTO TabProdExpo (riga, Codice, Colonna) VALUES (150, 'KEEP', 0)"));
    ScriptedMsgBox box;
    auto card = apri(QStringLiteral("DEL"));
    card->cmbBuoniCattivi->setCurrentIndex(9);
    // Mode 3 starts a duplicate and puts focus in TxtNC for the new code.
    card->SalvaProdotto(3);
    pump();
    EXPECT_EQ(fuoco(), card->TxtNC);
    tastiProd(QStringLiteral("KEEP"));
    // Leaving TxtNC with a code already in TabProdotti is refused, and focus stays in TxtNC.
    tastoProd(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("NUOVO CODICE GIA' ESISTENTE"));
    EXPECT_EQ(fuoco(), card->TxtNC);
    card->TxtNC->setText(QStringLiteral("COPIA"));
    tastoProd(Qt::Key_Tab);
    // An unused code becomes the card's code.
    EXPECT_EQ(card->Cod2->text(), QStringLiteral("COPIA"));
    // An OK is queued for a split question that the 100% split should make unnecessary.
    box.answer(vb::OK); // the split of DEL sums to 100 already: no question expected
    card->SalvaProdotto(0);
    EXPECT_TRUE(card->pgChange());
    // The copy gets its own two split rows, and DEL keeps its own.
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabMultiPartner WHERE MpProdotto = 'COPIA'")), 2);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabMultiPartner WHERE MpProdotto = 'DEL'")), 2);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabProdExpo WHERE riga = 201 AND Codice = 'COPIA'")), 1);
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'COPIA'")), 1);
}

TEST_F(GesProdTest, SchedaOpensTheFundPageOnlyForAValidIsin)
{
    ScriptedMsgBox box;
    RecordingLauncher launcher;
    auto card = apri(QStringLiteral("S1"));
    card->Txt[2]->setText(QStringLiteral("IT0001234567"));
    QTest::mouseClick(card->Command1, Qt::LeftButton);
    pump();
    ASSERT_EQ(launcher.requests.size(), 1u);
    // The ISIN goes into the fund page address as the value of s.
    EXPECT_EQ(launcher.requests[0].program, QStringLiteral("https://markets.ft.com/data/funds/tearsheet/summary?s=IT0001234567"));
    // Text that is not a valid ISIN, here with & and =, launches nothing.
    card->Txt[2]->setText(QStringLiteral("IT00&x=1"));
    QTest::mouseClick(card->Command1, Qt::LeftButton);
    pump();
    EXPECT_EQ(launcher.requests.size(), 1u);
}

// The card's classification buttons and its details button open their windows over it.
TEST_F(GesProdTest, ClassificationAndDetailButtonsOpenTheirWindows)
{
    esegui(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, ISIN) VALUES ('F1', 'FONDO', 'AZ', 'IT123')"));
    // With glCodiceRete set to WKD, each button is expected to be visible; SetUp clears the value
    // again for the next test.
    glCodiceRete = QStringLiteral("WKD");
    ScriptedMsgBox box;
    auto card = apri(QStringLiteral("F1"));
    // The details button titles its sheet with the product's ISIN, IT123, not its code F1.
    const struct {
        QPushButton *bottone;
        QString titolo;
    } casi[] = {{card->cmdCateg, "GESTIONE CATEGORIE"},
                {card->cmdGruppi[0], "GESTIONE GRUPPI DI PRODOTTI  "},
                {card->cmdGruppi[1], "GESTIONE GRUPPI DI PRODOTTI  (2)"},
                {card->Command2, "Dettagli prodotto:  IT123"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.titolo.toStdString());
        ASSERT_TRUE(c.bottone->isVisible());
        QString visto;
        // When a button opens its modal window, the title is read after events are pumped, and the
        // dialog is closed with done(0) so that clic returns.
        tastiera::quandoModale([&](QWidget *m) {
            pump();
            visto = m->windowTitle();
            static_cast<QDialog *>(m)->done(0);
        });
        tastiera::clic(c.bottone);
        EXPECT_EQ(visto, c.titolo);
    }
    glCodiceRete.clear();
}

} // namespace
