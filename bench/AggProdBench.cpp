// The bulk product editor on 20,000 products: the load until the grid has painted its first
// screen, and one header click re-ordering them, each against a raw SQLite program doing the
// editor's work on the same file: the keys of the query in order, then the first page of rows.
#include "Misura.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "products/AggProd.h"
#include "products/ModelloAggProd.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kProdotti = 20000;

// The selection the product search hands over (every product with a category, by code) and the
// order a header click on Moneta gives.
const char *const kFiltro = " FROM TabProdotti INNER JOIN TabCategorie ON TabProdotti.Categoria = TabCategorie.Codice"
                            " WHERE TabProdotti.NoIndici = 0";
const char *const kOrdineCodice = " ORDER BY TabProdotti.Codice ASC";
const char *const kOrdineMoneta = " ORDER BY TabProdotti.Moneta ASC";

struct BaseProdotti {
    QTemporaryDir dir;
    QString operativo;

    BaseProdotti()
    {
        operativo = dir.filePath(QStringLiteral("dati.db"));
        QString errore;
        if (!Schema::creaDatabase(DbKind::Operativo, operativo, &errore)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
            std::abort();
        }
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(operativo).constData(), &db), db);
        misura::ControllaSqlite(sqlite3_exec(db, "BEGIN; INSERT INTO TabCategorie (Codice, Tipo) VALUES ('AZ', 'N'), ('OB', 'N')", nullptr,
                               nullptr, nullptr),
                  db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                     "INSERT INTO TabProdotti (Codice, Descrizione, Categoria, DescrDitta, Gruppo, Gruppo2,"
                                     " Moneta, BuoniCattivi, Perc1, Perc2, ISIN, EmissioneDat, NoIndici, CategMacro)"
                                     " VALUES (?, ?, ?, ?, 'G1', 'H1', ?, 3, 1.5, 40, ?, 40000, 0, 'AZIONARIO')",
                                     -1, &s, nullptr),
                  db);
        const char *monete[] = {"EUR", "USD", "GBP", "CHF", "JPY"};
        for (int p = 1; p <= kProdotti; ++p) {
            const QByteArray codice = QStringLiteral("P%1").arg(p * 7919 % 100003, 6, 10, QLatin1Char('0')).toUtf8();
            const QByteArray descrizione = QStringLiteral("PRODOTTO NUMERO %1").arg(p).toUtf8();
            const QByteArray isin = QStringLiteral("IT%1").arg(p, 10, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_text(s, 1, codice.constData(), int(codice.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, descrizione.constData(), int(descrizione.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, p % 3 ? "AZ" : "OB", 2, SQLITE_STATIC);
            sqlite3_bind_text(s, 4, descrizione.constData(), int(descrizione.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, monete[p % 5], 3, SQLITE_STATIC);
            sqlite3_bind_text(s, 6, isin.constData(), int(isin.size()), SQLITE_TRANSIENT);
            misura::ControllaSqlite(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

BaseProdotti &baseProdotti()
{
    static BaseProdotti b;
    return b;
}

struct Apertura {
    Apertura()
    {
        glWsOperativo = dao::Workspace::Default();
        glDbOperativo = glWsOperativo->OpenDatabase(baseProdotti().operativo);
    }
    ~Apertura()
    {
        glDbOperativo.reset();
        glWsOperativo.reset();
    }
};

void BM_AggProdPrimaSchermata(benchmark::State &state)
{
    Apertura db;
    for (auto _ : state) {
        AggProd w;
        w.plFiltro = QString::fromLatin1(kFiltro);
        w.plOrdine = QString::fromLatin1(kOrdineCodice);
        w.Carica();
        w.resize(1200, 800);
        w.show();
        w.TDBGrid1->viewport()->repaint();
        if (w.Data1->rowCount() != kProdotti)
            std::abort();
    }
}
BENCHMARK(BM_AggProdPrimaSchermata)->Unit(benchmark::kMillisecond);

void BM_AggProdClicIntestazione(benchmark::State &state)
{
    Apertura db;
    AggProd w;
    w.plFiltro = QString::fromLatin1(kFiltro);
    w.plOrdine = QString::fromLatin1(kOrdineCodice);
    w.Carica();
    w.resize(1200, 800);
    w.show();
    QCoreApplication::processEvents();
    int pulsante = 1;
    for (auto _ : state) {
        w.ClickIntestazione(6, pulsante);
        w.TDBGrid1->viewport()->repaint();
        pulsante = 3 - pulsante;
        if (w.Data1->rowCount() != kProdotti)
            std::abort();
    }
}
BENCHMARK(BM_AggProdClicIntestazione)->Unit(benchmark::kMillisecond);

// The editor's work with raw SQLite: the keys of the same query in its order, then the first page
// of rows (128, more than a screen shows) read whole by key.
void leggiChiaviEPrimaPagina(sqlite3 *db, const char *ordine)
{
    const QByteArray sql = QByteArray("SELECT DISTINCT TabProdotti.rowid") + kFiltro + ordine;
    sqlite3_stmt *s = nullptr;
    misura::ControllaSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
    std::vector<sqlite3_int64> chiavi;
    while (sqlite3_step(s) == SQLITE_ROW)
        chiavi.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    if (chiavi.size() != size_t(kProdotti))
        std::abort();
    constexpr int kPagina = 128;
    QByteArray pagina = "SELECT TabProdotti.rowid, TabProdotti.* FROM TabProdotti WHERE TabProdotti.rowid IN (";
    for (int i = 0; i < kPagina; ++i)
        pagina += i ? ",?" : "?";
    pagina += ')';
    misura::ControllaSqlite(sqlite3_prepare_v2(db, pagina.constData(), -1, &s, nullptr), db);
    for (int i = 0; i < kPagina; ++i)
        sqlite3_bind_int64(s, i + 1, chiavi[size_t(i)]);
    int righe = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int n = sqlite3_column_count(s);
        for (int c = 0; c < n; ++c)
            benchmark::DoNotOptimize(sqlite3_column_type(s, c) == SQLITE_TEXT ? (const void *)sqlite3_column_text(s, c)
                                                                               : (const void *)nullptr);
        ++righe;
    }
    sqlite3_finalize(s);
    if (righe != kPagina)
        std::abort();
}

// Argument 0: the search's order (by code); 1: the order of the header click (by currency).
void BM_SqliteGrezzo(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(baseProdotti().operativo).constData(), &db), db);
    for (auto _ : state)
        leggiChiaviEPrimaPagina(db, state.range(0) == 0 ? kOrdineCodice : kOrdineMoneta);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteGrezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    baseProdotti();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
