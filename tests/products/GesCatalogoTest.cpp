// The catalogue sheet over whatever fields Catalogo has.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "products/GesCatalogo.h"
#include "shell/CasellaLimitata.h"
#include "shell/Global.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Each test gets the fixture's database, adds five value columns to Catalogo and a TabProdotti row
// for IT0001, so the sheet has five lines and its header can show the code with its description.
class GesCatalogoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        // The fields beyond the key come from the family's shared database: any will do.
        for (const char *colonna : {"Gestore TEXT(10)", "Note LONGTEXT", "Lancio DATETIME", "Rating INTEGER", "Rendimento DOUBLE"})
            glDbOperativo->Execute(QStringLiteral("ALTER TABLE Catalogo ADD COLUMN ") + QLatin1String(colonna));
        // This product row gives the header its text: 'IT0001  -  FONDO UNO' in the first test
        // comes from here.
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione) VALUES ('IT0001', 'FONDO UNO')"));
    }
    // Returns nullptr when Carica fails, before anything is shown; otherwise the sheet is shown,
    // made active and events pumped, so the key and mouse events that follow reach it.
    std::unique_ptr<GesCatalogo> apri(const QString &codice)
    {
        auto w = std::make_unique<GesCatalogo>();
        w->plCodice = codice;
        w->plSuff = QStringLiteral("_GP");
        if (!w->Carica())
            return nullptr;

        w->show();
        w->activateWindow();
        pump();
        return w;
    }
    // Line `riga` (from 1) made current, `testo` typed over its value, Enter.
    static void scrivi(GesCatalogo &w, int riga, const QString &testo, bool invio = true)
    {
        clicCella(w, riga);
        tastiera::tasti(testo);
        if (invio)
            tastiera::tasto(Qt::Key_Return);
    }
    static void clicCella(GesCatalogo &w, int riga)
    {
        const QRect r = w.MSFlexGrid1->visualItemRect(w.MSFlexGrid1->item(riga - 1, 1));
        QTest::mouseClick(w.MSFlexGrid1->viewport(), Qt::LeftButton, {}, r.center());
        pump();
    }
    // Joins every field of the Catalogo row for codice with '|', in table column order; no row
    // gives an empty string, so "nothing stored" differs from a row of nulls, which reads as empty
    // fields between bars.
    static QString riga(const QString &codice)
    {
        auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Catalogo WHERE Codice = ?"), dao::dbOpenSnapshot, {codice});
        if (rs->Eof())
            return {};
        QStringList v;
        for (int i = 0; i < rs->FieldCount(); ++i)
            v << rs->Fields(i).Value().toString();
        return v.join(QLatin1Char('|'));
    }
};

TEST_F(GesCatalogoTest, NewRowStoresBlanksAndZerosAndTheValueLeftInTheBox)
{
    ScriptedMsgBox box;
    auto w = apri(QStringLiteral("IT0001"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dettagli prodotto:  IT0001"));
    EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("IT0001  -  FONDO UNO"));
    // One line per column added in SetUp; Codice, the key, is shown in the header and not as a
    // line.
    ASSERT_EQ(w->MSFlexGrid1->rowCount(), 5);
    EXPECT_EQ(w->MSFlexGrid1->item(2, 0)->text(), QStringLiteral("Lancio"));
    // Text in capitals up to its size; a date takes digits and "/"; an integer digits only.
    scrivi(*w, 1, QStringLiteral("gestore lungo"));
    // "gestore lungo" is capitalised and cut to the ten characters of TEXT(10), which gives
    // "GESTORE LU".
    EXPECT_EQ(w->MSFlexGrid1->item(0, 1)->text(), QStringLiteral("GESTORE LU"));
    // The letter is refused, so the box holds 15/03/2021.
    scrivi(*w, 3, QStringLiteral("1a5/03/2021"));
    // Only the 7 stays; the x is refused.
    scrivi(*w, 4, QStringLiteral("7x"));
    // The last value is still in the box when "&CONFERMA" is pressed.
    scrivi(*w, 5, QStringLiteral("2.5"), false);
    tastiera::clic(w->Command1[0]);
    EXPECT_FALSE(w->isVisible());
    // In column order: the untouched Note is stored as a single blank, Lancio as the date's
    // numeric value 44270, Rating 7, and 2.5 from the box never closed with Enter.
    EXPECT_EQ(riga(QStringLiteral("IT0001")), QStringLiteral("IT0001|GESTORE LU| |44270|7|2.5"));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesCatalogoTest, ImpossibleDateNamesTheLineAndStoresNothing)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Catalogo (Codice, Gestore, Rating) VALUES ('IT0001', 'ALFA', 3)"));
    ScriptedMsgBox box;
    auto w = apri(QStringLiteral("IT0001"));
    ASSERT_TRUE(w);
    // The null Note is shown as one blank.
    EXPECT_EQ(w->MSFlexGrid1->item(1, 1)->text(), QStringLiteral(" "));
    scrivi(*w, 1, QStringLiteral("BETA"));
    // 31 February cannot exist.
    scrivi(*w, 3, QStringLiteral("31/02/2021"));
    tastiera::clic(w->Command1[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.contains(QStringLiteral("Lancio")));
    EXPECT_TRUE(w->isVisible());
    // The nulls read back as empty text between the bars.
    EXPECT_EQ(riga(QStringLiteral("IT0001")), QStringLiteral("IT0001|ALFA|||3|"));
    // Ctrl+R puts back the value the box had when it was placed.
    clicCella(*w, 3);
    tastiera::tasti(QStringLiteral("01"));
    tastiera::tasto(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("31/02/2021"));
}

TEST_F(GesCatalogoTest, OnlyWebAddressesOpenOnADoubleClick)
{
    // Sito becomes the sixth column, so its line is grid row 5.
    glDbOperativo->Execute(QStringLiteral("ALTER TABLE Catalogo ADD COLUMN Sito TEXT(60)"));
    ScriptedMsgBox box;
    RecordingLauncher lanci;
    const struct {
        QString valore;
        bool apre;
    } casi[] = {{"HTTP://EXAMPLE.COM/FONDO", true}, {"https://example.com", true}, {"file:///etc/passwd", false},
                {"HTTPX://EXAMPLE.COM", false}, {"WWW.EXAMPLE.COM", false}};
    // Each case starts from a single Catalogo row that holds only Sito, and opens a fresh sheet.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.valore.toStdString());
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Catalogo"));
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Catalogo (Codice, Sito) VALUES ('IT0001', ?)"), {c.valore});
        auto w = apri(QStringLiteral("IT0001"));
        ASSERT_TRUE(w);
        // Cleared after opening so that only the double click is counted.
        lanci.requests.clear();
        const QRect r = w->MSFlexGrid1->visualItemRect(w->MSFlexGrid1->item(5, 1));
        w->MSFlexGrid1->setCurrentCell(5, 1);
        pump();
        QTest::mouseDClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, r.center());
        pump();
        // A launch happens only for an http or https prefix in any letter case; file, httpx and a
        // bare www address launch nothing.
        ASSERT_EQ(lanci.requests.size(), c.apre ? 1u : 0u);
        // The launched program is the stored text, compared without regard to case.
        if (c.apre)
            EXPECT_EQ(lanci.requests[0].program.toLower(), c.valore.toLower());
    }
}

TEST_F(GesCatalogoTest, MissingTableGivesTheRetryBoxAndNoSheet)
{
    glDbOperativo->DeleteTableDef(QStringLiteral("Catalogo"));
    ScriptedMsgBox box;
    // The first box is answered Retry, which tries again and fails again; the second is answered
    // Cancel, after which Carica fails and apri gives nullptr.
    box.answer(vb::Retry).answer(vb::Cancel);
    EXPECT_EQ(apri(QStringLiteral("IT0001")), nullptr);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ERRORE APERTURA TABELLA"));
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'CATALOGO'")));
}

} // namespace
