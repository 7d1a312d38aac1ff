// The average-interest print of a group of 100 clients with 50,000 register rows, against the
// extraction query of the same group plus one pass over its rows. Goal: the print at most 3x.
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "shell/Global.h"
#include "statements/Estrazione.h"
#include "statements/StampaInteressi.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace statements;

namespace {

constexpr int kClienti = 100;
constexpr int kRighe = 50'000;
constexpr int kGruppo = 1;
constexpr qint32 kDal = 37257;         // 01/01/2002
constexpr qint32 kAl = kDal + 20 * 365;

BaseDiProva &base()
{
    static std::unique_ptr<BaseDiProva> b = [] {
        auto out = std::make_unique<BaseDiProva>();
        glCodiceLire = QStringLiteral("LIT");
        glCodiceEuro = QStringLiteral("EUR");
        glCambioLire = 1936.27;
        glDbOperativo->workspace()->BeginTrans();
        glDbOperativo->Execute("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('VER', 'Versamento', '+')");
        glDbOperativo->Execute("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('RIS', 'Riscatto', '-')");
        for (int c = 1; c <= kClienti; ++c) {
            glDbOperativo->Execute("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (?, ?)",
                                   {c, QStringLiteral("CLIENTE %1").arg(c)});
            glDbOperativo->Execute("INSERT INTO Squadre (Squadra, Cliente) VALUES (?, ?)", {kGruppo, c});
        }
        std::mt19937 gen(13);
        std::uniform_int_distribution<int> giorno(kDal, kAl - 1);
        std::uniform_real_distribution<double> importo(100, 5000);
        std::bernoulli_distribution riscatto(0.2);
        for (int i = 1; i <= kRighe; ++i) {
            const bool meno = riscatto(gen);
            glDbOperativo->Execute(
                "INSERT INTO Distinte04 (dstCodice, dstCliente, dstData, dstCausale, dstMoneta, dstImporto, dstDitta,"
                " dstCodP, dstTrasfer) VALUES (?, ?, ?, ?, 'EUR', ?, 'DITTA', 'P1', 0)",
                {i, 1 + (i - 1) % kClienti, giorno(gen), meno ? "RIS" : "VER",
                 std::round(importo(gen) * (meno ? 0.25 : 1) * 100) / 100});
        }
        glDbOperativo->workspace()->CommitTrans();
        ImpostaLancioStampaInteressi([] {});
        return out;
    }();
    return *b;
}

FiltroEstrazione filtro()
{
    FiltroEstrazione f;
    f.dal = kDal;
    f.al = kAl;
    f.gruppo = kGruppo;
    return f;
}

void BM_EstrazioneEPassata(benchmark::State &state)
{
    base();
    for (auto _ : state) {
        const QString query = EstraiMovimenti(filtro());
        RecordsetPtr rs = glDbLavoro->OpenRecordset(query, dao::dbOpenForwardOnly);
        double somma = 0;
        dao::Field &importo = rs->Fields("dstImporto");
        dao::Field &data = rs->Fields("dstData");
        while (!rs->Eof()) {
            somma += importo.Value().toDouble() + data.Value().toDouble();
            rs->MoveNext();
        }
        rs->Close();
        benchmark::DoNotOptimize(somma);
    }
}

void BM_StampaInteressiMedi(benchmark::State &state)
{
    base();
    const QString query = EstraiMovimenti(filtro());
    DatiStampaInteressi d;
    d.queryLista = query;
    d.dataFine = kAl;
    d.saldoFinale = 60'000'000;
    d.gruppo = QString::number(kGruppo);
    std::vector<qint32> membri;
    const QString elenco = ElencoGruppo(kGruppo, membri);
    for (auto _ : state) {
        EstraiMovimenti(filtro());
        const RisultatoStampa r = StampaInteressiMedi(d, elenco);
        if (r.righe != kRighe || glEsito != 3)
            state.SkipWithError("the print did not write every row");
        benchmark::DoNotOptimize(r.tasso);
    }
}

}  // namespace

BENCHMARK(BM_EstrazioneEPassata)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampaInteressiMedi)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
