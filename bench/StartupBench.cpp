// Start-up to the main window ready (settings read, four databases opened with their 52 links,
// window shown) against a bare program that opens the same four SQLite files and runs one query,
// and against the essential work of any start-up; and what the structure check of the four files
// costs (it runs after the window shows; the first write waits for it). Two bases, the argument of
// each benchmark: 0 the demo base of 10,000 clients, 1 the same with 1,000,000 remittances and as
// many register rows; each built the first time a benchmark uses it and kept in the temporary
// folder between runs. Offscreen.
//
// In a fresh process each time (BM_ProcessoProgramma, BM_ProcessoNudo): this executable started
// again as a child that does one start-up as the program's main does it (its application object,
// its language, then the start-up proper) and ends once its main window is shown and painted, so
// that Qt's one-time costs and everything the start-up builds are counted; the bare child is a Qt
// program that opens the same four files (reading their table definitions) and shows one main
// window. Each bare program runs twice: its window empty at Qt's own size, and with a menu bar of
// one menu at the size of the program's main window (most of the screen), the least a program's
// main window shows (its text makes the process load its fonts, a menu bar asks its style for
// icons, and the larger window has more to paint). BM_ProcessoNudoQt starts the same bare work as
// a program of its own (bench/NudoQt), which loads Qt Widgets and SQLite only; BM_ProcessoAppaiato
// starts it and the program in turn. A process is timed from its spawn to its word, on a pipe,
// that its window is painted: what the user waits for, without the process's exit. The in-process
// figures stay beside them.
#include "AvvioNudo.h"
#include "app/AppVersion.h"
#include "app/Startup.h"
#include "data/SubVarnix.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ApplicazioneQuorvan.h"
#include "platform/TraduzioniQt.h"
#include "schema/Schema.h"
#include "shell/Forms.h"
#include "shell/Global.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void Chiudi()
{
    for (RecordsetPtr *rs : {&glRsIndici, &glRsClienti})
        rs->reset();
    glApertoIndici = glApertoClienti = false;
    ChiudiDatabase();
    glApertoDbOperativo = glApertoDbLavoro = false;
}

constexpr int kClienti = 10000;
constexpr int kDistinteGrande = 1000000;

struct Base {
    QString radice;  // holds base/, lavoro/ and config/
    QString base, lavoro;
    Schema::PercorsiOperatore percorsi;
};


bool Esegui(sqlite3 *h, const char *sql)
{
    char *errore = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &errore) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", errore ? errore : "?");
    sqlite3_free(errore);
    return false;
}

// The clients and, for the large base, the remittances and register rows: raw SQLite, one
// transaction, rows made by the engine itself.
bool Riempi(const QString &operativo, int distinte)
{
    sqlite3 *h = nullptr;
    sqlite3_open(QFile::encodeName(operativo).constData(), &h);
    const std::string righe = std::to_string(std::max(distinte, kClienti));
    const std::string serie = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + righe + ") ";
    const std::string clienti = serie + "INSERT INTO Clienti (CliCodice, CliRagsoc) SELECT i, 'CLIENTE ' || i FROM n WHERE i <= "
                                + std::to_string(kClienti);
    const std::string causali = "INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO', '+'),"
                                " ('007', 'PRELIEVO', '-')";
    const std::string data = "CAST(julianday('now') - julianday('1899-12-30') AS INTEGER) - i * 7919 % 700";
    const std::string distinteSql = serie +
        "INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale, dstMoneta, dstImporto,"
        " dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4, dstChiusa)"
        " SELECT i, '0', " + data + ", 'ALFA', 1 + i % " + std::to_string(kClienti) +
        ", CASE WHEN i % 3 THEN '001' ELSE '007' END, 'EUR', i * 1.5, ' ', 'BPM', 0, 'P' || (i % 977), 'B', ' ', ' ', ' ',"
        " ' ' FROM n";
    const std::string registroSql = serie +
        "INSERT INTO Distinte04 (dstCodice, dstData, dstDitta, dstCliente, dstCausale, dstMoneta, dstImporto, dstCodP,"
        " dstTrasfer) SELECT i, " + data + ", 'ALFA', 1 + i % " + std::to_string(kClienti) +
        ", CASE WHEN i % 3 THEN '001' ELSE '007' END, 'EUR', i * 1.5, 'P' || (i % 977), 0 FROM n";
    bool ok = Esegui(h, "BEGIN") && Esegui(h, clienti.c_str());
    if (distinte > 0)
        ok = ok && Esegui(h, causali.c_str()) && Esegui(h, distinteSql.c_str()) && Esegui(h, registroSql.c_str());
    ok = ok && Esegui(h, "COMMIT");
    sqlite3_close(h);
    return ok;
}

QString ConfigDi(const Base &b) { return b.radice + QStringLiteral("/config"); }

bool Prepara(Base &b, int distinte)
{
    // Each base is kept between runs (the large one takes a while to build), marked whole once built.
    b.radice = QDir::tempPath() + QStringLiteral("/quorvan-avvio-%1-distinte").arg(distinte);
    const QString pronta = b.radice + QStringLiteral("/pronta");
    b.base = b.radice + QStringLiteral("/base/");
    b.lavoro = b.radice + QStringLiteral("/lavoro/");
    b.percorsi = Schema::percorsi(b.base, b.lavoro, QStringLiteral("DEMO"));
    if (!QFile::exists(pronta)) {
        std::fprintf(stderr, "building a base of %d remittances in %s\n", distinte, qPrintable(b.radice));
        QDir(b.radice).removeRecursively();
        QString errore;
        if (!Schema::creaCartellaOperatore(b.base, b.lavoro, QStringLiteral("DEMO"), &errore) ||
            !Riempi(b.percorsi.operativo, distinte))
            return false;
        qputenv("XDG_CONFIG_HOME", ConfigDi(b).toUtf8());
        QDir().mkpath(Paths::cartellaWindows());
        const QString ini = Paths::cartellaWindows() + Paths::nomeEseguibile() + QStringLiteral(".ini");
        ini::Scrivi(ini, QStringLiteral("PATH"), QStringLiteral("FILE"), b.base);
        ini::Scrivi(ini, QStringLiteral("PATH"), QStringLiteral("WORK"), b.lavoro);
        ini::Scrivi(ini, QStringLiteral("PATH"), QStringLiteral("TEMP"), b.base + QStringLiteral("temp/"));
        ini::Scrivi(ini, QStringLiteral("PATH"), QStringLiteral("SAVE"), b.base + QStringLiteral("save/"));
        ini::Scrivi(ini, QStringLiteral("BASE"), QStringLiteral("OPERATORE"), QStringLiteral("DEMO"));
        ini::Scrivi(ini, QStringLiteral("PARAMETRI"), QStringLiteral("GesStampe"), QStringLiteral("1"));
    }
    // The first start makes the 52 links; the measured ones find them present.
    qputenv("XDG_CONFIG_HOME", ConfigDi(b).toUtf8());
    if (auto *principale = AvviaProgramma(QString())) {
        delete principale;
        Chiudi();
    } else {
        return false;
    }
    QFile f(pronta);
    return f.open(QIODevice::WriteOnly);
}

// The base of the benchmark's argument, its settings the ones the program reads; prepared on
// first use, so that a run that lists the benchmarks or picks some builds only what they use.
const Base &BaseDi(const benchmark::State &state)
{
    static Base basi[2];
    static bool pronte[2] = {};
    const int n = int(state.range(0));
    Base &b = basi[n];
    if (!pronte[n]) {
        if (!Prepara(b, n == 0 ? 0 : kDistinteGrande)) {
            std::fprintf(stderr, "cannot prepare the base\n");
            std::exit(1);
        }
        pronte[n] = true;
    }
    qputenv("XDG_CONFIG_HOME", ConfigDi(b).toUtf8());
    return b;
}


void BM_AvvioProgramma(benchmark::State &state)
{
    BaseDi(state);
    for (auto _ : state) {
        auto *principale = AvviaProgramma(QString());
        if (!principale || !glApertoDbOperativo) {
            state.SkipWithError("start-up failed");
            break;
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete principale;
        Chiudi();
        state.ResumeTiming();
    }
}

void BM_ProgrammaNudo(benchmark::State &state)
{
    const Schema::PercorsiOperatore &p = BaseDi(state).percorsi;
    for (auto _ : state) {
        sqlite3 *h[4] = {};
        const QString file[4] = {p.operativo, p.lavoro, p.visite, p.indici};
        for (int i = 0; i < 4; ++i)
            sqlite3_open_v2(QFile::encodeName(file[i]).constData(), &h[i], SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h[0], "SELECT COUNT(*) FROM Clienti", -1, &s, nullptr);
        sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
        for (sqlite3 *x : h)
            sqlite3_close_v2(x);
    }
}

// What no start-up can skip: the four files opened with their table definitions read (the engine
// reads a file's whole schema on its first statement) and a main window with the same menus and
// work area shown and painted. Start-up against this shows the cost of the program's own steps.
void BM_LavoroEssenziale(benchmark::State &state)
{
    const Schema::PercorsiOperatore &p = BaseDi(state).percorsi;
    for (auto _ : state) {
        sqlite3 *h[4] = {};
        const QString file[4] = {p.operativo, p.lavoro, p.visite, p.indici};
        for (int i = 0; i < 4; ++i) {
            sqlite3_open_v2(QFile::encodeName(file[i]).constData(), &h[i], SQLITE_OPEN_READWRITE, nullptr);
            Esegui(h[i], "SELECT count(*) FROM sqlite_master");
        }
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h[0], "SELECT COUNT(*) FROM Clienti", -1, &s, nullptr);
        sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);

        QMainWindow finestra;
        finestra.menuBar()->addAction(QStringLiteral("&Uscita"));
        QMenu *menu = finestra.menuBar()->addMenu(QStringLiteral("&Distinte"));
        for (const char *voce : {"&Inserimento distinte", "&Gestione distinte", "&Stampa 04", "Stampa Interessi &Medi",
                                 "&Ins. Saldi 04", "&Ditte", "&Banche", "&Causali", "&Verifica aggiornamenti"})
            menu->addAction(QString::fromUtf8(voce));
        auto *centro = new QWidget;
        auto *layout = new QVBoxLayout(centro);
        layout->addWidget(new QLabel(QStringLiteral("Apertura DataBase operativo")));
        layout->addWidget(new QMdiArea, 1);
        finestra.setCentralWidget(centro);
        finestra.show();
        QCoreApplication::processEvents();

        state.PauseTiming();
        for (sqlite3 *x : h)
            sqlite3_close_v2(x);
        state.ResumeTiming();
    }
}

// The structure check of the four files: it runs after the main window shows, and the first write
// into a file waits for that file's check.
void BM_ControlloStruttura(benchmark::State &state)
{
    const Schema::PercorsiOperatore &p = BaseDi(state).percorsi;
    const QString file[4] = {p.operativo, p.lavoro, p.visite, p.indici};
    for (auto _ : state) {
        // Opened as start-up opens them, schema read; only the checks are timed.
        state.PauseTiming();
        sqlite3 *h[4] = {};
        for (int i = 0; i < 4; ++i) {
            sqlite3_open_v2(QFile::encodeName(file[i]).constData(), &h[i], SQLITE_OPEN_READWRITE, nullptr);
            Esegui(h[i], "SELECT count(*) FROM sqlite_master");
        }
        state.ResumeTiming();
        for (sqlite3 *x : h)
            Esegui(x, "PRAGMA quick_check(1)");
        state.PauseTiming();
        for (sqlite3 *x : h)
            sqlite3_close_v2(x);
        state.ResumeTiming();
    }
}

// Runs the executable with the arguments and waits for it; false when it failed. Dipinta: the
// time from the spawn to the child's word that its window is painted, in seconds (the child's
// exit is not part of a start-up).
bool Lancia(const std::string &eseguibile, const std::vector<std::string> &argomenti, double *Dipinta = nullptr)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(eseguibile.c_str()));
    for (const std::string &a : argomenti)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int tubo[2];
    if (pipe(tubo) != 0)
        return false;
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_adddup2(&azioni, tubo[1], kFdDipinta);
    posix_spawn_file_actions_addclose(&azioni, tubo[0]);
    const std::int64_t inizio = OraMonotonaNs();
    pid_t pid = 0;
    const bool avviato = posix_spawn(&pid, eseguibile.c_str(), &azioni, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&azioni);
    close(tubo[1]);
    std::int64_t dipinta = 0;
    const bool detto = avviato && read(tubo[0], &dipinta, sizeof dipinta) == sizeof dipinta;
    close(tubo[0]);
    if (!avviato)
        return false;
    int stato = 0;
    const bool riuscito = waitpid(pid, &stato, 0) == pid && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    if (Dipinta)
        *Dipinta = detto ? double(dipinta - inizio) / 1e9 : 0;
    return riuscito && (!Dipinta || detto);
}

// Runs this executable again with the arguments.
bool Figlio(const std::vector<std::string> &argomenti, double *Dipinta)
{
    return Lancia("/proc/self/exe", argomenti, Dipinta);
}

void BM_ProcessoProgramma(benchmark::State &state)
{
    BaseDi(state);
    for (auto _ : state) {
        double dipinta = 0;
        if (!Figlio({"--figlio", "programma"}, &dipinta)) {
            state.SkipWithError("the program's start-up failed");
            break;
        }
        state.SetIterationTime(dipinta);
    }
}

// The bare work in a child of this executable. ConMenu: its window has a menu bar.
void BM_ProcessoNudo(benchmark::State &state, bool ConMenu)
{
    const Schema::PercorsiOperatore &p = BaseDi(state).percorsi;
    std::vector<std::string> argomenti{"--figlio", "nudo", p.operativo.toStdString(), p.lavoro.toStdString(),
                                       p.visite.toStdString(), p.indici.toStdString()};
    if (ConMenu)
        argomenti.push_back("menu");
    for (auto _ : state) {
        double dipinta = 0;
        if (!Figlio(argomenti, &dipinta)) {
            state.SkipWithError("the bare program failed");
            break;
        }
        state.SetIterationTime(dipinta);
    }
}

// The bare program built beside this one, linked with Qt Widgets and SQLite only: the child above
// carries every library of the program, this one what a bare Qt program loads.
void BM_ProcessoNudoQt(benchmark::State &state, bool ConMenu)
{
    const Schema::PercorsiOperatore &p = BaseDi(state).percorsi;
    const std::string nudo = (QCoreApplication::applicationDirPath() + QStringLiteral("/NudoQt")).toStdString();
    std::vector<std::string> argomenti{p.operativo.toStdString(), p.lavoro.toStdString(), p.visite.toStdString(),
                                       p.indici.toStdString()};
    if (ConMenu)
        argomenti.push_back("menu");
    for (auto _ : state) {
        double dipinta = 0;
        if (!Lancia(nudo, argomenti, &dipinta)) {
            state.SkipWithError("the bare Qt program failed");
            break;
        }
        state.SetIterationTime(dipinta);
    }
}

// The program and the bare Qt program with a menu bar started in turn, A B A B ...: the ratio of
// each pair holds when the machine's speed drifts between them. "Rapporto" is the median of the
// pairs' ratios; the time shown is the program's.
void BM_ProcessoAppaiato(benchmark::State &state)
{
    const Schema::PercorsiOperatore &p = BaseDi(state).percorsi;
    const std::string nudo = (QCoreApplication::applicationDirPath() + QStringLiteral("/NudoQt")).toStdString();
    const std::vector<std::string> argomentiNudo{p.operativo.toStdString(), p.lavoro.toStdString(),
                                                 p.visite.toStdString(), p.indici.toStdString(), "menu"};
    std::vector<double> rapporti;
    for (auto _ : state) {
        double programma = 0, bare = 0;
        if (!Figlio({"--figlio", "programma"}, &programma) || !Lancia(nudo, argomentiNudo, &bare) || bare <= 0) {
            state.SkipWithError("a start-up failed");
            break;
        }
        rapporti.push_back(programma / bare);
        state.SetIterationTime(programma);
    }
    if (!rapporti.empty()) {
        std::nth_element(rapporti.begin(), rapporti.begin() + rapporti.size() / 2, rapporti.end());
        state.counters["Rapporto"] = rapporti[rapporti.size() / 2];
    }
}

// The program's child: its start-up as its main does it, to the main window shown and painted.
int AvvioFiglioProgramma()
{
    Startup *principale = AvviaProgramma(QString());
    if (!principale)
        return 1;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    SegnaDipinta();
    return 0;
}

BENCHMARK(BM_AvvioProgramma)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlloStruttura)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgrammaNudo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LavoroEssenziale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessoProgramma)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessoNudo, finestra_vuota, false)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessoNudo, con_menu, true)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessoNudoQt, finestra_vuota, false)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessoNudoQt, con_menu, true)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessoAppaiato)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string figlio = argc >= 3 && std::string(argv[1]) == "--figlio" ? argv[2] : "";
    if (figlio == "nudo") {
        QApplication app(argc, argv);
        return argc < 7 ? 2 : AvvioNudo(argv + 3, argc > 7 && std::string(argv[7]) == "menu");
    }
    // What the program's main does before its start-up: its application object and its language.
    ApplicazioneQuorvan app(argc, argv);
    app.setApplicationVersion(QString::fromLatin1(kVersioneProgramma));
    ImpostaLinguaProgramma();
    if (figlio == "programma")
        return AvvioFiglioProgramma();
    if (!figlio.empty())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
