// The client and linked-person searches with empty criteria (every row) on 1,000 to 100,000 rows
// (1,000,000 with QUORVAN_BENCH_1M), in a fresh window each time until its grid has painted the
// first screen, against raw SQLite doing the same work: the keys of the query in its order, then
// the first page of rows read whole. PeakMB and ProcessoMB are the memory of the run
// (bench/Misura.h).
#include "MainWidgets.h"
#include "Misura.h"
#include "clients/ChkCliC.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "dialogs/ChkCli.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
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
        for (const char *sql : {"INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliLocalita, CliCap,"
                                " CliProvincia, CliCodiceFiscale, CliCategoria) VALUES (?, ?, 'VIA ROMA 1', 'MILANO',"
                                " '20100', 'MI', 'RSSMRA60A01F205X', '')",
                                "INSERT INTO CliCollegati (CliCodice, CliRagsoc, CliIndirizzo, CliLocalita, CliCap,"
                                " CliProvincia, CliCodiceFiscale, CliBase) VALUES (?, ?, 'VIA ROMA 1', 'MILANO',"
                                " '20100', 'MI', 'RSSMRA60A01F205X', 1)"}) {
            sqlite3_stmt *s = nullptr;
            misura::ControllaSqlite(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
            for (int c = 1; c <= righe; ++c) {
                const QByteArray nome = QStringLiteral("COGNOME %1 NOME").arg(qint64(c) * 7919 % righe).toUtf8();
                sqlite3_bind_int(s, 1, c);
                sqlite3_bind_text(s, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
                misura::ControllaSqlite(sqlite3_step(s), db);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
        }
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

template <class Finestra>
void BM_Ricerca(benchmark::State &state)
{
    const int righe = int(state.range(0));
    base(righe);
    const misura::Memoria memoria;
    {
        Programma p(righe);
        for (auto _ : state) {
            auto w = std::make_unique<Finestra>();
            w->resize(1200, 800);
            w->show();
            w->EseguiRicerca();
            w->GridRic->viewport()->repaint();
            QCoreApplication::processEvents();
            if (w->modello->rowCount() != righe)
                state.SkipWithError("the grid does not list every row");
        }
    }
    memoria.Riporta(state);
}

// Keys in the search's order (by code), then the first page of 128 rows read whole.
void BM_Grezza(benchmark::State &state, const char *tabella, const char *filtro)
{
    const int righe = int(state.range(0));
    base(righe);
    const misura::Memoria memoria;
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(base(righe).file).constData(), &db), db);
    const QByteArray chiavi = QByteArray("SELECT rowid FROM ") + tabella + filtro + " ORDER BY CliCodice";
    const std::string pagina = misura::Pagina(std::string("SELECT rowid, * FROM ") + tabella + " WHERE rowid IN (", 128);
    for (auto _ : state) {
        const std::vector<sqlite3_int64> trovate = misura::Chiavi(db, chiavi.constData());
        misura::LeggiPagina(db, pagina.c_str(), trovate, 128);
        if (trovate.size() != size_t(righe))
            state.SkipWithError("the query does not find every row");
    }
    sqlite3_close(db);
    memoria.Riporta(state);
}

} // namespace

BENCHMARK_TEMPLATE(BM_Ricerca, ChkCli)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grezza, Clienti, "Clienti", " WHERE IFNULL(CliCategoria, '') <> 'ZZZZZ'")
    ->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Ricerca, ChkCliC)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grezza, CliCollegati, "CliCollegati", "")->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

QUORVAN_BENCHMARK_MAIN_WIDGETS()
