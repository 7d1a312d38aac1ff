// The movement search driven by keys and clicks: the lines and totals of a search, the question
// every 1000 rows, the criteria and their checks, the popup list of mandates and the pick.
#include "movements/DatiMovimenti.h"

#include "common/KeyInput.h"
#include "data/SubRecord.h"
#include "dialogs/Datario.h"
#include "dialogs/ListaCli.h"
#include "movements/ChkMov.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "movements/InstallaMovimenti.h"
#include "shell/Geometria.h"
#include "shell/SubRoutines.h"
#include "platform/LimiteDigitazione.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace {

using namespace movimenti_prova;
using namespace tastiera;

// One movement for movimenti(): mandate and causal codes, then amount, units, costs and
// commissions. The index defaults to 12.5, the value the fixture stores for product 0012 on
// 1/3/2024; a row may set its own, as the index-1 case does.
struct Mov {
    const char *mandato;
    const char *causale;
    double importo, quote, spese, commissioni;
    double indice = 12.5;
};

// Each test gets a fresh database from DbTest, the globals and rows of DatiMovimenti, a message
// box that records every call and answers as scripted, and a clock fixed at 10:00 on 15/03/2024,
// the same day glDataOggi names.
class ChkMovTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ImpostaProgramma();
        InserisciDati();
        // The fixture's causals carry no kind. Here 001 becomes V, 002 P and every other T, so 003
        // (sign N) is a T. The new 004 (a V with sign '-') and 006 (kind Y) are the causals the
        // totals leave out.
        glDbOperativo->Execute(QStringLiteral(
            "UPDATE TabCausali SET Tipo = CASE Codice WHEN '001' THEN 'V' WHEN '002' THEN 'P' ELSE 'T' END"));
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo) VALUES"
                                              " ('004', 'STORNO', '-', 'V'), ('006', 'CEDOLA', '+', 'Y')"));
        ApriCointestatari();
    }

    void TearDown() override
    {
        // The QPointer reads null once the window is gone, so after a test that deleted it itself
        // this deletes null, which does nothing. pump() lets pending events run before the holders
        // are closed.
        delete w.data();
        pump();
        ChiudiCointestatari();
    }

    void apri()
    {
        w = new ChkMov;
        w->Form_Load();
        w->show();
        w->activateWindow();
        // pump() lets show and activation take effect before the check. An ASSERT inside a helper
        // ends only the helper, so the calling test goes on after such a failure.
        pump();
        ASSERT_TRUE(w->isActiveWindow());
    }

    // The window's own text in a field, as if it had been there all along.
    void scrivi(int campo, const QString &testo)
    {
        // Signals are blocked, so the text lands without the field's change handlers running: no
        // check, no message and no search.
        w->Txt[size_t(campo)]->blockSignals(true);
        w->Txt[size_t(campo)]->setText(testo);
        w->Txt[size_t(campo)]->blockSignals(false);
    }

    // No first day: every movement up to today.
    void tuttiIGiorni()
    {
        // Fields 6, 7 and 8 hold the day, month and year of the first date; the opening test reads
        // 15, 03 and 2024 from them. Emptied, they put no lower bound on the day.
        for (int i : {6, 7, 8})
            scrivi(i, QString());
    }

    void vai(int campo)
    {
        // pump() lets whatever the focus change sets off run before the next key or check.
        w->Txt[size_t(campo)]->setFocus();
        pump();
    }

    void movimenti(const std::vector<Mov> &righe)
    {
        // Every call starts from an empty Movimenti, so the fixture's two movements and an earlier
        // case's rows are gone. Codes run 1, 2, 3… in the order of righe, and every row is dated
        // 1/3/2024, before today.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Movimenti"));
        int codice = 0;
        for (const Mov &m : righe)
            glDbOperativo->Execute(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovCausale, MovData, MovImporto,"
                                                  " MovQuote, MovSpese, MovCommissioni, MovIndice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   {++codice, QLatin1String(m.mandato), QLatin1String(m.causale), giorno(1, 3, 2024), m.importo,
                                    m.quote, m.spese, m.commissioni, m.indice});
    }

    // n movements of M10 (one holder), written straight into the file.
    void tantiMovimenti(int n)
    {
        // Rows are cleared through glDbOperativo, then filled over a second sqlite3 connection to
        // the same file. One recursive CTE inserts all n rows in one statement, instead of one
        // Execute per row: codes 1 to n, causal 001, amount 10, one unit and index 10 each.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Movimenti"));
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &h), SQLITE_OK);
        const QByteArray sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                              " INSERT INTO Movimenti (MovCodice, MovMandato, MovCausale, MovData, MovImporto,"
                                              " MovQuote, MovSpese, MovCommissioni, MovIndice)"
                                              " SELECT i, 'M10', '001', %2, 10, 1, 0, 0, 10 FROM n")
                                   .arg(n)
                                   .arg(giorno(1, 3, 2024))
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }

    QStringList pannelli() const
    {
        QStringList p;
        // Panels 1 to 5 in order: count, amount, units, average cost, then costs and commissions.
        // These are the prefixes "Mov.", "Imp.", "Quote", "Cst medio" and "Sp./Comm." that the
        // tests expect.
        for (int i = 1; i <= 5; ++i)
            p << w->Pannello[size_t(i)]->text();
        return p;
    }

    // Cell texts of column c for every line the window holds. ordinata sorts them for checks where
    // line order is not fixed, such as the two holders of one mandate.
    QStringList colonna(int c, bool ordinata = false) const
    {
        QStringList r;
        for (int i = 0; i < w->righe(); ++i)
            r << w->cella(i, c);
        if (ordinata)
            r.sort();
        return r;
    }

    // Records each message box call with its text, title and style. It answers with the values
    // queued by answer(), in turn, and with fallback when none is queued.
    ScriptedMsgBox box;
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    QPointer<ChkMov> w;
};

TEST_F(ChkMovTest, OpensEmptyOnTodayWithoutSearching)
{
    apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("RICERCA MOVIMENTI"));
    // Focus starts on the mandate field, Txt[1], whose typing limit of 9 is the glLungMandato set
    // by ImpostaProgramma.
    EXPECT_EQ(fuoco(), w->Txt[1]);
    EXPECT_EQ(LimiteDigitazione(w->Txt[1]), 9);
    EXPECT_EQ(w->Txt[6]->text() + w->Txt[7]->text() + w->Txt[8]->text(), QStringLiteral("15032024"));
    EXPECT_EQ(w->Txt[11]->text(), QStringLiteral("2024"));
    // The pick button CmdR[1] shows only once a search has listed lines (see the totals test).
    EXPECT_FALSE(w->CmdR[1]->isVisible());
    EXPECT_EQ(w->righe(), 0);
    EXPECT_EQ(w->Pannello[1]->text(), QString());
    EXPECT_EQ(glCliente.CliCodice, 0);
    const QAbstractItemModel *m = w->Grid1->model();
    EXPECT_EQ(m->columnCount(), 14);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("  DATA "));
    EXPECT_EQ(m->headerData(13, Qt::Horizontal).toString(), QStringLiteral("MODALITA'"));
}

TEST_F(ChkMovTest, TotalsFollowTheSignAndTheKindOfEachCausal)
{
    // Average cost is (amount − costs − commissions) / units over the counted lines. Payment in:
    // (1000 − 5 − 3) / 80 = 12,400. Adding the payout: amount 1000 − 500 = 500, units 80 − 40 =
    // 40, costs 5 + 3 + 2 + 1 = 11, so (500 − 11) / 40 = 12,225.
    struct Caso {
        const char *nome;
        std::vector<Mov> righe;
        QStringList attesi;
    } casi[] = {
        {"payment in", {{"M10", "001", 1000, 80, 5, 3}},
         {"Mov.  1", "Imp.  1.000", "Quote  80,000", "Cst medio  12,400", "Sp./Comm.  8"}},
        {"V with sign -: nothing", {{"M10", "004", 1000, 80, 5, 3}},
         {"Mov.  1", "Imp.  ", "Quote  0,000", "Cst medio  0,000", "Sp./Comm.  "}},
        {"payout, costs still added", {{"M10", "001", 1000, 80, 5, 3}, {"M10", "002", 500, 40, 2, 1}},
         {"Mov.  2", "Imp.  500", "Quote  40,000", "Cst medio  12,225", "Sp./Comm.  11"}},
        {"coupon kind: nothing", {{"M10", "006", 1000, 80, 5, 3}},
         {"Mov.  1", "Imp.  ", "Quote  0,000", "Cst medio  0,000", "Sp./Comm.  "}},
        {"negative average cost", {{"M10", "001", 10, 1, 100, 0}},
         {"Mov.  1", "Imp.  10", "Quote  1,000", "Cst medio  0,000", "Sp./Comm.  100"}},
        {"index 1 still counts its units", {{"M10", "003", 200, 20, 0, 0, 1}},
         {"Mov.  1", "Imp.  200", "Quote  20,000", "Cst medio  10,000", "Sp./Comm.  "}},
        {"two products", {{"M10", "001", 1000, 80, 0, 0}, {"R2B", "001", 100, 10, 0, 0}},
         {"Mov.  2", "Imp.  1.100", "Quote  90,000", "", "Sp./Comm.  "}},
        {"nothing found", {}, {"Mov.  0", "Imp.  ", "Quote  0,000", "Cst medio  0,000", "Sp./Comm.  "}},
    };
    apri();
    // The window stays open across cases, and movimenti replaces the rows each time. A V with sign
    // '-' (004) or a kind Y (006) is counted in Mov but adds nothing, not even its costs. (10 −
    // 100) / 1 is negative and shows as 0,000. Two products leave panel 4 empty.
    for (const Caso &c : casi) {
        movimenti(c.righe);
        tuttiIGiorni();
        clic(w->CmdR[2]);
        EXPECT_EQ(pannelli(), c.attesi) << c.nome;
        EXPECT_EQ(w->righe(), int(c.righe.size())) << c.nome;
        // The pick button follows whether the search listed anything.
        EXPECT_EQ(w->CmdR[1]->isVisible(), !c.righe.empty()) << c.nome;
    }

    movimenti({{"M10", "001", 1000, 80, 5, 3}, {"M10", "003", 200, 20, 0, 0, 1}});
    clic(w->CmdR[2]);
    QStringList linea;
    for (int c = 0; c < ChkMov::NumColonne; ++c)
        linea << w->cella(0, c);
    // First line: counter padded to four, movement code, mandate, date as dd/MM/yy, M10's holder,
    // M10's product, causal description and sign. Then come amount, index, units, costs and
    // commissions, right-aligned, and an empty modality.
    EXPECT_EQ(linea, (QStringList{"   1", "1", "M10", "01/03/24", "BIANCHI ANNA", "0012", "VERSAMENTO", "+",
                                  "       1.000,00", "        12,50", "    80,000", "         5,00", "         3,00", ""}));
    // The 003 line with index 1 shows "=" for index and units, yet its units still count: in the
    // totals case 200 / 20 gives 10,000.
    EXPECT_EQ(w->cella(1, ChkMov::ColIndice), QStringLiteral("      ="));
    EXPECT_EQ(w->cella(1, ChkMov::ColQuote), QStringLiteral("     ="));
    // None of these searches asks a question or reports an error.
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ChkMovTest, AMandateWithTwoHoldersGivesTwoLines)
{
    movimenti({{"M100", "001", 100, 8, 0, 0}});
    apri();
    tuttiIGiorni();
    clic(w->CmdR[2]);
    EXPECT_EQ(colonna(ChkMov::ColRagsoc, true), (QStringList{"BIANCHI ANNA", "ROSSI MARIO"}));
    // M100 has holders 1 and 4, so its one movement makes two lines, and its amount counts once
    // per line: 2 × 100 = 200.
    EXPECT_EQ(w->Pannello[2]->text(), QStringLiteral("Imp.  200"));
}

TEST_F(ChkMovTest, EveryLineFarDownTheListShowsItsOwnMovementAndHolder)
{
    // 300 movements of a mandate with two holders: 600 lines, more than the first screens hold.
    std::vector<Mov> righe;
    for (int i = 0; i < 300; ++i)
        righe.push_back({"M100", "001", double(100 + i), 8, 0, 0});
    movimenti(righe);
    apri();
    tuttiIGiorni();
    clic(w->CmdR[2]);
    ASSERT_EQ(w->righe(), 600);
    // Read from the bottom up, so that the last pages are read before the first.
    std::map<QString, QStringList> titolari;
    for (int r = w->righe() - 1; r >= 0; --r) {
        const QString codice = w->cella(r, ChkMov::ColCodice);
        // Line r has counter r + 1 padded to four. Movement i was inserted with code i + 1 and
        // amount 100 + i, so each line's amount is 99 + its code.
        EXPECT_EQ(w->cella(r, ChkMov::ColPrg), RiempiSpazi(QString::number(r + 1), 4));
        EXPECT_EQ(w->cella(r, ChkMov::ColImporto).trimmed(), FormattaNumero(99 + codice.toInt(), 2)) << qPrintable(codice);
        titolari[codice] << w->cella(r, ChkMov::ColRagsoc);
    }
    // 300 distinct codes, each listed once per holder.
    ASSERT_EQ(titolari.size(), 300u);
    for (auto &[codice, nomi] : titolari) {
        nomi.sort();
        EXPECT_EQ(nomi, (QStringList{"BIANCHI ANNA", "ROSSI MARIO"})) << qPrintable(codice);
    }
    // The counter counts lines, not movements: 300 × 2.
    EXPECT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  600"));
}

// A window opened from the search (F4 on the causal opens the causals window, which changes and
// deletes causals) writes under its lines: back in the search, every line is the search's as the
// rows now are, none blank, and the counter and the totals count exactly those lines.
TEST_F(ChkMovTest, WhatAWindowOpenedFromTheSearchWritesShowsInItsLinesCounterAndTotals)
{
    struct Caso {
        const char *nome;
        const char *sql;
        int righe;
        QStringList pannelli;
        const char *causale;  // of every line of causal 001
    } casi[] = {
        {"a movement deleted", "DELETE FROM Movimenti WHERE MovCodice = 130", 129,
         {"Mov.  129", "Imp.  1.290", "Quote  129,000", "Cst medio  10,000", "Sp./Comm.  "}, "VERSAMENTO"},
        {"its causal deleted", "DELETE FROM TabCausali WHERE Codice = '002'", 129,
         {"Mov.  129", "Imp.  1.290", "Quote  129,000", "Cst medio  10,000", "Sp./Comm.  "}, "VERSAMENTO"},
        {"a causal renamed and another made a payment in",
         "UPDATE TabCausali SET Descrizione = CASE Codice WHEN '001' THEN 'VERS.' ELSE Descrizione END,"
         " Segno = CASE Codice WHEN '002' THEN '+' ELSE Segno END, Tipo = CASE Codice WHEN '002' THEN 'V' ELSE Tipo END",
         130, {"Mov.  130", "Imp.  1.790", "Quote  134,000", "Cst medio  13,358", "Sp./Comm.  "}, "VERS."},
    };
    // Worked totals. Deleting the payout leaves 129 × 10 = 1.290 over 129 units. With causal 002
    // gone, the payout line is no longer listed and the totals are the same. Turning 002 into a
    // '+' V adds 500 and 5 units: 1.790 / 134 = 13,358.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // 129 payments in and, last, a payout: more lines than the first page read.
        std::vector<Mov> righe(129, Mov{"M10", "001", 10, 1, 0, 0});
        righe.push_back({"M10", "002", 500, 5, 0, 0});
        movimenti(righe);
        // Causals 001 and 002 are written again each case, because the previous case deleted or
        // changed them in the same database.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabCausali WHERE Codice IN ('001', '002')"));
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo) VALUES"
                                              " ('001', 'VERSAMENTO', '+', 'V'), ('002', 'RIMBORSO', '-', 'P')"));
        apri();
        tuttiIGiorni();
        clic(w->CmdR[2]);
        ASSERT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  130"));
        bool guidato = false;
        // Runs on the modal opened by F4. It changes the tables while that window is up, then
        // closes it with cmdRt[2], the button that closes the causals window without a pick.
        quandoModale([&](QWidget *modale) {
            auto *g = qobject_cast<GesCaus *>(modale);
            ASSERT_NE(g, nullptr);
            guidato = true;
            glDbOperativo->Execute(QLatin1String(c.sql));
            clic(g->cmdRt[2]);
        });
        // F4 on field 4, the causal, opens the causals window.
        vai(4);
        tasto(Qt::Key_F4);
        ASSERT_TRUE(guidato);
        EXPECT_EQ(w->righe(), c.righe);
        EXPECT_EQ(pannelli(), c.pannelli);
        QStringList codici = colonna(ChkMov::ColCodice);
        // No line is blank, and after removeDuplicates the count still equals the lines, so no
        // movement is listed twice.
        EXPECT_FALSE(codici.contains(QString()));
        codici.removeDuplicates();
        EXPECT_EQ(codici.size(), c.righe);
        // Every line but the payout, code 130, shows causal 001's description as it now stands.
        for (int r = 0; r < w->righe(); ++r)
            if (w->cella(r, ChkMov::ColCodice) != QLatin1String("130"))
                ASSERT_EQ(w->cella(r, ChkMov::ColCausale), QLatin1String(c.causale)) << r;
        // Each case opens a fresh window, so the old one is deleted and its deferred deletions
        // run.
        delete w.data();
        pump();
    }
    EXPECT_TRUE(box.calls.empty());
}

// Read again after a lookup, a search the user stopped at the question stops at the same row
// and asks nothing: the question was answered.
TEST_F(ChkMovTest, ReadAgainAStoppedSearchStopsWhereTheUserStoppedIt)
{
    tantiMovimenti(2500);
    apri();
    tuttiIGiorni();
    // Yes to the question at row 1000, No to the one at row 2000.
    box.answer(vb::Yes).answer(vb::No);
    clic(w->CmdR[2]);
    ASSERT_EQ(w->righe(), 1999);
    quandoModale([&](QWidget *modale) {
        glDbOperativo->Execute(QStringLiteral("UPDATE TabCausali SET Descrizione = 'VERS.' WHERE Codice = '001'"));
        clic(qobject_cast<GesCaus *>(modale)->cmdRt[2]);
    });
    vai(4);
    tasto(Qt::Key_F4);
    // Still the two calls from the first read: the read after the lookup asked nothing.
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(w->righe(), 1999);
    EXPECT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  2000"));
    // 1999 listed lines × 10.
    EXPECT_EQ(w->Pannello[2]->text(), QStringLiteral("Imp.  19.990"));
    // The first and last lines both show the renamed causal, so the whole list was read again.
    EXPECT_EQ(w->cella(0, ChkMov::ColCausale), QStringLiteral("VERS."));
    EXPECT_EQ(w->cella(1998, ChkMov::ColCausale), QStringLiteral("VERS."));
}

TEST_F(ChkMovTest, EveryThousandRowsTheSearchAsks)
{
    tantiMovimenti(2500);
    apri();
    tuttiIGiorni();
    box.answer(vb::Yes).answer(vb::No);
    clic(w->CmdR[2]);
    ASSERT_EQ(box.calls.size(), 2u);
    // Each question carries the running count of rows read.
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ESTRATTI 1000 MOVIMENTI: CONTINUO"));
    EXPECT_EQ(box.calls[1].text, QStringLiteral("ESTRATTI 2000 MOVIMENTI: CONTINUO"));
    EXPECT_EQ(box.calls[1].title, QStringLiteral("QUORVAN -MOVIMENTI"));
    EXPECT_EQ(box.calls[1].style, vb::YesNo | vb::Question | vb::DefaultButton2);
    // The row of the No is counted, not listed; the totals cover the lines listed.
    EXPECT_EQ(w->righe(), 1999);
    EXPECT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  2000"));
    // 1999 listed lines × 10; the row of the No adds to the counter only.
    EXPECT_EQ(w->Pannello[2]->text(), QStringLiteral("Imp.  19.990"));
}

TEST_F(ChkMovTest, MoreRowsThanASixteenBitCounterAreAllListed)
{
    // 40000 rows exceed the largest signed 16-bit value, 32767.
    tantiMovimenti(40000);
    apri();
    tuttiIGiorni();
    box.fallback = vb::Yes;
    clic(w->CmdR[2]);
    // One question per 1000 rows, 40 in all, each answered Yes by the fallback.
    EXPECT_EQ(box.calls.size(), 40u);
    EXPECT_EQ(w->righe(), 40000);
    EXPECT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  40000"));
    // A five-digit counter is not cut to the four places of padding.
    EXPECT_EQ(w->cella(39999, ChkMov::ColPrg), QStringLiteral("40000"));
}

TEST_F(ChkMovTest, TheMandateTextIsFoundAnywhereAndLiterally)
{
    // Five more mandates of product 0012, held by client 4. Their codes contain "12" in different
    // places, a '%', and characters that the SQL LIKE wildcards '%' and '_' would match.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto) VALUES ('120', '0012'), ('0012', '0012'),"
                                          " ('A12B', '0012'), ('1X2', '0012'), ('P%1', '0012')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Cointestatari (CoMandato, CoCliente) VALUES ('120', 4), ('0012', 4),"
                                          " ('A12B', 4), ('1X2', 4), ('P%1', 4)"));
    movimenti({{"120", "001", 1, 1, 0, 0}, {"0012", "001", 1, 1, 0, 0}, {"A12B", "001", 1, 1, 0, 0},
               {"1X2", "001", 1, 1, 0, 0}, {"P%1", "001", 1, 1, 0, 0}});
    struct Caso {
        const char *testo;
        QStringList mandati;
    } casi[] = {{"12", {"0012", "120", "A12B"}}, {"%", {"P%1"}}, {"_", {}}, {"a12", {"A12B"}}};
    apri();
    for (const Caso &c : casi) {
        tuttiIGiorni();
        vai(1);
        tasti(QLatin1String(c.testo));
        clic(w->CmdR[2]);
        EXPECT_EQ(colonna(ChkMov::ColMandato, true), c.mandati) << c.testo;
    }
}

TEST_F(ChkMovTest, CriteriaAreCheckedWhenLeft)
{
    struct Caso {
        int campo;
        const char *testo;
        const char *messaggio;  // nullptr: accepted
        const char *corretto;   // the field's text afterwards
        int fuoco;              // the field that has the focus afterwards
    } casi[] = {
        {3, "12", nullptr, "0012", 4},
        {3, "zz", "PRODOTTO NON CODIFICATO", "ZZ", 3},
        {4, "7", "CAUSALE NON CODIFICATA", "007", 4},
        {4, "1", nullptr, "001", 6},
        {6, "32", "GIORNO INIZIALE ERRATO", "32", 6},
        {10, "13", "MESE FINALE ERRATO", "13", 10},
        {2, "nessuno", "CLIENTE NON CODIFICATO", "NESSUNO", 2},
    };
    for (const Caso &c : casi) {
        // A fresh window each case, deleted at its end, so no field text or focus carries over.
        apri();
        box.calls.clear();
        vai(c.campo);
        tasti(QLatin1String(c.testo));
        if (w->Txt[size_t(c.campo)]->text().size() < LimiteDigitazione(w->Txt[size_t(c.campo)]))
            tasto(Qt::Key_Return);  // a full field has moved on by itself
        // Product "12" is padded to 0012 and causal "1" to 001. Unknown codes are still shown
        // padded or uppercased, but refused. Refusals keep the focus on the field; an accepted
        // causal goes on to 6, passing the hidden field 5.
        EXPECT_EQ(w->Txt[size_t(c.campo)]->text(), QLatin1String(c.corretto)) << c.testo;
        if (c.messaggio) {
            ASSERT_EQ(box.calls.size(), 1u) << c.testo;
            EXPECT_EQ(box.calls[0].text, QLatin1String(c.messaggio));
            // The error title ends with the number of the field that was refused.
            EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. ") + QString::number(c.campo));
        } else {
            EXPECT_TRUE(box.calls.empty()) << c.testo;
        }
        EXPECT_EQ(fuoco(), w->Txt[size_t(c.fuoco)]) << c.testo;
        delete w.data();
    }

    // A whole date is checked on leaving the year; its error goes back to the day.
    apri();
    box.calls.clear();
    // Day 31 of month 04, with the year 2024 left from opening, is not a date.
    scrivi(6, QStringLiteral("31"));
    scrivi(7, QStringLiteral("04"));
    vai(8);
    tasto(Qt::Key_Return);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("DATA INIZIALE ERRATA"));
    EXPECT_EQ(fuoco(), w->Txt[6]);
    // With all three emptied there is no first day, and nothing to refuse.
    for (int i : {6, 7, 8})
        scrivi(i, QString());
    vai(8);
    tasto(Qt::Key_Return);
    // Still the one earlier call: the empty date asked nothing.
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(fuoco(), w->Txt[9]);
}

TEST_F(ChkMovTest, KeysMoveOverTheVisibleFields)
{
    apri();
    tasto(Qt::Key_Up);
    // Up from the first field wraps round to the last one, Txt[11].
    EXPECT_EQ(fuoco(), w->Txt[11]);
    tasto(Qt::Key_Return);  // the last field goes on to the search button
    EXPECT_EQ(fuoco(), w->CmdR[2]);
    vai(4);
    tasto(Qt::Key_Down);    // the hidden client code is passed over
    EXPECT_EQ(fuoco(), w->Txt[6]);
    glCodiceMovimento = 5;
    // CmdR[0] closes the window, clears a pending movement code and stores the grid layout under
    // 'ChkMov' in LayOutCol, which a pick does not do.
    clic(w->CmdR[0]);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(glCodiceMovimento, 0);
    EXPECT_EQ(Righe(QStringLiteral("SELECT Griglia FROM LayOutCol WHERE Griglia = 'ChkMov'")), QStringList{QStringLiteral("ChkMov")});
}

TEST_F(ChkMovTest, AClientChosenFromSeveralRunsTheSearch)
{
    // "ross" matches three clients (1, 2 and 3), so a ListaCli opens. R3A belongs to client 3 and
    // R2A to client 2.
    movimenti({{"R3A", "001", 300, 3, 0, 0}, {"R2A", "001", 200, 2, 0, 0}, {"M10", "001", 100, 1, 0, 0}});
    apri();
    tuttiIGiorni();
    bool guidato = false;
    quandoModale([&](QWidget *modale) {
        auto *l = qobject_cast<ListaCli *>(modale);
        ASSERT_NE(l, nullptr);
        guidato = true;
        // codiceRiga counts rows from 1 and the model from 0, hence r - 1.
        for (int r = 1; r <= l->modello->rowCount(); ++r)
            if (l->codiceRiga(r).trimmed() == QLatin1String("3"))
                l->Grid1->setCurrentIndex(l->modello->index(r - 1, 0));
        l->Grid1->setFocus();
        pump();
        tasto(Qt::Key_Return);
    });
    vai(2);
    tasti(QStringLiteral("ross"));
    tasto(Qt::Key_Tab);
    ASSERT_TRUE(guidato);
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("ROSSETTI ANNA"));
    // The hidden field 5 takes the chosen client's code.
    EXPECT_EQ(w->Txt[5]->text(), QStringLiteral("3"));
    // Client 3's other mandate, R3B, has no movement, so one line is listed.
    EXPECT_EQ(colonna(ChkMov::ColMandato), QStringList{QStringLiteral("R3A")});
    EXPECT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  1"));
}

TEST_F(ChkMovTest, ThePopupListAppliesOnlyAChosenLine)
{
    movimenti({{"M100", "001", 100, 1, 0, 0}, {"M10", "001", 10, 1, 0, 0}, {"M200", "001", 1, 1, 0, 0}});
    apri();
    tuttiIGiorni();
    // One client by name: the filter is set, nothing is searched.
    vai(2);
    tasti(QStringLiteral("bianchi"));
    tasto(Qt::Key_Tab);
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("BIANCHI ANNA"));
    // "bianchi" matches only client 4, so the name and glCliente are set without a list.
    EXPECT_EQ(glCliente.CliCodice, 4);
    EXPECT_EQ(w->Pannello[1]->text(), QString());

    // Her mandates beginning with M: a click elsewhere leaves the list and changes nothing.
    vai(1);
    tasti(QStringLiteral("m"));
    tasto(Qt::Key_F4);
    ASSERT_TRUE(w->Lista->isVisible());
    EXPECT_TRUE(w->listaAttiva());
    // Her mandates starting with M are M10 and M100; M200 is held by client 1.
    ASSERT_EQ(w->Lista->count(), 2);
    // The first 15 characters compare the mandate and client columns of the list line.
    EXPECT_EQ(w->Lista->item(0)->text().left(15), QStringLiteral("M10               4 ").left(15));
    clic(w->Txt[3]);
    EXPECT_FALSE(w->Lista->isVisible());
    EXPECT_EQ(glCliente.CliCodice, 4);
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("M"));
    EXPECT_EQ(w->Pannello[1]->text(), QString());

    // F2 closes it with no choice and keeps the window.
    vai(1);
    tasto(Qt::Key_F4);
    ASSERT_TRUE(w->listaAttiva());
    tasto(Qt::Key_F2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Lista->isVisible());
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("M"));

    // A line chosen with Enter fills mandate and client, searches and moves on to the product.
    vai(1);
    tasto(Qt::Key_F4);
    // Down moves from the first line, M10, to the second, M100.
    tasto(Qt::Key_Down);
    tasto(Qt::Key_Return);
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("M100"));
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("BIANCHI ANNA"));
    EXPECT_EQ(colonna(ChkMov::ColMandato), QStringList{QStringLiteral("M100")});
    EXPECT_EQ(fuoco(), w->Txt[3]);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ChkMovTest, AHeaderClickOrdersTheSearchModalityOrdersNothing)
{
    movimenti({{"M10", "001", 100, 1, 0, 0}, {"M10", "001", 300, 1, 0, 0}, {"M10", "001", 200, 1, 0, 0}});
    apri();
    tuttiIGiorni();
    clic(w->CmdR[2]);
    QHeaderView *testata = w->Grid1->horizontalHeader();
    const auto punto = [&](int colonna) {
        return QPoint(testata->sectionViewportPosition(colonna) + testata->sectionSize(colonna) / 2, testata->height() / 2);
    };
    // A right click orders the amount column descending: 300, 200 and 100 are codes 2, 3 and 1.
    QTest::mouseClick(testata->viewport(), Qt::RightButton, {}, punto(ChkMov::ColImporto));
    pump();
    EXPECT_EQ(colonna(ChkMov::ColCodice), (QStringList{"2", "3", "1"}));
    QTest::mouseClick(testata->viewport(), Qt::LeftButton, {}, punto(ChkMov::ColModalita));
    pump();
    // Sorted before comparing: only the same three lines are required, in whatever order.
    EXPECT_EQ(colonna(ChkMov::ColCodice, true), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(box.calls.empty());

    // A search the database refuses says so and lists nothing.
    glTabellaMovimenti = QStringLiteral("Movimenti; DROP TABLE Clienti");
    clic(w->CmdR[2]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(w->righe(), 0);
    EXPECT_EQ(w->Pannello[1]->text(), QStringLiteral("Mov.  0"));
    glTabellaMovimenti = QStringLiteral("Movimenti");
}

TEST_F(ChkMovTest, SelectionModeEnterPicksAndAFieldForgetsThePick)
{
    movimenti({{"M10", "001", 100, 1, 0, 0}, {"M10", "002", 300, 1, 0, 0}});
    apri();
    tuttiIGiorni();
    clic(w->CmdR[2]);
    ASSERT_TRUE(w->CmdR[1]->isVisible());
    // A pending code, here 77, is cleared as soon as a criteria field takes the focus.
    glCodiceMovimento = 77;
    vai(3);
    EXPECT_EQ(glCodiceMovimento, 0);
    clic(w->CmdR[1]);
    EXPECT_TRUE(w->modoSelezione());
    EXPECT_EQ(fuoco(), w->Grid1);
    EXPECT_EQ(w->CmdR[1]->text(), QStringLiteral("&X RICERCA"));
    // Down moves to the second line, code 2; Return picks it and hides the window.
    tasto(Qt::Key_Down);
    tasto(Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(glCodiceMovimento, 2);
}

TEST_F(ChkMovTest, TheCalendarWritesTheDayWithoutCheckOrSearch)
{
    apri();
    w->move(300, 200);
    pump();
    // The fields hold 31/04, which the date check would refuse. No box appears, because the
    // calendar's pick is not checked.
    scrivi(6, QStringLiteral("31"));
    scrivi(7, QStringLiteral("04"));
    bool guidato = false;
    quandoModale([&](QWidget *modale) {
        auto *d = qobject_cast<Datario *>(modale);
        ASSERT_NE(d, nullptr);
        guidato = true;
        d->DblClickCella(d->CelleIniziali() + 20);
    });
    clic(w->cmdData[0]);
    EXPECT_TRUE(guidato);
    // Beside its button: the button's place within the window, moved as the calendar moves every caller's.
    const GeometriaForm g = LeggiGeometria(w);
    const QPoint b = w->cmdData[0]->mapTo(w.data(), QPoint(0, 0));
    // The button's pixel offset inside the window is turned into twips with TwipsPerPixelX/Y; each
    // coordinate may differ by up to 20.
    EXPECT_NEAR(gmDatarioLeft, g.left + b.x() * TwipsPerPixelX() - 1440, 20);
    EXPECT_NEAR(gmDatarioTop, g.top + b.y() * TwipsPerPixelY() + 770 + (g.height - g.innerHeight > 520 ? 370 : 0), 20);
    // The pick replaces all three fields with 20/03/2024.
    EXPECT_EQ(w->Txt[6]->text() + w->Txt[7]->text() + w->Txt[8]->text(), QStringLiteral("20032024"));
    EXPECT_TRUE(box.calls.empty());
    // Writing the day did not run a search.
    EXPECT_EQ(w->Pannello[1]->text(), QString());
}

TEST_F(ChkMovTest, TheMovementWindowGetsThePickedCode)
{
    movimenti({{"M10", "001", 100, 1, 0, 0}, {"M10", "002", 300, 1, 0, 0}});
    InstallaFinestreMovimenti();
    GesMovim g;
    ASSERT_TRUE(g.Form_Load());
    g.show();
    g.activateWindow();
    pump();
    bool guidato = false;
    quandoModale([&](QWidget *modale) {
        auto *c = qobject_cast<ChkMov *>(modale);
        ASSERT_NE(c, nullptr);
        guidato = true;
        // The three day fields are emptied on the ChkMov opened as a modal, so both movements are
        // in range.
        for (int i : {6, 7, 8})
            c->Txt[size_t(i)]->setText(QString());
        clic(c->CmdR[2]);
        // The second line is code 2. A click selects it and a double click picks it.
        const QRect cella = c->Grid1->visualRect(c->Grid1->model()->index(1, ChkMov::ColCodice));
        QTest::mouseClick(c->Grid1->viewport(), Qt::LeftButton, {}, cella.center());
        pump();
        QTest::mouseDClick(c->Grid1->viewport(), Qt::LeftButton, {}, cella.center());
        pump();
    });
    g.Txt[1]->setFocus();
    pump();
    tasto(Qt::Key_F4);
    pump();
    ASSERT_TRUE(guidato);
    // The picked code lands in GesMovim's field 1, from which F4 opened the search.
    EXPECT_EQ(g.Txt[1]->text(), QStringLiteral("2"));
    // A pick does not store the column widths; only "&USCITA" does.
    EXPECT_TRUE(Righe(QStringLiteral("SELECT Griglia FROM LayOutCol WHERE Griglia = 'ChkMov'")).isEmpty());
    GesMovim::ImpostaRicerche({});
}

} // namespace
