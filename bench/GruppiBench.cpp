// Opening the visit-pairing and client-teams windows until the client combo is filled, against a
// raw prepared SQLite statement running the same client query and building the same fixed-pitch
// lines, in one run, with the client table held open as the client card that opens them holds it;
// at each of the shared row counts (clients), with the peak memory of each. Goal: at most 1.5x.
#include "MainWidgets.h"
#include "Misura.h"
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "dao/Recordset.h"
#include "dao/DaoTypes.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "visits/Abbinamenti.h"
#include "visits/GesTeam.h"

#include <QApplication>
#include <QComboBox>
#include <QStringListModel>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

// The one base of the run, holding Clienti clients: refilled when a benchmark asks for another
// count.
BaseDiProva &baseGruppi(int Clienti)
{
    static std::unique_ptr<BaseDiProva> b;
    static int attuali = -1;
    if (!b)
        b = std::make_unique<BaseDiProva>();
    if (attuali != Clienti) {
        glWsOperativo->BeginTrans();
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Clienti"));
        glDbOperativo->Execute(QStringLiteral("DELETE FROM AbbVisite"));
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Squadre"));
        for (int c = 1; c <= Clienti; ++c)
            glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliLocalita)"
                                                  " VALUES (?, ?, ?, ?)"),
                                   {c, QStringLiteral("CLIENTE %1 COGNOME NOME").arg((qint64(c) * 7919) % Clienti),
                                    QStringLiteral("VIA DEI MILLE %1").arg(c % 997), QStringLiteral("LOCALITA %1").arg(c % 311)});
        for (int c = 1; c <= 60; ++c) {
            glDbOperativo->Execute(QStringLiteral("INSERT INTO AbbVisite (Abbinamento, AbbCliente) VALUES (?, ?)"), {c / 3 + 1, c});
            glDbOperativo->Execute(QStringLiteral("INSERT INTO Squadre (Squadra, Cliente) VALUES (?, ?)"), {c / 3 + 1, c});
        }
        glWsOperativo->CommitTrans();
        attuali = Clienti;
    }
    return *b;
}

QString ColonnaGrezza(sqlite3_stmt *s, int i, int larghezza)
{
    QString t;
    if (sqlite3_column_type(s, i) != SQLITE_NULL)
        t = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    return t.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

template <class Finestra>
void BM_Apri(benchmark::State &state)
{
    const int clienti = int(state.range(0));
    baseGruppi(clienti);
    glCliente = RecordCliente();
    glCliente.CliCodice = 10;
    // The client card that opens these windows holds the client table open.
    ApriClienti(QStringLiteral("Clienti"));
    const misura::Memoria memoria;
    for (auto _ : state) {
        Finestra w;
        w.Form_Load();
        if (w.Combo1->count() != clienti)
            state.SkipWithError("unexpected count");
    }
    memoria.Riporta(state);
    ChiudiClienti();
}

// Same query order and same columns: name 22, then locality 20 and address 23 (pairing) or
// address 23 and locality 20 (teams), then the code right-aligned to six.
void BM_Grezzo(benchmark::State &state, bool abbinamenti)
{
    const int clienti = int(state.range(0));
    baseGruppi(clienti);
    const QString tabella = QLatin1Char('"') + glDbOperativo->SchemaName() + QStringLiteral("\".Clienti");
    const QString sql = abbinamenti ? QStringLiteral("SELECT CliCodice, CliLocalita, CliIndirizzo, CliRagsoc FROM ") + tabella +
                                          QStringLiteral(" ORDER BY CliRagsoc, CliLocalita, CliIndirizzo")
                                    : QStringLiteral("SELECT CliCodice, CliRagsoc, CliIndirizzo, CliLocalita FROM ") + tabella +
                                          QStringLiteral(" ORDER BY CliRagsoc");
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(glWsOperativo->handle(), sql.toUtf8().constData(), -1, &s, nullptr);
    const int nome = abbinamenti ? 3 : 1, localita = abbinamenti ? 1 : 3, indirizzo = 2;
    const misura::Memoria memoria;
    for (auto _ : state) {
        sqlite3_reset(s);
        QStringList righe;
        std::vector<qint32> codici;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const qint32 c = sqlite3_column_int(s, 0);
            const QString primo = abbinamenti ? ColonnaGrezza(s, localita, 20) : ColonnaGrezza(s, indirizzo, 23);
            const QString secondo = abbinamenti ? ColonnaGrezza(s, indirizzo, 23) : ColonnaGrezza(s, localita, 20);
            righe.append(ColonnaGrezza(s, nome, 22) + QLatin1Char(' ') + primo + QLatin1Char(' ') + secondo +
                            QLatin1Char(' ') + RiempiSpazi(c, 6));
            codici.push_back(c);
        }
        // The lines reach the combo in one piece, as the windows hand them over.
        QStringListModel modello(righe);
        QComboBox combo;
        combo.setModel(&modello);
        benchmark::DoNotOptimize(codici);
        if (combo.count() != clienti)
            state.SkipWithError("unexpected count");
    }
    memoria.Riporta(state);
    sqlite3_finalize(s);
}

} // namespace

BENCHMARK_TEMPLATE(BM_Apri, Abbinamenti)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grezzo, Abbinamenti, true)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Apri, GesTeam)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grezzo, GesTeam, false)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

QUORVAN_BENCHMARK_MAIN_WIDGETS()
// The pairing window's query through the data-access layer alone, read whole: the floor under
// both windows.
static void BM_SoloDao(benchmark::State &state)
{
    baseGruppi(int(state.range(0)));
    for (auto _ : state) {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT CliCodice, CliLocalita, CliIndirizzo, CliRagsoc FROM Clienti ORDER BY CliRagsoc, CliLocalita, CliIndirizzo"), dao::dbOpenSnapshot);
        int n = 0;
        for (; !rs->Eof(); rs->MoveNext()) { benchmark::DoNotOptimize(rs->Fields(3).Value()); ++n; }
        rs->Close();
    }
}
BENCHMARK(BM_SoloDao)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);
