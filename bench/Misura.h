#pragma once
// What the benchmarks share: the row counts they run at, a memory counter and the raw SQLite
// baselines' error check.
//
// Row counts: 1,000, 10,000 and 100,000; 1,000,000 too when QUORVAN_BENCH_1M is set (its data
// take a while to build). Memory: the process's peak resident size (Linux), reset when a measure
// starts, after the allocator has given back what it held free, so that each benchmark reports
// the peak of its own work (PeakMB, above the size at the start) and the size the whole process
// reached while it ran (ProcessoMB: the libraries and whatever the process held at the start
// included, as a user's process would hold them); run one benchmark per process
// (--benchmark_filter) for figures that nothing earlier in the process can colour.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace misura {

// The data set of a size, built on first use and kept for the whole run: the benchmarks of one
// program share it.
template <class Dati> Dati &PerRighe(int righe)
{
    static std::map<int, std::unique_ptr<Dati>> insiemi;
    auto &d = insiemi[righe];
    if (!d)
        d = std::make_unique<Dati>(righe);
    return *d;
}

// A raw baseline that fails has no figure worth reporting: say why and stop.
inline void ControllaSqlite(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The keys a raw baseline's query gives in its first column, in its order.
inline std::vector<sqlite3_int64> Chiavi(sqlite3 *db, const char *Sql)
{
    sqlite3_stmt *s = nullptr;
    ControllaSqlite(sqlite3_prepare_v2(db, Sql, -1, &s, nullptr), db);
    std::vector<sqlite3_int64> chiavi;
    while (sqlite3_step(s) == SQLITE_ROW)
        chiavi.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return chiavi;
}

inline void Righe(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000);
    if (std::getenv("QUORVAN_BENCH_1M"))
        b->Arg(1000000);
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MiB.
inline double StatoMiB(const char *chiave)
{
    std::ifstream f("/proc/self/status");
    std::string riga;
    while (std::getline(f, riga))
        if (riga.compare(0, std::strlen(chiave), chiave) == 0)
            return std::atof(riga.c_str() + std::strlen(chiave)) / 1024.0;
    return 0;
}

class Memoria {
public:
    Memoria()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = StatoMiB("VmRSS:");
    }
    // The peak above the size at the start as the counter PeakMB, and the whole process's peak
    // since the start as ProcessoMB, in MiB.
    void Riporta(benchmark::State &stato) const
    {
        const double picco = StatoMiB("VmHWM:");
        stato.counters["PeakMB"] = picco - base_;
        stato.counters["ProcessoMB"] = picco;
    }

private:
    double base_ = 0;
};

} // namespace misura
