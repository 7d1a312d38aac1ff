// The remittance management list: extracting 100,000 movements of 10,000 clients until the grid
// has painted its first screen, against the list query alone stepped to its last row by a raw
// SQLite program on the same file. The list reads whole only the rows it shows.
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/GesDist.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// Row counts the fixture writes and that both the grid check and the raw count expect: 100,000
// movements spread over 10,000 clients, ten movements per client.
constexpr int kMovimenti = 100000;
constexpr int kClienti = 10000;

// Uses the list's joins, filter and order; the inner joins keep every movement only because each
// one names an existing client and one of the two causes the fixture writes.
const char *const kQuery =
    "SELECT Distinte.*, CliRagsoc, Descrizione, Segno FROM (Clienti INNER JOIN Distinte ON Clienti.CliCodice ="
    " Distinte.dstCliente) INNER JOIN DistCausali ON Distinte.dstCausale = DistCausali.Codice"
    " WHERE dstData BETWEEN 0 AND 99999 ORDER BY dstData, dstCodice, dstPrg";

// Aborts the whole run on any result other than OK, DONE or ROW, so a failed setup or query never
// shows up as a fast timing.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Builds the operational database once, in a temporary directory that lives as long as the object.
// All rows go in through reused prepared statements inside one transaction.
struct Base {
    QTemporaryDir dir;
    QString operativo;

    Base()
    {
        operativo = dir.filePath(QStringLiteral("dati.db"));
        QString errore;
        if (!Schema::creaDatabase(DbKind::Operativo, operativo, &errore)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
            std::abort();
        }
        sqlite3 *db = nullptr;
        check(sqlite3_open(QFile::encodeName(operativo).constData(), &db), db);
        check(sqlite3_exec(db,
                           "BEGIN; INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO',"
                           " '+'), ('007', 'PRELIEVO', '-')",
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (?, ?)", -1, &s, nullptr), db);
        for (int c = 1; c <= kClienti; ++c) {
            const QByteArray nome = QStringLiteral("CLIENTE %1").arg(c).toUtf8();
            sqlite3_bind_int(s, 1, c);
            sqlite3_bind_text(s, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale,"
                                 " dstMoneta, dstImporto, dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1,"
                                 " dstCodP2, dstCodP3, dstCodP4, dstChiusa) VALUES (?, '0', ?, 'ALFA', ?, ?, 'EUR', ?,"
                                 " ' ', 'BPM', 0, ?, 'B', ' ', ' ', ' ', ' ')",
                                 -1, &s, nullptr),
              db);
        // Day count from the fixed base date up to today; the movement dates are spread backwards
        // from it.
        const int oggi = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
        for (int m = 1; m <= kMovimenti; ++m) {
            const QByteArray codice = QStringLiteral("P%1\n").arg(m % 977).toUtf8();
            sqlite3_bind_int(s, 1, m);
            // Spreads dates over the last 700 days out of insert order: m = 1 gives oggi - 219,
            // and m = 2 gives oggi - 438.
            sqlite3_bind_int(s, 2, oggi - (m * 7919) % 700);
            // Client codes run from 1 to 10,000: m = 9,999 gives 10,000, and m = 10,000 wraps back
            // to 1.
            sqlite3_bind_int(s, 3, 1 + m % kClienti);
            // Two of every three movements take cause 001 and the rest take 007; both are present
            // in DistCausali, so none drops out of the join.
            sqlite3_bind_text(s, 4, m % 3 ? "001" : "007", 3, SQLITE_STATIC);
            sqlite3_bind_double(s, 5, m * 1.5);
            sqlite3_bind_text(s, 6, codice.constData(), int(codice.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

// The file is built on the first call; main calls this before any benchmark runs, which keeps the
// build out of every timing.
Base &base()
{
    static Base b;
    return b;
}

void BM_EstrazioneNellaGriglia(benchmark::State &state)
{
    // The window reads the shared workspace, database and date globals, so they are set before
    // GesDist::Carica.
    glWsOperativo = dao::Workspace::Default();
    glDbOperativo = glWsOperativo->OpenDatabase(base().operativo);
    glDataOggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    glAvvioAutonomo = true;
    GesDist *w = GesDist::Carica();
    w->setWindowState(Qt::WindowNoState);
    w->resize(1200, 800);
    w->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Each iteration reruns the extraction and forces a synchronous paint of the grid, so the
        // timing ends on the first painted screen; a row count other than 100,000 aborts.
        w->Command1[1]->click();
        w->TDBGrid1->viewport()->repaint();
        if (w->Data1->rowCount() != kMovimenti)
            std::abort();
    }
    // The window is deleted before the database and workspace pointers are released.
    delete w;
    glDbOperativo.reset();
    glWsOperativo.reset();
}
BENCHMARK(BM_EstrazioneNellaGriglia)->Unit(benchmark::kMillisecond);

void BM_QuerySqliteGrezza(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(base().operativo).constData(), &db), db);
    // Prepare, full stepping and finalize all happen inside the timed loop, so the baseline pays
    // for the compile and the full scan on every pass.
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, kQuery, -1, &s, nullptr), db);
        int righe = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            ++righe;
        sqlite3_finalize(s);
        if (righe != kMovimenti)
            std::abort();
    }
    sqlite3_close(db);
}
BENCHMARK(BM_QuerySqliteGrezza)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform so the windows can be created without a display; a
    // value already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    base();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
