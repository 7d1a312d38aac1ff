/*
 * Tests the locality search window against a LOCALITA table seeded by the fixture. The globals for
 * locality, postcode and province start from sentinel values, so a test can tell whether a choice
 * overwrote them. The seeded names include two ROMA rows, a quote and a percent sign. Each test
 * opens the window with a preset search text, drives it by keyboard or mouse, then checks the
 * listed rows, the globals and whether the window closed.
 */
#include "ClientiDiProva.h"
#include "clients/GesLocalita.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "data/TabellaComune.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

using namespace clienti_prova;
using tastiera::pump;

namespace {

class GesLocalitaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Sentinels: finding them unchanged afterwards proves that no row was taken.
        glLocalita = QStringLiteral("VECCHIA");
        glCap = QStringLiteral("11111");
        glProvincia = QStringLiteral("XX");
        localita(QStringLiteral("ROMA"), QStringLiteral("00100"), QStringLiteral("RM"));
        localita(QStringLiteral("ROMANO CANAVESE"), QStringLiteral("10090"), QStringLiteral("TO"));
        localita(QStringLiteral("ROMA"), QStringLiteral("00199"), QStringLiteral("RM"));
        localita(QStringLiteral("SANT'ANNA"), QStringLiteral("12345"), QStringLiteral("CN"));
        // The percent sign lets the test show that typed text is matched literally rather than as
        // a wildcard.
        localita(QStringLiteral("RO%MA"), QStringLiteral("22222"), QStringLiteral("RO"));
    }

    // The window loaded, shown and active with the focus in its search box.
    std::unique_ptr<GesLocalita> apri(const QString &testo = QString())
    {
        // The window starts from glLocalita, so a preset text is searched as soon as it loads:
        // "ROMA" lists 3 rows at once.
        glLocalita = testo;
        auto w = std::make_unique<GesLocalita>();
        EXPECT_TRUE(w->Carica());
        w->show();
        w->activateWindow();
        pump();
        return w;
    }
    // Row 0 of the grid is a blank row, so results start at row 1 and the count excludes it.
    static int risultati(const GesLocalita &w) { return w.Grid1->rowCount() - 1; }
    static QString riga(const GesLocalita &w, int r) { return w.Grid1->item(r, 0)->text().trimmed() + "/" + w.Grid1->item(r, 1)->text(); }
};

// The typed text is a literal prefix, blanks and quote included; a single character searches
// nothing; at most 99 rows are listed.
TEST_F(GesLocalitaTest, SearchFromTheSecondCharacterAsALiteralPrefix)
{
    auto w = apri();
    ASSERT_EQ(tastiera::fuoco(), w->CodTab);
    tastiera::tasti(QStringLiteral("R"));
    EXPECT_EQ(risultati(*w), 0);
    EXPECT_FALSE(w->cmdRt[1]->isVisible());
    tastiera::tasti(QStringLiteral("O"));
    // "RO" matches both ROMA rows, ROMANO CANAVESE and RO%MA: 4 rows.
    EXPECT_EQ(risultati(*w), 4);
    EXPECT_TRUE(w->cmdRt[1]->isVisible());
    tastiera::tasti(QStringLiteral("MA "));
    ASSERT_EQ(risultati(*w), 0) << "ROMANO does not begin with \"ROMA \"";
    w->CodTab->setText(QStringLiteral("RO%"));
    EXPECT_EQ(risultati(*w), 1);
    w->CodTab->setText(QStringLiteral("sant'"));
    ASSERT_EQ(risultati(*w), 1);
    EXPECT_EQ(riga(*w, 1), "SANT'ANNA/12345");

    glWsOperativo->BeginTrans();
    // The numbers are zero-padded to three digits, so text order matches numeric order and the 99
    // rows listed run from BORGO 000 to BORGO 098.
    for (int i = 0; i < 150; ++i)
        localita(QStringLiteral("BORGO %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("30000"), QStringLiteral("VE"));
    glWsOperativo->CommitTrans();
    w->CodTab->setText(QStringLiteral("BORGO"));
    ASSERT_EQ(risultati(*w), 99);
    EXPECT_EQ(riga(*w, 1), "BORGO 000/30000");
    EXPECT_EQ(riga(*w, 99), "BORGO 098/30000");
}

// Leaving the box by the keyboard takes the first locality; the mouse on "&USCITA" takes nothing.
TEST_F(GesLocalitaTest, KeyboardExitTakesRowTwoMouseExitDoesNot)
{
    {
        auto w = apri(QStringLiteral("ROMA"));
        EXPECT_EQ(risultati(*w), 3);
        tastiera::clic(w->cmdRt[2]);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->scelta());
        // The mouse exit leaves the sentinels untouched.
        EXPECT_EQ(glCap, "11111");
        EXPECT_EQ(glProvincia, "XX");
    }
    {
        auto w = apri(QStringLiteral("ROMA"));
        tastiera::tasto(Qt::Key_F2);
        EXPECT_TRUE(w->scelta());
        // The F2 choice has already written ROMA's postcode, so clearing it means the next check
        // proves that Tab wrote it again.
        glCap.clear();
    }
    auto w = apri(QStringLiteral("ROMA"));
    tastiera::tasto(Qt::Key_Tab);
    EXPECT_TRUE(w->scelta());
    EXPECT_EQ(glLocalita, "ROMA");
    EXPECT_EQ(glCap, "00100");
    EXPECT_EQ(glProvincia, "RM");
    // Two rows with one name are told apart by the postcode.
    w->Grid1->setCurrentCell(2, 0);
    // Grid row 2 is the second ROMA, told apart only by its postcode 00199.
    tastiera::clic(w->cmdRt[0]);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(glCap, "00199");
}

TEST_F(GesLocalitaTest, ConfirmOnTheBlankRowDoesNothing)
{
    auto w = apri(QStringLiteral("ROMA"));
    tastiera::clic(w->Grid1->viewport());
    w->Grid1->setCurrentCell(0, 0);
    QTest::mouseClick(w->cmdRt[0], Qt::LeftButton);
    pump();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->scelta());
}

TEST_F(GesLocalitaTest, TableThatCannotBeOpenedShowsNothing)
{
    esegui(QStringLiteral("DROP TABLE LOCALITA"));
    ScriptedMsgBox box(vb::Cancel);
    // Reset to 0 so that the failed open can be seen setting it to FinestraFallita.
    glStatoTabellaComune = 0;
    EXPECT_FALSE(GesLocalita::Esegui(nullptr));
    EXPECT_EQ(glStatoTabellaComune, statoTabella::FinestraFallita);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, "ERRORE IN APERTURA TABELLA LOCALITA'");
    // The failure happens before any choice, so the sentinel locality survives.
    EXPECT_EQ(glLocalita, "VECCHIA");
}

}
