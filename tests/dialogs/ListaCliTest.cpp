// The client pick list: the count protocol of CercaNomi, the matching rules of the name, closed
// clients, the header sort and the choice made with real keys.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dialogs/ListaCli.h"
#include "dialogs/RicercaClienti.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

class ListaCliTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Clienti (CliCodice, CliRagsoc, CliRagsocEstesa, CliIndirizzo, CliLocalita,"
            " CliCategoria, CliAbbinamento) VALUES"
            " (1, 'ROSSI MARIO', '12', 'VIA ROMA 1', 'MILANO', 'A', 4),"
            " (2, 'ROSSINI ANNA', NULL, 'VIA VERDI 2', 'TORINO', NULL, 0),"
            " (3, 'D''ANGELO LUCA', '', 'VIA PO 3', 'ASTI', '', 0),"
            " (4, 'DXANGELO PIA', '', 'CORSO 4', 'BRA', '', 0),"
            " (5, 'ROSSO CHIUSO', '', 'VIA MARE 5', 'BARI', 'ZZZZZ', 0),"
            " (6, 'BIANCHI ROSSI', '', 'VIA SOLE 6', 'COMO', '', 0)"));
        glCliente = RecordCliente{};
        glListaClientiAttiva = false;
        lista = new ListaCli();
    }
    void TearDown() override { delete lista; }

    QStringList codici() const
    {
        QStringList r;
        for (int i = 1; i <= lista->modello->rowCount(); ++i)
            r << lista->codiceRiga(i).trimmed();
        return r;
    }

    ListaCli *lista = nullptr;
    ScriptedMsgBox box;
};

TEST_F(ListaCliTest, CountProtocolAndFirstMatchCopied)
{
    EXPECT_EQ(lista->CercaNomi(QStringLiteral("NESSUNO")), 0);
    EXPECT_EQ(lista->modello->rowCount(), 1);  // the blank row
    EXPECT_EQ(glCliente.CliCodice, 0);

    EXPECT_EQ(lista->CercaNomi(QStringLiteral("rossi m")), 1);
    EXPECT_EQ(glCliente.CliCodice, 1);
    EXPECT_EQ(glCliente.Nominativo, QStringLiteral("ROSSI MARIO >12"));
    EXPECT_EQ(glCliente.CliIndirizzo.trimmed(), QStringLiteral("VIA ROMA 1"));
    EXPECT_EQ(glCliente.CliLocalita.trimmed(), QStringLiteral("MILANO"));
    EXPECT_EQ(glCliente.CliAbbinamento, 4);
    EXPECT_EQ(lista->codiceRiga(1).size(), 9);

    // Several: ordered by name, the first one copied; the display name searches the name alone.
    EXPECT_EQ(lista->CercaNomi(QStringLiteral("ROSSI >12")), 2);
    EXPECT_EQ(codici(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(glCliente.CliCodice, 1);

    // Blank text: 0, grid untouched.
    EXPECT_EQ(lista->CercaNomi(QStringLiteral("   ")), 0);
    EXPECT_EQ(lista->modello->rowCount(), 2);

    lista->plOptimistic = true;
    EXPECT_EQ(lista->CercaNomi(QStringLiteral("ROSSI")), 3);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ListaCliTest, ApostropheMatchesAnyOneCharacterAndWildcardsKeepTheirMeaning)
{
    struct Caso {
        const char *testo;
        QStringList attesi;
    };
    const Caso casi[] = {
        {"D'ANGELO", {"3", "4"}},   // the stored apostrophe and any other character
        {"D'A", {"3", "4"}},
        {"R?SS*ANNA", {"2"}},
        {"ROSS[!I]", {"5"}},       // a set with "not"
        {"#", {}},
        {"[", {}},                  // a broken set finds nothing and breaks nothing
    };
    lista->chkClose->setChecked(true);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        const int n = lista->CercaNomi(QString::fromUtf8(c.testo));
        EXPECT_EQ(n, c.attesi.size());
        if (n > 0) {
            EXPECT_EQ(codici(), c.attesi);
        }
    }
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (7, '3M ITALIA')"));
    EXPECT_EQ(lista->CercaNomi(QStringLiteral("#M")), 1);
    EXPECT_EQ(glCliente.CliCodice, 7);
}

TEST_F(ListaCliTest, ClosedClientsOnlyWithTheirBox)
{
    // Client 2 has no category at all: it is not closed and is listed.
    EXPECT_EQ(lista->CercaNomi(QStringLiteral("ROSS")), 2);
    EXPECT_EQ(codici(), (QStringList{"1", "2"}));

    // A click on the box while the list is active searches again.
    glListaClientiAttiva = true;
    lista->show();
    pump();
    QTest::mouseClick(lista->chkClose, Qt::LeftButton);
    pump();
    EXPECT_EQ(codici(), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(lista->modello->item(2, 5)->text(), QStringLiteral("X"));
    EXPECT_EQ(lista->modello->item(0, 5)->text(), QString());

    // While the list is not active a change made by a caller does not search.
    glListaClientiAttiva = false;
    QTest::mouseClick(lista->chkClose, Qt::LeftButton);
    pump();
    EXPECT_EQ(codici(), (QStringList{"1", "2", "5"}));
    EXPECT_TRUE(glListaClientiAttiva);
}

TEST_F(ListaCliTest, HeaderPressSortsAndRepeatsTheSearchOnce)
{
    lista->chkClose->setChecked(true);
    ASSERT_EQ(lista->CercaNomi(QStringLiteral("ROSS")), 3);
    EXPECT_EQ(codici(), (QStringList{"1", "2", "5"}));

    lista->IntestazionePremuta(1, 2);  // right button on "Nominativo": descending
    EXPECT_EQ(codici(), (QStringList{"5", "2", "1"}));
    // The same press again does not search: a row added meanwhile stays unseen.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (9, 'ROSSA')"));
    lista->IntestazionePremuta(1, 2);
    EXPECT_EQ(codici(), (QStringList{"5", "2", "1"}));
    lista->IntestazionePremuta(1, 1);
    EXPECT_EQ(codici(), (QStringList{"9", "1", "2", "5"}));
    EXPECT_EQ(glCliente.CliCodice, 9);  // the repeated search copies its first client again

    // "Ch": categories descending (closed first, none last), then by name.
    lista->IntestazionePremuta(5, 2);
    EXPECT_EQ(codici(), (QStringList{"5", "1", "9", "2"}));
    // "Codice" does not search; the next search orders by name with no direction.
    lista->IntestazionePremuta(0, 2);
    EXPECT_EQ(codici().first(), QStringLiteral("5"));
    lista->CercaNomi(QStringLiteral("ROSS"));
    EXPECT_EQ(codici(), (QStringList{"9", "1", "2", "5"}));
}

TEST_F(ListaCliTest, EnterChoosesTheRowAndLoadsTheClientWholeExitClears)
{
    ASSERT_EQ(lista->CercaNomi(QStringLiteral("ROSS")), 2);
    lista->plRiga = 2;
    lista->show();
    lista->activateWindow();
    lista->Attiva();
    pump();
    EXPECT_TRUE(glListaClientiAttiva);
    ASSERT_EQ(QApplication::focusWidget(), lista->Grid1);
    EXPECT_EQ(lista->Grid1->currentIndex().row(), 1);
    QTest::keyClick(lista->Grid1, Qt::Key_Up);
    pump();
    QTest::keyClick(lista->Grid1, Qt::Key_Return);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 1);
    EXPECT_EQ(glCliente.CliCodiceFiscale.testo().size(), 16);  // loaded in full by the loader
    EXPECT_FALSE(lista->isVisible());

    // "&USCITA": nothing chosen, the client fields cleared, the pairing group kept.
    lista->show();
    lista->Attiva();
    pump();
    QTest::mouseClick(lista->Command1, Qt::LeftButton);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 0);
    EXPECT_TRUE(glCliente.Nominativo.isEmpty());
    EXPECT_EQ(glCliente.CliAbbinamento, 4);
    EXPECT_FALSE(lista->isVisible());
}

TEST_F(ListaCliTest, TheBlankRowChoosesNothing)
{
    ASSERT_EQ(lista->CercaNomi(QStringLiteral("NESSUNO")), 0);
    lista->show();
    lista->Attiva();
    pump();
    QTest::keyClick(lista->Grid1, Qt::Key_Return);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 0);
    EXPECT_TRUE(lista->isVisible());
}

TEST(QueryListaNomi, TypedTextIsBoundNotSpliced)
{
    const QueryClienti q = QueryListaNomi(QStringLiteral("O'; DROP TABLE Clienti"), false, false, 1, 1);
    EXPECT_FALSE(q.testo().contains(QStringLiteral("DROP")));
    ASSERT_EQ(q.parametri.size(), 1);
    EXPECT_EQ(q.parametri[0].toString(), QStringLiteral("O?; DROP TABLE Clienti*"));
    EXPECT_EQ(q.ordine, QStringLiteral(" ORDER BY CliRagSoc ASC"));
}

} // namespace
