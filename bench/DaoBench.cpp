// The table-type recordset against raw prepared SQLite statements doing the same work on the
// same file: a full scan in index order reading three fields, random Seek "=" on a two-field
// key, and AddNew/Update of many rows in one transaction. The same scan as a forward-only query
// recordset, which holds one row whatever the count (counter PeakMB, beside the raw scan's). Also the rebuild of the work database's
// 52 links as start-up does it (per link: delete, refresh, create, refresh).
// QUORVAN_BENCH_ROWS sets the table size (default 1,000,000).
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"

#include "Misura.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <sqlite3.h>

namespace {

// Each iteration of both seek benchmarks looks up this many keys, and the constructor draws this
// many into keys.
constexpr int kSeeks = 100000;
// Rows added per iteration. Each row gets K1 = i / 10 and K2 = 40000 + i % 10, so every i gives a
// distinct pair, and N's unique index never rejects a row within one pass.
constexpr int kInserts = 100000;

// Reads the row count from the environment. An unset variable, a non-numeric text (which
// toLongLong turns into 0), zero or a negative value all fall back to 1,000,000; for example "abc"
// gives 0 and then 1000000.
qint64 tableRows()
{
    const char* env = std::getenv("QUORVAN_BENCH_ROWS");
    const qint64 n = env ? QByteArray(env).toLongLong() : 0;
    return n > 0 ? n : 1000000;
}

// The fixture every benchmark shares: one file, a raw connection to it and a DAO workspace and
// database opened on the same file. T holds the scanned and sought rows, and N takes the inserts.
struct Data {
    QTemporaryDir dir;
    QString file;
    // Initialized before the constructor body runs, so the loading loop and the key draw already
    // see the final count.
    qint64 rows = tableRows();
    sqlite3* raw = nullptr;
    WorkspacePtr ws;
    DatabasePtr db;
    // Pairs read from randomly chosen existing rows, so every seek targets a row that is present;
    // the same pair may be drawn more than once.
    std::vector<std::pair<int, int>> keys;  // random existing keys (K1, K2)

    Data()
    {
        file = dir.filePath("bench.db");
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(file).constData(), &raw), raw);
        // T gets no index here, so the bulk load only appends rows. N has its unique index from
        // the start, so the AddNew benchmarks pay for index upkeep. The recordsets select these
        // indexes with SetIndex("primaria").
        misura::ControllaSqlite(sqlite3_exec(raw,
                           "PRAGMA journal_mode=DELETE;"
                           "CREATE TABLE T(K1 INTEGER, K2 DATETIME, Nome TEXT(30) COLLATE NOCASE, Importo CURRENCY, Flag BOOLEAN);"
                           "CREATE TABLE N(K1 INTEGER, K2 DATETIME, Nome TEXT(30) COLLATE NOCASE, Importo CURRENCY, Flag BOOLEAN);"
                           "CREATE UNIQUE INDEX N__primaria ON N(K1, K2);"
                           "BEGIN",
                           nullptr, nullptr, nullptr),
              raw);
        sqlite3_stmt* ins = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(raw, "INSERT INTO T VALUES(?,?,?,?,?)", -1, &ins, nullptr), raw);
        // A fixed seed gives the same rows and the same key sample on every run.
        std::mt19937 rng(7);
        for (qint64 i = 0; i < rows; ++i) {
            // Keys inserted in random order of K1 so that the index order is not the rowid order.
            const int k1 = int(rng() % (rows / 10 + 1));
            sqlite3_bind_int(ins, 1, k1);
            // Example: i = 1234 gives 40000 + 234 * 7 + 1 = 41639. K1 is random, so a (K1, K2)
            // pair can repeat, and T's index is not unique.
            sqlite3_bind_int(ins, 2, 40000 + int(i % 1000) * 7 + int(i / 1000 % 7));
            const QByteArray name = "Cliente " + QByteArray::number(i);
            sqlite3_bind_text(ins, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 4, double(i % 10000) * 1.25);
            sqlite3_bind_int(ins, 5, i % 2 ? -1 : 0);
            misura::ControllaSqlite(sqlite3_step(ins), raw);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        // The index is built once, after the load is committed, instead of being updated on each
        // of the rows inserted.
        misura::ControllaSqlite(sqlite3_exec(raw, "COMMIT; CREATE INDEX T__primaria ON T(K1, K2);", nullptr, nullptr, nullptr), raw);

        sqlite3_stmt* pick = nullptr;
        misura::ControllaSqlite(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
        misura::ControllaSqlite(sqlite3_prepare_v2(raw, "SELECT K1, K2 FROM T WHERE rowid = ?", -1, &pick, nullptr), raw);
        for (int i = 0; i < kSeeks; ++i) {
            // The table is new and nothing has been deleted from it, so its rowids run from 1 to
            // rows and every drawn rowid exists.
            sqlite3_bind_int64(pick, 1, 1 + qint64(rng() % quint64(rows)));
            sqlite3_step(pick);
            keys.emplace_back(sqlite3_column_int(pick, 0), sqlite3_column_int(pick, 1));
            sqlite3_reset(pick);
        }
        sqlite3_finalize(pick);
        misura::ControllaSqlite(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);

        // The DAO side opens the file only after the load and the index are committed, so it sees
        // the finished table.
        ws = dao::Workspace::Create();
        db = ws->OpenDatabase(file);
    }
    // The DAO handles are released and the raw connection is closed before the temporary directory
    // member is destroyed and removes the file.
    ~Data()
    {
        db.reset();
        ws.reset();
        sqlite3_close(raw);
    }
};

// A function-local static: it is built on the first call, so no benchmark's timing includes the
// load, and it lives until the program exits.
Data& data()
{
    static Data d;
    return d;
}

// The statement is prepared once, and resetting it after each pass makes the next pass scan again
// from the first row. The peak memory is reported next to the forward-only scan's.
void BM_ScanRaw(benchmark::State& state)
{
    Data& d = data();
    const misura::Memoria memoria;
    sqlite3_stmt* s = nullptr;
    misura::ControllaSqlite(sqlite3_prepare_v2(d.raw, "SELECT K1, Nome, Importo FROM T ORDER BY K1, K2", -1, &s, nullptr), d.raw);
    for (auto _ : state) {
        qint64 n = 0;
        double sum = 0;
        // The keys and name lengths are summed and passed to DoNotOptimize so that the column
        // reads cannot be removed.
        while (sqlite3_step(s) == SQLITE_ROW) {
            n += sqlite3_column_int(s, 0);
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1));
            sum += sqlite3_column_double(s, 2) + name.size();
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(s);
    memoria.Riporta(state);
    state.SetItemsProcessed(state.iterations() * d.rows);
}

// The recordset is opened inside the loop, so opening it is timed. The three Field references are
// fetched once per pass instead of on every row.
void BM_ScanForwardOnly(benchmark::State& state)
{
    Data& d = data();
    const misura::Memoria memoria;
    for (auto _ : state) {
        RecordsetPtr rs = d.db->OpenRecordset("SELECT K1, Nome, Importo FROM T ORDER BY K1, K2", dao::dbOpenForwardOnly);
        dao::Field& k1 = rs->Fields("K1");
        dao::Field& nome = rs->Fields("Nome");
        dao::Field& importo = rs->Fields("Importo");
        qint64 n = 0;
        double sum = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            n += k1.Value().toInt();
            sum += importo.Value().toDouble() + nome.Value().toString().size();
        }
        rs->Close();
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(sum);
    }
    memoria.Riporta(state);
    state.SetItemsProcessed(state.iterations() * d.rows);
}

// A table-type recordset on T walks the "primaria" index, which gives the same K1, K2 order as the
// raw ORDER BY. Its fields are looked up by name on each row, and no memory is reported.
void BM_ScanRecordset(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        RecordsetPtr rs = d.db->OpenRecordset("T");
        rs->SetIndex("primaria");
        qint64 n = 0;
        double sum = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            n += rs->Fields("K1").Value().toInt();
            const QString name = rs->Fields("Nome").Value().toString();
            sum += rs->Fields("Importo").Value().toDouble() + name.size();
        }
        rs->Close();
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * d.rows);
}

void BM_SeekRaw(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* s = nullptr;
    // When a pair is duplicated, ordering by rowid and taking LIMIT 1 returns the first such row.
    misura::ControllaSqlite(sqlite3_prepare_v2(d.raw, "SELECT K1, Nome, Importo FROM T WHERE K1 = ? AND K2 = ? ORDER BY K1, K2, rowid LIMIT 1", -1, &s, nullptr), d.raw);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [k1, k2] : d.keys) {
            sqlite3_bind_int(s, 1, k1);
            sqlite3_bind_int(s, 2, k2);
            // A pair with no row would add nothing, but every key in d.keys comes from an existing
            // row.
            if (sqlite3_step(s) == SQLITE_ROW) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1));
                sum += sqlite3_column_int(s, 0) + sqlite3_column_double(s, 2) + name.size();
            }
            sqlite3_reset(s);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_SeekRecordset(benchmark::State& state)
{
    Data& d = data();
    // Opened and indexed once, outside the timing loop, so only the seeks themselves are timed.
    RecordsetPtr rs = d.db->OpenRecordset("T");
    rs->SetIndex("primaria");
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [k1, k2] : d.keys) {
            rs->Seek("=", k1, k2);
            if (!rs->NoMatch()) {
                const QString name = rs->Fields("Nome").Value().toString();
                sum += rs->Fields("K1").Value().toInt() + rs->Fields("Importo").Value().toDouble() + name.size();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

// Empties N so that the next pass inserts the same keys again without breaking the unique index.
void emptyN(Data& d)
{
    misura::ControllaSqlite(sqlite3_exec(d.raw, "DELETE FROM N", nullptr, nullptr, nullptr), d.raw);
}

// All kInserts rows go into one raw transaction per iteration.
void BM_AddNewRaw(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* s = nullptr;
    misura::ControllaSqlite(sqlite3_prepare_v2(d.raw, "INSERT INTO N(K1, K2, Nome, Importo, Flag) VALUES(?,?,?,?,?)", -1, &s, nullptr), d.raw);
    for (auto _ : state) {
        misura::ControllaSqlite(sqlite3_exec(d.raw, "BEGIN", nullptr, nullptr, nullptr), d.raw);
        for (int i = 0; i < kInserts; ++i) {
            sqlite3_bind_int(s, 1, i / 10);
            sqlite3_bind_int(s, 2, 40000 + i % 10);
            const QByteArray name = QStringLiteral("Nuovo %1").arg(i).toUtf8();
            sqlite3_bind_text(s, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 4, i * 0.5);
            sqlite3_bind_int(s, 5, -1);
            misura::ControllaSqlite(sqlite3_step(s), d.raw);
            sqlite3_reset(s);
        }
        misura::ControllaSqlite(sqlite3_exec(d.raw, "COMMIT", nullptr, nullptr, nullptr), d.raw);
        // Emptying N is excluded from the timing.
        state.PauseTiming();
        emptyN(d);
        state.ResumeTiming();
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations() * kInserts);
}

// The same rows inserted through AddNew/Update inside a workspace transaction, on a recordset
// opened and indexed once.
void BM_AddNewRecordset(benchmark::State& state)
{
    Data& d = data();
    RecordsetPtr rs = d.db->OpenRecordset("N");
    rs->SetIndex("primaria");
    for (auto _ : state) {
        d.ws->BeginTrans();
        for (int i = 0; i < kInserts; ++i) {
            rs->AddNew();
            rs->Fields("K1") = i / 10;
            rs->Fields("K2") = 40000 + i % 10;
            rs->Fields("Nome") = QStringLiteral("Nuovo %1").arg(i);
            rs->Fields("Importo") = i * 0.5;
            rs->Fields("Flag") = true;
            rs->Update();
        }
        d.ws->CommitTrans();
        state.PauseTiming();
        emptyN(d);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInserts);
}


// Two small files: a source with 52 tables and a work database linking each of them.
struct Links {
    // The number of source tables and of the links made to them.
    static constexpr int kCount = 52;
    QTemporaryDir dir;
    WorkspacePtr ws = dao::Workspace::Create();
    DatabasePtr source;
    DatabasePtr work;

    // Creates both files empty, then opens them through the workspace. It makes S0..S51 in the
    // source and links L0..L51 in the work database to them.
    Links()
    {
        for (const char* name : {"sorgente.db", "lavoro.db"}) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
        source = ws->OpenDatabase(dir.filePath("sorgente.db"));
        work = ws->OpenDatabase(dir.filePath("lavoro.db"));
        for (int i = 0; i < kCount; ++i) {
            source->Execute(QStringLiteral("CREATE TABLE S%1(Codice INTEGER, Nome TEXT(20) COLLATE NOCASE)").arg(i));
            work->CreateLink(QStringLiteral("L%1").arg(i), QStringLiteral("S%1").arg(i), source->Name());
        }
    }
};

// Rebuilds one link in the order start-up uses: delete the definition, refresh, create the link,
// refresh.
void relink(Links& l, int i)
{
    const QString name = QStringLiteral("L%1").arg(i);
    l.work->DeleteTableDef(name);
    l.work->RefreshTableDefs();
    l.work->CreateLink(name, QStringLiteral("S%1").arg(i), l.source->Name());
    l.work->RefreshTableDefs();
}

// A fresh pair of files for each run, set up outside the timing loop; each iteration rebuilds all
// 52 links.
void BM_RebuildLinks(benchmark::State& state)
{
    Links l;
    for (auto _ : state)
        for (int i = 0; i < Links::kCount; ++i)
            relink(l, i);
    state.SetItemsProcessed(state.iterations() * Links::kCount);
}

// The same rebuild wrapped in BeginTrans/CommitTrans on the workspace that opened both databases,
// for comparison with BM_RebuildLinks.
void BM_RebuildLinksInTransaction(benchmark::State& state)
{
    Links l;
    for (auto _ : state) {
        l.ws->BeginTrans();
        for (int i = 0; i < Links::kCount; ++i)
            relink(l, i);
        l.ws->CommitTrans();
    }
    state.SetItemsProcessed(state.iterations() * Links::kCount);
}

}

// No Apply call, so each benchmark runs at the single table size taken from QUORVAN_BENCH_ROWS.
BENCHMARK(BM_ScanRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanForwardOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRecordset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekRecordset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddNewRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddNewRecordset)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RebuildLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildLinksInTransaction)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
