// Loading the current client and linked person: fixed widths, the display name, the visit date
// kept in step, the open state of the tables, misses and the lookups that share the record.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "shell/Global.h"

#include <sqlite3.h>

namespace {

class ClienteCorrenteTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Client 10 has every field set. Client 11 has '~' as its extended name and Null in the
        // other fields.
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Clienti (CliCodice, CliRagsoc, CliRagsocEstesa, CliCorRagsoc, CliNatoProv,"
            " CliUltimaVisita, CliAbbinamento, CliNote, CliNatoIl) VALUES"
            " (10, 'ROSSI MARIO', 'E FIGLI', 'STUDIO', 'MI', 45000, 7, NULL, 20000),"
            " (11, 'BIANCHI', '~', NULL, NULL, NULL, 0, 'nota', NULL)"));
    }
    // Returns the stored CliUltimaVisita, so that it can be compared with the loaded record.
    qint32 ultimaSalvata(qint32 codice)
    {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT CliUltimaVisita FROM Clienti WHERE CliCodice = ?"), dao::dbOpenSnapshot, {codice});
        return rs->Fields(0).Value().toInt();
    }
    ScriptedMsgBox box;
};

TEST_F(ClienteCorrenteTest, CaricaIlCliente)
{
    LeggiCliente(10);
    EXPECT_EQ(glCliente.CliCodice, 10);
    // Text fields are padded to fixed widths, 99 characters here.
    EXPECT_EQ(glCliente.CliRagsoc.testo(), QStringLiteral("ROSSI MARIO").leftJustified(99));
    // The display name joins CliRagsoc and CliRagsocEstesa with " >". With '~' as the extension,
    // the name stands alone, as client 11 shows.
    EXPECT_EQ(glCliente.Nominativo, QStringLiteral("ROSSI MARIO >E FIGLI"));
    EXPECT_EQ(glCliente.CliCorRagsoc.trimmed(), QStringLiteral("STUDIO"));
    EXPECT_EQ(glCliente.CliNatoProv.testo(), QStringLiteral("MI"));
    EXPECT_EQ(glCliente.CliAbbinamento, 7);
    EXPECT_EQ(glCliente.CliNatoIl, 20000);
    EXPECT_EQ(glCliente.CliNote, QStringLiteral(" "));  // Null loads as one blank
    // No visits: the row is rewritten to 0, and the record carries what was stored.
    EXPECT_EQ(glCliente.CliUltimaVisita, 0);
    // The stored 45000 is overwritten because there are no visits.
    EXPECT_EQ(ultimaSalvata(10), 0);

    LeggiCliente(11);
    EXPECT_EQ(glCliente.Nominativo, QStringLiteral("BIANCHI"));
    // A Null CliCorRagsoc loads as 35 blanks.
    EXPECT_EQ(glCliente.CliCorRagsoc.testo(), QString(35, QLatin1Char(' ')));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ClienteCorrenteTest, UltimaVisitaAggiornata)
{
    glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (10, 44000), (10, 46000), (11, 47000)"));
    LeggiCliente(10);
    // Client 10's latest visit, 46000, is stored and loaded. Client 11's 47000 plays no part.
    EXPECT_EQ(ultimaSalvata(10), 46000);
    EXPECT_EQ(glCliente.CliUltimaVisita, 46000);
    EXPECT_EQ(LeggiUltimaVisita(0), 46000);
    // Given a date, the latest visit before it answers: 45000 gives 44000, and 43000 finds none.
    EXPECT_EQ(LeggiUltimaVisita(45000), 44000);
    EXPECT_EQ(LeggiUltimaVisita(43000), 0);
}

TEST_F(ClienteCorrenteTest, VisiteIlleggibiliNonToccanoLaRiga)
{
    glDbVisite->Execute(QStringLiteral("DROP TABLE VisiteN"));
    LeggiCliente(10);
    EXPECT_EQ(glCliente.CliCodice, 10);
    // Without VisiteN the load still succeeds and leaves the stored 45000 untouched.
    EXPECT_EQ(ultimaSalvata(10), 45000);
    EXPECT_EQ(LeggiUltimaVisita(0), 0);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ClienteCorrenteTest, CodiceAssentePulisceIlRecord)
{
    LeggiCliente(10);
    LeggiCliente(99);
    // A code that does not exist clears the record left by the previous load, back to blanks and
    // zeros.
    EXPECT_EQ(glCliente.CliCodice, 0);
    EXPECT_EQ(glCliente.CliRagsoc.trimmed(), QString());
    EXPECT_EQ(glCliente.CliCorRagsoc.testo(), QString(35, QLatin1Char(' ')));
    EXPECT_EQ(glCliente.CliOraVisita.testo(), QStringLiteral("0    "));
    EXPECT_EQ(glCliente.Nominativo, QString());
    EXPECT_EQ(glCliente.CliUltimaVisita, 0);
}

TEST_F(ClienteCorrenteTest, StatoDellaTabellaRispettato)
{
    ASSERT_FALSE(glApertoClienti);
    LeggiCliente(10);
    // A load on a closed table opens it for itself and closes it again.
    EXPECT_FALSE(glApertoClienti);

    ApriClienti(QStringLiteral("Clienti"));
    const RecordsetPtr aperta = glRsClienti;
    LeggiCliente(11);
    EXPECT_TRUE(glApertoClienti);
    // When the table is already open, the load reuses that recordset and keeps it open.
    EXPECT_EQ(glRsClienti, aperta);
    ChiudiClienti();
}

TEST_F(ClienteCorrenteTest, ErroreNellaTabella)
{
    glDbOperativo->Execute(QStringLiteral("DROP TABLE Clienti"));
    box.answer(vb::Cancel);
    // Two messages follow: the opening error, then the table error shown with OKOnly.
    LeggiCliente(10);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'CLIENTI'")));
    EXPECT_EQ(box.calls[1].text, QStringLiteral("ERRORE NELLA TABELLA CLIENTI"));
    EXPECT_EQ(box.calls[1].style, vb::OKOnly);
}

// A load that fails on a table it opened for itself closes it again.
TEST_F(ClienteCorrenteTest, UnaLetturaFallitaChiudeLaTabellaCheHaAperto)
{
    glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (10, 46000)"));
    // A row in VisiteN makes the load rewrite CliUltimaVisita. The temp trigger, set on the
    // workspace's own connection and aimed at glDbOperativo's schema, aborts that update.
    const QByteArray rifiuto = QStringLiteral("CREATE TEMP TRIGGER rifiuto BEFORE UPDATE ON %1.Clienti"
                                              " BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                                   .arg(glDbOperativo->SchemaName())
                                   .toUtf8();
    ASSERT_EQ(sqlite3_exec(glDbOperativo->workspace()->handle(), rifiuto.constData(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_FALSE(glApertoClienti);
    LeggiCliente(10);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ERRORE NELLA TABELLA CLIENTI"));
    EXPECT_FALSE(glApertoClienti);
    // The refused update leaves the stored value as it was.
    EXPECT_EQ(ultimaSalvata(10), 45000);
}

TEST_F(ClienteCorrenteTest, NomeCliente)
{
    glCliente.CliAbbinamento = 5;
    LeggiNomeCliente(99);
    EXPECT_EQ(glCliente.CliCodice, 0);
    EXPECT_EQ(glCliente.CliRagsoc.testo(), QStringLiteral("???").leftJustified(99));
    EXPECT_EQ(glCliente.Nominativo, QString());
    EXPECT_EQ(glCliente.CliAbbinamento, 5);
    EXPECT_FALSE(gmApertoArchivio);

    glCliente.CliCategoria = QStringLiteral("ZZZZZ");
    LeggiNomeCliente(10);
    EXPECT_EQ(glCliente.CliCodice, 10);
    // On a hit, the name and CliAbbinamento load but CliCategoria is not touched.
    EXPECT_EQ(glCliente.Nominativo, QStringLiteral("ROSSI MARIO >E FIGLI"));
    EXPECT_EQ(glCliente.CliAbbinamento, 7);
    EXPECT_EQ(glCliente.CliCategoria.testo(), QStringLiteral("ZZZZZ"));  // untouched
}

TEST_F(ClienteCorrenteTest, Collegato)
{
    glDbOperativo->Execute(QStringLiteral(
        "INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliNatoProv, CliNote, CliTipoCollegamento)"
        " VALUES (3, 10, 'VERDI', 'MIL', '  nota  ', ' CONIUGE ')"));
    LeggiClienteCollegato(3);
    EXPECT_EQ(glCollegato.CliBase, 10);
    EXPECT_EQ(glCollegato.CliNatoProv.testo(), QStringLiteral("MIL"));
    // The note and the link type are loaded trimmed of blanks.
    EXPECT_EQ(glCollegato.CliNote, QStringLiteral("nota"));
    EXPECT_EQ(glCollegato.CliTipoCollegamento, QStringLiteral("CONIUGE"));
    EXPECT_FALSE(glApertoCliCollegati);
    LeggiClienteCollegato(4);
    // A miss clears the record, and the table is not left open.
    EXPECT_EQ(glCollegato.CliCodice, 0);
    EXPECT_EQ(glCollegato.CliRagsoc.testo(), QString(35, QLatin1Char(' ')));
}

TEST_F(ClienteCorrenteTest, AzioneAppuntamento)
{
    // The lookup reads the client from glCliente.CliCodice.
    glCliente.CliCodice = 10;
    glDbVisite->Execute(QStringLiteral(
        "INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApDelete) VALUES"
        " (10, 61, 'ZZ', 'N'), (10, 61, 'BB', 'S'), (10, 61, ' ', 'N'), (10, 61, 'CC', NULL),"
        " (10, 2, 'GEN', 'N'), (11, 61, 'AA', 'N')"));
    // The expected answers are 'ZZ' for 3, 'GEN' for 1 and an empty string for 12. Client 11's
    // 'AA' is never returned.
    EXPECT_EQ(LeggiAzioneAppuntamento(3), QStringLiteral("ZZ"));
    EXPECT_EQ(LeggiAzioneAppuntamento(1), QStringLiteral("GEN"));
    EXPECT_EQ(LeggiAzioneAppuntamento(12), QString());
}

} // namespace
