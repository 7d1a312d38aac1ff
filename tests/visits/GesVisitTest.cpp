// The visits window driven as a user would: a visit typed and committed, the date checks, a
// visit taken out and moved, the alignment of paired clients, a failing commit, the relative list
// and the prints' work tables.
#include "visits/VisiteDiProva.h"

#include "common/KeyInput.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "shell/SubRoutines.h"
#include "visits/AllineaVisite.h"
#include "visits/GesVisit.h"
#include "visits/VisiteRelative.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace visite_prova;
using namespace tastiera;

class GesVisitTest : public VisiteTest {
protected:
    void TearDown() override
    {
        // delete on a null QPointer does nothing. The pump lets the window's deferred events run
        // before the base TearDown.
        delete w.data();
        pump();
        VisiteTest::TearDown();
    }
    void apri(qint32 codice)
    {
        // The client code is set before the window is built, so that Form_Load finds it.
        glCliente.CliCodice = codice;
        w = new GesVisit;
        w->Form_Load();
        w->show();
        // The window is shown and activated so the typed keys reach the field that has the focus.
        w->activateWindow();
        pump();
    }
    QLineEdit *campo(int i) const { return w->Txt[size_t(i)]; }
    // Client 7 paired with 8 in group 5, both visited on `giorno`; 7's visit taken out.
    void apriCoppia(qint32 giorno)
    {
        cliente(7, QStringLiteral("ROSSI MARIO"), 5);
        cliente(8, QStringLiteral("ROSSI ANNA"), 5);
        abbina(5, 7);
        abbina(5, 8);
        visita(7, giorno, 100, 100);
        visita(8, giorno, 222, 222);
        apri(7);
        // The pairing group is set after opening. PrendiVisita(0) takes the list's first row into
        // the edit panel.
        glCliente.CliAbbinamento = 5;
        w->PrendiVisita(0);
    }
    QPointer<GesVisit> w;
};

TEST_F(GesVisitTest, AVisitTypedKeyByKeyIsCommittedWithTheLatestVisitDate)
{
    cliente(7, QStringLiteral("ROSSI MARIO"));
    visita(7, giorno(1, 2, 2024), 500, 500);
    apri(7);
    ASSERT_EQ(w->modelloAssoluto->rowCount(), 1);
    // Today is day 15 on the fixture's clock.
    clic(w->cmdCli[4]);  // INSERISCI: today in both dates
    EXPECT_EQ(campo(1)->text(), QStringLiteral("15"));
    EXPECT_EQ(fuoco(), campo(1));
    // Two digits fill the day and move the focus on, so the month and the year follow without Tab.
    // Once the year is full, the focus lands on field 4.
    tasti(QStringLiteral("10"));  // full: on to the month
    tasti(QStringLiteral("03"));
    tasti(QStringLiteral("2024"));
    EXPECT_EQ(fuoco(), campo(4));
    tasti(QStringLiteral("1500"));
    // Four Returns move the focus from field 4 to field 8.
    for (int i = 0; i < 4; ++i)
        tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(), campo(8));
    // The comma is the decimal sign, so the saldo is stored as 1530.5.
    tasti(QStringLiteral("1530,5"));
    clic(w->cmdCli[2]);  // CONFERMA
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(dateVisite(7), (QList<qint32>{giorno(1, 2, 2024), giorno(10, 3, 2024)}));
    EXPECT_DOUBLE_EQ(valore(glDbVisite, QStringLiteral("SELECT VsVersato FROM VisiteN WHERE VsData = ?"), {giorno(10, 3, 2024)}).toDouble(), 1500);
    EXPECT_DOUBLE_EQ(valore(glDbVisite, QStringLiteral("SELECT VsSaldo FROM VisiteN WHERE VsData = ?"), {giorno(10, 3, 2024)}).toDouble(), 1530.5);
    EXPECT_EQ(glCliente.CliUltimaVisita, giorno(10, 3, 2024));
    // The commit also sets the client's last visit to the latest date and gives glEsito 1.
    EXPECT_EQ(glEsito, 1);
    EXPECT_FALSE(w->pctModifica->isVisible());
    // The untouched visit keeps its list kind through the copy.
    EXPECT_EQ(valore(glDbVisite, QStringLiteral("SELECT VsTipoElenco FROM VisiteN WHERE VsData = ?"), {giorno(1, 2, 2024)}).toString(), QStringLiteral("A"));
}

TEST_F(GesVisitTest, TheLedgerListsEveryVisitNewestFirstFarDownAsAtTheTop)
{
    // 300 visits: more rows than the first screens read.
    cliente(7, QStringLiteral("ROSSI MARIO"));
    const qint32 primo = giorno(1, 1, 2020);
    for (int i = 0; i < 300; ++i)
        visita(7, primo + i, 1000 + i, 2000.5 + i);
    apri(7);
    QAbstractItemModel *m = w->modelloAssoluto;
    ASSERT_EQ(m->rowCount(), 300);
    EXPECT_EQ(m->headerData(GesVisit::ColVersato, Qt::Horizontal).toString(), QStringLiteral("VERSATO"));
    // From the bottom up, so that the last rows are read before the first.
    for (int r = 299; r >= 0; r -= 37) {
        const int i = 299 - r;
        EXPECT_EQ(m->index(r, GesVisit::ColCliente).data().toString(), QStringLiteral("7"));
        EXPECT_EQ(m->index(r, GesVisit::ColData).data().toString(), FormattaData(dao::dateFromDayNumber(primo + i)));
        EXPECT_EQ(m->index(r, GesVisit::ColVersato).data().toString(), FormattaNumero(1000 + i, 2));
        EXPECT_EQ(m->index(r, GesVisit::ColSaldo).data().toString(), FormattaNumero(2000.5 + i, 2));
        EXPECT_EQ(m->index(r, GesVisit::ColSaldo).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(m->index(r, GesVisit::ColTipoElenco).data().toString(), QStringLiteral("A"));
    }
    EXPECT_EQ(m->index(0, GesVisit::ColData).data().toString(), FormattaData(dao::dateFromDayNumber(primo + 299)));
}

TEST_F(GesVisitTest, AnImpossibleDateIsOneMessageAndTheFocusGoesBackToTheDay)
{
    cliente(7, QStringLiteral("ROSSI MARIO"));
    apri(7);
    clic(w->cmdCli[4]);
    // Day 31 in a 30-day month: once the year is complete, one error message comes and the focus
    // goes back to the day.
    tasti(QStringLiteral("31"));
    tasti(QStringLiteral("04"));
    tasti(QStringLiteral("2024"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("DATA VISITA ERRATA"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 3"));
    EXPECT_EQ(fuoco(), campo(1));
    // A commit with the date still wrong writes nothing.
    box.calls.clear();
    clic(w->cmdCli[2]);
    // The commit writes no row and gives one more message.
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM VisiteN")), 0);
    EXPECT_EQ(box.calls.size(), 1u);
}

// Client 7 is paired with 8 in group 5; both visited on 10/03, 8 also on 12/03 in one case.
struct CasoAllineamento {
    const char *nome;
    bool elimina;             // the taken-out visit is deleted instead of moved
    bool giaAlNuovoGiorno;    // 8 already has a visit on the new day
    bool bSenzaVisita;        // 8 has no visit on the old day
    QList<qint32> atteseB;
};

// Each case starts from empty tables. Client 7 has one visit on d10; client 8 has one on d01, plus
// d10 and d12 as the case sets. Typing "12" over 7's day moves that visit to d12, and 8's d10
// visit follows with its saldo of 222. If 8 already has a d12 visit, that one stays with 333 and
// the d10 one goes. On a delete, 8's d10 visit is deleted as well. If 8 has no d10 visit, none of
// 8's visits moves.
TEST_F(GesVisitTest, ChangedDatesReachThePairedClients)
{
    const qint32 d10 = giorno(10, 3, 2024), d12 = giorno(12, 3, 2024), d01 = giorno(1, 2, 2024);
    const CasoAllineamento casi[] = {
        {"moved", false, false, false, {d01, d12}},
        {"deleted", true, false, false, {d01}},
        {"no visit of the old day", false, false, true, {d01}},
        {"already there on the new day", false, true, false, {d01, d12}},
    };
    for (const CasoAllineamento &c : casi) {
        SCOPED_TRACE(c.nome);
        glDbVisite->Execute(QStringLiteral("DELETE FROM VisiteN"));
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Clienti"));
        glDbOperativo->Execute(QStringLiteral("DELETE FROM AbbVisite"));
        cliente(7, QStringLiteral("ROSSI MARIO"), 5);
        cliente(8, QStringLiteral("ROSSI ANNA"), 5);
        abbina(5, 7);
        abbina(5, 8);
        visita(7, d10, 100, 100);
        visita(8, d01, 10, 10);
        if (!c.bSenzaVisita)
            visita(8, d10, 222, 222);
        if (c.giaAlNuovoGiorno)
            visita(8, d12, 333, 333);
        apri(7);
        glCliente.CliAbbinamento = 5;
        w->PrendiVisita(0);
        ASSERT_TRUE(w->pctModifica->isVisible());
        if (c.elimina) {
            clic(w->cmdCli[4]);  // ELIMINA
        } else {
            campo(1)->setFocus();
            tasti(QStringLiteral("12"));
            clic(w->cmdCli[2]);
        }
        EXPECT_TRUE(box.calls.empty());
        EXPECT_EQ(dateVisite(7), c.elimina ? QList<qint32>{} : QList<qint32>{d12});
        EXPECT_EQ(dateVisite(8), c.atteseB);
        if (!c.elimina && !c.bSenzaVisita) {
            EXPECT_DOUBLE_EQ(valore(glDbVisite, QStringLiteral("SELECT VsSaldo FROM VisiteN WHERE VsCliente = 8 AND VsData = ?"), {d12}).toDouble(),
                             c.giaAlNuovoGiorno ? 333 : 222);
        }
        // The window is deleted on each pass so that the next apri builds a fresh one.
        delete w.data();
        pump();
    }
}

TEST_F(GesVisitTest, AnAbandonedTakeOutDoesNotReachThePairedClientsLater)
{
    const qint32 d10 = giorno(10, 3, 2024);
    apriCoppia(d10);
    // RIPRISTINA puts the visit back in the list and leaves no pairs to align. The later insert
    // and commit therefore add a visit to 7 alone.
    clic(w->cmdCli[1]);  // RIPRISTINA
    EXPECT_EQ(w->modelloAssoluto->rowCount(), 1);
    EXPECT_TRUE(w->coppieDaAllineare().empty());
    clic(w->cmdCli[4]);  // INSERISCI today's visit and commit
    clic(w->cmdCli[2]);
    EXPECT_EQ(dateVisite(7), (QList<qint32>{d10, giorno(15, 3, 2024)}));
    EXPECT_EQ(dateVisite(8), QList<qint32>{d10});
}

TEST_F(GesVisitTest, AFailingCommitLeavesLedgerCopyAndPairedClientsAsTheyWere)
{
    const qint32 d10 = giorno(10, 3, 2024);
    apriCoppia(d10);
    campo(1)->setFocus();
    tasti(QStringLiteral("12"));
    // The trigger makes any insert for client 7 fail, so the commit fails partway.
    glDbVisite->Execute(QStringLiteral("CREATE TRIGGER no_visite BEFORE INSERT ON VisiteN"
                                       " WHEN NEW.VsCliente = 7 BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    clic(w->cmdCli[2]);
    // The single message must come from the failed write.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.contains(QStringLiteral("Errore in scrittura")));
    EXPECT_EQ(dateVisite(7), QList<qint32>{d10});
    EXPECT_EQ(dateVisite(8), QList<qint32>{d10});
    // The copy still lacks the visit in the panel, and the panel keeps what was typed.
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM VisiteNBk")), 0);
    EXPECT_TRUE(w->pctModifica->isVisible());
    EXPECT_EQ(campo(1)->text(), QStringLiteral("12"));
    // Once the ledger takes it again, the same commit goes through.
    glDbVisite->Execute(QStringLiteral("DROP TRIGGER no_visite"));
    clic(w->cmdCli[2]);
    EXPECT_EQ(dateVisite(7), QList<qint32>{giorno(12, 3, 2024)});
    EXPECT_EQ(dateVisite(8), QList<qint32>{giorno(12, 3, 2024)});
}

TEST_F(GesVisitTest, RelativeListOfAClientWithoutVisitsIsOneBlankRowAndItsNumbersAlignRight)
{
    cliente(7, QStringLiteral("ROSSI MARIO"));
    apri(7);
    w->Option1[1]->click();
    pump();
    // A client without visits gets one row, with " " in column 0 and nothing in the other columns.
    ASSERT_EQ(w->modelloRelativo->rowCount(), 1);
    EXPECT_EQ(w->modelloRelativo->cella(0, 0), QStringLiteral(" "));
    EXPECT_EQ(w->modelloRelativo->cella(0, 1), QString());
    const QAbstractItemModel *m = w->modelloRelativo;
    EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    // Number columns are right-aligned and column 6 is centred. The header text carries leading
    // blanks.
    EXPECT_EQ(m->index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("    SALDO"));
    // The blank row gives no period and opens nothing.
    glDataDal = glDataAl = 0;
    // Double-clicking the blank row leaves glDataDal at 0.
    w->DoppioClickRelativa(1);
    EXPECT_EQ(glDataDal, 0);
}

TEST_F(GesVisitTest, RelativeListRowsSetThePeriodOfTheMovements)
{
    glPercAss = QStringLiteral("V");
    glVersTrasf = 0;
    cliente(7, QStringLiteral("ROSSI MARIO"));
    visita(7, giorno(1, 2, 2024), 1000, 1000);
    visita(7, giorno(1, 3, 2024), 1100, 1150);
    apri(7);
    w->Option1[1]->click();
    pump();
    // Newest first: row 0 shows the later visit. Its versato is the difference 1100 - 1000 = 100,
    // and its column 7 matches the first DifferenzaPercentuale case. The oldest row has nothing to
    // compare with, so its column 7 is empty.
    ASSERT_EQ(w->modelloRelativo->rowCount(), 2);
    EXPECT_EQ(w->modelloRelativo->cella(0, 0), QStringLiteral("01/03/24"));
    EXPECT_EQ(w->modelloRelativo->cella(0, 1), QStringLiteral("100,00"));
    EXPECT_EQ(w->modelloRelativo->cella(0, 5), QStringLiteral("1.150,00"));
    EXPECT_EQ(w->modelloRelativo->cella(0, 7), QStringLiteral("    4,55"));
    EXPECT_EQ(w->modelloRelativo->cella(1, 7), QString());
    // The newest row gives a period from its visit to today. Row 2 gives the span between the two
    // visits, which LbMsg also shows.
    w->MouseSuRelativa(1);
    EXPECT_EQ(glDataDal, giorno(1, 3, 2024));
    EXPECT_EQ(glDataAl, giorno(15, 3, 2024));
    w->MouseSuRelativa(2);
    EXPECT_EQ(glDataDal, giorno(1, 2, 2024));
    EXPECT_EQ(glDataAl, giorno(1, 3, 2024));
    EXPECT_TRUE(w->LbMsg->text().contains(QStringLiteral("dal  01/02/2024  al  01/03/2024")));
}

TEST_F(GesVisitTest, RelativeListFarDownComparesEachVisitWithTheOneBefore)
{
    // 300 visits: rows on both sides of the first page read, the oldest far down.
    glPercAss = QStringLiteral("V");
    glVersTrasf = 0;
    cliente(7, QStringLiteral("ROSSI MARIO"));
    const qint32 primo = giorno(1, 1, 2020);
    for (int i = 0; i < 300; ++i)
        visita(7, primo + i, 1000 + 10 * i + i * i, 5000 + i);
    apri(7);
    w->Option1[1]->click();
    pump();
    const GrigliaTesti *m = w->modelloRelativo;
    ASSERT_EQ(m->rowCount(), 300);
    // From the bottom up, so that the last rows are read before the first; row r shows visit i.
    for (int r : {299, 256, 255, 128, 127, 0}) {
        const int i = 299 - r;
        SCOPED_TRACE(r);
        EXPECT_EQ(m->cella(r, 0), FormattaDataBreve(dao::dateFromDayNumber(primo + i)));
        const double versato = i == 0 ? 1000 : 10 + 2 * i - 1;
        EXPECT_EQ(m->cella(r, 1), FormattaValore(versato, 0));
        EXPECT_EQ(m->cella(r, 5), FormattaValore(5000 + i, 0));
        EXPECT_EQ(m->cella(r, 7).isEmpty(), i == 0);
    }
}

TEST_F(GesVisitTest, ACommitWhileTheRelativeListShowsListsTheVisitsAsCommitted)
{
    cliente(7, QStringLiteral("ROSSI MARIO"));
    visita(7, giorno(1, 2, 2024), 1000, 1000);
    apri(7);
    w->Option1[1]->click();
    pump();
    ASSERT_EQ(w->modelloRelativo->rowCount(), 1);
    clic(w->cmdCli[4]);  // INSERISCI: today in both dates
    tasti(QStringLiteral("15"));
    tasti(QStringLiteral("03"));
    tasti(QStringLiteral("2024"));
    tasti(QStringLiteral("1500"));
    for (int i = 0; i < 4; ++i)
        tasto(Qt::Key_Return);
    tasti(QStringLiteral("2500"));
    clic(w->cmdCli[2]);  // CONFERMA
    EXPECT_TRUE(box.calls.empty());
    // The commit made while the relative list is shown rebuilds it: two rows, newest first.
    ASSERT_EQ(dateVisite(7), (QList<qint32>{giorno(1, 2, 2024), giorno(15, 3, 2024)}));
    ASSERT_EQ(w->modelloRelativo->rowCount(), 2);
    EXPECT_EQ(w->modelloRelativo->cella(0, 0), QStringLiteral("15/03/24"));
    EXPECT_EQ(w->modelloRelativo->cella(1, 0), QStringLiteral("01/02/24"));
}

// One case of DifferenzaPercentuale: the settings glPercAss and glPercMax, the visit's totals and
// the previous visit's totals, with the text expected.
struct CasoDiff {
    const char *nome;
    const char *percAss;
    float percMax;
    TotaliVisita visita, precedente;
    const char *atteso;
};

TEST(DifferenzaPercentuale, FollowsTheBaseRules)
{
    // The expected values fit (change in saldo - change in versato) / versato of the visit × 100.
    // In the first case that is (150 - 100) / 1100 × 100 = 4.545, shown as "4,55". In the third it
    // is (100 - 0) / 10 × 100 = 1000. A visit with versato 0 gives " ".
    const CasoDiff casi[] = {
        {"expected balance", "V", 95, {1100, 0, 0, 0, 1150}, {1000, 0, 0, 0, 1000}, "    4,55"},
        {"same under the threshold rule", "I", 95, {1100, 0, 0, 0, 1150}, {1000, 0, 0, 0, 1000}, "    4,55"},
        {"gain larger than the base", "I", 95, {10, 0, 0, 0, 110}, {0, 0, 0, 0, 0}, " 1000,00"},
        {"no gain", "I", 95, {100, 0, 0, 0, 100}, {0, 0, 0, 0, 0}, "    0,00"},
        {"no base", "V", 95, {0, 0, 0, 0, 50}, {0, 0, 0, 0, 0}, " "},
    };
    for (const CasoDiff &c : casi) {
        SCOPED_TRACE(c.nome);
        glPercAss = QString::fromLatin1(c.percAss);
        glPercMax = c.percMax;
        glVersTrasf = 0;
        EXPECT_EQ(DifferenzaPercentuale(c.visita, c.precedente), QString::fromLatin1(c.atteso));
    }
}

TEST(ModuloVisiteRelative, DerivesTheTwinFile)
{
    // "R" goes in before the extension, which comes out as ".rpt" in lower case and is added when
    // missing.
    EXPECT_EQ(ModuloVisiteRelative(QStringLiteral("Visite.rpt")), QStringLiteral("VisiteR.rpt"));
    EXPECT_EQ(ModuloVisiteRelative(QStringLiteral("MIE.RPT")), QStringLiteral("MIER.rpt"));
    EXPECT_EQ(ModuloVisiteRelative(QStringLiteral("Visite")), QStringLiteral("VisiteR.rpt"));
}

TEST_F(GesVisitTest, PrintWorkTablesHoldTheLedgerAndTheRelativeList)
{
    cliente(7, QStringLiteral("ROSSI MARIO"));
    visita(7, giorno(1, 2, 2024), 1000, 1000);
    visita(7, giorno(1, 3, 2024), 1100, 1150);
    apri(7);
    RecordingLauncher lanciatore;  // the report itself is not shown
    // Print fills the work tables: a head row with the client's name and one body row per visit.
    // The visit with the highest CNumero5 is shown in CCampo1 as the later date.
    clic(w->cmdCli[3]);
    EXPECT_EQ(valore(glDbLavoro, QStringLiteral("SELECT TCampo2 FROM PrtTesta")).toString().trimmed(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(conta(glDbLavoro, QStringLiteral("SELECT COUNT(*) FROM PrtCorpo")), 2);
    EXPECT_EQ(valore(glDbLavoro, QStringLiteral("SELECT CCampo1 FROM PrtCorpo ORDER BY CNumero5 DESC")).toString(), QStringLiteral("01/03/24"));
    w->Option1[1]->click();
    pump();
    box.calls.clear();
    // Printing the relative list refills PrtCorpo, which still has 2 rows. The highest CNumero5
    // row carries the versato difference of 100.
    clic(w->cmdCli[3]);

    EXPECT_EQ(conta(glDbLavoro, QStringLiteral("SELECT COUNT(*) FROM PrtCorpo")), 2);
    EXPECT_DOUBLE_EQ(valore(glDbLavoro, QStringLiteral("SELECT CNumero1 FROM PrtCorpo ORDER BY CNumero5 DESC")).toDouble(), 100);
}

}
