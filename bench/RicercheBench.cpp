// The client search with empty criteria (every client) on 1,000 to 100,000 clients (1,000,000
// with QUORVAN_BENCH_1M), in the window already open, from the click on "&ESEGUI" until its grid
// has painted the first screen; against raw SQLite doing the same work: the keys of the query in
// its order, then the first page of rows read whole and painted by a table view of the grid's size
// and column widths. The linked-person search is in bench/CollegatiBench. PeakMB and ProcessoMB
// are the memory of the run (bench/Misura.h).
#include "MainWidgets.h"
#include "Misura.h"
#include "SchermoGrezzo.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "dialogs/ChkCli.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

struct Base {
    QTemporaryDir dir;
    QString file;

    explicit Base(int righe)
    {
        file = dir.filePath(QStringLiteral("dati.db"));
        QString errore;
        if (!Schema::creaDatabase(DbKind::Operativo, file, &errore)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
            std::abort();
        }
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
        misura::ControllaSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                                   "INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliLocalita,"
                                                   " CliCap, CliProvincia, CliCodiceFiscale, CliCategoria) VALUES (?, ?,"
                                                   " 'VIA ROMA 1', 'MILANO', '20100', 'MI', 'RSSMRA60A01F205X', '')",
                                                   -1, &s, nullptr),
                                db);
        for (int c = 1; c <= righe; ++c) {
            const QByteArray nome = QStringLiteral("COGNOME %1 NOME").arg(qint64(c) * 7919 % righe).toUtf8();
            sqlite3_bind_int(s, 1, c);
            sqlite3_bind_text(s, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
            misura::ControllaSqlite(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

Base &base(int righe) { return misura::PerRighe<Base>(righe); }

struct Programma {
    explicit Programma(int righe)
    {
        glWsOperativo = dao::Workspace::Default();
        glDbOperativo = glWsOperativo->OpenDatabase(base(righe).file);
        glRicercaDaScheda = true;  // the window only hides on exit: the benchmark deletes it
    }
    ~Programma()
    {
        glRicercaDaScheda = false;
        glDbOperativo.reset();
        glWsOperativo.reset();
    }
};

// The search window shown at a usual size, its grid's geometry taken once a search has filled it.
struct Finestra {
    explicit Finestra(int righe) : p(righe)
    {
        w.resize(1200, 800);
        w.show();
        misura::Quiete();
    }
    Programma p;
    ChkCli w;
};

void BM_RicercaClienti(benchmark::State &state)
{
    const int righe = int(state.range(0));
    base(righe);
    const misura::Memoria memoria;
    {
        Finestra f(righe);
        for (auto _ : state) {
            f.w.CmdR[2]->click();
            misura::Quiete();
            if (f.w.modello->rowCount() != righe)
                state.SkipWithError("the grid does not list every row");
        }
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_RicercaClienti)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// Keys in the search's order (by code), then the first page of rows read whole and painted by a
// table view of the window grid's size.
void BM_RicercaClientiGrezza(benchmark::State &state)
{
    const int righe = int(state.range(0));
    base(righe);
    misura::Griglia griglia;
    {
        Finestra f(righe);
        f.w.CmdR[2]->click();
        griglia = misura::GrigliaDi(*f.w.GridRic);
    }
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(base(righe).file).constData(), &db), db);
        misura::VistaGrezza vista(griglia);
        misura::Quiete();
        for (auto _ : state) {
            const std::vector<sqlite3_int64> trovate = misura::Chiavi(
                db, "SELECT rowid FROM Clienti WHERE IFNULL(CliCategoria, '') <> 'ZZZZZ' ORDER BY CliCodice");
            vista.Mostra(misura::LeggiPagina(db, "SELECT rowid, * FROM Clienti WHERE rowid IN (", trovate), trovate.size());
            if (trovate.size() != size_t(righe))
                state.SkipWithError("the query does not find every row");
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_RicercaClientiGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
