// The list that keeps only keys: an extraction longer than one block of keys keeps each key in its
// place and reads each row by it, on both sides of a block's end; keys handed over whole.
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "data/ElencoPerChiavi.h"
#include "shell/Global.h"

#include <vector>

namespace {

// The list read through its values, as the grids that show it do.
class ElencoDiProva final : public ElencoPerChiavi {
public:
    using ElencoPerChiavi::ElencoPerChiavi;
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

class ElencoPerChiaviTest : public DbTest {
protected:
    // Clients 1..n, each named after its code.
    void clienti(int n)
    {
        glDbOperativo->Execute(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?)"
                                              " INSERT INTO Clienti (CliCodice, CliRagsoc) SELECT i, 'N' || i FROM c"),
                               {n});
    }
    ElencoDiProva elenco{std::vector<QString>{QStringLiteral("CliCodice"), QStringLiteral("CliRagsoc")}};
};

TEST_F(ElencoPerChiaviTest, AnExtractionLongerThanABlockKeepsEveryKeyInItsPlace)
{
    const int n = 70000;
    clienti(n);
    elenco.Estrai(glDbOperativo, QStringLiteral("SELECT rowid FROM Clienti ORDER BY CliCodice DESC"), {},
                  QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM Clienti"), QStringLiteral("rowid"));
    ASSERT_EQ(elenco.rowCount(), n);
    // Row r is client n - r; the rows around the end of the first block included.
    for (int r : {n - 1, 65537, 65536, 65535, 65534, 1, 0}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(elenco.valore(r, 0).toLongLong(), n - r);
        EXPECT_EQ(elenco.valore(r, 1).toString(), QStringLiteral("N%1").arg(n - r));
        EXPECT_EQ(elenco.chiave(r), elenco.valore(r, 0).toLongLong());
    }
    EXPECT_EQ(elenco.chiave(n), 0);
    EXPECT_TRUE(elenco.valore(n, 0).isNull());
    // Again, shorter: nothing of the longer list is left.
    elenco.Estrai(glDbOperativo, QStringLiteral("SELECT rowid FROM Clienti WHERE CliCodice <= 3 ORDER BY CliCodice"), {},
                  QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM Clienti"), QStringLiteral("rowid"));
    ASSERT_EQ(elenco.rowCount(), 3);
    EXPECT_EQ(elenco.valore(2, 1).toString(), QStringLiteral("N3"));
    EXPECT_EQ(elenco.chiave(3), 0);
}

TEST_F(ElencoPerChiaviTest, KeysHandedOverAreListedInTheirOrder)
{
    clienti(5);
    elenco.ImpostaChiavi(glDbOperativo, {4, 2, 5}, QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM Clienti"),
                         QStringLiteral("rowid"));
    ASSERT_EQ(elenco.rowCount(), 3);
    EXPECT_EQ(elenco.valore(0, 1).toString(), QStringLiteral("N4"));
    EXPECT_EQ(elenco.valore(2, 1).toString(), QStringLiteral("N5"));
    EXPECT_EQ(elenco.chiave(1), 2);
    EXPECT_EQ(elenco.chiave(3), 0);
    elenco.Svuota();
    EXPECT_EQ(elenco.rowCount(), 0);
}

} // namespace
