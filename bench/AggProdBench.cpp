// The bulk product editor on 1,000 to 100,000 products (1,000,000 with QUORVAN_BENCH_1M): the
// load in a fresh window until the grid has painted its first screen, and one header click in the
// window already open re-ordering them (ascending and descending in turn), each against a raw
// SQLite program doing the editor's work on the same file: the keys of the query in order, then
// the first page of rows, painted by a table view of the editor grid's size and column widths
// (a fresh one for the load). PeakMB and ProcessoMB are the memory of the run (bench/Misura.h).
#include "MainWidgets.h"
#include "Misura.h"
#include "SchermoGrezzo.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "products/AggProd.h"
#include "products/ModelloAggProd.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QCoreApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

// The selection the product search hands over (every product with a category, by code) and the
// orders header clicks on Moneta give.
const char *const kFiltro = " FROM TabProdotti INNER JOIN TabCategorie ON TabProdotti.Categoria = TabCategorie.Codice"
                            " WHERE TabProdotti.NoIndici = 0";
const char *const kOrdineCodice = " ORDER BY TabProdotti.Codice ASC";
const char *const kOrdineMoneta = " ORDER BY TabProdotti.Moneta ASC";
const char *const kOrdineMonetaDiscendente = " ORDER BY TabProdotti.Moneta DESC";

struct BaseProdotti {
    QTemporaryDir dir;
    QString operativo;

    explicit BaseProdotti(int Prodotti)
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
        for (int p = 1; p <= Prodotti; ++p) {
            const QByteArray codice = QStringLiteral("P%1").arg(qint64(p) * 7919 % 1000003, 7, 10, QLatin1Char('0')).toUtf8();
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

struct Apertura {
    explicit Apertura(int prodotti)
    {
        glWsOperativo = dao::Workspace::Default();
        glDbOperativo = glWsOperativo->OpenDatabase(misura::PerRighe<BaseProdotti>(prodotti).operativo);
    }
    ~Apertura()
    {
        glDbOperativo.reset();
        glWsOperativo.reset();
    }
};

// The editor on the products of the search, shown at a usual size and painted.
void Mostra(AggProd &w)
{
    w.plFiltro = QString::fromLatin1(kFiltro);
    w.plOrdine = QString::fromLatin1(kOrdineCodice);
    w.Carica();
    w.resize(1200, 800);
    w.show();
    misura::Quiete();
}

void BM_AggProdPrimaSchermata(benchmark::State &state)
{
    const int prodotti = int(state.range(0));
    misura::PerRighe<BaseProdotti>(prodotti);
    const misura::Memoria memoria;
    {
        Apertura db(prodotti);
        for (auto _ : state) {
            AggProd w;
            Mostra(w);
            if (w.Data1->rowCount() != prodotti)
                state.SkipWithError("the editor does not list every product");
        }
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_AggProdPrimaSchermata)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_AggProdClicIntestazione(benchmark::State &state)
{
    const int prodotti = int(state.range(0));
    misura::PerRighe<BaseProdotti>(prodotti);
    const misura::Memoria memoria;
    {
        Apertura db(prodotti);
        AggProd w;
        Mostra(w);
        int pulsante = 1;
        for (auto _ : state) {
            w.ClickIntestazione(6, pulsante);
            misura::Quiete();
            pulsante = 3 - pulsante;
            if (w.Data1->rowCount() != prodotti)
                state.SkipWithError("the editor does not list every product");
        }
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_AggProdClicIntestazione)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// The geometry of the editor's grid.
misura::Griglia GrigliaProdotti(int prodotti)
{
    Apertura db(prodotti);
    AggProd w;
    Mostra(w);
    return misura::GrigliaDi(*w.TDBGrid1);
}

// The editor's work with raw SQLite: the keys of the same query in its order, then the first page
// of rows read whole by key.
std::pair<std::vector<misura::RigaGrezza>, size_t> ChiaviEPrimaPagina(sqlite3 *db, const char *ordine, int prodotti,
                                                                      benchmark::State &state)
{
    const QByteArray sql = QByteArray("SELECT DISTINCT TabProdotti.rowid") + kFiltro + ordine;
    const std::vector<sqlite3_int64> chiavi = misura::Chiavi(db, sql.constData());
    if (chiavi.size() != size_t(prodotti))
        state.SkipWithError("the query does not find every product");
    return {misura::LeggiPagina(db, "SELECT TabProdotti.rowid, TabProdotti.* FROM TabProdotti WHERE TabProdotti.rowid IN (",
                                chiavi),
            chiavi.size()};
}

// The load: a fresh table view of the grid's size paints the first page, as the fresh window does.
void BM_AggProdPrimaSchermataGrezza(benchmark::State &state)
{
    const int prodotti = int(state.range(0));
    const misura::Griglia griglia = GrigliaProdotti(prodotti);
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(
            sqlite3_open(QFile::encodeName(misura::PerRighe<BaseProdotti>(prodotti).operativo).constData(), &db), db);
        for (auto _ : state) {
            auto [pagina, righe] = ChiaviEPrimaPagina(db, kOrdineCodice, prodotti, state);
            misura::VistaGrezza vista(griglia);
            vista.Mostra(std::move(pagina), righe);
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_AggProdPrimaSchermataGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// The header click: the keys in the other order, both ways in turn as the clicks go, painted by
// the view already shown.
void BM_AggProdClicIntestazioneGrezza(benchmark::State &state)
{
    const int prodotti = int(state.range(0));
    const misura::Griglia griglia = GrigliaProdotti(prodotti);
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(
            sqlite3_open(QFile::encodeName(misura::PerRighe<BaseProdotti>(prodotti).operativo).constData(), &db), db);
        misura::VistaGrezza vista(griglia);
        misura::Quiete();
        bool crescente = true;
        for (auto _ : state) {
            auto [pagina, righe] = ChiaviEPrimaPagina(db, crescente ? kOrdineMoneta : kOrdineMonetaDiscendente, prodotti, state);
            vista.Mostra(std::move(pagina), righe);
            crescente = !crescente;
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_AggProdClicIntestazioneGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
