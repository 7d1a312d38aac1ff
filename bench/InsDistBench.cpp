// Saving a remittance (half of its movements with a giro record) through the engine's recordsets,
// against a raw SQLite program doing the same inserts and deletes in one transaction on its own
// copy of the same files; at each of the shared row counts (movements), with the peak memory of
// each. Goal: at most 1.5x.
#include "Misura.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "remittances/SalvaDistinta.h"
#include "schema/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <unordered_set>

namespace {

// Fresh files for one benchmark, an operational database and a working database, both created by
// Schema::creaDatabase in a temporary directory that is removed with the object. movimenti is the
// benchmark's row argument.
struct Files {
    QTemporaryDir dir;
    QString operativo, lavoro;
    int movimenti;

    Files(const char *nome, int Movimenti) : movimenti(Movimenti)
    {
        // The benchmark's name prefixes both file names, so the engine and raw runs never share
        // files.
        operativo = dir.filePath(QStringLiteral("%1-dati.db").arg(QLatin1String(nome)));
        lavoro = dir.filePath(QStringLiteral("%1-work.db").arg(QLatin1String(nome)));
        QString errore;
        if (!Schema::creaDatabase(DbKind::Operativo, operativo, &errore) ||
            !Schema::creaDatabase(DbKind::Lavoro, lavoro, &errore)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
            std::abort();
        }
    }

    // Both programs must have done the whole save.
    void verifica() const
    {
        // Opens the operational file and attaches the working one as w, so one statement counts
        // all three tables.
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(operativo).constData(), &db), db);
        const QByteArray attach = "ATTACH '" + QFile::encodeName(lavoro) + "' AS w";
        misura::ControllaSqlite(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT count(*) FROM Distinte), (SELECT count(*) FROM Distinte04),"
                                 " (SELECT count(*) FROM w.BkDistinte)",
                                 -1, &s, nullptr),
              db);
        misura::ControllaSqlite(sqlite3_step(s), db);
        // For 1,000 movements, prepara writes 1,500 working rows. The copy must put all 1,500 into
        // Distinte, the 500 odd movements must be registered in Distinte04, and the working copy
        // must end empty.
        if (sqlite3_column_int(s, 0) != movimenti * 3 / 2 || sqlite3_column_int(s, 1) != movimenti / 2 ||
            sqlite3_column_int(s, 2) != 0) {
            std::fprintf(stderr, "incomplete save\n");
            std::abort();
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // Empty Distinte and Distinte04, a full working copy.
    void prepara() const
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(operativo).constData(), &db), db);
        // Empties the two target tables so every iteration's save starts from the same state.
        misura::ControllaSqlite(sqlite3_exec(db, "DELETE FROM Distinte; DELETE FROM Distinte04;", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(lavoro).constData(), &db), db);
        // The delete runs before BEGIN, so the refill alone forms one transaction.
        misura::ControllaSqlite(sqlite3_exec(db, "DELETE FROM BkDistinte; BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt *ins = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO BkDistinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente,"
                                 " dstCausale, dstMoneta, dstImporto, dstAssegno, dstBanca, dstSpeseUT, dstCodP0,"
                                 " dstCodP1, dstCodP2, dstCodP3, dstCodP4, dstChiusa)"
                                 " VALUES (?, ?, 45366, 'ALFA SPA', ?, '001', 'EUR', 1234.5, 'A123', 'BPM', 0,"
                                 " 'FONDO1', 'FONDO2', ' ', ' ', ' ', ' ')",
                                 -1, &ins, nullptr),
              db);
        for (int i = 1; i <= movimenti; ++i) {
            // Even movements get a second row with prg "1", the giro record, while odd ones get
            // only prg "0": i = 4 gives (4,"0") and (4,"1"), and i = 3 gives only (3,"0").
            for (int prg = 0; prg <= (i % 2 == 0 ? 1 : 0); ++prg) {
                sqlite3_bind_int(ins, 1, i);
                sqlite3_bind_text(ins, 2, prg ? "1" : "0", 1, SQLITE_STATIC);
                // Client codes cycle from 1 to 300.
                sqlite3_bind_int(ins, 3, i % 300 + 1);
                misura::ControllaSqlite(sqlite3_step(ins), db);
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

void BM_SalvataggioMotore(benchmark::State &state)
{
    Files f("motore", int(state.range(0)));
    const misura::Memoria memoria;
    for (auto _ : state) {
        // Refilling and opening the workspace and both databases are untimed. The timed part opens
        // both tables on index primaria and runs SalvaDistinta.
        state.PauseTiming();
        f.prepara();
        WorkspacePtr ws = dao::Workspace::Create();
        DatabasePtr operativo = ws->OpenDatabase(f.operativo);
        DatabasePtr lavoro = ws->OpenDatabase(f.lavoro);
        state.ResumeTiming();
        RecordsetPtr distinte = operativo->OpenRecordset(QStringLiteral("Distinte"), dao::dbOpenTable);
        distinte->SetIndex(QStringLiteral("primaria"));
        RecordsetPtr distinte04 = operativo->OpenRecordset(QStringLiteral("Distinte04"), dao::dbOpenTable);
        distinte04->SetIndex(QStringLiteral("primaria"));
        SalvaDistinta(*distinte, *distinte04, *lavoro);
        state.PauseTiming();
        // The workspace is closed before verifica, which reopens the files with raw SQLite.
        ws->Close();
        f.verifica();
        state.ResumeTiming();
    }
    // Items per second counts movements, not rows written.
    state.SetItemsProcessed(state.iterations() * f.movimenti);
    memoria.Riporta(state);
}

// The same work with prepared statements: copy in number order with the pending marks, note the
// movements with a giro record, register the others, empty the working copy.
void BM_SalvataggioSQLite(benchmark::State &state)
{
    Files f("raw", int(state.range(0)));
    const misura::Memoria memoria;
    for (auto _ : state) {
        state.PauseTiming();
        f.prepara();
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(f.operativo).constData(), &db), db);
        // Attaches the working file as w, so one connection and one transaction cover both
        // databases.
        const QByteArray attach = "ATTACH '" + QFile::encodeName(f.lavoro) + "' AS w";
        misura::ControllaSqlite(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), db);
        // Read both schemas now, as the engine does when it opens its databases.
        misura::ControllaSqlite(sqlite3_exec(db, "SELECT 1 FROM Distinte LIMIT 0; SELECT 1 FROM w.BkDistinte LIMIT 0", nullptr,
                           nullptr, nullptr),
              db);
        // Timing runs from BEGIN to the final commit.
        state.ResumeTiming();

        misura::ControllaSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        // Returns the first column of the first row, or 0 when there is none. On an empty table
        // max() yields NULL, which sqlite3_column_int reads as 0, so numbering starts at 1.
        auto ultimo = [db](const char *sql) {
            sqlite3_stmt *s = nullptr;
            misura::ControllaSqlite(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
            const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
            sqlite3_finalize(s);
            return n;
        };
        int numero = ultimo("SELECT max(dstCodice) FROM Distinte WHERE dstCodice < 2147483646");
        sqlite3_stmt *sel = nullptr, *ins = nullptr;
        std::unordered_set<int> conGiro;
        const char *colonne = "dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale, dstMoneta, dstImporto,"
                              " dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4,"
                              " dstChiusa";
        const QByteArray selSql = QByteArray("SELECT ") + colonne + " FROM w.BkDistinte ORDER BY dstCodice, dstPrg";
        misura::ControllaSqlite(sqlite3_prepare_v2(db, selSql.constData(), -1, &sel, nullptr), db);
        const QByteArray insSql = QByteArray("INSERT INTO Distinte (") + colonne +
                                  ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        misura::ControllaSqlite(sqlite3_prepare_v2(db, insSql.constData(), -1, &ins, nullptr), db);
        // Read forward once, each row written as it comes, as the program copies it.
        while (sqlite3_step(sel) == SQLITE_ROW) {
            // A "0" row opens a new number and a "1" row reuses it: working rows (1,"0"), (2,"0"),
            // (2,"1") become 1, 2, 2 after an empty table.
            const std::string prg = reinterpret_cast<const char *>(sqlite3_column_text(sel, 1));
            if (prg == "0")
                ++numero;
            sqlite3_bind_int(ins, 1, numero);
            // Columns 1 to 10 pass through as parameters 2 to 11 with their storage types
            // unchanged.
            for (int c = 1; c <= 10; ++c)
                sqlite3_bind_value(ins, c + 1, sqlite3_column_value(sel, c));
            // In the five code columns, a single blank stays as it is and any other value gets a
            // trailing newline, so "FONDO1" is written as "FONDO1\n".
            for (int c = 11; c <= 15; ++c) {
                std::string codice = reinterpret_cast<const char *>(sqlite3_column_text(sel, c));
                if (codice != " ")
                    codice += '\n';
                sqlite3_bind_text(ins, c + 1, codice.c_str(), int(codice.size()), SQLITE_TRANSIENT);
            }
            sqlite3_bind_value(ins, 17, sqlite3_column_value(sel, 16));
            misura::ControllaSqlite(sqlite3_step(ins), db);
            sqlite3_reset(ins);
            // The key is the working copy's dstCodice, not the new number, because the second pass
            // matches against the working copy again.
            if (prg == "1")
                conGiro.insert(sqlite3_column_int(sel, 0));
        }
        sqlite3_finalize(sel);
        sqlite3_finalize(ins);

        // Registrations continue from the highest Distinte04 code below this bound.
        numero = ultimo("SELECT max(dstCodice) FROM Distinte04 WHERE dstCodice < 800000000");
        sqlite3_stmt *resto = nullptr, *reg = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "SELECT dstData, dstDitta, dstCliente, dstCausale, dstMoneta, dstImporto, dstCodP0,"
                                 " dstCodP1, dstCodP2, dstCodP3, dstCodP4, dstCodice FROM w.BkDistinte"
                                 " ORDER BY dstCodice, dstPrg",
                                 -1, &resto, nullptr),
              db);
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO Distinte04 (dstCodice, dstData, dstDitta, dstCliente, dstCausale,"
                                 " dstMoneta, dstImporto, dstCodP) VALUES (?,?,?,?,?,?,?,?)",
                                 -1, &reg, nullptr),
              db);
        while (sqlite3_step(resto) == SQLITE_ROW) {
            // Skips both rows of every movement in conGiro, so only the odd movements, each
            // through its single prg "0" row, get a registration.
            if (conGiro.count(sqlite3_column_int(resto, 11)))
                continue;
            std::string uniti;
            // Joins the non-blank codes with commas, as read from the working copy without the
            // added newline: "FONDO1", "FONDO2" and three blanks give "FONDO1,FONDO2".
            for (int c = 6; c <= 10; ++c) {
                const std::string codice = reinterpret_cast<const char *>(sqlite3_column_text(resto, c));
                if (codice == " ")
                    continue;
                if (!uniti.empty())
                    uniti += ',';
                uniti += codice;
            }
            sqlite3_bind_int(reg, 1, ++numero);
            for (int c = 0; c < 6; ++c)
                sqlite3_bind_value(reg, 2 + c, sqlite3_column_value(resto, c));
            sqlite3_bind_text(reg, 8, uniti.c_str(), -1, SQLITE_TRANSIENT);
            misura::ControllaSqlite(sqlite3_step(reg), db);
            sqlite3_reset(reg);
        }
        sqlite3_finalize(resto);
        sqlite3_finalize(reg);
        // Emptying the working copy shares the transaction with both insert passes, so one commit
        // writes all of it.
        misura::ControllaSqlite(sqlite3_exec(db, "DELETE FROM w.BkDistinte; COMMIT", nullptr, nullptr, nullptr), db);

        state.PauseTiming();
        sqlite3_close(db);
        f.verifica();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * f.movimenti);
    memoria.Riporta(state);
}

} // namespace

// Each registration runs at the row counts given by misura::Righe.
BENCHMARK(BM_SalvataggioSQLite)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvataggioMotore)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
