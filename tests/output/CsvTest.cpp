// The CSV exports byte for byte, and read back with ";" as the separator.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "output/EsportaCsv.h"
#include "shell/Global.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTableView>

namespace {

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    // A file that cannot be opened yields "<missing>", so the byte comparison fails with a
    // readable value instead of matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A plain ";" reader: quoted cells may hold ";" and doubled quotes.
std::vector<QStringList> csv(const QByteArray &dati)
{
    std::vector<QStringList> righe;
    for (const QByteArray &riga : dati.split('\n')) {
        if (riga.isEmpty())
            continue;
        // Drops the CR of each CRLF line, since the split was made on LF alone.
        const QString t = QString::fromLatin1(riga.endsWith('\r') ? riga.chopped(1) : riga);
        QStringList celle;
        QString cella;
        bool virgolette = false;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (virgolette) {
                // Inside quotes, a doubled quote stands for one literal quote and is consumed as a
                // pair; a single quote closes the quoted part.
                if (c == '"' && i + 1 < t.size() && t[i + 1] == '"')
                    cella += '"', ++i;
                else if (c == '"')
                    virgolette = false;
                else
                    cella += c;
            } else if (c == '"') {
                virgolette = true;
            } else if (c == ';') {
                celle << cella;
                cella.clear();
            } else {
                cella += c;
            }
        }
        // Every cell is terminated by ';', so nothing may be left over, and the final ';' adds no
        // empty cell: "7;;X;" gives {"7", "", "X"}.
        EXPECT_TRUE(cella.isEmpty()) << "every line ends with ';'";
        righe.push_back(celle);
    }
    return righe;
}

class CsvTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glCartellaTemp = db.base();
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        // The first record's date is this day number plus 0.75, that is 18:00 on 5 March; the
        // expected file shows the date alone.
        const double giorno = dao::dayNumber(QDate(2024, 3, 5));
        // A movement with a continuation record; the first carries an afternoon time.
        glDbOperativo->Execute(
            QStringLiteral("INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstImporto, dstCodP0) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {7, "0", giorno + 0.75, QStringLiteral("ROSSI; F.LLI\r\nS.P.A. \"NORD\""), 1234.5, "P1"});
        glDbOperativo->Execute(
            QStringLiteral("INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstImporto, dstCodP0) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {7, "1", QVariant(), QStringLiteral("X"), QVariant(), "P2"});
    }
    // Clears the paths this fixture set in the globals so later tests do not write into this
    // test's folder.
    void TearDown() override
    {
        glCartellaTemp.clear();
        glFileIni.clear();
    }
    // Ordering by dstPrg puts record "0" before its continuation "1"; the selected column order is
    // the column order of the CSV.
    RecordsetPtr query()
    {
        return glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT dstCodice, dstData, dstDitta, dstImporto, dstCodP0, dstPrg FROM Distinte ORDER BY dstPrg"),
            dao::dbOpenSnapshot);
    }

    ScriptedMsgBox box;
    RecordingLauncher lanci;
};

TEST_F(CsvTest, RecordsetExportByteForByte)
{
    RecordsetPtr rs = query();
    // The expected bytes show that ";" inside a cell is written as ":", CR and LF are dropped, and
    // a quote is doubled.
    EsportaRecordset(*rs, QStringLiteral("InterMed"));
    const QString nome = db.base() + QStringLiteral("EXPInterMed.csv");
    // The cell with a quote is enclosed in quotes.
    const QByteArray attesoQuotato = "7;05/03/2024;\"ROSSI: F.LLIS.P.A. \"\"NORD\"\"\";1234,5;P1;0;\r\n"
                                     "7;;X;0;P2;1;\r\n";
    EXPECT_EQ(leggi(nome), attesoQuotato);
    const auto righe = csv(leggi(nome));
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0], (QStringList{"7", "05/03/2024", "ROSSI: F.LLIS.P.A. \"NORD\"", "1234,5", "P1", "0"}));
    EXPECT_EQ(righe[1][3], QStringLiteral("0")); // Null number
    EXPECT_EQ(righe[1][1], QString());           // Null date
    // The export asks the launcher exactly once and shows no message.
    ASSERT_EQ(lanci.requests.size(), 1u);
    EXPECT_TRUE(box.calls.empty());
}

// An English or C desktop writes the same file: dates a spreadsheet reads as dates, decimal commas.
TEST_F(CsvTest, TheDesktopsLanguageChangesNothingInTheFile)
{
    const QByteArray atteso = "7;05/03/2024;\"ROSSI: F.LLIS.P.A. \"\"NORD\"\"\";1234,5;P1;0;\r\n"
                              "7;;X;0;P2;1;\r\n";
    // The C and US English locales in turn must yield the same bytes as the Italian default, which
    // is restored after the loop.
    for (const QLocale &desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(desktop);
        RecordsetPtr rs = query();
        EsportaRecordset(*rs, QStringLiteral("InterMed"));
        EXPECT_EQ(leggi(db.base() + QStringLiteral("EXPInterMed.csv")), atteso) << desktop.name().toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

TEST_F(CsvTest, RemittanceKeyLeavesOnlyProductCodesOnContinuationLines)
{
    RecordsetPtr rs = query();
    EsportaRecordset(*rs, QStringLiteral("GDistinte"));
    // With the GDistinte key, the continuation line keeps only the P2 product code; the CR remains
    // because the split is on LF.
    EXPECT_EQ(leggi(db.base() + QStringLiteral("EXPGDistinte.csv")).split('\n').value(1), QByteArray(";;;;P2;;\r"));
}

TEST_F(CsvTest, BoundGridExportsVisibleColumnsWithCaptions)
{
    RecordsetPtr rs = query();
    QStandardItemModel m(0, 3);
    const char *titoli[] = {"Data", "Ditta; nome", "Importo"};
    const char *campi[] = {"dstData", "dstDitta", "dstImporto"};
    for (int c = 0; c < 3; ++c) {
        m.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(titoli[c]));
        // The field name is stored under kRuoloCampoColonna, so each column finds its recordset
        // field while the caption goes to the header row.
        m.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(campi[c]), kRuoloCampoColonna);
    }
    QTableView g;
    g.setModel(&m);
    g.setColumnHidden(1, true);
    EsportaGrigliaDati(&g, *rs, QStringLiteral("Prova"));
    // The hidden middle column is left out; the second line shows a null date as empty and a null
    // number as 0.
    EXPECT_EQ(leggi(db.base() + QStringLiteral("EXPProva.csv")), QByteArray("Data;Importo;\r\n05/03/2024;1234,5;\r\n;0;\r\n"));
}

TEST_F(CsvTest, ArrayAndShownGridExports)
{
    QStandardItemModel m(0, 2);
    m.setHorizontalHeaderLabels({"A;1", "B"});
    QTableView g;
    g.setModel(&m);
    const std::vector<std::vector<QVariant>> matrice = {
        {}, {QVariant(), QString::fromUtf8("x;y\r\nz\u00e8\u20ac"), 2.5}};
    EsportaGriglia(&g, matrice, QStringLiteral("GesCambi"));
    // The matrix's first, empty row and each row's first element are not written, so cells start
    // at index 1; the text is written one byte per character.
    EXPECT_EQ(leggi(db.base() + QStringLiteral("EXPGesCambi.csv")), QByteArray("A:1;B;\r\nx:yz\xe8\x80;2,5;\r\n"));

    m.appendRow({new QStandardItem("uno"), new QStandardItem("due")});
    // A column of zero width and hidden is left out of the shown-grid export, along with its
    // header.
    g.setColumnWidth(1, 0);
    g.setColumnHidden(1, true);
    EsportaSituazione(&g, QStringLiteral("ChkCli"));
    EXPECT_EQ(leggi(db.base() + QStringLiteral("EXPChkCli.csv")), QByteArray("A:1;\r\nuno;\r\n"));
}

TEST_F(CsvTest, EmptySourcesShowTheMessageAndWriteNothing)
{
    glDbOperativo->Execute(QStringLiteral("DELETE FROM Distinte"));
    RecordsetPtr rs = query();
    EsportaRecordset(*rs, QStringLiteral("Vuoto"));
    QStandardItemModel m(1, 1);
    QTableView g;
    // One empty row, an empty recordset and a matrix holding only an empty row all count as
    // nothing to export: three messages, no file and no launch.
    g.setModel(&m);
    EsportaSituazione(&g, QStringLiteral("Vuoto"));
    EsportaGriglia(&g, {{}}, QStringLiteral("Vuoto"));
    ASSERT_EQ(box.calls.size(), 3u);
    for (const auto &c : box.calls)
        EXPECT_EQ(c.text, QStringLiteral("NESSUN DATO DA ESPORTARE"));
    EXPECT_FALSE(QFile::exists(db.base() + QStringLiteral("EXPVuoto.csv")));
    EXPECT_TRUE(lanci.requests.empty());
}

} // namespace
