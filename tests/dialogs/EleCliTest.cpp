// The group-member pick list: the code taken from the start of the chosen line, whole.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "data/ClienteCorrente.h"
#include "dialogs/EleCli.h"
#include "shell/Global.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Three clients are inserted, and client 50 (VERDI) is loaded as the current one. The list gets
// two fixed-width lines, one where the code is followed by spaces and one where a seven-digit code
// runs straight into the name.
class EleCliTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (123, 'ROSSI'), (1234567, 'BIANCHI'), (50, 'VERDI')"));
        glCliente = RecordCliente{};
        // Client 50 is the record that "exit" and an empty list must leave unchanged.
        LeggiCliente(50);
        glEsito = 0;
        glRicercaInCorso = true;
        w.Lista1->addItem(QStringLiteral("123   ROSSI                MILANO"));
        w.Lista1->addItem(QStringLiteral("1234567BIANCHI             TORINO"));
        w.show();
        w.activateWindow();
        pump();
    }
    void TearDown() override { glEsito = 0; }
    EleCli w;
    ScriptedMsgBox box;
};

// The code is all of the leading digits, however long. A line with no leading digits, or an empty
// one, gives 0.
TEST(EleCliRiga, CodeIsTheWholeLeadingNumber)
{
    EXPECT_EQ(EleCli::CodiceDiRiga(QStringLiteral("123   ROSSI")), 123);
    EXPECT_EQ(EleCli::CodiceDiRiga(QStringLiteral("1234567BIANCHI")), 1234567);
    EXPECT_EQ(EleCli::CodiceDiRiga(QStringLiteral("ROSSI")), 0);
    EXPECT_EQ(EleCli::CodiceDiRiga(QString()), 0);
}

TEST_F(EleCliTest, FocusOnTheListSelectsTheFirstLineAndTwoEntersConfirm)
{
    w.Cmde[1]->setFocus();
    pump();
    // Row 1 is made current before the list gets focus, to show that gaining focus moves the
    // selection back to row 0.
    w.Lista1->setCurrentRow(1);
    w.Lista1->setFocus();
    pump();
    EXPECT_EQ(w.Lista1->currentRow(), 0);
    // The first Enter in the list only moves focus to the confirm button. The second Enter
    // confirms and reads client 123 from the database.
    QTest::keyClick(w.Lista1, Qt::Key_Return);
    pump();
    EXPECT_EQ(QApplication::focusWidget(), w.Cmde[0]);
    QTest::keyClick(w.Cmde[0], Qt::Key_Return);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 123);
    EXPECT_EQ(glCliente.CliRagsoc.trimmed(), QStringLiteral("ROSSI"));
    EXPECT_FALSE(glRicercaInCorso);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EleCliTest, ALongCodeIsTakenWhole)
{
    w.Lista1->setFocus();
    pump();
    QTest::keyClick(w.Lista1, Qt::Key_Down);
    pump();
    QTest::mouseClick(w.Cmde[0], Qt::LeftButton);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 1234567);
    EXPECT_EQ(glCliente.CliRagsoc.trimmed(), QStringLiteral("BIANCHI"));
}

TEST_F(EleCliTest, WithAnOutcomeSetOnlyTheCodeChanges)
{
    // With a nonzero outcome set, only CliCodice is replaced, and the name stays the one loaded
    // for client 50.
    glEsito = 3;
    QTest::mouseClick(w.Cmde[0], Qt::LeftButton);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 123);
    EXPECT_EQ(glCliente.CliRagsoc.trimmed(), QStringLiteral("VERDI"));
}

TEST_F(EleCliTest, ExitLeavesTheCurrentClient)
{
    QTest::mouseClick(w.Cmde[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 50);
    EXPECT_FALSE(glRicercaInCorso);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EleCliTest, AnEmptyListChoosesNothing)
{
    // With no rows there is no code to read, so confirming leaves the current client as it was.
    w.Lista1->clear();
    QTest::mouseClick(w.Cmde[0], Qt::LeftButton);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 50);
}

} // namespace
