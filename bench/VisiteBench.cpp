// The visits ledger of one client with 1,000 to 100,000 visits (1,000,000 with QUORVAN_BENCH_1M):
// a fresh window from its creation until the ledger has painted its first screen, against raw
// SQLite doing the same essential work: the client's visits copied into the working table, their
// keys read newest first, then the first page of 128 rows read whole and painted by a fresh table
// view of the ledger grid's size and column widths. The same for the window opening on the
// relative list, whose raw work adds the keys of the committed visits newest first and reads its
// first page from them. PeakMB and ProcessoMB are the memory of the run (bench/Misura.h).
#include "MainWidgets.h"
#include "Misura.h"
#include "SchermoGrezzo.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "visits/GesVisit.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qint32 kCliente = 7;

// One base at a time, with the visits of the row count asked last.
void baseVisite(int righe)
{
    static std::unique_ptr<BaseDiProva> b;
    static QTemporaryDir impostazioni;
    static int fatta = -1;
    if (fatta == righe)
        return;
    b.reset();
    b = std::make_unique<BaseDiProva>();
    fatta = righe;
    glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("ITL");
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (?, 'ROSSI MARIO')"), {kCliente});
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbVisite).constData(), &db), db);
    const QByteArray sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO VisiteN (VsCliente, VsData, VsVersato, VsPrelevato, VsTrasferitoP, VsTrasferitoN,"
                       " VsSaldo, VsDataSaldo, VsPercAss, VsPercTir, VsTipoElenco)"
                       " SELECT %2, i, 1000 + i % 97, i % 13, 0, 0, 5000 + i, i, 0, 0, 'A' FROM n")
            .arg(righe)
            .arg(kCliente)
            .toUtf8();
    misura::ControllaSqlite(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The window opening on the list the settings name (0 absolute, 1 relative).
void ImpostaElenco(const char *elenco)
{
    ScriviIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("VISASSREL"), QString::fromLatin1(elenco));
}

std::unique_ptr<GesVisit> Apri()
{
    glCliente = RecordCliente();
    glCliente.CliCodice = kCliente;
    auto w = std::make_unique<GesVisit>();
    w->Form_Load();
    w->resize(1000, 700);
    w->show();
    misura::Quiete();
    return w;
}

void Apertura(benchmark::State &state, const char *elenco)
{
    const int righe = int(state.range(0));
    baseVisite(righe);
    ImpostaElenco(elenco);
    const bool relativa = elenco[0] == '1';
    ScriptedMsgBox box(vb::Yes);
    const misura::Memoria memoria;
    for (auto _ : state) {
        const std::unique_ptr<GesVisit> w = Apri();
        if (w->modelloAssoluto->rowCount() != righe || (relativa && w->modelloRelativo->rowCount() != righe))
            state.SkipWithError("the ledger does not list every visit");
    }
    memoria.Riporta(state);
}

void BM_AperturaVisite(benchmark::State &state) { Apertura(state, "0"); }
BENCHMARK(BM_AperturaVisite)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_AperturaVisiteRelative(benchmark::State &state) { Apertura(state, "1"); }
BENCHMARK(BM_AperturaVisiteRelative)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// The geometry of the grid the window shows first.
misura::Griglia GrigliaVisite(const char *elenco)
{
    ImpostaElenco(elenco);
    ScriptedMsgBox box(vb::Yes);
    const std::unique_ptr<GesVisit> w = Apri();
    return misura::GrigliaDi(elenco[0] == '1' ? *w->Grid1 : *w->TDBGrid1);
}

// The raw work of each opening, then a fresh table view of the grid's size painting the first
// page, as the fresh window paints its grid.
void BM_AperturaVisiteGrezza(benchmark::State &state)
{
    const int righe = int(state.range(0));
    baseVisite(righe);
    const misura::Griglia griglia = GrigliaVisite("0");
    const misura::Memoria memoria;
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbVisite).constData(), &db), db);
    const QByteArray copia = "DELETE FROM VisiteNBk; INSERT INTO VisiteNBk SELECT * FROM VisiteN WHERE VsCliente = " +
                             QByteArray::number(kCliente);
    for (auto _ : state) {
        misura::ControllaSqlite(sqlite3_exec(db, copia.constData(), nullptr, nullptr, nullptr), db);
        const std::vector<sqlite3_int64> trovate = misura::Chiavi(db, "SELECT rowid FROM VisiteNBk ORDER BY VsData DESC");
        misura::VistaGrezza vista(griglia);
        vista.Mostra(misura::LeggiPagina(db, "SELECT rowid, * FROM VisiteNBk WHERE rowid IN (", trovate), trovate.size());
        if (trovate.size() != size_t(righe))
            state.SkipWithError("the query does not find every visit");
    }
    sqlite3_close(db);
    memoria.Riporta(state);
}
BENCHMARK(BM_AperturaVisiteGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_AperturaVisiteRelativeGrezza(benchmark::State &state)
{
    const int righe = int(state.range(0));
    baseVisite(righe);
    const misura::Griglia griglia = GrigliaVisite("1");
    const misura::Memoria memoria;
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbVisite).constData(), &db), db);
    const QByteArray cliente = QByteArray::number(kCliente);
    const QByteArray copia =
        "DELETE FROM VisiteNBk; INSERT INTO VisiteNBk SELECT * FROM VisiteN WHERE VsCliente = " + cliente;
    const QByteArray relative = "SELECT rowid FROM VisiteN WHERE VsCliente = " + cliente + " ORDER BY VsData DESC";
    for (auto _ : state) {
        misura::ControllaSqlite(sqlite3_exec(db, copia.constData(), nullptr, nullptr, nullptr), db);
        const std::vector<sqlite3_int64> lavoro = misura::Chiavi(db, "SELECT rowid FROM VisiteNBk ORDER BY VsData DESC");
        const std::vector<sqlite3_int64> trovate = misura::Chiavi(db, relative.constData());
        misura::VistaGrezza vista(griglia);
        vista.Mostra(misura::LeggiPagina(db, "SELECT rowid, * FROM VisiteN WHERE rowid IN (", trovate), trovate.size());
        if (lavoro.size() != size_t(righe) || trovate.size() != size_t(righe))
            state.SkipWithError("the query does not find every visit");
    }
    sqlite3_close(db);
    memoria.Riporta(state);
}
BENCHMARK(BM_AperturaVisiteRelativeGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
