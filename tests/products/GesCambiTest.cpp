// The exchange-rate window over a real rate table: lookup at a date, store, order and export.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "products/GesCambi.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Converts a calendar date to the day number that TabCambi stores in CmbData.
double giorno(int a, int m, int g)
{
    return dao::dayNumber(QDate(a, m, g));
}

class GesCambiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        nazione("USD", "STATI UNITI", "N", 1);
        nazione("GBP", "REGNO UNITO", "N", 2);
        nazione("CHF", "SVIZZERA", "N", 3);
        // Kind "S" with order 0 keeps FRF out of the window, which is why the window shows three
        // rows.
        nazione("FRF", "FRANCIA", "S", 0);  // not kept for rates
        cambio("USD", giorno(2024, 1, 10), 1.1);
        cambio("USD", giorno(2024, 1, 20), 1.2);
        cambio("CHF", giorno(2024, 1, 15), 0.95);
        glCodiceScelto.clear();
        glEsito = 0;
    }
    static void nazione(const QString &c, const QString &d, const QString &tipo, int ordine)
    {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione, TipoNaz, GesCmb) VALUES (?, ?, ?, ?)"),
                               {c, d, tipo, ordine});
    }
    static void cambio(const QString &c, double data, double valore)
    {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCambi (CmbMoneta, CmbData, CmbValore) VALUES (?, ?, ?)"),
                               {c, data, valore});
    }
    // (currency, day, rate) of every stored row in key order.
    static QStringList righe()
    {
        QStringList r;
        auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM TabCambi ORDER BY CmbMoneta, CmbData"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            r << rs->Fields("CmbMoneta").Value().toString() + QLatin1Char(' ') +
                     dao::dateFromDayNumber(rs->Fields("CmbData").Value().toDouble()).toString(QStringLiteral("dd/MM/yyyy")) +
                     QLatin1Char(' ') + QString::number(rs->Fields("CmbValore").Value().toDouble());
        return r;
    }
    // Row numbers start at 1, and 0 means the currency is not listed.
    static int riga(const GesCambi &w, const QString &codice)
    {
        for (int i = 1; i <= w.RigheCambi(); ++i)
            if (w.Cella(i, 1).toString() == codice)
                return i;
        return 0;
    }
    // Carica reads the mode and the date from these globals, so they must be set first.
    void apri(GesCambi &w, quint8 modo, double data)
    {
        glModoCambi = modo;
        glDataCambio = data;
        w.Carica();
        w.show();
        w.activateWindow();
        pump();
    }
    // Types a rate into the row's rate cell key by key and commits it with Enter.
    static void digitaCambio(GesCambi &w, int r, const QString &testo)
    {
        // Model index column 2 is the cell that Cella reads as column 3, the rate.
        w.tdbgCambi->setFocus();
        w.tdbgCambi->setCurrentIndex(w.tdbgCambi->model()->index(r - 1, 2));
        pump();
        for (const QChar ch : testo) {
            // Each key goes to whatever widget has the focus, because the first key may open an
            // editor that takes it. The grid is the fallback when nothing has focus.
            QWidget *dest = QApplication::focusWidget() ? QApplication::focusWidget() : w.tdbgCambi;
            QTest::keyClick(dest, ch.toLatin1());
            pump();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        pump();
    }
};

TEST_F(GesCambiTest, RateAtTheDateIsTheLatestOnOrBeforeIt)
{
    struct Caso {
        double data;
        const char *moneta;
        const char *cambio;
        const char *flag;
        const char *originale;
    };
    // With USD rates on 10 and 20 Jan, the 15th shows 1.1 with flag N. The 20th is an exact hit
    // with flag " ". A date before every row, or a currency without rows, shows "0" and a blank
    // original. CHF on the 14th finds only its row of the 15th, which comes later.
    const Caso casi[] = {
        {giorno(2024, 1, 15), "USD", "1,100000", "N", "1,100000"},  // between two rows: the earlier
        {giorno(2024, 1, 20), "USD", "1,200000", " ", "1,200000"},  // exactly on a row
        {giorno(2024, 1, 25), "USD", "1,200000", "N", "1,200000"},
        {giorno(2024, 1, 5), "USD", "0", "N", " "},                // before every row
        {giorno(2024, 1, 15), "GBP", "0", "N", " "},               // a currency without rows
        {giorno(2024, 1, 14), "CHF", "0", "N", " "},                // the next currency's row is no rate
    };
    for (const Caso &c : casi) {
        GesCambi w;
        apri(w, 3, c.data);
        ASSERT_EQ(w.RigheCambi(), 3);
        const int r = riga(w, QString::fromLatin1(c.moneta));
        ASSERT_GT(r, 0);
        EXPECT_EQ(w.Cella(r, 3).toString(), QString::fromLatin1(c.cambio)) << c.moneta << " " << c.data;
        EXPECT_EQ(w.Cella(r, 4).toString(), QString::fromLatin1(c.flag)) << c.moneta << " " << c.data;
        EXPECT_EQ(w.Cella(r, 6).toString(), QString::fromLatin1(c.originale)) << c.moneta << " " << c.data;
        const QColor colore = w.tdbgCambi->model()->index(r - 1, 0).data(Qt::ForegroundRole).value<QColor>();
        // Rows flagged N are drawn in red and the others in black.
        EXPECT_EQ(colore, QString::fromLatin1(c.flag) == QLatin1String("N") ? QColor(Qt::red) : QColor(Qt::black));
        w.close();
    }
}

TEST_F(GesCambiTest, LookupHandsTheCodeBackAndReadOnlyHidesConfirm)
{
    ScriptedMsgBox box;
    {
        GesCambi w;
        // Set before apri. Opening the window resets it to 0, and the window opens as a read-only
        // lookup.
        glEsito = 1;
        apri(w, 3, giorno(2024, 1, 15));
        EXPECT_EQ(glEsito, 0);
        EXPECT_FALSE(w.CmdRp[1]->isVisible());
        EXPECT_FALSE(w.tdbgCambi->model()->flags(w.tdbgCambi->model()->index(0, 2)) & Qt::ItemIsEditable);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Ricerca valute generiche"));
        EXPECT_FALSE(w.Txt[1]->isEnabled());
        w.tdbgCambi->setFocus();
        // Model row 1 is GBP, the second currency by its GesCmb order.
        w.tdbgCambi->setCurrentIndex(w.tdbgCambi->model()->index(1, 0));
        pump();
        QTest::keyClick(w.tdbgCambi, Qt::Key_Return);
        pump();
        EXPECT_EQ(glCodiceScelto, QStringLiteral("GBP"));
        EXPECT_FALSE(w.isVisible());
    }
    glCodiceScelto.clear();
    {
        GesCambi w;
        apri(w, 3, giorno(2024, 1, 15));
        // With the global left at 0 in the same mode, the confirm button shows.
        EXPECT_TRUE(w.CmdRp[1]->isVisible());
        QTest::mouseClick(w.CmdRp[0], Qt::LeftButton);
        pump();
        EXPECT_EQ(glCodiceScelto, QString());
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesCambiTest, StoreThenReopenAtTheSameDate)
{
    ScriptedMsgBox box;
    const double data = giorno(2024, 1, 15);
    {
        GesCambi w;
        apri(w, 2, data);
        const int usd = riga(w, QStringLiteral("USD"));
        digitaCambio(w, usd, QStringLiteral("1.32"));   // "." typed becomes the locale's ","
        EXPECT_EQ(w.Cella(usd, 3).toString(), QStringLiteral("1,32"));
        // 20,000 equals the rise of 1,32 over 1,1 in percent: (1.32 − 1.1) / 1.1 × 100.
        EXPECT_EQ(w.Cella(usd, 5).toString(), QStringLiteral("20,000"));
        // Typing "-" leaves "0" in CHF's rate cell.
        digitaCambio(w, riga(w, QStringLiteral("CHF")), QStringLiteral("-"));
        EXPECT_EQ(w.Cella(riga(w, QStringLiteral("CHF")), 3).toString(), QStringLiteral("0"));
        QTest::mouseClick(w.CmdRp[1], Qt::LeftButton);
        pump();
        EXPECT_TRUE(w.pgChange());
        w.close();
    }
    // USD gets a row on the date, GBP (0) none; CHF's row of that date is deleted by its 0.
    EXPECT_EQ(righe(), (QStringList{"USD 10/01/2024 1.1", "USD 15/01/2024 1.32", "USD 20/01/2024 1.2"}));
    {
        GesCambi w;
        apri(w, 2, data);
        const int usd = riga(w, QStringLiteral("USD"));
        // The stored rate comes back with six decimals, and a blank flag because it lies exactly
        // on the date.
        EXPECT_EQ(w.Cella(usd, 3).toString(), QStringLiteral("1,320000"));
        EXPECT_EQ(w.Cella(usd, 4).toString(), QStringLiteral(" "));
        // Confirming again edits the same rows; a zero rate deletes the row of the date.
        digitaCambio(w, usd, QStringLiteral("0"));
        QTest::mouseClick(w.CmdRp[1], Qt::LeftButton);
        pump();
        w.close();
    }
    EXPECT_EQ(righe(), (QStringList{"USD 10/01/2024 1.1", "USD 20/01/2024 1.2"}));
    EXPECT_TRUE(box.calls.empty());
}

// A rate means what it shows: typed key by key with thousands dots it is stored as written, and
// shown again and confirmed untouched it stays as stored.
TEST_F(GesCambiTest, RatesAreStoredAsTheyShow)
{
    ScriptedMsgBox box;
    const double data = giorno(2024, 1, 15);
    {
        GesCambi w;
        apri(w, 2, data);
        // With thousands dots, the text stays as typed, and 1.234.567 is stored as 1234567.
        digitaCambio(w, riga(w, QStringLiteral("USD")), QStringLiteral("1.234.567"));
        EXPECT_EQ(w.Cella(riga(w, QStringLiteral("USD")), 3).toString(), QStringLiteral("1.234.567"));
        digitaCambio(w, riga(w, QStringLiteral("GBP")), QStringLiteral("1.936,27"));
        EXPECT_EQ(w.Cella(riga(w, QStringLiteral("GBP")), 3).toString(), QStringLiteral("1.936,27"));
        QTest::mouseClick(w.CmdRp[1], Qt::LeftButton);
        pump();
        w.close();
    }
    const auto usd = [] {
        return glDbOperativo->OpenRecordset(QStringLiteral("SELECT CmbValore FROM TabCambi WHERE CmbMoneta = 'USD'"
                                                           " AND CmbData = ?"),
                                            dao::dbOpenSnapshot, {giorno(2024, 1, 15)})
            ->Fields(0).Value().toDouble();
    };
    EXPECT_DOUBLE_EQ(usd(), 1234567);
    const QStringList attese{"CHF 15/01/2024 0.95", "GBP 15/01/2024 1936.27", "USD 10/01/2024 1.1",
                             "USD 15/01/2024 " + QString::number(1234567.0), "USD 20/01/2024 1.2"};
    EXPECT_EQ(righe(), attese);
    {
        GesCambi w;
        apri(w, 2, data);
        QTest::mouseClick(w.CmdRp[1], Qt::LeftButton);
        pump();
        w.close();
    }
    EXPECT_EQ(righe(), attese);
    EXPECT_DOUBLE_EQ(usd(), 1234567);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesCambiTest, FailedStoreLeavesTheTableUnchangedAndSaysSo)
{
    // With GesCmb 9, ZZZ is listed last.
    nazione("ZZZ", "GUASTA", "N", 9);
    // The temporary trigger aborts any insert for ZZZ, so the store fails partway through. The
    // unchanged table shows that the USD and CHF rows of the same store were rolled back too.
    glDbOperativo->Execute(QStringLiteral(
        "CREATE TEMP TRIGGER guasto BEFORE INSERT ON TabCambi WHEN NEW.CmbMoneta = 'ZZZ' "
        "BEGIN SELECT RAISE(ABORT, 'guasto'); END"));
    const QStringList prima = righe();
    ScriptedMsgBox box;
    GesCambi w;
    apri(w, 2, giorno(2024, 2, 1));
    ASSERT_EQ(w.Cella(w.RigheCambi(), 1).toString(), QStringLiteral("ZZZ"));
    digitaCambio(w, w.RigheCambi(), QStringLiteral("5"));
    QTest::mouseClick(w.CmdRp[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(righe(), prima);
    EXPECT_FALSE(w.pgChange());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("CAMBI NON REGISTRATI")));
    // The workspace is free: a later store commits.
    digitaCambio(w, w.RigheCambi(), QStringLiteral("0"));
    QTest::mouseClick(w.CmdRp[1], Qt::LeftButton);
    pump();
    EXPECT_TRUE(w.pgChange());
    EXPECT_EQ(righe().size(), prima.size() + 2);  // USD and CHF fixed on the date
    w.close();
}

TEST_F(GesCambiTest, ExportFileByteForByte)
{
    QTemporaryDir dir;
    glCartellaTemp = dir.path() + QLatin1Char('/');
    cambio("GBP", giorno(2024, 1, 12), 0);  // not a rate: left out
    // The fixed clock, 5 March 2024 at 14:07, gives the file name EspCambi_2403051407.csv.
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    GesCambi w;
    apri(w, 3, giorno(2024, 1, 15));
    QTest::mouseClick(w.CmdExp, Qt::LeftButton);
    pump();
    QFile f(glCartellaTemp + QStringLiteral("EspCambi_2403051407.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows are grouped by currency, newest date first within each currency, and GBP's zero rate is
    // absent. The rows come from the stored table, not from the window's date.
    EXPECT_EQ(f.readAll(), QByteArray("MONETA;  DATA; CAMBIO;\r\n"
                                      "CHF;15/01/2024;0,95;\r\n"
                                      "USD;20/01/2024;1,2;\r\n"
                                      "USD;10/01/2024;1,1;\r\n"));
    EXPECT_TRUE(box.calls.empty());
    ASSERT_EQ(launcher.requests.size(), 1u);
    w.close();
}

TEST_F(GesCambiTest, ExportWithoutRatesAndUnwritableFolderAreReported)
{
    glDbOperativo->Execute(QStringLiteral("DELETE FROM TabCambi"));
    RecordingLauncher launcher;
    {
        ScriptedMsgBox box;
        GesCambi w;
        apri(w, 3, giorno(2024, 1, 15));
        QTest::mouseClick(w.CmdExp, Qt::LeftButton);
        pump();
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QStringLiteral("Nessun Cambio da esportare"));
        w.close();
    }
    cambio("USD", giorno(2024, 1, 10), 1.1);
    glCartellaTemp = QStringLiteral("/nonexistent-folder/");
    // The message box answers Cancel. The failed write is reported and nothing is handed to the
    // launcher.
    ScriptedMsgBox box(vb::Cancel);
    GesCambi w;
    apri(w, 3, giorno(2024, 1, 15));
    QTest::mouseClick(w.CmdExp, Qt::LeftButton);
    pump();
    EXPECT_FALSE(box.calls.empty());
    EXPECT_TRUE(launcher.requests.empty());
    w.close();
}

TEST_F(GesCambiTest, DroppedRowsStoreTheOrder)
{
    nazione("JPY", "GIAPPONE", "N", 4);
    nazione("SEK", "SVEZIA", "N", 5);
    ScriptedMsgBox box;
    GesCambi w;
    apri(w, 3, giorno(2024, 1, 15));
    auto ordine = [&w] {
        QStringList r;
        for (int i = 1; i <= w.RigheCambi(); ++i)
            r << w.Cella(i, 1).toString();
        return r;
    };
    auto ordineTabella = [] {
        QStringList r;
        auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Codice FROM TabNazioni WHERE GesCmb > 0 ORDER BY GesCmb"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            r << rs->Fields("Codice").Value().toString();
        return r;
    };
    // Ctrl and a released button on the third row, then a press on the first.
    QWidget *vp = w.tdbgCambi->viewport();
    // Starting from USD, GBP, CHF, JPY, SEK, the third row is CHF. Dropping it on the first row
    // gives CHF, USD, GBP, JPY, SEK, and GesCmb is rewritten to match.
    const QPoint terza = w.tdbgCambi->visualRect(w.tdbgCambi->model()->index(2, 0)).center();
    const QPoint prima = w.tdbgCambi->visualRect(w.tdbgCambi->model()->index(0, 0)).center();
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, terza);
    pump();
    EXPECT_TRUE(w.Label2->isVisible());
    QTest::mouseMove(vp, prima);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, prima);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, prima);
    pump();
    EXPECT_FALSE(w.Label2->isVisible());
    EXPECT_EQ(ordine(), (QStringList{"CHF", "USD", "GBP", "JPY", "SEK"}));
    EXPECT_EQ(ordineTabella(), ordine());
    // A drop below the last row moves the row to the last place.
    w.SpostaRiga(1, w.RigheCambi() + 1);
    EXPECT_EQ(ordine(), (QStringList{"USD", "GBP", "JPY", "SEK", "CHF"}));
    EXPECT_EQ(ordineTabella(), ordine());
    // A release without Ctrl only makes the row current.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, terza);
    pump();
    EXPECT_FALSE(w.Label2->isVisible());
    EXPECT_EQ(w.tdbgCambi->currentIndex().row(), 2);
    EXPECT_TRUE(box.calls.empty());
    w.close();
}

TEST_F(GesCambiTest, WrongDateInTheBoxesIsReported)
{
    ScriptedMsgBox box;
    FakeClock clock(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    GesCambi w;
    apri(w, 2, giorno(2024, 1, 15));
    w.Txt[1]->setFocus();
    pump();
    // Two digits fill the day box and move the focus to the month box, and four digits complete
    // the year. The date 29/02/2005 does not exist because 2005 is not a leap year, so one error
    // is shown and the focus returns to the day box.
    for (const char *t : {"2", "9"}) {
        QTest::keyClick(QApplication::focusWidget(), *t);
        pump();
    }
    pump();
    // The day box was full: the month box has the focus.
    EXPECT_EQ(QApplication::focusWidget(), w.Txt[2]);
    for (const char *t : {"0", "2"}) {
        QTest::keyClick(QApplication::focusWidget(), *t);
        pump();
    }
    EXPECT_EQ(QApplication::focusWidget(), w.Txt[3]);
    for (const char *t : {"2", "0", "0", "5"}) {
        QTest::keyClick(QApplication::focusWidget(), *t);
        pump();
    }
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("DATA INDICE ERRATA"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 3"));
    EXPECT_EQ(QApplication::focusWidget(), w.Txt[1]);
    w.close();
}

} // namespace

// The lookup opens at least at the window's least size, so that its list shows several rows.
TEST_F(GesCambiTest, TheLookupOpensAtItsLeastSize)
{
    ScriptedMsgBox box;
    QWidget chiamante;
    chiamante.resize(400, 300);
    chiamante.show();
    GesCambi w(&chiamante);
    glEsito = 1;
    apri(w, 3, giorno(2024, 1, 15));
    // 7900 × 4300 twips converted to pixels. The −1 allows for rounding in the conversion.
    EXPECT_GE(w.frameGeometry().width(), PixelDaTwipsX(7900) - 1);
    EXPECT_GE(w.frameGeometry().height(), PixelDaTwipsY(4300) - 1);
    w.close();
}
