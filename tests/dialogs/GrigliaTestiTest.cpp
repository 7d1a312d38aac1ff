// The grid of texts over the keys of a list: what it keeps of its rows (fields and texts, one
// cache of 2,048 rows) and its refresh, which forgets both and makes the list's summary again.
#include "common/DbFixture.h"
#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dialogs/GrigliaTesti.h"
#include "shell/Global.h"

#include <QStringList>
#include <vector>

namespace {

class GrigliaTestiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glDbOperativo->Execute(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000)"
                                              " INSERT INTO Clienti (CliCodice, CliRagsoc) SELECT i, 'N' || i FROM c"));
    }

    void estrai(const QString &condizione = QString())
    {
        griglia.Estrai(glDbOperativo, QStringLiteral("SELECT rowid, CliRagsoc FROM Clienti") + condizione +
                                          QStringLiteral(" ORDER BY CliCodice"),
                       {}, QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM Clienti"), QStringLiteral("rowid"));
    }

    void rinomina(int codice, const QString &nome)
    {
        glDbOperativo->Execute(QStringLiteral("UPDATE Clienti SET CliRagsoc = ? WHERE CliCodice = ?"), {nome, codice});
    }

    int fatte = 0;  // rows whose texts were made
    GrigliaTesti griglia{std::vector<QString>{QStringLiteral("CliCodice"), QStringLiteral("CliRagsoc")}, 2,
                         [this](const ElencoPerChiavi &e, int riga) {
                             ++fatte;
                             return QStringList{e.valore(riga, 0).toString(), e.valore(riga, 1).toString()};
                         },
                         nullptr, QStringLiteral("-")};
};

TEST_F(GrigliaTestiTest, RowsAreKeptUpTo2048AndThenReadAfresh)
{
    estrai();
    ASSERT_EQ(griglia.rowCount(), 5000);
    EXPECT_EQ(griglia.cella(0, 1), QStringLiteral("N1"));
    EXPECT_EQ(fatte, 1);
    // Kept: shown again, the row is neither read nor made again.
    rinomina(1, QStringLiteral("NUOVO"));
    EXPECT_EQ(griglia.cella(0, 1), QStringLiteral("N1"));
    EXPECT_EQ(fatte, 1);
    // Sixteen pages of 128 rows are kept, the first row's among them.
    for (int r = 1; r < 2048; ++r)
        ASSERT_EQ(griglia.cella(r, 1), QStringLiteral("N%1").arg(r + 1));
    EXPECT_EQ(griglia.cella(0, 1), QStringLiteral("N1"));
    EXPECT_EQ(fatte, 2048);
    // The seventeenth page is read in place of them all: the first row is read and made afresh.
    EXPECT_EQ(griglia.cella(2048, 1), QStringLiteral("N2049"));
    EXPECT_EQ(griglia.cella(0, 1), QStringLiteral("NUOVO"));
    EXPECT_EQ(fatte, 2050);
    // Walked whole from the bottom up, through many evictions, each row shows its own client.
    for (int r = 4999; r >= 1; --r)
        ASSERT_EQ(griglia.cella(r, 0), QString::number(r + 1));
}

TEST_F(GrigliaTestiTest, TheRefreshReadsTheRowsAgainAndMakesTheSummaryAgain)
{
    // A summary that counts the rows and stops at the first "STOP".
    int contate = 0;
    std::vector<bool> inizi;
    int mostrate = 0;
    ElencoPerChiavi::Riepilogo riepilogo;
    riepilogo.Inizia = [&](bool aggiornamento) {
        inizi.push_back(aggiornamento);
        contate = 0;
    };
    riepilogo.Riga = [&](const RigaEstratta &r) {
        ++contate;
        return r.valore(1).toString() != QLatin1String("STOP");
    };
    riepilogo.Mostra = [&] { ++mostrate; };
    griglia.ImpostaRiepilogo(riepilogo);

    estrai(QStringLiteral(" WHERE CliCodice <= 10"));
    ASSERT_EQ(griglia.rowCount(), 10);
    EXPECT_EQ(griglia.cella(2, 1), QStringLiteral("N3"));
    EXPECT_EQ(contate, 10);
    EXPECT_FALSE(griglia.DatiCambiati());

    // Written under the list: a row gone, another renamed, another ending the extraction.
    glDbOperativo->Execute(QStringLiteral("DELETE FROM Clienti WHERE CliCodice = 2"));
    rinomina(3, QStringLiteral("TERZO"));
    rinomina(9, QStringLiteral("STOP"));
    EXPECT_TRUE(griglia.DatiCambiati());
    EXPECT_EQ(griglia.cella(2, 1), QStringLiteral("N3"));
    griglia.Aggiorna();
    EXPECT_FALSE(griglia.DatiCambiati());
    EXPECT_EQ(inizi, (std::vector<bool>{false, true}));
    EXPECT_EQ(mostrate, 2);
    EXPECT_EQ(contate, 8);
    ASSERT_EQ(griglia.rowCount(), 7);
    QStringList nomi;
    for (int r = 0; r < griglia.rowCount(); ++r)
        nomi << griglia.cella(r, 1);
    EXPECT_EQ(nomi, (QStringList{"N1", "TERZO", "N4", "N5", "N6", "N7", "N8"}));

    // A failed extraction leaves an empty list with the summary of nothing; emptied, the blank row.
    EXPECT_THROW(griglia.Estrai(glDbOperativo, QStringLiteral("SELECT rowid FROM Nessuna"), {},
                                QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM Nessuna"), QStringLiteral("rowid")),
                 dao::Error);
    EXPECT_EQ(griglia.righe(), 0);
    EXPECT_EQ(contate, 0);
    EXPECT_EQ(mostrate, 3);
    griglia.Svuota();
    EXPECT_EQ(griglia.rowCount(), 1);
    EXPECT_EQ(griglia.cella(0, 0), QStringLiteral("-"));
    EXPECT_FALSE(griglia.conRighe());
}

} // namespace
