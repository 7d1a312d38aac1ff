/*
 * Tests the report engine from text definition to output: ReportDefinition::parse reads sections
 * and band lines, ReportLayout lays data records out into pages of drawing operations, and
 * ReportEngine writes those pages to a PDF or shows them in a preview dialog. Layouts are checked
 * through the text operations of each page, and PDFs through the text pdftotext extracts. Most
 * tests share kGrouped, a list grouped by company with carried and grand totals. RowsOneByOne and
 * RowsThatFail feed body rows one at a time to test streaming and a read that fails midway.
 */
#include "output/ReportEngine.h"
#include "output/ReportFormat.h"
#include "output/ReportLayout.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the non-empty text operations of one page in the order they were laid out; the page
// must exist.
QStringList pageTexts(const ReportDocument &doc, int page)
{
    QStringList out;
    for (const ReportOp &op : doc.pages[size_t(page)])
        if (op.kind == ReportOp::Kind::Text && !op.text.isEmpty())
            out << op.text;
    return out;
}

// Runs pdftotext with -layout, writing to standard output, and waits up to 30 s; if the tool is
// missing or fails, the text is empty and the callers' contains checks fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a body record with the three fields kGrouped uses: company to group by, client, and the
// amount it sums.
ReportRecord row(const QString &company, const QString &client, double amount)
{
    return ReportRecord{{"CCampo1", company}, {"CCampo2", client}, {"CNumero2", amount}};
}

// A remittance-like list grouped by company, with carried totals in the page bands.
const char *kGrouped = R"(
[report]
page = A4 portrait
margins = 10 10 10 10
font = DejaVu Sans, 9
font big = DejaVu Sans, 12, bold

[title]
text 0 0 190 "ELENCO VERSAMENTI" font=big align=center
field 0 7 60 TCampo1
height = 14

[pageheader]
text 0 0 40 "Riporto"
sum 40 0 40 CNumero2 format="#,##0.00" align=right
height = 6

[groupheader CCampo1]
field 0 0 80 CCampo1 font=big
height = 7

[body]
field 10 0 60 CCampo2
field 80 0 40 CNumero2 format="#,##0.00" align=right
height = 5

[groupfooter CCampo1]
text 10 0 60 "Totale ditta"
sum 80 0 40 CNumero2 format="#,##0.00" align=right
line 80 5 120 5 width=0.3
height = 6

[summary]
text 10 0 60 "TOTALE GENERALE"
sum 80 0 40 CNumero2 format="#,##0.00" align=right

[pagefooter]
page 150 0 40 "Pagina %1 di %2" align=right
height = 6
)";

TEST(ReportDefinition, ErrorsNameTheLine)
{
    struct Case { const char *text; int line; const char *says; };
    const Case cases[] = {
        {"[report]\npage = A4 portrait\n[corpo]\n", 3, "sezione sconosciuta"},
        {"[body]\nheight = 5\nfield 0 x 10 CCampo1\n", 3, "numero non valido"},
        {"[body]\ntext 0 0 10 \"aperto\n", 2, "virgolette"},
        {"[body]\nfield 0 0 10 CCampo1 font=grande\n", 2, "carattere \"grande\""},
        {"# nota\nfield 0 0 10 CCampo1\n", 2, "fuori"},
        {"[body]\nfield 0 0 10\n", 2, "argomenti"},
        {"[body]\nfield 0 0 10 CNumero1 format=\"#,##0.00 EUR\"\n", 2, "formato"},
        {"[report]\nlabels = 3 70 35\n[groupheader CCampo1]\n", 2, "etichette"},
        {"[body]\nwhen = footer and header\n", 2, "condizione"},
    };
    for (const Case &c : cases) {
        try {
            ReportDefinition::parse(QString::fromUtf8(c.text), QStringLiteral("Prova.rpt"));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ReportError &e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            // The message names the file passed to parse as well as the line.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Prova.rpt, riga %1").arg(c.line))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
        }
    }
}

TEST(ReportFormat, ItalianNumbersAndDates)
{
    struct Case { QVariant value; const char *format; const char *expected; };
    // Dots group thousands and a comma marks decimals, so 1234567.5 with "#,##0.00" gives
    // "1.234.567,50". A string already in that form is reformatted, text that is no number passes
    // through, a null value gives nothing, and an empty format prints the bare number.
    const Case cases[] = {
        {1234567.5, "#,##0.00", "1.234.567,50"},
        {1234567.5, "#,###,###,##0", "1.234.568"},
        {-2.5, "#0", "-3"},           // halves away from zero
        {0.125, "#0.00", "0,13"},
        {-0.004, "#,##0.00", "0,00"}, // never "-0,00"
        {QStringLiteral("1.234,5"), "#,##0.00", "1.234,50"},
        {QStringLiteral("n/d"), "#0.00", "n/d"},
        {QVariant(), "#,##0.00", ""},
        {36526, "dd/mm/yyyy", "01/01/2000"},
        {QDate(2002, 1, 31), "dd/mm/yy", "31/01/02"},
        {QStringLiteral("05/06/07"), "dd/mm/yyyy", "05/06/07"},
        {12345.0, "", "12345"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportFormat(QString::fromUtf8(c.format)).apply(c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value.toString().toStdString();
}

TEST(ReportEngine, PdfHoldsHeaderBodyGroupAndGrandTotals)
{
    ReportData data;
    data.header.push_back(ReportRecord{{"TCampo1", "Dal 01/01/2024"}});
    // The two ALFA rows give the company total 1234.5 + 100 = 1.334,50; adding BETA's 2000000.25
    // gives the grand total 2.001.334,75.
    data.body = {row("ALFA SPA", "ROSSI MARIO", 1234.5), row("ALFA SPA", "BIANCHI ANNA", 100),
                 row("BETA SRL", "VERDI LUCA", 2000000.25)};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ReportEngine(ReportDefinition::parse(QString::fromUtf8(kGrouped))).toPdf(data, pdf, QStringLiteral("Prova"));
    const QString text = pdfText(pdf);
    for (const char *expected : {"ELENCO VERSAMENTI", "Dal 01/01/2024", "ALFA SPA", "ROSSI MARIO", "1.234,50",
                                 "Totale ditta", "1.334,50", "2.000.000,25", "TOTALE GENERALE", "2.001.334,75",
                                 "Pagina 1 di 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST(ReportEngine, LongBodyRepeatsPageHeaderAndCarriesTotals)
{
    ReportData data;
    // 150 rows of 1.0 in one company, enough for three pages.
    for (int i = 1; i <= 150; ++i)
        data.body.push_back(row(QStringLiteral("ALFA"), QStringLiteral("CLIENTE %1").arg(i), 1.0));
    const ReportDocument doc = ReportEngine(ReportDefinition::parse(QString::fromUtf8(kGrouped))).layout(data);
    ASSERT_EQ(doc.pages.size(), 3u);
    // Because each row is worth 1, rowsSeen equals the carried total each page must show; page 1
    // carries 0,00.
    int rowsSeen = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList t = pageTexts(doc, p);
        EXPECT_EQ(t.count(QStringLiteral("Riporto")), 1) << p;
        // The carried total names the rows printed on the earlier pages.
        EXPECT_EQ(t.at(t.indexOf(QStringLiteral("Riporto")) + 1), QStringLiteral("%1,00").arg(rowsSeen)) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("Pagina %1 di 3").arg(p + 1)));
        rowsSeen += int(t.filter(QStringLiteral("CLIENTE ")).size());
    }
    EXPECT_EQ(rowsSeen, 150);
    // The grand total is on the last page; no operation may start below 297 − 10 bottom margin − 6
    // page footer = 281 mm.
    const QStringList last = pageTexts(doc, 2);
    EXPECT_EQ(last.at(last.indexOf(QStringLiteral("TOTALE GENERALE")) + 1), QStringLiteral("150,00"));
    // Nothing is drawn into the bottom margin or over the page footer.
    for (const auto &page : doc.pages)
        for (const ReportOp &op : page)
            EXPECT_LE(op.rect.top(), 297.0 - 10 - 6 + 1e-6);
}

// Rows handed out one at a time, each pass from the first. A row is written over as soon as the
// source's contract allows, so a layout that kept one longer would print another row's fields.
class RowsOneByOne : public ReportRows
{
public:
    explicit RowsOneByOne(std::vector<ReportRecord> rows) : m_rows(std::move(rows)) {}
    void rewind() override
    {
        // Starts again from the first row; passes counts how often the layout read the rows.
        m_next = 0;
        ++passes;
    }
    const ReportRecord *next() override
    {
        // The two buffers are used in turn: a record returned by one call stays readable through
        // the next call and is overwritten by the one after.
        ReportRecord &r = m_buffer[m_turn];
        m_turn = 1 - m_turn;
        // Past the last row the buffer is filled with STALE values and nullptr is returned, so a
        // pointer still held to that buffer shows STALE.
        r = m_next < m_rows.size() ? m_rows[m_next++] : ReportRecord{{"CCampo1", "STALE"}, {"CCampo2", "STALE"}};
        return r.value(QStringLiteral("CCampo2")) == QStringLiteral("STALE") ? nullptr : &r;
    }
    int passes = 0;

private:
    std::vector<ReportRecord> m_rows;
    ReportRecord m_buffer[2];
    int m_turn = 0;
    size_t m_next = 0;
};

TEST(ReportEngine, PagesStreamedOneAtATimeMatchTheWholeDocument)
{
    // Groups that break across pages, carried totals and "Pagina n di m" on every page.
    ReportData whole;
    whole.header.push_back(ReportRecord{{"TCampo1", "Dal 01/01/2024"}});
    // i / 40 gives DITTA 0 for rows 1–39 and a new company every 40 rows after that, so groups
    // break across pages; amounts are i × 0.5.
    for (int i = 1; i <= 230; ++i)
        whole.body.push_back(row(QStringLiteral("DITTA %1").arg(i / 40), QStringLiteral("CLIENTE %1").arg(i), i * 0.5));
    const ReportDefinition def = ReportDefinition::parse(QString::fromUtf8(kGrouped));
    // The whole-data layout is the reference that the streamed pages must match text for text.
    const ReportDocument expected = ReportLayout::run(def, whole);
    ASSERT_GE(expected.pages.size(), 5u);

    ReportData streamed;
    streamed.header = whole.header;
    auto rows = std::make_shared<RowsOneByOne>(whole.body);
    streamed.rows = rows;
    std::vector<QStringList> pages;
    // The sink gets each page's operations with its index, which must run 0, 1, 2 in order;
    // returning true asks for the next page.
    const int n = ReportLayout::stream(def, streamed, [&](std::vector<ReportOp> &ops, int index) {
        EXPECT_EQ(index, int(pages.size()));
        QStringList texts;
        for (const ReportOp &op : ops)
            if (op.kind == ReportOp::Kind::Text && !op.text.isEmpty())
                texts << op.text;
        pages.push_back(texts);
        return true;
    });
    EXPECT_EQ(rows->passes, 2);  // one to count the pages, one to lay them out
    ASSERT_EQ(n, int(expected.pages.size()));
    ASSERT_EQ(pages.size(), expected.pages.size());
    for (size_t p = 0; p < pages.size(); ++p)
        EXPECT_EQ(pages[p], pageTexts(expected, int(p))) << p;

    // A sink that gives up stops the layout; the same engine prints the rows to a PDF file.
    int handed = 0;
    // ++handed < 2 is true for the first page and false for the second, so exactly two pages are
    // handed out before the layout stops.
    ReportLayout::stream(def, streamed, [&](std::vector<ReportOp> &, int) { return ++handed < 2; });
    EXPECT_EQ(handed, 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    // The same rows object serves again because each pass rewinds it; the PDF must hold the last
    // row and the full page count.
    ReportEngine(def).toPdf(streamed, pdf);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("CLIENTE 230")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %1").arg(n)));
}

TEST(ReportEngine, LabelsFillColumnsThenRows)
{
    // Three labels across, each 70 wide and 37 high; a field at y 4 lands at 9 because of the 5
    // offset at the top.
    const QString def = QStringLiteral("[report]\nlabels = 3 70 37\nmargins = 0 5 0 5\n"
                                       "[body]\nfield 5 4 60 CliRagsoc\nfield 5 9 60 CliIndirizzo\n");
    ReportData data;
    for (int i = 1; i <= 25; ++i)
        data.body.push_back(ReportRecord{{"CliRagsoc", QStringLiteral("CLIENTE %1").arg(i)}, {"CliIndirizzo", "VIA ROMA"}});
    const ReportDocument doc = ReportEngine(ReportDefinition::parse(def)).layout(data);
    ASSERT_EQ(doc.pages.size(), 2u); // 7 rows of 3 on a page: 21 labels
    auto where = [&](int page, const QString &name) {
        for (const ReportOp &op : doc.pages[size_t(page)])
            if (op.text == name)
                return op.rect.topLeft();
        return QPointF(-1, -1);
    };
    // Labels fill across first: label 3 sits at 2 × 70 + 5 = 145, label 4 starts the second row at
    // 9 + 37 = 46, label 21 ends row seven at 9 + 6 × 37, and label 22 opens page two.
    EXPECT_EQ(where(0, "CLIENTE 1"), QPointF(5, 9));
    EXPECT_EQ(where(0, "CLIENTE 3"), QPointF(145, 9));
    EXPECT_EQ(where(0, "CLIENTE 4"), QPointF(5, 46));
    EXPECT_EQ(where(0, "CLIENTE 21"), QPointF(145, 9 + 6 * 37));
    EXPECT_EQ(where(1, "CLIENTE 22"), QPointF(5, 9));
}

TEST(ReportEngine, ConditionalBandsChooseTheLayout)
{
    // "footer" holds when the data has footer records; a body condition tests a field of the row,
    // so each row takes the band whose condition it meets.
    const QString def = QStringLiteral(
        "[pageheader]\nwhen = footer\ntext 0 0 50 \"REGISTRO\"\n"
        "[pageheader]\nwhen = no footer\ntext 0 0 50 \"DISTINTA\"\n"
        "[body]\nwhen = CCampo14 <> X\nfield 0 0 50 CCampo2\n"
        "[body]\nwhen = CCampo14 = X\ntext 0 0 50 \"giro\"\n"
        "[summary]\nwhen = footer\nfield 0 0 50 PCampo1\n");
    const ReportEngine engine(ReportDefinition::parse(def));
    ReportData data;
    // A CCampo14 of " " differs from X, so the first row prints its client and the second prints
    // "giro"; with no footer records the DISTINTA header is used and the summary is left out.
    data.body = {ReportRecord{{"CCampo2", "ROSSI"}, {"CCampo14", " "}}, ReportRecord{{"CCampo2", ""}, {"CCampo14", "X"}}};
    EXPECT_EQ(pageTexts(engine.layout(data), 0), QStringList({"DISTINTA", "ROSSI", "giro"}));
    // One footer record switches the header to REGISTRO and brings in the summary with PCampo1.
    data.footer.push_back(ReportRecord{{"PCampo1", "1.000"}});
    EXPECT_EQ(pageTexts(engine.layout(data), 0), QStringList({"REGISTRO", "ROSSI", "giro", "1.000"}));
}

TEST(ReportEngine, UnwritablePdfIsAnError)
{
    const ReportEngine engine(ReportDefinition::parse(QString::fromUtf8(kGrouped)));
    // A target in a folder that does not exist must throw ReportError.
    EXPECT_THROW(engine.toPdf(ReportData(), QStringLiteral("/nonexistent-folder/x.pdf")), ReportError);
}

// Body rows whose read fails partway through the pages (a work table that cannot be read).
class RowsThatFail : public RowsOneByOne
{
public:
    using RowsOneByOne::RowsOneByOne;
    const ReportRecord *next() override
    {
        // Reads fail only on the second pass, after 120 rows, so the counting pass succeeds and
        // the layout fails with pages under way; the && keeps m_read at 0 during the first pass.
        if (passes == 2 && ++m_read > 120)
            throw ReportError(QStringLiteral("TABELLA PrtCorpo NON LEGGIBILE"));
        return RowsOneByOne::next();
    }

private:
    int m_read = 0;
};

// A report that stops midway leaves the PDF printed before under its name as it was, and nothing
// of its own beside it.
TEST(ReportEngine, APrintThatFailsMidwayKeepsTheEarlierPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("DistXdit.pdf"));
    const QByteArray precedente = "%PDF-1.4 la distinta di ieri";
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(precedente);
    }
    ReportData data;
    std::vector<ReportRecord> body;
    for (int i = 1; i <= 230; ++i)
        body.push_back(row(QStringLiteral("DITTA %1").arg(i / 40), QStringLiteral("CLIENTE %1").arg(i), i));
    data.rows = std::make_shared<RowsThatFail>(body);
    const ReportEngine engine(ReportDefinition::parse(QString::fromUtf8(kGrouped)));
    EXPECT_THROW(engine.toPdf(data, pdf), ReportError);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), precedente);
    // Counting hidden files too, the folder holds only the earlier PDF, so nothing partly written
    // was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DistXdit.pdf")});
}

TEST(ReportEngine, PreviewStaysOnTheScreenAndOffersItsPdfFile)
{
    const ReportEngine engine(ReportDefinition::parse(QString::fromUtf8(kGrouped)));
    const QString pdf = QStringLiteral("/tmp/quorvan-pdf/DistXdit.pdf");
    // A place asked for that the screen cannot hold, at the zoom asked for.
    QDialog *anteprima = engine.preview(ReportData(), QStringLiteral("Modulo:  'DistXdit'"), nullptr,
                                        QRect(0, 0, 9000, 9000), 150,
                                        StampanteDiPartenza{QStringLiteral("DistXdit"), pdf, QString(), true});
    // The 9000 × 9000 place asked for is brought within the primary screen's available area.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(anteprima->geometry()));
    EXPECT_EQ(anteprima->windowTitle(), "Modulo:  'DistXdit'");
    // The print dialog starts from the printer given: its PDF file and the report's name for the job.
    auto *qt = qobject_cast<QPrintPreviewDialog *>(anteprima);
    ASSERT_NE(qt, nullptr);
    const auto *pagine = qt->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(pagine, nullptr);
    // Zoom 150 becomes a custom zoom factor of 1.5.
    EXPECT_EQ(pagine->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(pagine->zoomFactor(), 1.5);
    // The dialog's printer writes a PDF to the given path and names the job after the report.
    EXPECT_EQ(qt->printer()->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(qt->printer()->outputFileName(), pdf);
    EXPECT_EQ(qt->printer()->docName(), "DistXdit");
    anteprima->close();
}

TEST(ShippedReports, RemittanceListsRenderBothVariants)
{
    ReportData data;
    // One header record feeds both shipped lists; the two body rows differ in CCampo14, " "
    // against "X".
    data.header.push_back(ReportRecord{{"TCampo1", "01/01/2024"}, {"TCampo2", "31/12/2024"}, {"TCampo4", "ALFA SPA"},
                                       {"TCampo9", "123"}, {"TCampo10", "ROSSI MARIO"}, {"TNumero1", 70.0}});
    data.body = {ReportRecord{{"CNumero1", 15}, {"CNumero2", 100.0}, {"CNumero3", 2.0}, {"CCampo1", "05/02/24"},
                              {"CCampo2", "ROSSI MARIO"}, {"CCampo3", "*ABC"}, {"CCampo8", "VERSAMENTO"},
                              {"CCampo12", "EUR"}, {"CCampo13", "+"}, {"CCampo14", " "}},
                 ReportRecord{{"CNumero1", 0}, {"CNumero2", 0.0}, {"CCampo3", "DEF"}, {"CCampo14", "X"}}};
    QTemporaryDir dir;
    for (const char *key : {"DistXcli", "DistXdit"}) {
        const QString pdf = dir.filePath(QString::fromUtf8(key) + ".pdf");
        // QUORVAN_REPORTS_DIR is pasted into the string literal as the folder of shipped .rpt
        // files; each list must print the amount, the code and the header total.
        ReportEngine::fromFile(QStringLiteral(QUORVAN_REPORTS_DIR "/%1.rpt").arg(key)).toPdf(data, pdf);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains("100,00") && text.contains("*ABC") && text.contains("70,00")) << key << text.toStdString();
    }
    // The register variant of DistXdit: footer totals in lire and euro.
    data.body = {ReportRecord{{"CNumero3", 1}, {"CNumero1", 15}, {"CCampo1", "05/02/01"}, {"CCampo2", "ROSSI MARIO"},
                              {"CCampo3", "ABC"}, {"CCampo5", "VERSAMENTO"}, {"CCampo6", "LIT"}, {"CCampo7", "+"},
                              {"CCampo11", "1.000.000"}, {"CCampo12", ""}, {"CNumero2", 1000000.0}, {"CCampo8", "0"}}};
    // Footer records switch DistXdit to its register variant, whose footer totals show lire and
    // euro.
    data.footer.push_back(ReportRecord{{"PCampo1", "1.000.000"}, {"PCampo2", "516,46"}, {"Pnumero3", 1000000.0},
                                       {"Pnumero6", 516.46}, {"PCampo19", ""}, {"PCampo20", ""}});
    const QString pdf = dir.filePath(QStringLiteral("reg.pdf"));
    ReportEngine::fromFile(QStringLiteral(QUORVAN_REPORTS_DIR "/DistXdit.rpt")).toPdf(data, pdf);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("1.000.000") && text.contains("516,46")) << text.toStdString();
    // The row says which currency its amounts were printed in, not the currency it was entered in.
    EXPECT_TRUE(text.contains("Lire") && !text.contains("LIT")) << text.toStdString();
}

} // namespace
