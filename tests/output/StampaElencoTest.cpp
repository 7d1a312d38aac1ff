/*
 * Tests for the client list and label prints (StampaElenco), the linked-person list
 * (StampaCollegati), the name stripping of NomeEtichetta and the month names of RiempiMesi.
 * Clients go into Clienti or CliCollegati in glDbOperativo. A search record built by
 * QueryRicercaClienti, or a query with parameters and header values, is passed to the print. The
 * tests then read PrtClienti, PrtCollegati, PrtTesta and PrtPiede in glDbLavoro, along with
 * glModuloStampa and the recorded engine calls and messages. SetUp creates the CliTel and CliEtic
 * layouts; tests that print CollTel create that layout themselves. One test clears the engine and
 * reads the shipped layouts' PDFs back through pdftotext.
 */
#include "StampeProva.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "dialogs/RicercaClienti.h"
#include "output/StampaElenco.h"

#include <QProcess>

namespace {

class StampaElencoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The fixture sets "V", and the PDF test switches to "D".
        glTipoStampa = QStringLiteral("V");
        AmbienteStampa::crea(amb.cartella("generale") + "CliTel.rpt");
        AmbienteStampa::crea(amb.cartella("generale") + "CliEtic.rpt");
    }
    // An empty group is stored as NULL, so CliRagsocEstesa is set only for clients given a group,
    // such as "12".
    void cliente(int codice, const QString &nome, const QString &indirizzo, const QString &gruppo = QString())
    {
        glDbOperativo->Execute("INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliRagsocEstesa) VALUES (?, ?, ?, ?)",
                               {codice, nome, indirizzo, gruppo.isEmpty() ? QVariant() : QVariant(gruppo)});
    }
    // The search by code, ascending, as the window runs it.
    static UltimaRicercaClienti ricerca(const CriteriRicercaClienti &c = {})
    {
        UltimaRicercaClienti r;
        r.criteri = c;
        // The query is derived from the same criteria it is stored with, and eseguita marks the
        // search as already run.
        r.query = QueryRicercaClienti(c);
        r.eseguita = true;
        return r;
    }
    // colonna is pasted into the SQL text, so it must be a column name of PrtClienti. Rows come
    // back in insertion order (rowid), each converted to a string.
    static QStringList righe(const char *colonna)
    {
        QStringList out;
        RecordsetPtr rs = glDbLavoro->OpenRecordset(
            QStringLiteral("SELECT %1 FROM PrtClienti ORDER BY rowid").arg(QLatin1String(colonna)), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        return out;
    }
    static QString testa(const char *campo)
    {
        RecordsetPtr rs = glDbLavoro->OpenRecordset("SELECT * FROM PrtTesta", dao::dbOpenSnapshot);
        // An empty PrtTesta yields a marker text instead of reading a field, so a missing header
        // shows up as a failed comparison.
        return rs->Eof() ? QStringLiteral("<nessuna riga>") : rs->Fields(campo).Value().toString();
    }

    AmbienteStampa amb;
    ScriptedMsgBox box;
};

TEST_F(StampaElencoTest, LabelsOncePerStrippedNameAndAddress)
{
    cliente(1, "ROSSI MARIO", "VIA ROMA 1");
    // "ROSSI MARIO 2" strips to ROSSI MARIO, and the trailing blank of its address is expected to
    // be ignored, so this client adds no label. Client 4 has the same name at another address, so
    // it is kept. "BIANCHI ANNA=" prints without its '='.
    cliente(2, "ROSSI MARIO 2", "VIA ROMA 1 ");
    cliente(3, "ROSSI*", "VIA ROMA 1");
    cliente(4, "ROSSI MARIO", "VIA VERDI 9");
    cliente(5, "BIANCHI ANNA=", "VIA PO 3");
    StampaElenco(ricerca(), QStringLiteral("CliEtic"));
    // ROSSI* is ROSSI, and a ROSSI... label at its address exists already.
    EXPECT_EQ(righe("CliRagsoc"), (QStringList{"ROSSI MARIO", "ROSSI MARIO", "BIANCHI ANNA"}));
    EXPECT_EQ(righe("CliCodice"), (QStringList{"1", "4", "5"}));
    EXPECT_EQ(glModuloStampa, "CliEtic");
    EXPECT_EQ(amb.motore->chiamate.size(), 1u);
    EXPECT_EQ(glEsito, 0);
}

TEST_F(StampaElencoTest, ListKeepsTheSearchRowsAndCriteria)
{
    // Only the first two clients have group "12", so with inGruppo set VERDI is left out. Column 0
    // sorted descending puts client 2 before client 1.
    cliente(1, "ROSSI MARIO", "VIA ROMA 1", "12");
    cliente(2, "ROSSI MARIO 2", "VIA ROMA 1", "12");
    cliente(3, "VERDI", "VIA PO 3");
    CriteriRicercaClienti c;
    c.inGruppo = true;
    c.colonnaOrdine = 0;
    c.pulsanteOrdine = 2; // descending
    c.campo[3] = QStringLiteral("ROSSI");
    c.meseVisita = 0;
    StampaElenco(ricerca(c), QStringLiteral("CliTel"));
    EXPECT_EQ(righe("CliRagsoc"), (QStringList{"ROSSI MARIO 2", "ROSSI MARIO"}));
    // The name filter appears in TCampo3 and the group choice appears as "IN GRUPPO" in TCampo14.
    // Filters not set, including month 0, show as single blanks.
    EXPECT_EQ(testa("TCampo3"), "ROSSI");
    EXPECT_EQ(testa("TCampo1"), " ");
    EXPECT_EQ(testa("TCampo10"), " ");
    EXPECT_EQ(testa("TCampo14"), "IN GRUPPO");
    EXPECT_EQ(testa("TCampo12"), " ");
}

TEST_F(StampaElencoTest, OneClientPrintsAndMonthHasItsName)
{
    cliente(1, "ROSSI MARIO", "VIA ROMA 1");
    CriteriRicercaClienti c;
    c.campo[3] = QStringLiteral("ROSSI");
    StampaElenco(ricerca(c), QStringLiteral("CliTel"));
    EXPECT_EQ(righe("CliCodice"), QStringList{"1"});
    EXPECT_EQ(amb.motore->chiamate.size(), 1u);

    // A search that finds nobody prints nothing and leaves the tables alone.
    c.meseVisita = 3;
    c.campo[3] = QStringLiteral("NESSUNO");
    StampaElenco(ricerca(c), QStringLiteral("CliTel"));
    EXPECT_EQ(righe("CliCodice"), QStringList{"1"});
    EXPECT_EQ(amb.motore->chiamate.size(), 1u);

    // glMesi is indexed from 1, so month 3 is at index 3 and month 12 at index 12.
    RiempiMesi();
    EXPECT_EQ(glMesi[3], "Marzo");
    EXPECT_EQ(glMesi[12], "Dicembre");
}

TEST(NomeEtichettaTest, StripsMarkersAndNumbers)
{
    // A trailing number, '*', '=' and a run of them are stripped: "ROSSI 12 *=" becomes "ROSSI".
    // "2A" is not a plain number, so it stays. A name of blanks alone becomes empty.
    const struct { const char *nome, *atteso; } casi[] = {
        {"ROSSI MARIO 2", "ROSSI MARIO"}, {"ROSSI*", "ROSSI"}, {"ROSSI 12 *=", "ROSSI"},
        {"ROSSI 2A", "ROSSI 2A"}, {"  ", ""}};
    for (const auto &c : casi)
        EXPECT_EQ(NomeEtichetta(QString::fromLatin1(c.nome)), QString::fromLatin1(c.atteso)) << c.nome;
}

} // namespace

namespace {

// The wait result is only recorded as a test failure. The function still returns whatever text
// pdftotext wrote, which may be none.
QString testoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(StampaElencoTest, ShippedLabelsAndListPrintToPdf)
{
    ImpostaMotore(nullptr);
    glCartellaModuli = QStringLiteral(QUORVAN_REPORTS_DIR "/");
    amb.pdfAutomatico();
    glTipoStampa = QStringLiteral("D");
    glStampante = kStampantePdf;
    cliente(1, "ROSSI MARIO", "VIA ROMA 1");
    cliente(2, "ROSSI MARIO 2", "VIA ROMA 1");
    cliente(3, "BIANCHI ANNA", "VIA PO 3");
    StampaElenco(ricerca(), QStringLiteral("CliEtic"));
    const QString etichette = testoPdf(amb.cartella("pdf") + "CliEtic.pdf");
    // Clients 1 and 2 share a stripped name and an address, so the labels show ROSSI MARIO once.
    // The phone list at 339 keeps the full name "ROSSI MARIO 2".
    EXPECT_EQ(etichette.count(QStringLiteral("ROSSI MARIO")), 1) << etichette.toStdString();
    EXPECT_TRUE(etichette.contains(QStringLiteral("VIA PO 3")));

    StampaElenco(ricerca(), QStringLiteral("CliTel"));
    const QString elenco = testoPdf(amb.cartella("pdf") + "CliTel.pdf");
    EXPECT_TRUE(elenco.contains(QStringLiteral("ROSSI MARIO 2"))) << elenco.toStdString();
    EXPECT_TRUE(elenco.contains(QStringLiteral("ELENCO CLIENTI")));

    glDbOperativo->Execute("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliIndirizzo) VALUES (1, 9, 'VERDI ANNA 2', 'VIA NUOVA 5')");
    // The arguments are the query, its parameters (none here), the six header values and the
    // layout. The linked name "VERDI ANNA 2" is expected to print as "VERDI ANNA".
    StampaCollegati(QStringLiteral("SELECT * FROM CliCollegati ORDER BY CliCodice"), {}, {" ", " ", " ", " ", " ", "9"},
                    QStringLiteral("CollTel"));
    const QString collegati = testoPdf(amb.cartella("pdf") + "CollTel.pdf");
    EXPECT_TRUE(collegati.contains(QStringLiteral("VERDI ANNA"))) << collegati.toStdString();
    EXPECT_TRUE(collegati.contains(QStringLiteral("VIA NUOVA 5")));
    EXPECT_TRUE(box.calls.empty());
}

} // namespace

namespace {

// The linked-person list: the stored search re-run with its values, persons grouped by stem and
// address (a stem that begins an entry already added joins it; a longer one added later is its
// own), the body in the search's order, the header from the filters as shown.
TEST_F(StampaElencoTest, LinkedPersonsGroupedByStemInTheSearchOrder)
{
    AmbienteStampa::crea(amb.cartella("generale") + "CollTel.rpt");
    struct Persona {
        int codice;
        const char *nome, *indirizzo;
    };
    // The names and addresses exercise the grouping: a leading blank in an address, '=' and number
    // suffixes, and a name "12*" whose stem is empty.
    const Persona persone[] = {
        {1, "ROSSI", "VIA ROMA 1"},   {2, "ROSSI MARIO 2", " VIA ROMA 1"}, {3, "ROSSI MARIO=", "VIA ROMA 1"},
        {4, "ROSSI", "VIA PO 3"},     {5, "12*", "VIA PO 3"},             {6, "VERDI", "VIA NUOVA 5"},
        {7, "VERDI ANNA", "VIA NUOVA 5"},
    };
    for (const Persona &p : persone)
        glDbOperativo->Execute("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliIndirizzo) VALUES (?, 9, ?, ?)",
                               {p.codice, QString::fromLatin1(p.nome), QString::fromLatin1(p.indirizzo)});
    // This row has CliBase 7, so the parameter 9 keeps it out of the print.
    glDbOperativo->Execute("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliIndirizzo) VALUES (8, 7, 'ALTRO', 'X')");
    // DESC order makes the print read the persons from 7 down to 1, which the expected grouping
    // below depends on.
    StampaCollegati(QStringLiteral("SELECT * FROM CliCollegati WHERE CliBase = ? ORDER BY CliCodice DESC"), {9},
                    {QStringLiteral(" "), QStringLiteral("RSS"), QStringLiteral("ROSSI"), QString(), QString(), QStringLiteral("9")},
                    QStringLiteral("CollTel"));
    QStringList nomi, codici;
    RecordsetPtr rs = glDbLavoro->OpenRecordset("SELECT CliCodice, CliRagsoc FROM PrtCollegati ORDER BY rowid",
                                                dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        codici << rs->Fields(0).Value().toString();
        nomi << rs->Fields(1).Value().toString();
    }
    // Read 7..1: VERDI joins VERDI ANNA; "12*" has an empty stem (its own entry at VIA PO 3);
    // ROSSI at VIA PO 3 is sought after that entry, so it is its own; ROSSI MARIO 2 and then ROSSI
    // at VIA ROMA 1 (address blanks ignored) join ROSSI MARIO.
    EXPECT_EQ(codici, (QStringList{"7", "5", "4", "3"}));
    EXPECT_EQ(nomi, (QStringList{"VERDI ANNA", "", "ROSSI", "ROSSI MARIO"}));
    // Header values map by position: the second value lands in TCampo2 and the sixth in TCampo6. A
    // null QString is expected as a single blank, as TCampo4 shows.
    EXPECT_EQ(testa("TCampo2"), "RSS");
    EXPECT_EQ(testa("TCampo4"), " ");
    EXPECT_EQ(testa("TCampo6"), "9");
    EXPECT_EQ(glModuloStampa, "CollTel");
}

// A footer row left by the register print would be read by these reports too.
TEST_F(StampaElencoTest, ListPrintsEmptyTheFooterTable)
{
    AmbienteStampa::crea(amb.cartella("generale") + "CollTel.rpt");
    cliente(1, "ROSSI MARIO", "VIA ROMA 1");
    glDbOperativo->Execute("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliIndirizzo) VALUES (1, 9, 'ROSSI', 'X')");
    // Counts the footer rows. It runs after each print because both StampaElenco and
    // StampaCollegati are expected to leave PrtPiede empty.
    const auto piede = [] {
        RecordsetPtr rs = glDbLavoro->OpenRecordset("SELECT count(*) FROM PrtPiede", dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toInt();
    };
    // The same stray footer row is written before each print, so each call is checked on its own.
    glDbLavoro->Execute("INSERT INTO PrtPiede (PCampo1) VALUES ('registro')");
    StampaElenco(ricerca(), QStringLiteral("CliTel"));
    EXPECT_EQ(piede(), 0);
    glDbLavoro->Execute("INSERT INTO PrtPiede (PCampo1) VALUES ('registro')");
    StampaCollegati(QStringLiteral("SELECT * FROM CliCollegati ORDER BY CliCodice"), {}, {}, QStringLiteral("CollTel"));
    EXPECT_EQ(piede(), 0);
    EXPECT_TRUE(box.calls.empty());
}

// The work tables are refilled in one transaction: a step that fails (here the header, its table
// gone) is passed over, what the others wrote is kept, and no transaction stays open.
TEST_F(StampaElencoTest, LinkedPersonsStepThatFailsIsPassedOver)
{
    AmbienteStampa::crea(amb.cartella("generale") + "CollTel.rpt");
    glDbOperativo->Execute("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliIndirizzo) VALUES (1, 9, 'ROSSI', 'X')");
    // An old row from a previous print, which the new run is expected to replace with client 1
    // alone.
    glDbLavoro->Execute("INSERT INTO PrtCollegati (CliCodice, CliRagsoc) VALUES (99, 'VECCHIA STAMPA')");
    glDbLavoro->Execute("DROP TABLE PrtTesta");
    StampaCollegati(QStringLiteral("SELECT * FROM CliCollegati WHERE CliBase = ? ORDER BY CliCodice"), {9},
                    {QStringLiteral("1"), QString(), QString(), QString(), QString(), QString()}, QStringLiteral("CollTel"));
    // A transaction level of 0 means the failed header step did not leave the work workspace's
    // transaction open.
    EXPECT_EQ(glWsLavoro->TransactionLevel(), 0);
    RecordsetPtr rs = glDbLavoro->OpenRecordset("SELECT CliCodice FROM PrtCollegati", dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 1);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(glModuloStampa, "CollTel");
    EXPECT_TRUE(box.calls.empty());
}

} // namespace
