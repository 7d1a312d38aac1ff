// Grid column widths kept in LayOutCol: minimum widths, hidden and fixed columns, the column map,
// and a restore without a saved row.
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/LayoutGriglie.h"
#include "shell/Global.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <cmath>

namespace {

class LayoutGriglieTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        modello.setColumnCount(5);
        vista.setModel(&modello);
        vista.horizontalHeader()->setMinimumSectionSize(1);
    }
    // Twips as the view shows them: whole pixels.
    int mostrati(int tw) { return int(std::lround(std::lround(tw * vista.logicalDpiX() / 1440.0) * 1440.0 / vista.logicalDpiX())); }
    int twips(int colonna) { return int(std::lround(vista.columnWidth(colonna) * 1440.0 / vista.logicalDpiX())); }
    void larghezza(int colonna, int tw) { vista.setColumnWidth(colonna, int(std::lround(tw * vista.logicalDpiX() / 1440.0))); }
    void riga(const QString &chiave, const QVariantList &valori)
    {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO LayOutCol (Griglia, Col000, Col001, Col002, Col003, Col004)"
                                              " VALUES (?, ?, ?, ?, ?, ?)"),
                               QVariantList{chiave} + valori);
    }
    QVariantList salvati(const QString &chiave)
    {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT Col000, Col001, Col002, Col003, Col004 FROM LayOutCol WHERE Griglia = ?"),
            dao::dbOpenSnapshot, {chiave});
        QVariantList v;
        for (int i = 0; i < 5 && !rs->Eof(); ++i)
            v << rs->Fields(i).Value();
        return v;
    }
    QStandardItemModel modello;
    QTableView vista;
};

TEST_F(LayoutGriglieTest, GrigliaSenzaRigaSalvata)
{
    larghezza(0, 1000);
    QString mappa;
    int num = 0;
    CaricaLayoutGriglia(&vista, QStringLiteral("Nessuna"), mappa, num);
    EXPECT_EQ(gmLayoutTrovato, 1);
    EXPECT_EQ(twips(0), mostrati(1000));
    EXPECT_TRUE(mappa.startsWith(QStringLiteral("000001002")));
    CaricaLayoutTDBGrid(&vista, QStringLiteral("Nessuna"));
    EXPECT_EQ(gmLayoutTrovato, 1);
}

TEST_F(LayoutGriglieTest, GrigliaConMappaRipristinaESalva)
{
    for (int i = 0; i < 5; ++i)
        larghezza(i, 510);
    riga(QStringLiteral("Finestra"), {1200, 50, QVariant(), 900, 0});
    QString mappa;
    int num = 0;
    CaricaLayoutGriglia(&vista, QStringLiteral("Finestra"), mappa, num);
    EXPECT_EQ(gmLayoutTrovato, 0);
    EXPECT_EQ((std::vector<int>{twips(0), twips(1), twips(2), twips(3), twips(4)}),
              (std::vector<int>{mostrati(1200), mostrati(80), mostrati(510), mostrati(900), mostrati(80)}));

    // Saving: a hidden column keeps its stored value, a narrow one is stored as 80.
    larghezza(2, 60);
    larghezza(4, 2000);
    vista.setColumnHidden(1, true);
    SalvaLayoutGriglia(&vista, QStringLiteral("Finestra"), mappa, num);
    EXPECT_EQ(salvati(QStringLiteral("Finestra")),
              (QVariantList{mostrati(1200), 50, std::max(80, mostrati(60)), mostrati(900), mostrati(2000)}));

    // A map: grid column 0 takes field 3, column 1 field 0; the others are left alone.
    larghezza(2, 705);
    QString mappa2 = QStringLiteral("003000");
    int num2 = 0;
    CaricaLayoutGriglia(&vista, QStringLiteral("Finestra"), mappa2, num2);
    EXPECT_EQ(num2, 1);
    EXPECT_EQ(twips(0), mostrati(900));
    vista.setColumnHidden(1, false);  // a hidden column takes its width for when it is shown
    EXPECT_EQ(twips(1), mostrati(1200));
    EXPECT_EQ(twips(2), mostrati(705));
}

TEST_F(LayoutGriglieTest, GrigliaKitColonneFisseENascoste)
{
    for (int i = 0; i < 5; ++i)
        larghezza(i, 510);
    vista.setColumnHidden(4, true);
    SalvaLayoutTDBGrid(&vista, QStringLiteral("Kit"));
    const int w = mostrati(510);
    EXPECT_EQ(salvati(QStringLiteral("Kit")), (QVariantList{w, w, w, w, 0}));

    glDbOperativo->Execute(QStringLiteral("UPDATE LayOutCol SET Col000 = 1500, Col001 = 1500, Col002 = 0 WHERE Griglia = 'Kit'"));
    vista.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    CaricaLayoutTDBGrid(&vista, QStringLiteral("Kit"));
    EXPECT_EQ(gmLayoutTrovato, 0);
    EXPECT_EQ(twips(0), mostrati(1500));
    EXPECT_EQ(twips(1), w);  // the user may not size it
    EXPECT_EQ(twips(2), w);  // a stored 0 is not applied
}

} // namespace
