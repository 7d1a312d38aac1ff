#pragma once
// What the benchmarks share: the row counts they run at, a memory counter and the raw SQLite
// baselines' error check.
//
// Row counts: 1,000, 10,000 and 100,000; 1,000,000 too when QUORVAN_BENCH_1M is set (its data
// take a while to build). Memory: the process's resident size, sampled every millisecond while a
// measure runs, after the allocator has given back what it held free: the peak of the benchmark's
// own work above the size at its start (PeakMB) and the size the whole process reached while it
// ran (ProcessoMB: the libraries and whatever the process held at the start included, as a
// user's process would hold them). The kernel's own peak mark is left alone, so that an outside
// measure of the process (/usr/bin/time -v) sees its true peak; run one benchmark per process
// (--benchmark_filter) for figures that nothing earlier in the process can colour.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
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

// The folder of the report definitions shipped with the program.
inline const char *CartellaReport() { return QUORVAN_CARTELLA_REPORT; }

inline void Righe(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000);
    if (std::getenv("QUORVAN_BENCH_1M"))
        b->Arg(1000000);
}

// The process's resident size now, in MiB.
inline double ResidenteMiB()
{
    static const double paginaMiB = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    long totale = 0, residente = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &totale, &residente) != 2)
            residente = 0;
        std::fclose(f);
    }
    return double(residente) * paginaMiB;
}

class Memoria {
public:
    Memoria()
    {
        malloc_trim(0);
        base_ = ResidenteMiB();
        picco_ = base_;
        sonda_ = std::thread([this] {
            while (!fine_.load()) {
                Campiona();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~Memoria()
    {
        fine_ = true;
        sonda_.join();
    }
    Memoria(const Memoria &) = delete;
    Memoria &operator=(const Memoria &) = delete;

    // The peak above the size at the start as the counter PeakMB, and the whole process's peak
    // since the start as ProcessoMB, in MiB.
    void Riporta(benchmark::State &stato) const
    {
        Campiona();
        stato.counters["PeakMB"] = picco_.load() - base_;
        stato.counters["ProcessoMB"] = picco_.load();
    }

private:
    void Campiona() const
    {
        const double ora = ResidenteMiB();
        double picco = picco_.load();
        while (ora > picco && !picco_.compare_exchange_weak(picco, ora)) {
        }
    }

    double base_ = 0;
    mutable std::atomic<double> picco_{0};
    std::atomic<bool> fine_{false};
    std::thread sonda_;
};

} // namespace misura
