// The remittance list report ("DistXdit.rpt") of 1k to 1M rows written to a PDF file by the
// report engine, reading its rows from the work table PrtCorpo as the print dispatcher does.
//
// Baseline: a hand-made program doing the same essential work: the same fourteen columns of
// PrtCorpo read by raw SQLite in the same order, the numbers formatted, and the same columns,
// headings, rules and page numbers drawn with QPainter on a QPdfWriter (bench/TabellaPdf.h).
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "output/DatiStampa.h"
#include "output/ReportEngine.h"
#include "schema/Schema.h"

#include "Misura.h"
#include "TabellaPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

// The folder comes from the build as a path with no trailing separator, so the report file is
// appended with a leading slash.
QString reportsDir() { return QString::fromUtf8(misura::CartellaReport()); }

// A work database whose PrtTesta and PrtCorpo hold a remittance list of `righe` movements.
struct Lavoro {
    // Kept by PerRighe until the program ends, so the database file stays on disk across every
    // benchmark of the same row count.
    QTemporaryDir dir;
    QString file;

    explicit Lavoro(int righe)
    {
        file = dir.filePath(QStringLiteral("lavoro.db"));
        QString errore;
        // The schema must exist before the raw inserts below, which write into its PrtTesta and
        // PrtCorpo tables; without them no figure would mean anything, so a failure stops the run.
        if (!Schema::creaDatabase(DbKind::Lavoro, file, &errore)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
            std::abort();
        }
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
        // BEGIN opens one transaction for the header row and every body row, committed only after
        // the loop, instead of one transaction per insert.
        misura::ControllaSqlite(sqlite3_exec(db,
                           "BEGIN; INSERT INTO PrtTesta (TCampo1, TCampo2, TCampo4, TNumero1) VALUES ('01/01/2024',"
                           " '31/12/2024', 'ALFA SPA', 0)",
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO PrtCorpo (CNumero1, CNumero2, CNumero3, CCampo1, CCampo2, CCampo3,"
                                 " CCampo4, CCampo5, CCampo6, CCampo8, CCampo9, CCampo10, CCampo12, CCampo13, CCampo14)"
                                 " VALUES (?, ?, ?, ?, ?, '*FND001', 'POL22', '', '', 'VERSAMENTO', ?, 'BANCA DI ROMA',"
                                 " 'EUR', '+', ' ')",
                                 -1, &s, nullptr),
              db);
        // Each movement is derived from i. For i = 30: CNumero1 100030, CNumero2 1000 + 30 × 37.25
        // = 2117.5, CNumero3 30 % 7 = 2, date "03/07/24", client "CLIENTE NUMERO 30", cheque
        // 5550030. Days stay within 1 to 28, so every month gets a valid date.
        for (int i = 0; i < righe; ++i) {
            sqlite3_bind_int(s, 1, 100000 + i);
            sqlite3_bind_double(s, 2, 1000.0 + i * 37.25);
            sqlite3_bind_double(s, 3, double(i % 7));
            const QByteArray data = QStringLiteral("%1/%2/24")
                                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            const QByteArray cliente = QStringLiteral("CLIENTE NUMERO %1").arg(i).toUtf8();
            const QByteArray assegno = QByteArray::number(5550000 + i);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because these QByteArrays are
            // destroyed at the end of each pass through the loop.
            sqlite3_bind_text(s, 4, data.constData(), int(data.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, cliente.constData(), int(cliente.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 6, assegno.constData(), int(assegno.size()), SQLITE_TRANSIENT);
            misura::ControllaSqlite(sqlite3_step(s), db);
            // The reset lets the same prepared insert run again with the next row's bindings,
            // which overwrite the previous ones.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

Lavoro &lavoro(int righe) { return misura::PerRighe<Lavoro>(righe); }

void BM_ReportPdf(benchmark::State &state)
{
    const int righe = int(state.range(0));
    // Building the data before Memoria starts keeps its creation out of PeakMB.
    lavoro(righe);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const misura::Memoria memoria;
    {
        // The report definition is parsed once, outside the timed loop. Each iteration then reads
        // the rows afresh with LeggiDatiStampa and overwrites the same PDF.
        const ReportEngine engine = ReportEngine::fromFile(reportsDir() + QStringLiteral("/DistXdit.rpt"));
        WorkspacePtr ws = dao::Workspace::Create();
        DatabasePtr db = ws->OpenDatabase(lavoro(righe).file);
        for (auto _ : state)
            engine.toPdf(LeggiDatiStampa(db), pdf);
        // The database is closed before its workspace, and both are closed inside the scope,
        // before Riporta takes its last sample.
        db->Close();
        ws->Close();
    }
    memoria.Riporta(state);
    // FileMB is the size of the PDF left by the last iteration.
    state.counters["FileMB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReportPdf)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_ReportPdfGrezzo(benchmark::State &state)
{
    const int righe = int(state.range(0));
    // As in the engine's benchmark, the data are built before the memory measure starts.
    lavoro(righe);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plain.pdf"));
    // The columns of the report's body band, its headings and its number formats.
    const std::vector<TabellaPdf::Colonna> colonne{
        {0, 14, false},   {14, 14, true},   {31, 45, false},  {77, 32, false},  {110, 10, false},
        {120, 4, false},  {124, 26, true},  {151, 16, true},  {170, 22, false}, {193, 30, false},
        {224, 13, false}, {237, 13, false}, {250, 13, false}, {263, 14, false}};
    const QStringList titoli{"Data", "N.", "Cliente", "Causale", "Val.", "", "Importo", "Spese", "Assegno", "Banca",
                             "Codici prodotto (* = evaso)"};
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(lavoro(righe).file).constData(), &db), db);
        // This uses the default locale set in main. Amounts come out Italian style, so 2117.5
        // becomes "2.117,50".
        const QLocale loc;
        // The cell array is reused for every row and iteration, and each row overwrites all
        // fourteen cells.
        QString celle[14];
        for (auto _ : state) {
            sqlite3_stmt *s = nullptr;
            // The row count is read first, because TabellaPdf takes the total number of rows when
            // it is constructed.
            misura::ControllaSqlite(sqlite3_prepare_v2(db, "SELECT count(*) FROM PrtCorpo", -1, &s, nullptr), db);
            sqlite3_step(s);
            const qint64 n = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
            TabellaPdf tabella(pdf, QStringLiteral("DISTINTA VERSAMENTI"), colonne, titoli, 4, n);
            // The column order is the one the cell loop expects: index 1 is the integer CNumero1,
            // indexes 6 and 7 are the amounts, and the rest are text. Ordering by rowid gives the
            // insertion order.
            misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                     "SELECT CCampo1, CNumero1, CCampo2, CCampo8, CCampo12, CCampo13, CNumero2, CNumero3,"
                                     " CCampo9, CCampo10, CCampo3, CCampo4, CCampo5, CCampo6 FROM PrtCorpo ORDER BY rowid",
                                     -1, &s, nullptr),
                  db);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int c = 0; c < 14; ++c) {
                    // For example, the integer 100030 is shown as "100030", while an amount gets
                    // two decimals in the default locale.
                    if (c == 1)
                        celle[c] = QString::number(sqlite3_column_int64(s, c));
                    else if (c == 6 || c == 7)
                        celle[c] = loc.toString(sqlite3_column_double(s, c), 'f', 2);
                    else
                        celle[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
                }
                tabella.Riga(celle);
            }
            sqlite3_finalize(s);
            // Fine closes the table once the last row is in, once per iteration.
            tabella.Fine();
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
    state.counters["FileMB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReportPdfGrezzo)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform defaults to offscreen unless one is set. A QGuiApplication is enough here,
    // because this program only draws into PDF files.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // The locale is set before any benchmark runs, so every measure formats numbers the same way.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
