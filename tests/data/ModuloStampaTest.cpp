// Report file of a report key, and the product openers' protocol.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "data/ModuloStampa.h"
#include "shell/Global.h"

namespace {

class ModuloStampaTest : public DbTest {
protected:
    ScriptedMsgBox box;
};

TEST_F(ModuloStampaTest, ChiaveConESenzaRiga)
{
    // With no row for the key, the key plus ".rpt" is returned.
    EXPECT_EQ(LeggiModuloStampa(QStringLiteral("DistXcli")), QStringLiteral("DistXcli.rpt"));
    // The row whose key differs in case from the one asked for is the one returned, so the lookup
    // does not match case.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Moduli (MdKey, MdFile) VALUES ('distxcli', 'Mio.rpt'), ('DistXcli', 'Altro.rpt')"));
    EXPECT_EQ(LeggiModuloStampa(QStringLiteral("DistXcli")), QStringLiteral("Mio.rpt"));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ModuloStampaTest, TabellaMancanteONulla)
{
    // A NULL file name falls back to key plus ".rpt", as does a dropped table. The two calls show
    // two boxes, the second being the OK-only notice.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Moduli (MdKey, MdFile) VALUES ('Nulla', NULL)"));
    EXPECT_EQ(LeggiModuloStampa(QStringLiteral("Nulla")), QStringLiteral("Nulla.rpt"));
    glDbOperativo->Execute(QStringLiteral("DROP TABLE Moduli"));
    EXPECT_EQ(LeggiModuloStampa(QStringLiteral("DistXcli")), QStringLiteral("DistXcli.rpt"));
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[1].text, QStringLiteral("Tabella dei moduli non aggiornata!"));
    EXPECT_EQ(box.calls[1].style, vb::OKOnly);
}

TEST_F(ModuloStampaTest, ApertureProdotto)
{
    glCodiceScelto = QStringLiteral("VECCHIO");
    QString visto;
    // The hook records glCodiceScelto as it stands when the search is shown. The empty value
    // expected there shows RicercaProdotto clears the chosen code before showing the search.
    gmMostraRicProd = [&](int modo, const QString &sql, int chiusi) {
        visto = QStringLiteral("%1|%2|%3|%4").arg(modo).arg(sql).arg(chiusi).arg(glCodiceScelto);
    };
    gmMostraGesProd = [&](const QString &codice) { return codice == QLatin1String("P1") ? -1 : 0; };
    RicercaProdotto(nullptr, QStringLiteral("AB"), 1, -1);
    EXPECT_EQ(visto, QStringLiteral("1|AB|-1|"));
    EXPECT_EQ(GestioneProdotto(nullptr, QStringLiteral("P1")), -1);
    // With both hooks unset, RicercaProdotto still clears the chosen code, and GestioneProdotto
    // returns 0.
    gmMostraRicProd = nullptr;
    gmMostraGesProd = nullptr;
    glCodiceScelto = QStringLiteral("X");
    RicercaProdotto(nullptr, QString(), 0, 0);
    EXPECT_EQ(glCodiceScelto, QString());
    EXPECT_EQ(GestioneProdotto(nullptr, QStringLiteral("P1")), 0);
}

} // namespace
